/*
 * Lists the benchmark pairs by name and loads one of them into a calculator and a request. The
 * loader that takes a folder only builds the two paths and hands them to the other one. There the
 * catalogue comes first, because the request is created by the calculator and the selection text
 * is applied against both.
 */
#include "BenchPair.h"

#include "TestSupport.h"
#include "catalogue/CatalogueFile.h"
#include "selection/SelectionFile.h"

namespace morilo::bench {

const std::vector<TBenchPairName>& BenchPairNames() {
    static const std::vector<TBenchPairName> names = {
        {"gen-small", "gen-small-sel-5"},    {"gen-small", "gen-small-sel-15"},
        {"gen-small", "gen-small-sel-30"},   {"gen-medium", "gen-medium-sel-10"},
        {"gen-medium", "gen-medium-sel-25"}, {"gen-medium", "gen-medium-sel-40"},
        {"gen-large", "gen-large-sel-20"},   {"gen-large", "gen-large-sel-60"},
        {"gen-large", "gen-large-sel-80"},   {"gen-large", "gen-large-sel-100"},
    };
    return names;
}

const std::vector<TBenchPairName>& SharedBenchPairNames() {
    static const std::vector<TBenchPairName> names = {
        {"sample-morilo", "sample-morilo-sel-8"}, {"bench-small", "bench-small-sel-5"},
        {"bench-small", "bench-small-sel-15"},    {"bench-small", "bench-small-sel-30"},
        {"bench-medium", "bench-medium-sel-10"},  {"bench-medium", "bench-medium-sel-25"},
        {"bench-medium", "bench-medium-sel-50"},  {"bench-large", "bench-large-sel-20"},
        {"bench-large", "bench-large-sel-60"},    {"bench-large", "bench-large-sel-80"},
        {"bench-large", "bench-large-sel-100"},
    };
    return names;
}

TBenchPair LoadBenchPair(const std::string& cataloguePath, const std::string& selectionPath) {
    TBenchPair pair;
    test::TRecordingLogger logger;
    pair.Calc =
        std::make_unique<TMoriloCalc>(logger, ReadCatalogueFile(cataloguePath), cataloguePath);
    // Taken before the request exists, so the list holds nothing logged by the later steps.
    pair.LoaderMessages = std::move(logger.Lines);
    pair.Request = pair.Calc->CreateRequest();
    // Channels and services both start empty, so what ends up set comes from the selection text
    // alone.
    pair.Request->ClearChannels();
    pair.Request->DisallowAllServices();
    const std::string text = LoadSelectionText(selectionPath);
    if (!ApplySelectionText(*pair.Calc, *pair.Request, text))
        pair.Request->AllowAllServices();
    // Comes last, so that the setup calls above leave no change flagged.
    pair.Request->SetModified(false);
    return pair;
}

// Folder "bench/data" with {"gen-small", "gen-small-sel-5"} reads "bench/data/gen-small.txt" and
// "bench/data/gen-small-sel-5.txt".
TBenchPair LoadBenchPair(const std::string& folder, const TBenchPairName& name) {
    return LoadBenchPair(folder + "/" + name.Catalogue + ".txt",
                         folder + "/" + name.Selection + ".txt");
}

} // namespace morilo::bench

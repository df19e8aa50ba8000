/*
 * Builds a catalogue with a selection, runs the search over it and turns the results into lines of
 * text that tests can compare. Select loads the lines, creates the request and leaves the choosing
 * to Reselect, which can be called again on the same selection. SearchAllVariants gathers the
 * results of the variants in one list, which the list overload of Describe then writes out.
 */
#include "SearchFixtures.h"

#include "catalogue/Channel.h"
#include "catalogue/Pack.h"
#include "catalogue/Service.h"
#include "result/Result.h"
#include "search/Search.h"

namespace morilo::test {

std::unique_ptr<TSelection> Select(const std::vector<std::string>& catalogueLines,
                                   const std::vector<int32_t>& wantedNumbers) {
    auto selection = std::make_unique<TSelection>();
    selection->Calc = LoadCatalogue(catalogueLines, selection->Logger);
    selection->Request = selection->Calc->CreateRequest();
    Reselect(*selection, wantedNumbers);
    return selection;
}

void Reselect(TSelection& selection, const std::vector<int32_t>& wantedNumbers) {
    TRequest& request = *selection.Request;
    // Both resets come first, so that no channel or service of an earlier selection stays chosen.
    request.ClearChannels();
    request.DisallowAllServices();
    bool found = false;
    for (const int32_t number : wantedNumbers) {
        // A number the catalogue lacks is skipped; an empty list, or one with only such numbers,
        // ends with every service allowed.
        if (TChannel* channel = selection.Calc->FindChannelByNumber(number)) {
            request.SetChannelWanted(channel, true);
            request.SetServiceWanted(channel->Service, true);
            found = true;
        }
    }
    if (!found)
        request.AllowAllServices();
    // This has to stay last, so that the changes made above do not leave the request marked as
    // modified.
    request.SetModified(false);
}

std::string Describe(const TResult& result) {
    std::string text = "v" + std::to_string(result.Variant) + " ";
    for (size_t i = 0; i < result.Packs.size(); ++i)
        text += (i == 0 ? "" : "+") + result.Packs[i]->Name;
    text += " |";
    for (const TChannel* channel : result.Singles)
        text += " " + std::to_string(channel->Number);
    return text + " | " + std::to_string(result.Total);
}

std::vector<std::string> Describe(const TResultList& results) {
    std::vector<std::string> lines;
    for (size_t i = 0; i < results.KeptCount(); ++i)
        lines.push_back(Describe(results.At(i)));
    return lines;
}

void SearchAllVariants(const TMoriloCalc& calc, const TRequest& request, TResultList& results,
                       TSearchStats* stats) {
    const int64_t variants = request.VariantCount();
    for (int64_t v = 0; v < variants; ++v)
        SearchVariant(calc, results, request, static_cast<uint32_t>(v), stats);
}

std::vector<std::string> SearchAllVariants(const TSelection& selection) {
    TResultList results;
    // Nothing sorts the list afterwards, so the lines keep the order the search left them in.
    SearchAllVariants(*selection.Calc, *selection.Request, results);
    return Describe(results);
}

} // namespace morilo::test

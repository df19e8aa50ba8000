// The whole calculation (every variant) of each catalogue and selection pair, the project's
// own (bench/data) and the shared ones beside the checkout, with the search's work counters,
// by the default search and by the step-by-step kernel side by side: "bounded/<pair>" and
// "step-by-step/<pair>". The result list keeps what the window keeps.
// "bounded/selection-100000" searches a generated selection of 100 000 wanted channels.

#include "BenchPair.h"
#include "CatalogueGenerator.h"
#include "TestSupport.h"
#include "result/ResultList.h"
#include "search/Search.h"
#include "search/SearchOptions.h"
#include "search/SearchStats.h"
#include "selection/SelectionFile.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace morilo;

// The generated case loaded and applied as a selection file would be.
bench::TBenchPair GeneratedPair(const test::TRandomCase& c) {
    bench::TBenchPair pair;
    test::TDiscardingLogger log;
    pair.Calc = std::make_unique<TMoriloCalc>(log, c.Lines, "generated");
    pair.Request = pair.Calc->CreateRequest();
    pair.Request->ClearChannels();
    pair.Request->DisallowAllServices();
    std::vector<std::string> numbers;
    for (const int32_t number : c.Wanted)
        numbers.push_back(std::to_string(number));
    ApplyWantedNumbers(*pair.Calc, *pair.Request, numbers);
    return pair;
}

void BenchSearch(benchmark::State& state, const bench::TBenchPair& pair, TSearchMethod method) {
    const int64_t variants = pair.Request->VariantCount();
    TSearchOptions options;
    options.Method = method;
    TSearchStats last;
    int64_t totalVisits = 0;
    for (auto _ : state) {
        TResultList results(100);
        TSearchStats stats;
        for (int64_t v = 0; v < variants; ++v)
            SearchVariant(*pair.Calc, results, *pair.Request, static_cast<uint32_t>(v), &stats,
                          options);
        results.Sort();
        benchmark::DoNotOptimize(results.Count());
        last = stats;
        totalVisits += stats.Visits;
    }
    state.counters["variants"] = static_cast<double>(variants);
    state.counters["steps"] = last.Steps.ToDouble();
    state.counters["results"] = last.Results.ToDouble();
    state.counters["visits"] = static_cast<double>(last.Visits);
    state.counters["memo_bytes"] = static_cast<double>(last.MemoPeakBytes);
    state.counters["visits/s"] =
        benchmark::Counter(static_cast<double>(totalVisits), benchmark::Counter::kIsRate);
}

void BenchCalculation(benchmark::State& state, const std::string& folder,
                      const bench::TBenchPairName& name, TSearchMethod method) {
    BenchSearch(state, bench::LoadBenchPair(folder, name), method);
}

// Loading the catalogue of 100 000 channels is not part of the time.
void BenchLargeSelection(benchmark::State& state) {
    BenchSearch(state, GeneratedPair(test::LargeSelectionCase(100000)), TSearchMethod::Bounded);
}

void RegisterPairs(const std::string& folder, const std::vector<bench::TBenchPairName>& names) {
    for (const bench::TBenchPairName& name : names) {
        benchmark::RegisterBenchmark(("bounded/" + name.Selection).c_str(), BenchCalculation,
                                     folder, name, TSearchMethod::Bounded)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("step-by-step/" + name.Selection).c_str(), BenchCalculation,
                                     folder, name, TSearchMethod::StepByStep)
            ->Unit(benchmark::kMillisecond);
    }
}

const bool Registered = [] {
    RegisterPairs(MORILO_BENCH_DATA_DIR, bench::BenchPairNames());
    // The shared pairs, with the exact counts of their README, when they stand beside the
    // checkout.
    if (std::filesystem::is_directory(MORILO_SHARED_BENCH_DIR))
        RegisterPairs(MORILO_SHARED_BENCH_DIR, bench::SharedBenchPairNames());
    benchmark::RegisterBenchmark("bounded/selection-100000", BenchLargeSelection)
        ->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace

BENCHMARK_MAIN();

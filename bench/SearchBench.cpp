// The whole calculation (every variant) of each shared catalogue and selection pair, with
// the search's work counters. The result list keeps what the window keeps.

#include "BenchPair.h"
#include "ResultList.h"
#include "SearchStats.h"

#include <benchmark/benchmark.h>
#include <cstdint>

namespace {

using namespace morilo;

void BenchCalculation(benchmark::State& state, const bench::TBenchPairName& name) {
    const bench::TBenchPair pair = bench::LoadBenchPair(MORILO_BENCH_DATA_DIR, name);
    const int64_t variants = pair.Request->VariantCount();
    TSearchStats last;
    int64_t totalSteps = 0;
    for (auto _ : state) {
        TResultList results(100);
        TSearchStats stats;
        for (int64_t v = 0; v < variants; ++v)
            pair.Calc->Calculate(results, *pair.Request, static_cast<uint32_t>(v), &stats);
        results.Sort();
        benchmark::DoNotOptimize(results.Count());
        last = stats;
        totalSteps += stats.Steps;
    }
    state.counters["variants"] = static_cast<double>(variants);
    state.counters["steps"] = static_cast<double>(last.Steps);
    state.counters["results"] = static_cast<double>(last.Results);
    state.counters["steps/s"] =
        benchmark::Counter(static_cast<double>(totalSteps), benchmark::Counter::kIsRate);
}

const bool Registered = [] {
    for (const bench::TBenchPairName& name : bench::BenchPairNames())
        benchmark::RegisterBenchmark(name.Selection.c_str(), BenchCalculation, name)
            ->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace

BENCHMARK_MAIN();

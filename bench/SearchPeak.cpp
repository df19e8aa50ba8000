// One whole calculation, report included, for measuring peak memory under /usr/bin/time -v:
//
//   morilo_search_peak [--step-by-step] [--memo-bytes N] [--jobs N] <catalogue> <selection>
//                      [capacity]
//
// Loads the catalogue, applies the selection, searches every variant into a result list
// that keeps capacity results (100 by default, as the window does), sorts it and writes the
// report of the kept results. Prints the counts and the time on standard output. The default
// search runs unless --step-by-step asks for the reference kernel; --memo-bytes caps its memo;
// --jobs searches on that many threads, variants cut into tasks when they are fewer than the
// threads (TaskedSearch.h), with either kernel.

#include "BenchPair.h"
#include "report/Report.h"
#include "result/ResultList.h"
#include "search/ParallelCalculation.h"
#include "search/Search.h"
#include "search/SearchOptions.h"
#include "search/SearchStats.h"
#include "search/TaskedSearch.h"
#include "text/IntConv.h"
#include "text/Logger.h"

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

namespace {

using namespace morilo;

class TReportDigest : public ILogger {
public:
    void AddLine(const std::string& text) override {
        ++Lines;
        Bytes += static_cast<int64_t>(text.size());
        for (const char byte : text + "\n")
            Digest = (Digest ^ static_cast<unsigned char>(byte)) * 0x100000001B3u;
    }
    int64_t Lines = 0;
    int64_t Bytes = 0;
    uint64_t Digest = 0xCBF29CE484222325u; // FNV-1a of the report's lines, to compare runs
};

} // namespace

int main(int argc, char** argv) {
    TSearchOptions options;
    unsigned jobs = 1;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--step-by-step")
            options.Method = TSearchMethod::StepByStep;
        else if (arg == "--memo-bytes" && i + 1 < argc)
            options.MemoBytes = static_cast<size_t>(std::stoull(argv[++i]));
        else if (arg == "--jobs" && i + 1 < argc)
            jobs = static_cast<unsigned>(std::stoul(argv[++i]));
        else
            args.push_back(arg);
    }
    if (args.size() < 2 || args.size() > 3) {
        std::fprintf(stderr,
                     "usage: morilo_search_peak [--step-by-step] [--memo-bytes N] [--jobs N] "
                     "<catalogue> <selection> [capacity]\n");
        return 2;
    }
    try {
        const int32_t capacity = args.size() == 3 ? StrToInt(args[2]) : 100;
        if (capacity < 0) {
            std::fprintf(stderr, "morilo_search_peak: the capacity must not be negative\n");
            return 2;
        }
        const bench::TBenchPair pair = bench::LoadBenchPair(args[0], args[1]);
        const int64_t variants = pair.Request->VariantCount();
        if (variants > INT32_MAX) {
            std::fprintf(stderr, "morilo_search_peak: too many variants: %" PRId64 "\n", variants);
            return 1;
        }
        const auto start = std::chrono::steady_clock::now();
        TResultList results(static_cast<size_t>(capacity));
        TSearchStats stats;
        const auto variantCount = static_cast<uint32_t>(variants);
        if (jobs > 1) {
            SearchVariantsInTasks(*pair.Calc, *pair.Request, variantCount, results, jobs, options,
                                  nullptr, &stats);
        } else {
            TRunSearch run(*pair.Calc, *pair.Request, variantCount, options);
            SearchVariants(
                variantCount, results, [&](TResultList& list, uint32_t v, const TStopFlag*) {
                    TSearchStats own;
                    run.Search(list, v, &own, nullptr);
                    stats.Steps += own.Steps;
                    stats.Results += own.Results;
                    stats.Visits += own.Visits;
                    stats.MemoHits += own.MemoHits;
                    stats.MemoPeakBytes = std::max(stats.MemoPeakBytes, own.MemoPeakBytes);
                });
        }
        results.Sort();
        TReportDigest report;
        WriteResults(*pair.Calc, *pair.Request, results, capacity, report);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("variants %" PRId64 "\nsteps %s\nresults %s\nvisits %" PRId64
                    "\nmemo hits %" PRId64 "\nmemo peak bytes %zu"
                    "\nkept %zu\nreport lines %" PRId64 "\nreport digest %016" PRIx64
                    "\nseconds %.3f\n",
                    variants, stats.Steps.ToString().c_str(), stats.Results.ToString().c_str(),
                    stats.Visits, stats.MemoHits, stats.MemoPeakBytes, results.KeptCount(),
                    report.Lines, report.Digest, seconds);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "morilo_search_peak: %s\n", error.what());
        return 1;
    }
    return 0;
}

// One whole calculation, report included, for measuring peak memory under /usr/bin/time -v:
//
//   morilo_search_peak <catalogue> <selection> [capacity]
//
// Loads the catalogue, applies the selection, searches every variant into a result list
// that keeps capacity results (100 by default, as the window does), sorts it and writes the
// report of the kept results. Prints the counts and the time on standard output.

#include "BenchPair.h"
#include "IntConv.h"
#include "Logger.h"
#include "Report.h"
#include "ResultList.h"
#include "SearchStats.h"

#include <chrono>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>

namespace {

using namespace morilo;

class TLineCounter : public ILogger {
public:
    void AddLine(const std::string& text) override {
        ++Lines;
        Bytes += static_cast<int64_t>(text.size());
    }
    int64_t Lines = 0;
    int64_t Bytes = 0;
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: morilo_search_peak <catalogue> <selection> [capacity]\n");
        return 2;
    }
    try {
        const int32_t capacity = argc == 4 ? StrToInt(argv[3]) : 100;
        if (capacity < 0) {
            std::fprintf(stderr, "morilo_search_peak: the capacity must not be negative\n");
            return 2;
        }
        const bench::TBenchPair pair = bench::LoadBenchPair(argv[1], argv[2]);
        const int64_t variants = pair.Request->VariantCount();
        if (variants > INT32_MAX) {
            std::fprintf(stderr, "morilo_search_peak: too many variants: %" PRId64 "\n", variants);
            return 1;
        }
        const auto start = std::chrono::steady_clock::now();
        TResultList results(static_cast<size_t>(capacity));
        TSearchStats stats;
        for (int64_t v = 0; v < variants; ++v)
            pair.Calc->Calculate(results, *pair.Request, static_cast<uint32_t>(v), &stats);
        results.Sort();
        TLineCounter report;
        WriteResults(*pair.Calc, *pair.Request, results, capacity, report);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("variants %" PRId64 "\nsteps %" PRId64 "\nresults %" PRId64
                    "\nkept %zu\nreport lines %" PRId64 "\nseconds %.3f\n",
                    variants, stats.Steps, stats.Results, results.KeptCount(), report.Lines,
                    seconds);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "morilo_search_peak: %s\n", error.what());
        return 1;
    }
    return 0;
}

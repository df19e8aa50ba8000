// The whole plan of one calculation, for its time and peak memory under /usr/bin/time -v:
//
//   morilo_plan_peak [--jobs N] <catalogue> <selection>
//
// Loads the pair, runs the calculation (a list of 100 results, as the window keeps) on all
// cores, then times the plan alone on N threads (all cores by default): the head, one
// cheapest-total search per wanted name and the additions over the allowed services' further
// names. Prints the plan's figures, the number of searches and both times.

#include "BenchPair.h"
#include "plan/Plan.h"
#include "result/ResultList.h"
#include "search/ParallelCalculation.h"

#include <chrono>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    using namespace morilo;
    unsigned jobs = DefaultJobCount();
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--jobs" && i + 1 < argc)
            jobs = static_cast<unsigned>(std::stoul(argv[++i]));
        else
            args.push_back(arg);
    }
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: morilo_plan_peak [--jobs N] <catalogue> <selection>\n");
        return 2;
    }
    try {
        const bench::TBenchPair pair = bench::LoadBenchPair(args[0], args[1]);
        const int64_t variants = pair.Request->VariantCount();
        if (variants > INT32_MAX) {
            std::fprintf(stderr, "morilo_plan_peak: too many variants: %" PRId64 "\n", variants);
            return 1;
        }
        using TClock = std::chrono::steady_clock;
        const auto seconds = [](TClock::time_point since) {
            return std::chrono::duration<double>(TClock::now() - since).count();
        };
        const auto runStart = TClock::now();
        TResultList results(100);
        CalculateVariants(*pair.Calc, *pair.Request, static_cast<uint32_t>(variants), results,
                          DefaultJobCount());
        results.Sort();
        const double runSeconds = seconds(runStart);

        const auto planStart = TClock::now();
        TPlanOptions options;
        options.Jobs = jobs;
        const std::optional<TPlan> plan = MakePlan(*pair.Calc, *pair.Request, results, options);
        const double planSeconds = seconds(planStart);
        if (!plan) {
            std::printf("no result\n");
            return 0;
        }
        const TPlanQueries queries = MakePlanQueries(*pair.Calc, *pair.Request, results, 10);
        std::printf("variants %" PRId64 "\nmonthly %" PRId64 "\nsingles %s\nchannel costs %zu\n"
                    "addition searches %zu\nadditions %zu\n",
                    variants, plan->Monthly,
                    plan->SinglesTotal ? std::to_string(*plan->SinglesTotal).c_str() : "none",
                    plan->ChannelCosts.size(), queries.Additions.size(), plan->Additions.size());
        if (!plan->ChannelCosts.empty())
            std::printf("dearest channel saves %" PRId64 "\n", plan->ChannelCosts.front().Saving);
        if (!plan->Additions.empty())
            std::printf("cheapest addition extra %" PRId64 "\n", plan->Additions.front().Extra);
        std::printf("jobs %u\nrun seconds %.3f\nplan seconds %.3f\n", jobs, runSeconds,
                    planSeconds);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "morilo_plan_peak: %s\n", error.what());
        return 1;
    }
    return 0;
}

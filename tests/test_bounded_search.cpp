// The default search against the step-by-step one: counts, kept results in order and reports
// identical on generated catalogues and on the shared benchmark pairs, also when the memo's
// cap leaves it no room, when it is cut into tasks and on several threads; stopping. (The
// work counts of every shared pair are test_search's.)

#include "BenchPair.h"
#include "CaseName.h"
#include "CatalogueGenerator.h"
#include "SearchFixtures.h"
#include "report/Report.h"
#include "search/BoundedSearch.h"
#include "search/CombinationSearch.h"
#include "search/Search.h"
#include "search/SearchMemo.h"
#include "search/SearchOptions.h"
#include "search/SearchTables.h"
#include "search/SharedKeys.h"
#include "search/TaskedSearch.h"
#include "text/TextLines.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <new>
#include <regex>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace morilo::test {
namespace {

using TLines = std::vector<std::string>;

// What a calculation shows and counts: the counters, the kept results in ranking order and
// the report of the first limit of them.
struct TOutcome {
    TCount Steps;
    TCount Results;
    TCount Counted; // by the result list
    std::vector<std::string> Kept;
    TLines Report;
    int64_t Visits = 0;
};

TOutcome Calculate(const TMoriloCalc& calc, const TRequest& request, size_t capacity,
                   const TSearchOptions& options) {
    TResultList results(capacity);
    TSearchStats stats;
    // As the programs search on one thread: the variants share what they can.
    const auto variants = static_cast<uint32_t>(request.VariantCount());
    TRunSearch run(calc, request, variants, options);
    for (uint32_t v = 0; v < variants; ++v)
        run.Search(results, v, &stats, options.Stop);
    results.Sort();
    TOutcome outcome;
    outcome.Steps = stats.Steps;
    outcome.Results = stats.Results;
    outcome.Counted = results.Count();
    outcome.Kept = Describe(results);
    TRecordingLogger report;
    WriteResults(calc, request, results, static_cast<int32_t>(capacity), report);
    outcome.Report = std::move(report.Lines);
    outcome.Visits = stats.Visits;
    return outcome;
}

TSearchOptions StepByStep() {
    TSearchOptions options;
    options.Method = TSearchMethod::StepByStep;
    return options;
}

TSearchOptions MemoCap(size_t bytes) {
    TSearchOptions options;
    options.MemoBytes = bytes;
    return options;
}

// The default search (with the options given) gives what the step-by-step search gives.
// Answers the default search's outcome.
TOutcome ExpectSameAsStepByStep(const TMoriloCalc& calc, const TRequest& request, size_t capacity,
                                const TSearchOptions& options = {}) {
    const TOutcome reference = Calculate(calc, request, capacity, StepByStep());
    const TOutcome outcome = Calculate(calc, request, capacity, options);
    EXPECT_EQ(outcome.Steps, reference.Steps);
    EXPECT_EQ(outcome.Results, reference.Results);
    EXPECT_EQ(outcome.Counted, reference.Counted);
    EXPECT_EQ(outcome.Counted, outcome.Results);
    EXPECT_EQ(outcome.Kept, reference.Kept);
    EXPECT_EQ(outcome.Report, reference.Report);
    return outcome;
}

// Generated catalogues of several sizes: wanted channels without a single price, choose-N
// packs (some nested in sets), conditional prices on packs and singles, negative prices,
// twins (several variants) and prices in steps of 100, so that totals tie, also at the
// limit's place, or in steps of 200 000 000, so that 32-bit sums would wrap; many negative
// single prices, whose removal makes a pack worth adding further down; single prices of
// 2147483647 beside unpriced channels in choice pools, which tie in the choice limit's order.
// Kept lists of 1, 6 and 100 results.
TEST(BoundedSearchTest, AgreesWithTheStepByStepSearchOnGeneratedCatalogues) {
    struct TGroup {
        const char* What;
        std::function<TRandomCase(uint32_t seed)> Make;
        uint32_t Seeds;
    };
    const auto shaped = [](const TRandomShape& shape) {
        return [shape](uint32_t seed) { return RandomCase(seed, shape); };
    };
    const TGroup groups[] = {
        {"small", shaped(TRandomShape{}), 600},
        {"larger, nested", shaped(TRandomShape{14, 14, 2, false}), 300},
        {"large", shaped(TRandomShape{40, 40, 3, false}), 100},
        {"prices whose 32-bit sums wrap", shaped(TRandomShape{40, 40, 3, true}), 100},
        {"negative singles that make packs worth adding below", NegativeSinglesCase, 3000},
        {"prices of 2147483647 in choice pools", shaped(TRandomShape{14, 14, 2, false, 70, 30}),
         1000},
        {"conditions beside independent packs",
         [](uint32_t seed) { return ConditionCliffCase(3 + static_cast<int>(seed % 8), seed); },
         400},
    };
    // Children bounded and looked up before their lists are built on long lists only, and on
    // every list.
    TSearchOptions everyList;
    everyList.AheadListWords = 0;
    const TSearchOptions ways[] = {{}, everyList};
    TCount pruned;
    for (const TGroup& group : groups) {
        for (uint32_t seed = 1; seed <= group.Seeds; ++seed) {
            const TRandomCase c = group.Make(seed);
            const auto selection = Select(c.Lines, c.Wanted);
            for (const TSearchOptions& options : ways) {
                for (const size_t capacity : {size_t{1}, size_t{6}, size_t{100}}) {
                    SCOPED_TRACE(std::string(group.What) + " seed " + std::to_string(seed) +
                                 " limit " + std::to_string(capacity) + " ahead from " +
                                 std::to_string(options.AheadListWords));
                    const TOutcome outcome = ExpectSameAsStepByStep(
                        *selection->Calc, *selection->Request, capacity, options);
                    pruned += outcome.Steps - outcome.Visits;
                    if (HasFailure())
                        return;
                }
            }
        }
    }
    EXPECT_GT(pruned, 100000); // the bound and the memo did take part
}

// The smallest catalogues that showed each fault, at several limits, on one thread and in
// tasks on four, repeated (the threads' timing once changed the answer): the default search
// gives the step-by-step answer, the one named here.
struct TFixtureCase {
    const char* What;
    const char* File;
    std::vector<int32_t> Wanted;
    int64_t Results;
    const char* Cheapest; // Describe of the first kept result
};

class BoundedSearchFixtureTest : public testing::TestWithParam<TFixtureCase> {};

TEST_P(BoundedSearchFixtureTest, GivesTheStepByStepAnswerAtEveryLimitAndThreadCount) {
    const TFixtureCase& c = GetParam();
    const auto selection = Select(ReadTextFileLines(FixturePath(c.File)), c.Wanted);
    const TMoriloCalc& calc = *selection->Calc;
    const TRequest& request = *selection->Request;
    for (const size_t capacity : {size_t{1}, size_t{2}, size_t{100}}) {
        SCOPED_TRACE("limit " + std::to_string(capacity));
        const TOutcome one = ExpectSameAsStepByStep(calc, request, capacity);
        EXPECT_EQ(one.Results, c.Results);
        ASSERT_FALSE(one.Kept.empty());
        EXPECT_EQ(one.Kept.front(), c.Cheapest);
        for (const unsigned jobs : {1u, 4u}) {
            for (int run = 0; run < 10; ++run) {
                SCOPED_TRACE("jobs " + std::to_string(jobs) + " run " + std::to_string(run));
                TResultList results(capacity);
                TSearchStats stats;
                std::atomic<uint32_t> finished{0};
                SearchVariantsInTasks(calc, request, static_cast<uint32_t>(request.VariantCount()),
                                      results, jobs, {}, &finished, &stats);
                results.Sort();
                EXPECT_EQ(stats.Results, c.Results);
                EXPECT_EQ(results.Count(), c.Results);
                EXPECT_EQ(Describe(results), one.Kept);
                if (HasFailure())
                    return;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BoundedSearchFixtureTest,
    testing::Values(TFixtureCase{"negative single prices make packs worth adding below",
                                 "negative-single-bound.txt",
                                 {101, 102, 103, 104, 105, 106},
                                 10,
                                 "v0 Z+Y+X+Q | | 253"},
                    TFixtureCase{
                        "a single price of 2147483647 ties with an unpriced one in a choice pool",
                        "top-price-choice-tie.txt",
                        {101, 102, 103},
                        1,
                        "v0 A | | 10"}),
    TNameByWhat());

// 2^n combinations (n pairs, each bought as its pack or as two singles): the memo counts them
// in about n^2 visits, and the counts are exact past 64 bits, the same on every thread count.
TEST(BoundedSearchTest, CountsPastSixtyFourBitsAreExactOnEveryThreadCount) {
    struct TPower {
        int Pairs;
        const char* Combinations;
    };
    const TPower powers[] = {
        {63, "9223372036854775808"},
        {64, "18446744073709551616"},
        {66, "73786976294838206464"},
        {200, "1606938044258990275541962092341162602522202993782792835301376"},
    };
    for (const TPower& power : powers) {
        const TRandomCase c = PairPacksCase(power.Pairs);
        const auto selection = Select(c.Lines, c.Wanted);
        std::string steps;
        for (const unsigned jobs : {1u, 4u}) {
            SCOPED_TRACE(std::to_string(power.Pairs) + " pairs, jobs " + std::to_string(jobs));
            TResultList results(6);
            TSearchStats stats;
            std::atomic<uint32_t> finished{0};
            SearchVariantsInTasks(*selection->Calc, *selection->Request, 1, results, jobs, {},
                                  &finished, &stats);
            EXPECT_EQ(results.Count().ToString(), power.Combinations);
            EXPECT_EQ(stats.Results, results.Count());
            EXPECT_GE(stats.Steps, results.Count());
            if (steps.empty())
                steps = stats.Steps.ToString();
            EXPECT_EQ(stats.Steps.ToString(), steps);
        }
    }
}

// Conditional prices that no combination can have (their condition packs sell no wanted
// channel; one is nested in the movie pack, whose own condition is not) leave the bound as it
// is without them: 2^(n+1) combinations, in which every set of the n independent packs has a
// total of its own, are walked in the visits of the catalogue without conditional prices, and
// those are fewer than n^2: the movie pack's price bounds its two channels together, not as a
// share of one beside the other's lower single price, and the memo counts the rest.
TEST(BoundedSearchTest, ConditionsNoCombinationHoldsWalkNoMore) {
    for (const int singles : {12, 20}) {
        const TRandomCase c = ConditionCliffCase(singles, 0);
        std::vector<std::string> plain;
        for (const std::string& line : c.Lines)
            plain.push_back(std::regex_replace(line, std::regex(R"(\(K[0-9]/[0-9]+\))"), ""));
        ASSERT_NE(plain, c.Lines);
        const auto selection = Select(c.Lines, c.Wanted);
        const auto withoutConditions = Select(plain, c.Wanted);
        for (const size_t capacity : {size_t{1}, size_t{2}}) {
            SCOPED_TRACE(std::to_string(singles) + " packs, limit " + std::to_string(capacity));
            const TOutcome outcome = Calculate(*selection->Calc, *selection->Request, capacity, {});
            const TOutcome reference =
                Calculate(*withoutConditions->Calc, *withoutConditions->Request, capacity, {});
            EXPECT_EQ(outcome.Results, TCount(uint64_t{1} << (singles + 1)));
            EXPECT_EQ(outcome.Report, reference.Report);
            EXPECT_EQ(outcome.Visits, reference.Visits);
            EXPECT_LT(outcome.Visits, singles * singles);
        }
    }
}

// 2^400 combinations, each channel in a pack of its own: the walked branch bounds each
// child and looks it up before building its list of up to 400 entries, so the search ends
// with about n^2/2 lookups (it built n^2/2 lists of n entries); the cheapest result takes
// every pack.
TEST(BoundedSearchTest, LongListsOfWideMasksAreCountedWithoutBuildingEachChild) {
    const TRandomCase c = OwnPacksCase(400);
    const auto selection = Select(c.Lines, c.Wanted);
    const std::string combinations =
        "258224987808690858965591917200301187432970579282922351283065935654064762201684"
        "1194629645353280137831435903171972747493376";
    TSearchStats stats;
    TResultList results(1);
    SearchVariant(*selection->Calc, results, *selection->Request, 0, &stats, {});
    EXPECT_EQ(results.Count().ToString(), combinations);
    EXPECT_EQ(stats.Results, results.Count());
    ASSERT_EQ(results.KeptCount(), 1u);
    EXPECT_EQ(results.At(0).Total, 400 * 50 + 100);
    EXPECT_LT(stats.Visits, 400 * 20); // not a visit per child of the walked branch
    // In tasks on threads that share their memo: the same count and cheapest result.
    TResultList inTasks(1);
    std::atomic<uint32_t> finished{0};
    SearchVariantsInTasks(*selection->Calc, *selection->Request, 1, inTasks, 4, {}, &finished,
                          nullptr);
    EXPECT_EQ(inTasks.Count().ToString(), combinations);
    ASSERT_EQ(inTasks.KeptCount(), 1u);
    EXPECT_EQ(inTasks.At(0).Total, 400 * 50 + 100);
}

// Wide masks: thousands of wanted names, packs of hundreds of them, eight variants.
TEST(BoundedSearchTest, AgreesWithTheStepByStepSearchOnALargeSelection) {
    const TRandomCase c = LargeSelectionCase(1000);
    const auto selection = Select(c.Lines, c.Wanted);
    ASSERT_TRUE(selection->Logger.Lines.empty()) << selection->Logger.Lines.front();
    ASSERT_EQ(selection->Request->WantedNameCount(), 997);
    ASSERT_EQ(selection->Request->VariantCount(), 8);
    for (const size_t capacity : {size_t{1}, size_t{100}}) {
        SCOPED_TRACE("limit " + std::to_string(capacity));
        const TOutcome outcome =
            ExpectSameAsStepByStep(*selection->Calc, *selection->Request, capacity);
        EXPECT_GT(outcome.Results, 1000);
    }
}

// A key's tag (two bits, or with the choice limit's part its state too) never shares a bit
// with the names, and takes no word of its own when the names' last word leaves it two.
TEST(BoundedSearchTest, KeyTagsKeepOffTheNamesInTheFewestWords) {
    for (const bool limit : {false, true}) {
        for (int names = 0; names <= 200; ++names) {
            SCOPED_TRACE(std::to_string(names) + " names" + (limit ? ", limit" : ""));
            const TKeyLayout layout(2, names, limit, 1);
            const int nameWords = std::max(1, (names + 63) / 64);
            const int parts = 2 + nameWords + (limit ? nameWords : 0) + 1;
            const int nameBegin = 2 * 64;
            for (const int tagBit : {layout.TagWord * 64 + 62, layout.TagWord * 64 + 63})
                EXPECT_FALSE(tagBit >= nameBegin && tagBit < nameBegin + names);
            if (limit || names > nameWords * 64 - 2) {
                EXPECT_EQ(layout.Words, parts + 1);
                EXPECT_EQ(layout.TagWord, parts);
            } else {
                EXPECT_EQ(layout.Words, parts);
                EXPECT_EQ(layout.TagWord, 2 + nameWords - 1);
            }
        }
    }
}

// The search cut into tasks at several depths, each task searched into a list of its own
// under the ceiling of the lists merged before it, merged in order: the whole search's
// outcome, by the default kernel and by the step-by-step one; the default kernel's memo kept
// for the tasks of one variant, or shared by every variant.
TEST(BoundedSearchTest, TasksMergedInOrderGiveTheWholeSearch) {
    const TRandomShape shape{40, 40, 3, false};
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        const TRandomCase c = RandomCase(seed, shape);
        const auto selection = Select(c.Lines, c.Wanted);
        const TOutcome whole = Calculate(*selection->Calc, *selection->Request, 6, {});
        const TSharedKeys keys(*selection->Calc, *selection->Request);
        // Spans 1 and 2: the cut at depths that differ from one subtree to the next.
        for (const auto& [depth, span, shared] : {std::tuple{0, WholeCut, false},
                                                  {1, WholeCut, false},
                                                  {2, WholeCut, false},
                                                  {3, WholeCut, false},
                                                  {2, 1, false},
                                                  {3, 1, false},
                                                  {4, 2, false},
                                                  {0, WholeCut, true},
                                                  {1, WholeCut, true},
                                                  {2, WholeCut, true},
                                                  {3, 1, true}}) {
            SCOPED_TRACE("seed " + std::to_string(seed) + " depth " + std::to_string(depth) +
                         " span " + std::to_string(span) + (shared ? " shared" : ""));
            TResultList merged(6);
            TResultList stepByStep(6);
            TSearchStats stats;
            TSearchStats planStats; // the steps above the cut
            TSearchMemo memo(DefaultMemoBytes);
            const TVariantShare share = shared ? TVariantShare{&keys, &memo} : TVariantShare{};
            TCount stepByStepSteps;
            for (int64_t v = 0; v < selection->Request->VariantCount(); ++v) {
                const auto variant = static_cast<uint32_t>(v);
                const TVariantTables tables(*selection->Calc, *selection->Request, variant,
                                            ContainmentTableLimit);
                bool fresh = true;
                for (const TSearchTask& task : SplitSearch(tables, depth, span, &planStats)) {
                    TResultList own(6);
                    const std::atomic<int64_t> ceiling{merged.KeepCeiling()};
                    RunSearchTask(tables, task, own, variant, memo, fresh, share, &ceiling, nullptr,
                                  &stats);
                    fresh = false;
                    merged.AppendList(std::move(own));
                    // The step-by-step kernel runs the same task to the same counts.
                    TResultList reference(6);
                    TSearchStats referenceStats;
                    RunSearchTaskStepByStep(tables, task, reference, variant, nullptr,
                                            &referenceStats);
                    stepByStep.AppendList(std::move(reference));
                    stepByStepSteps += referenceStats.Steps;
                }
            }
            merged.Sort();
            stepByStep.Sort();
            EXPECT_EQ(Describe(stepByStep), whole.Kept);
            EXPECT_EQ(stepByStep.Count(), whole.Counted);
            EXPECT_EQ(planStats.Steps + stats.Steps, whole.Steps);
            EXPECT_EQ(stats.Results, whole.Results);
            EXPECT_EQ(merged.Count(), whole.Counted);
            EXPECT_EQ(Describe(merged), whole.Kept);
            EXPECT_EQ(planStats.Steps + stepByStepSteps, whole.Steps);
            if (HasFailure())
                return;
        }
    }
}

// Every core inside one variant: the same outcome on any number of threads, with the
// finished variants counted, also when the tasks hand their results over every one or two.
TEST(BoundedSearchTest, ThreadsInsideVariantsGiveTheOneThreadOutcome) {
    const TRandomShape shape{40, 40, 3, false};
    struct TThreads {
        unsigned Jobs;
        size_t SpillSize;
    };
    const TThreads threadCases[] = {
        {1, DefaultSpillSize}, {2, DefaultSpillSize}, {5, DefaultSpillSize}, {2, 1}, {5, 2}};
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        const TRandomCase c = RandomCase(seed, shape);
        const auto selection = Select(c.Lines, c.Wanted);
        const TOutcome one = Calculate(*selection->Calc, *selection->Request, 6, {});
        const auto variants = static_cast<uint32_t>(selection->Request->VariantCount());
        for (const auto [jobs, spillSize] : threadCases) {
            for (const TSearchMethod method : {TSearchMethod::Bounded, TSearchMethod::StepByStep}) {
                SCOPED_TRACE("seed " + std::to_string(seed) + " jobs " + std::to_string(jobs) +
                             " spill " + std::to_string(spillSize) +
                             (method == TSearchMethod::Bounded ? "" : " step by step"));
                TResultList results(6);
                TSearchStats stats;
                std::atomic<uint32_t> finished{0};
                TSearchOptions options;
                options.Method = method;
                options.SpillSize = spillSize;
                SearchVariantsInTasks(*selection->Calc, *selection->Request, variants, results,
                                      jobs, options, &finished, &stats);
                results.Sort();
                EXPECT_EQ(stats.Steps, one.Steps);
                EXPECT_EQ(stats.Results, one.Results);
                EXPECT_EQ(results.Count(), one.Counted);
                EXPECT_EQ(Describe(results), one.Kept);
                EXPECT_EQ(finished.load(), variants);
                if (HasFailure())
                    return;
            }
        }
    }
    // Stopped before it begins: nothing searched, nothing finished, ESearchStopped.
    const TRandomCase c = RandomCase(7, shape);
    const auto selection = Select(c.Lines, c.Wanted);
    TStopFlag stop{true};
    TSearchOptions options;
    options.Stop = &stop;
    TResultList results(6);
    std::atomic<uint32_t> finished{0};
    EXPECT_THROW(SearchVariantsInTasks(*selection->Calc, *selection->Request,
                                       static_cast<uint32_t>(selection->Request->VariantCount()),
                                       results, 4, options, &finished),
                 ESearchStopped);
    EXPECT_EQ(results.Count(), 0);
    EXPECT_EQ(finished.load(), 0u);
}

// gen-large-packs is gen-large with 1 800 packs that are never worth adding (each dearer than
// its channels), over a thousand candidates: searched by the default kernel (no hand-over to
// the step-by-step one), it gives what the catalogue without them gives.
TEST(BoundedSearchBenchPairsTest, PacksNeverWorthAddingChangeNothing) {
    const bench::TBenchPair plain = bench::LoadBenchPair(
        MORILO_BENCH_DATA_DIR, bench::TBenchPairName{"gen-large", "gen-large-sel-60"});
    const bench::TBenchPair packs = bench::LoadBenchPair(
        MORILO_BENCH_DATA_DIR, bench::TBenchPairName{"gen-large-packs", "gen-large-packs-sel-60"});
    ASSERT_TRUE(packs.LoaderMessages.empty());
    EXPECT_GT(TVariantTables(*packs.Calc, *packs.Request, 0, ContainmentTableLimit).CandidateCount,
              1024);
    for (const size_t capacity : {size_t{1}, size_t{100}}) {
        SCOPED_TRACE("limit " + std::to_string(capacity));
        const TOutcome reference = Calculate(*plain.Calc, *plain.Request, capacity, {});
        const TOutcome outcome = Calculate(*packs.Calc, *packs.Request, capacity, {});
        EXPECT_EQ(outcome.Steps, reference.Steps);
        EXPECT_EQ(outcome.Results, reference.Results);
        EXPECT_EQ(outcome.Kept, reference.Kept);
        EXPECT_EQ(outcome.Report, reference.Report);
        EXPECT_LT(outcome.Visits * 4, outcome.Steps); // the memo and the bound took part
    }
}

// Below a tiny cap the memo holds nothing or stops taking entries midway; the search then
// visits the steps it cannot look up, with the same outcome.
TEST(BoundedSearchTest, MemoCapFallBackGivesTheSameOutcome) {
    const TRandomShape shape{40, 40, 3, false};
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        const TRandomCase c = RandomCase(seed, shape);
        const auto selection = Select(c.Lines, c.Wanted);
        for (const size_t cap : {size_t{0}, size_t{1} << 10, size_t{64} << 10}) {
            SCOPED_TRACE("seed " + std::to_string(seed) + " cap " + std::to_string(cap));
            ExpectSameAsStepByStep(*selection->Calc, *selection->Request, 6, MemoCap(cap));
            if (HasFailure())
                return;
        }
    }
}

// How many tables the memo has asked for, how many it may get before its allocation fails,
// and how many times it failed.
std::atomic<int> MemoGrowths{0};
std::atomic<int> MemoGrowthsAllowed{0};
std::atomic<int> MemoGrowthsRefused{0};

void FailMemoGrowth(size_t) {
    if (MemoGrowths.fetch_add(1) >= MemoGrowthsAllowed) {
        ++MemoGrowthsRefused;
        throw std::bad_alloc();
    }
}

// A memo whose allocation fails (its first table, or a later, larger one) keeps what it
// holds and takes nothing more; the search goes on to the step-by-step outcome, on one thread
// and in tasks on four. How many tables a search asks for depends on how much the memo
// shares, so each case first counts them and then refuses the first, the second or the last.
TEST(BoundedSearchTest, AFailedMemoAllocationStopsTheMemoAndTheSearchGoesOn) {
    // Large enough that a few seeds outgrow the memo's first table.
    const TRandomShape shape{60, 60, 3, false};
    TSearchOptions options;
    options.BeforeMemoGrows = FailMemoGrowth;
    bool laterTableRefused = false;
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        const TRandomCase c = RandomCase(seed, shape);
        const auto selection = Select(c.Lines, c.Wanted);
        MemoGrowths = 0;
        MemoGrowthsAllowed = std::numeric_limits<int>::max();
        Calculate(*selection->Calc, *selection->Request, 6, options);
        const int growths = MemoGrowths.load();
        if (growths == 0)
            continue; // a search too small for the memo
        std::vector<int> allowedCounts = {0};
        if (growths > 2)
            allowedCounts.push_back(1);
        if (growths > 1)
            allowedCounts.push_back(growths - 1);
        for (const int allowed : allowedCounts) {
            SCOPED_TRACE("seed " + std::to_string(seed) + ", tables allowed " +
                         std::to_string(allowed) + " of " + std::to_string(growths));
            MemoGrowths = 0;
            MemoGrowthsAllowed = allowed;
            MemoGrowthsRefused = 0;
            const TOutcome one =
                ExpectSameAsStepByStep(*selection->Calc, *selection->Request, 6, options);
            EXPECT_GT(MemoGrowthsRefused.load(), 0); // the failure did happen
            laterTableRefused = laterTableRefused || allowed > 0;
            MemoGrowths = 0;
            TResultList results(6);
            TSearchStats stats;
            std::atomic<uint32_t> finished{0};
            SearchVariantsInTasks(*selection->Calc, *selection->Request,
                                  static_cast<uint32_t>(selection->Request->VariantCount()),
                                  results, 4, options, &finished, &stats);
            results.Sort();
            EXPECT_EQ(stats.Steps, one.Steps);
            EXPECT_EQ(results.Count(), one.Counted);
            EXPECT_EQ(Describe(results), one.Kept);
            if (HasFailure())
                return;
        }
    }
    EXPECT_TRUE(laterTableRefused);
}

TEST(BoundedSearchTest, AStopFlagEndsTheSearch) {
    // 18 names, each in two overlapping packs: far more than a few thousand steps.
    TLines lines = {"; many steps", "S,100,999,0,One,100,O"};
    std::vector<int32_t> wanted;
    for (int i = 0; i < 18; ++i) {
        lines.push_back("C," + std::to_string(101 + i) + ",N" + std::to_string(i) + ",500");
        wanted.push_back(101 + i);
    }
    for (int i = 0; i < 18; ++i)
        lines.push_back("P,P" + std::to_string(i) + ",600," + std::to_string(101 + i) + "," +
                        std::to_string(101 + (i + 1) % 18));
    const auto selection = Select(lines, wanted);
    TStopFlag stop{true};
    TSearchOptions options;
    options.Stop = &stop;
    TResultList results; // unbounded: every step is walked
    EXPECT_THROW(SearchVariant(*selection->Calc, results, *selection->Request, 0, nullptr, options),
                 ESearchStopped);
    stop = false;
    TSearchStats stats;
    results.Clear();
    SearchVariant(*selection->Calc, results, *selection->Request, 0, &stats, options);
    EXPECT_GT(stats.Visits, 4096);
}

const bench::TBenchPairName& PairNamed(const std::string& selection) {
    for (const bench::TBenchPairName& name : bench::SharedBenchPairNames())
        if (name.Selection == selection)
            return name;
    throw std::invalid_argument("no bench pair " + selection);
}

// Result by result against the step-by-step search, on every pair that it searches in well
// under a second (the heavier pairs are compared by the benchmark).
TEST(BoundedSearchBenchPairsTest, AgreesWithTheStepByStepSearch) {
    if (const std::string missing = SharedBenchMissing(); !missing.empty())
        GTEST_SKIP() << missing;
    for (const char* selection :
         {"sample-morilo-sel-8", "bench-small-sel-5", "bench-small-sel-15", "bench-small-sel-30",
          "bench-medium-sel-10", "bench-medium-sel-25", "bench-medium-sel-50", "bench-large-sel-20",
          "bench-large-sel-60"}) {
        const bench::TBenchPair pair =
            bench::LoadBenchPair(MORILO_SHARED_BENCH_DIR, PairNamed(selection));
        for (const size_t capacity : {size_t{1}, size_t{100}}) {
            SCOPED_TRACE(std::string(selection) + " limit " + std::to_string(capacity));
            ExpectSameAsStepByStep(*pair.Calc, *pair.Request, capacity);
        }
    }
}

} // namespace
} // namespace morilo::test

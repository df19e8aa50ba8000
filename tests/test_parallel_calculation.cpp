// The variants searched on several threads: the same results in the same order as one
// thread gives, whatever the thread count; the one-thread run of any search, its errors and
// its stop; and the stop flag of the kernels.

#include "CatalogueGenerator.h"
#include "SearchFixtures.h"
#include "result/Result.h"
#include "result/ResultList.h"
#include "search/CombinationSearch.h"
#include "search/ParallelCalculation.h"
#include "search/Search.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace morilo {
namespace {

const unsigned ThreadCounts[] = {1, 2, 3, 7, 16};

// Every channel of the catalogue, so that every name carried by several services doubles
// the variants.
std::vector<int32_t> EveryChannel(const std::vector<std::string>& lines) {
    std::vector<int32_t> numbers;
    for (const std::string& line : lines) {
        if (line.rfind("C,", 0) == 0) {
            numbers.push_back(std::stoi(line.substr(2)));
        }
    }
    return numbers;
}

TEST(ParallelCalculation, EveryThreadCountGivesTheResultsOfOneThread) {
    int manyVariantCases = 0;
    for (uint32_t seed = 1; seed <= 400 && manyVariantCases < 12; ++seed) {
        const test::TRandomCase c = test::RandomCase(seed);
        const auto selection = test::Select(c.Lines, EveryChannel(c.Lines));
        const int64_t variants = selection->Request->VariantCount();
        if (variants < 9 || variants > 2000) {
            continue;
        }
        ++manyVariantCases;
        // A small capacity makes the merge cut between equal totals of different variants.
        for (const size_t capacity : {size_t{1}, size_t{5}, TResultList::Unbounded}) {
            TResultList expected(capacity);
            test::SearchAllVariants(*selection->Calc, *selection->Request, expected);
            expected.Sort();
            for (const unsigned jobs : ThreadCounts) {
                TResultList results(capacity);
                CalculateVariants(*selection->Calc, *selection->Request,
                                  static_cast<uint32_t>(variants), results, jobs);
                results.Sort();
                EXPECT_EQ(results.Count(), expected.Count())
                    << "seed " << seed << ", capacity " << capacity << ", jobs " << jobs;
                EXPECT_EQ(test::Describe(results), test::Describe(expected))
                    << "seed " << seed << ", capacity " << capacity << ", jobs " << jobs;
            }
        }
    }
    ASSERT_GT(manyVariantCases, 0) << "the generator gave no selection with many variants";
}

// A made-up search: variant v appends results whose totals repeat across variants, so the
// kept order among equal totals shows whether the variants were merged in order.
void FakeSearch(TResultList& results, uint32_t variant) {
    for (uint32_t i = 0; i <= variant % 3; ++i) {
        results.Append(std::make_unique<TResult>(std::vector<TChannel*>{}, std::vector<TPack*>{},
                                                 static_cast<int32_t>(100 * ((variant + i) % 4)),
                                                 variant * 10 + i));
    }
}

// The tag (variant and position) of every kept result, in order.
std::vector<uint32_t> Tags(const TResultList& results) {
    std::vector<uint32_t> tags;
    for (size_t i = 0; i < results.KeptCount(); ++i) {
        tags.push_back(results.At(i).Variant);
    }
    return tags;
}

// SearchVariants, the one-thread run of any search.
TEST(SearchVariants, AppendsInVariantOrderAndSearchesEachVariantOnce) {
    for (const uint32_t variants : {0u, 1u, 2u, 5u, 64u}) {
        for (const size_t capacity : {size_t{0}, size_t{3}, size_t{40}, TResultList::Unbounded}) {
            TResultList expected(capacity);
            for (uint32_t v = 0; v < variants; ++v) {
                FakeSearch(expected, v);
            }
            expected.Sort();
            std::vector<int> calls(variants);
            std::atomic<uint32_t> finished{0};
            TResultList results(capacity);
            SearchVariants(variants, results,
                           [&](TResultList& list, uint32_t v, const TStopFlag*) {
                               ++calls[v];
                               FakeSearch(list, v);
                           },
                           {nullptr, &finished});
            results.Sort();
            const std::string what =
                std::to_string(variants) + " variants, capacity " + std::to_string(capacity);
            EXPECT_EQ(results.Count(), expected.Count()) << what;
            EXPECT_EQ(Tags(results), Tags(expected)) << what;
            EXPECT_EQ(calls, std::vector<int>(variants, 1)) << what;
            EXPECT_EQ(finished.load(), variants) << what;
        }
    }
}

TEST(SearchVariants, TheFirstErrorEndsTheRun) {
    std::vector<uint32_t> searched;
    TResultList results(6);
    try {
        SearchVariants(120, results, [&](TResultList& list, uint32_t v, const TStopFlag*) {
            searched.push_back(v);
            if (v == 37 || v == 90) {
                throw std::runtime_error("variant " + std::to_string(v));
            }
            FakeSearch(list, v);
        });
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "variant 37");
    }
    EXPECT_EQ(searched.size(), 38u);
}

// A search that the caller stops keeps the variants that had finished, in order, and nothing
// of the one it stopped (which appended a partial result before it blocked).
TEST(SearchVariants, AStoppedSearchKeepsOnlyTheFinishedVariants) {
    for (const uint32_t k : {0u, 3u, 21u}) {
        for (const size_t capacity : {size_t{3}, TResultList::Unbounded}) {
            const std::string what = "stopped in variant " + std::to_string(k) + ", capacity " +
                                     std::to_string(capacity);
            TResultList expected(capacity);
            for (uint32_t v = 0; v < k; ++v) {
                FakeSearch(expected, v);
            }
            expected.Sort();
            TStopFlag stop{false};
            std::atomic<uint32_t> finished{0};
            const auto search = [&](TResultList& list, uint32_t v, const TStopFlag* flag) {
                FakeSearch(list, v);
                if (v == k) {
                    stop = true; // as the caller's thread would, while the variant runs
                    ThrowIfStopped(flag);
                }
            };
            TResultList results(capacity);
            EXPECT_THROW(SearchVariants(64, results, search, {&stop, &finished}), ESearchStopped)
                << what;
            results.Sort();
            EXPECT_EQ(results.Count(), expected.Count()) << what;
            EXPECT_EQ(Tags(results), Tags(expected)) << what;
            EXPECT_EQ(finished.load(), k) << what;
        }
    }
}

// The step-by-step search looks at its flag while it works: a variant that would run for
// hours ends with ESearchStopped, with masks of one word and of two, with containment in
// tables and asked of the packs; and a flag set beforehand searches nothing.
TEST(SearchStop, TheFlagEndsALongVariant) {
    for (const int pairs : {30, 40}) {
        const test::TRandomCase c = test::PairPacksCase(pairs);
        const auto selection = test::Select(c.Lines, c.Wanted);
        for (const int32_t tableLimit : {ContainmentTableLimit, 0}) {
            SCOPED_TRACE(std::to_string(pairs) + " pairs, table limit " +
                         std::to_string(tableLimit));
            TStopFlag stop{false};
            TResultList results(6);
            std::thread stopper([&stop] {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                stop = true;
            });
            EXPECT_THROW(SearchCombinations(*selection->Calc, results, *selection->Request, 0,
                                            nullptr, tableLimit, &stop),
                         ESearchStopped);
            stopper.join();

            TResultList none(6);
            EXPECT_THROW(
                SearchVariant(*selection->Calc, none, *selection->Request, 0, nullptr, &stop),
                ESearchStopped);
            EXPECT_EQ(none.Count(), 0);
        }
    }
}

// The same through CalculateVariants, on one thread and on several, with 2^31 variants: the
// stopped run holds the count of the variants reported finished and the head of their
// ranking, also when the tasks hand their results over one by one.
TEST(SearchStop, TheFlagEndsACalculationOfManyVariants) {
    const test::TRandomCase c = test::GrowingVariantsCase(40);
    const auto selection = test::Select(c.Lines, c.Wanted);
    for (const auto& [jobs, spillSize] :
         {std::pair{1u, DefaultSpillSize}, std::pair{4u, DefaultSpillSize},
          std::pair{4u, size_t{1}}}) {
        SCOPED_TRACE("jobs " + std::to_string(jobs) + " spill " + std::to_string(spillSize));
        TSearchOptions options;
        options.SpillSize = spillSize;
        TStopFlag stop{false};
        std::atomic<uint32_t> finished{0};
        std::thread stopper([&] {
            while (finished.load() < 100) {
                std::this_thread::yield();
            }
            stop = true;
        });
        TResultList results(6);
        EXPECT_THROW(CalculateVariants(*selection->Calc, *selection->Request, 1u << 31, results,
                                       jobs, {&stop, &finished}, options),
                     ESearchStopped);
        stopper.join();
        ASSERT_GE(finished.load(), 100u);
        TResultList oneByOne(6);
        for (uint32_t v = 0; v < finished.load(); ++v)
            SearchVariant(*selection->Calc, oneByOne, *selection->Request, v);
        oneByOne.Sort();
        results.Sort();
        EXPECT_EQ(results.Count(), oneByOne.Count());
        std::vector<std::string> head = test::Describe(oneByOne);
        head.resize(std::min(head.size(), results.KeptCount()));
        EXPECT_EQ(test::Describe(results), head);
        if (jobs == 1) {
            EXPECT_EQ(results.KeptCount(), oneByOne.KeptCount());
        }
    }
}

} // namespace
} // namespace morilo

// The variants searched on several threads: the same results in the same order as one
// thread gives, whatever the thread count, and a failing search re-raised deterministically.

#include "CatalogueGenerator.h"
#include "ParallelCalculation.h"
#include "Result.h"
#include "ResultList.h"
#include "SearchFixtures.h"

#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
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

TEST(ParallelCalculation, MergesInVariantOrderAndSearchesEachVariantOnce) {
    for (const uint32_t variants : {0u, 1u, 2u, 5u, 64u, 1000u}) {
        for (const size_t capacity : {size_t{0}, size_t{3}, size_t{40}, TResultList::Unbounded}) {
            TResultList expected(capacity);
            for (uint32_t v = 0; v < variants; ++v) {
                FakeSearch(expected, v);
            }
            expected.Sort();
            for (const unsigned jobs : ThreadCounts) {
                std::vector<std::atomic<int>> calls(variants);
                TResultList results(capacity);
                SearchVariants(variants, results, jobs, [&](TResultList& list, uint32_t v) {
                    ++calls[v];
                    FakeSearch(list, v);
                });
                results.Sort();
                const std::string what = std::to_string(variants) + " variants, capacity " +
                                         std::to_string(capacity) + ", jobs " +
                                         std::to_string(jobs);
                EXPECT_EQ(results.Count(), expected.Count()) << what;
                EXPECT_EQ(Tags(results), Tags(expected)) << what;
                for (uint32_t v = 0; v < variants; ++v) {
                    EXPECT_EQ(calls[v].load(), 1) << what << ", variant " << v;
                }
            }
        }
    }
}

TEST(ParallelCalculation, TheEarliestFailingVariantsErrorIsReRaised) {
    // Variants 37 and 90 fail; whichever thread meets its failure first, the error is the one
    // that searching in order meets first.
    for (const unsigned jobs : ThreadCounts) {
        TResultList results(6);
        try {
            SearchVariants(120, results, jobs, [](TResultList& list, uint32_t v) {
                if (v == 37 || v == 90) {
                    throw std::runtime_error("variant " + std::to_string(v));
                }
                FakeSearch(list, v);
            });
            ADD_FAILURE() << "no error with jobs " << jobs;
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "variant 37") << "jobs " << jobs;
        }
    }
}

} // namespace
} // namespace morilo

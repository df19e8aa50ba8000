// The bounded result list: what it keeps and in which order is the head of the whole list
// sorted stably by total, and it counts everything.

#include "BenchPair.h"
#include "SearchFixtures.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <stdexcept>
#include <vector>

namespace morilo::test {
namespace {

// Results tagged with their order of appending (in Variant), totals drawn from a small range
// so that ties abound.
std::vector<int32_t> RandomTotals(size_t count, uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int32_t> total(-3, 12);
    std::vector<int32_t> totals(count);
    for (int32_t& value : totals)
        value = total(random) * 100;
    return totals;
}

std::unique_ptr<TResult> Tagged(int32_t total, size_t tag) {
    return std::make_unique<TResult>(std::vector<TChannel*>{}, std::vector<TPack*>{}, total,
                                     static_cast<uint32_t>(tag));
}

// The tags of the head of the stably sorted list.
std::vector<uint32_t> StableHead(const std::vector<int32_t>& totals, size_t capacity) {
    std::vector<uint32_t> order(totals.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<uint32_t>(i);
    std::stable_sort(order.begin(), order.end(),
                     [&totals](uint32_t a, uint32_t b) { return totals[a] < totals[b]; });
    order.resize(std::min(capacity, order.size()));
    return order;
}

std::vector<uint32_t> Tags(const TResultList& list) {
    std::vector<uint32_t> tags;
    for (size_t i = 0; i < list.KeptCount(); ++i)
        tags.push_back(list.At(i).Variant);
    return tags;
}

const size_t Capacities[] = {0, 1, 2, 6, 100, 999, 1000, 1001, 5000, TResultList::Unbounded};

TEST(ResultListTest, KeepsExactlyTheHeadOfTheStableSort) {
    const std::vector<int32_t> totals = RandomTotals(1000, 7);
    for (const size_t capacity : Capacities) {
        for (const bool askFirst : {false, true}) {
            TResultList list(capacity);
            for (size_t i = 0; i < totals.size(); ++i) {
                // The search asks first and never builds what would be dropped.
                if (askFirst && !list.WouldKeep(totals[i]))
                    list.CountDropped();
                else
                    list.Append(Tagged(totals[i], i));
            }
            list.Sort();
            EXPECT_EQ(list.Count(), 1000);
            EXPECT_EQ(Tags(list), StableHead(totals, capacity)) << "capacity " << capacity;
        }
    }
}

TEST(ResultListTest, WouldKeepRejectsAnEqualTotalOnceFull) {
    TResultList list(2);
    EXPECT_TRUE(list.WouldKeep(500));
    list.Append(Tagged(500, 0));
    list.Append(Tagged(300, 1));
    EXPECT_FALSE(list.WouldKeep(500)); // it would rank behind the kept 500
    EXPECT_TRUE(list.WouldKeep(499));
    list.Sort();
    EXPECT_FALSE(list.WouldKeep(500));
    EXPECT_TRUE(list.WouldKeep(499));

    TResultList none(0);
    EXPECT_FALSE(none.WouldKeep(INT32_MIN));
    none.Append(Tagged(0, 0));
    EXPECT_EQ(none.Count(), 1);
    EXPECT_EQ(none.KeptCount(), 0u);
}

TEST(ResultListTest, AppendingAfterSortRanksWithEverythingBefore) {
    const std::vector<int32_t> totals = RandomTotals(300, 11);
    for (const size_t capacity : {size_t{5}, size_t{50}, TResultList::Unbounded}) {
        TResultList list(capacity);
        for (size_t i = 0; i < totals.size(); ++i) {
            list.Append(Tagged(totals[i], i));
            if (i % 37 == 0)
                list.Sort();
        }
        list.Sort();
        EXPECT_EQ(Tags(list), StableHead(totals, capacity)) << "capacity " << capacity;
    }
}

TEST(ResultListTest, AppendListEqualsAppendingInOrder) {
    const std::vector<int32_t> totals = RandomTotals(600, 3);
    for (const size_t capacity : {size_t{0}, size_t{1}, size_t{10}, TResultList::Unbounded}) {
        for (const size_t split : {size_t{0}, size_t{250}, size_t{600}}) {
            TResultList first(capacity);
            TResultList second(capacity);
            for (size_t i = 0; i < totals.size(); ++i)
                (i < split ? first : second).Append(Tagged(totals[i], i));
            if (split == 250)
                second.Sort(); // the order of the other list's storage does not matter
            first.AppendList(std::move(second));
            EXPECT_EQ(second.Count(), 0);
            EXPECT_EQ(second.KeptCount(), 0u);
            first.Sort();
            EXPECT_EQ(first.Count(), 600);
            EXPECT_EQ(Tags(first), StableHead(totals, capacity))
                << "capacity " << capacity << " split " << split;
        }
    }
    TResultList bounded(5);
    TResultList smaller(4);
    EXPECT_THROW(bounded.AppendList(std::move(smaller)), std::invalid_argument);
    EXPECT_THROW(bounded.AppendList(std::move(bounded)), std::invalid_argument);
}

TEST(ResultListTest, ClearForgetsResultsAndCount) {
    TResultList list(3);
    for (size_t i = 0; i < 10; ++i)
        list.Append(Tagged(static_cast<int32_t>(i), i));
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.KeptCount(), 0u);
    list.Append(Tagged(9, 0));
    list.Sort();
    EXPECT_EQ(Tags(list), (std::vector<uint32_t>{0}));
}

// A real search with tens of thousands of results, many of equal total, over eight variants.
TEST(ResultListTest, BoundedSearchEqualsTheHeadOfTheFullSortedSearch) {
    const bench::TBenchPair pair = bench::LoadBenchPair(
        MORILO_BENCH_DATA_DIR, bench::TBenchPairName{"gen-medium", "gen-medium-sel-40"});
    TResultList full;
    SearchAllVariants(*pair.Calc, *pair.Request, full);
    ASSERT_EQ(full.Count(), 77785);
    full.Sort();
    const std::vector<std::string> all = Describe(full);
    for (const size_t capacity : {size_t{1}, size_t{6}, size_t{100}, size_t{5000}}) {
        TResultList bounded(capacity);
        SearchAllVariants(*pair.Calc, *pair.Request, bounded);
        bounded.Sort();
        EXPECT_EQ(bounded.Count(), 77785);
        EXPECT_EQ(Describe(bounded), std::vector<std::string>(all.begin(), all.begin() + capacity))
            << "capacity " << capacity;
    }
}

} // namespace
} // namespace morilo::test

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
    // The fixed seed makes a run repeatable. Other standard libraries may draw different totals
    // from it, which is harmless because expectations are computed from the same totals.
    std::mt19937 random(seed);
    // There are 16 possible values, from -300 to 1200 after scaling. Among 1000 draws some total
    // must therefore occur at least 63 times, and negative totals are covered too.
    std::uniform_int_distribution<int32_t> total(-3, 12);
    std::vector<int32_t> totals(count);
    for (int32_t& value : totals)
        value = total(random) * 100;
    return totals;
}

// The result has no singles or packs, since the list tests look at the total and the tag alone.
// The variant field carries the tag, so a kept result can be traced back to its position in the
// input.
std::unique_ptr<TResult> Tagged(int32_t total, size_t tag) {
    return std::make_unique<TResult>(std::vector<TChannel*>{}, std::vector<TPack*>{}, total,
                                     static_cast<uint32_t>(tag));
}

// The tags of the head of the stably sorted list.
std::vector<uint32_t> StableHead(const std::vector<int32_t>& totals, size_t capacity) {
    // This is the plain model that the list is compared with. For totals 500, 300, 500 and
    // capacity 2 it gives tags 1 and 0: the later 500 loses the tie and is cut off.
    std::vector<uint32_t> order(totals.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<uint32_t>(i);
    // The tags start in ascending order, so a stable sort leaves the earlier result first among
    // equal totals.
    std::stable_sort(order.begin(), order.end(),
                     [&totals](uint32_t a, uint32_t b) { return totals[a] < totals[b]; });
    // Unbounded exceeds the number of results, and without the minimum the resize would try to
    // grow the vector to it.
    order.resize(std::min(capacity, order.size()));
    return order;
}

// Reads the results in storage order, so callers sort the list first when they compare ranks.
std::vector<uint32_t> Tags(const TResultList& list) {
    std::vector<uint32_t> tags;
    for (size_t i = 0; i < list.KeptCount(); ++i)
        tags.push_back(list.At(i).Variant);
    return tags;
}

// Capacity 0 keeps nothing, while 999, 1000 and 1001 lie around the 1000 results of the test
// below, where a list just fails to hold all, just fills or has one place left.
const size_t Capacities[] = {0, 1, 2, 6, 100, 999, 1000, 1001, 5000, TResultList::Unbounded};

TEST(ResultListTest, KeepsExactlyTheHeadOfTheStableSort) {
    const std::vector<int32_t> totals = RandomTotals(1000, 7);
    for (const size_t capacity : Capacities) {
        // Asking first and appending everything must end in the same list, or the search could
        // skip building a result that belongs in it.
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
            // Dropped results count as well, whether Append or CountDropped accounted for them.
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
    // A total of 499 would push out the kept 500, so it still has a place.
    EXPECT_TRUE(list.WouldKeep(499));
    list.Sort();
    // The same questions are repeated because sorting may rearrange the storage, and the limit
    // must still be the worst kept total.
    EXPECT_FALSE(list.WouldKeep(500));
    EXPECT_TRUE(list.WouldKeep(499));

    TResultList none(0);
    // No total is low enough here: the list has no place and no kept result to compare with.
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
            // Sorting happens at 0, 37, 74 and so on. With capacity 50 the first two sorts find a
            // list that is not yet full and the later ones a full list. Results of equal total
            // appended after a sort must still rank behind the earlier ones.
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
        // The splits 0 and 600 leave the first or the second list empty, and 250 divides the
        // results between them.
        for (const size_t split : {size_t{0}, size_t{250}, size_t{600}}) {
            TResultList first(capacity);
            TResultList second(capacity);
            for (size_t i = 0; i < totals.size(); ++i)
                (i < split ? first : second).Append(Tagged(totals[i], i));
            if (split == 250)
                second.Sort(); // the order of the other list's storage does not matter
            first.AppendList(std::move(second));
            // The source is empty but usable after the call, and its count has moved to the first
            // list along with its results.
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
    // A list of capacity 4 may already have dropped a result that belongs among the best five, so
    // lists of different capacity are refused.
    EXPECT_THROW(bounded.AppendList(std::move(smaller)), std::invalid_argument);
    // std::move is just a cast, so the call sees the same list on both sides and must refuse it.
    EXPECT_THROW(bounded.AppendList(std::move(bounded)), std::invalid_argument);
}

// Results appended in order, cut into parts searched in a shuffled order, each part handing
// its kept results to one pool now and then and at its end: the pool ranks them as the
// results appended in order, whatever the order of the hand-overs.
TEST(ResultListTest, PartsMovedIntoAPoolInAnyOrderRankAsAppendedInOrder) {
    const std::vector<int32_t> totals = RandomTotals(900, 5);
    constexpr size_t PartSize = 90;
    // The 900 results make ten parts of 90. The shuffle below changes the order in which the parts
    // run, not the results each one holds.
    std::vector<uint64_t> partOrder(totals.size() / PartSize);
    for (size_t p = 0; p < partOrder.size(); ++p)
        partOrder[p] = p;
    std::shuffle(partOrder.begin(), partOrder.end(), std::mt19937(9));
    for (const size_t capacity :
         {size_t{0}, size_t{1}, size_t{7}, size_t{200}, TResultList::Unbounded}) {
        // With 1 each result is handed over at once, and with 4 in small batches. A part has 90
        // results, so 1000 is not reached and everything moves at the end.
        for (const size_t spillAt : {size_t{1}, size_t{4}, size_t{1000}}) {
            TResultList pool(capacity);
            for (const uint64_t p : partOrder) {
                struct TToPool : IResultSpill {
                    TResultList& Pool;
                    uint64_t Part;
                    TToPool(TResultList& pool, uint64_t part) : Pool(pool), Part(part) {}
                    // The part number goes along with the results, so the pool can rank a tie from
                    // part 3 ahead of one from part 7 even if part 7 arrived first.
                    void Take(TResultList& list) override { list.MoveKeptInto(Pool, Part); }
                } spill(pool, p);
                TResultList part(capacity);
                // The spill object is declared before the list that points to it, so it is
                // destroyed after that list.
                part.SpillInto(&spill, spillAt);
                // Part 2, for example, appends results 180 to 269. The tags are positions in the
                // whole input, which makes them comparable across parts.
                for (size_t i = p * PartSize; i < (p + 1) * PartSize; ++i)
                    part.Append(Tagged(totals[i], i));
                // Reaching the threshold triggers a hand-over, so fewer than that many results
                // remain between calls.
                EXPECT_LT(part.KeptCount(), spillAt);
                // This moves the remainder that did not reach the threshold. Without it those
                // results would be missing from the pool.
                part.MoveKeptInto(pool, p);
                EXPECT_EQ(part.Count(), PartSize);
                EXPECT_EQ(part.KeptCount(), 0u);
            }
            EXPECT_EQ(pool.Count(), 0); // the parts keep their counts
            TResultList whole(capacity);
            // The pool has the same capacity as the new list, which AppendList requires.
            whole.AppendList(std::move(pool));
            whole.Sort();
            EXPECT_EQ(Tags(whole), StableHead(totals, capacity))
                << "capacity " << capacity << " spill at " << spillAt;
        }
    }
    TResultList bounded(5);
    TResultList larger(6);
    // The capacities must match here too, and a list cannot be moved into itself.
    EXPECT_THROW(larger.MoveKeptInto(bounded, 1), std::invalid_argument);
    EXPECT_THROW(bounded.MoveKeptInto(bounded, 1), std::invalid_argument);
}

TEST(ResultListTest, RemoveKeptDropsOnlyWhatItIsAskedToAndKeepsTheCount) {
    const std::vector<int32_t> totals = RandomTotals(200, 13);
    for (const size_t capacity : {size_t{10}, TResultList::Unbounded}) {
        // Removal has to work on the storage as appended and after sorting.
        for (const bool sortFirst : {false, true}) {
            TResultList list(capacity);
            for (size_t i = 0; i < totals.size(); ++i)
                list.Append(Tagged(totals[i], i));
            if (sortFirst)
                list.Sort();
            list.RemoveKept([](const TResult& result) { return result.Variant % 3 == 0; });
            list.Sort();
            // The head is cut to the capacity before the tags are erased. A removed result leaves
            // a gap that no previously dropped result fills, so a list of 10 may end up shorter.
            std::vector<uint32_t> expected = StableHead(totals, capacity);
            std::erase_if(expected, [](uint32_t tag) { return tag % 3 == 0; });
            EXPECT_EQ(Tags(list), expected) << "capacity " << capacity << " sorted " << sortFirst;
            // Removing kept results does not change how many were found.
            EXPECT_EQ(list.Count(), 200);
        }
    }
}

TEST(ResultListTest, ClearForgetsResultsAndCount) {
    TResultList list(3);
    for (size_t i = 0; i < 10; ++i)
        list.Append(Tagged(static_cast<int32_t>(i), i));
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.KeptCount(), 0u);
    // The totals kept before were 0, 1 and 2. If their limit outlived Clear, this 9 would be
    // rejected.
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
    // A fatal check, because the slices below take up to 5000 entries from the front of the full
    // list.
    ASSERT_EQ(full.Count(), 77785);
    full.Sort();
    const std::vector<std::string> all = Describe(full);
    for (const size_t capacity : {size_t{1}, size_t{6}, size_t{100}, size_t{5000}}) {
        TResultList bounded(capacity);
        SearchAllVariants(*pair.Calc, *pair.Request, bounded);
        bounded.Sort();
        EXPECT_EQ(bounded.Count(), 77785);
        // The descriptions include variant, packs and singles, so a swap between results of equal
        // total would show.
        EXPECT_EQ(Describe(bounded), std::vector<std::string>(all.begin(), all.begin() + capacity))
            << "capacity " << capacity;
    }
}

} // namespace
} // namespace morilo::test

/*
 * Checks a set of 32-bit integers that keeps its members ascending and unique, through both its
 * value-based and its position-based operations. Most tests build a set by adding values in a
 * chosen order, then read it back by walking from the first member upwards, and compare the result
 * with a plain vector. Others look at the reported storage length, which is separate from the
 * member count. Queries that find nothing must leave the caller's variable as it was.
 */
#include "report/IntSet.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace morilo {
namespace {

std::vector<int32_t> Members(const TIntSet& set) {
    std::vector<int32_t> members;
    int32_t value = 0;
    // Next searches above the value it is given, so the variable is both the cursor and the result
    // and must not change between steps.
    for (bool more = set.First(value); more; more = set.Next(value)) {
        members.push_back(value);
    }
    return members;
}

// Values go in one by one and unsorted, so ordering and dropping repeats is left to Add.
TIntSet SetOf(const std::vector<int32_t>& values) {
    TIntSet set;
    for (int32_t value : values) {
        set.Add(value);
    }
    return set;
}

TEST(IntSet, AddKeepsMembersAscendingWithoutDuplicates) {
    const TIntSet set = SetOf({5, 3, 5, 9});
    EXPECT_EQ(Members(set), (std::vector<int32_t>{3, 5, 9}));
    EXPECT_EQ(set.Count(), 3);
    EXPECT_FALSE(set.IsEmpty());
}

// Comparing by subtraction would overflow between the two limits, and comparing as unsigned would
// put -1 last.
TEST(IntSet, ExtremeValuesOrderCorrectly) {
    const TIntSet set = SetOf({0, INT32_MAX, INT32_MIN, -1});
    EXPECT_EQ(Members(set), (std::vector<int32_t>{INT32_MIN, -1, 0, INT32_MAX}));
}

TEST(IntSet, NextStepsToTheNextMemberAboveAnyValue) {
    const TIntSet set = SetOf({3, 5, 9});
    struct TCase {
        int32_t From;
        bool Found;
        // Equals From when Found is false, since a failed step keeps the value.
        int32_t Then;
    };
    for (const TCase& c :
         {TCase{4, true, 5}, TCase{9, false, 9}, TCase{-100, true, 3}, TCase{3, true, 5},
          TCase{8, true, 9}, TCase{1000, false, 1000}, TCase{INT32_MIN, true, 3}}) {
        int32_t value = c.From;
        EXPECT_EQ(set.Next(value), c.Found) << "from " << c.From;
        EXPECT_EQ(value, c.Then) << "from " << c.From;
    }
}

TEST(IntSet, EmptySetHasNoFirstAndNoNext) {
    TIntSet set;
    int32_t value = 42;
    EXPECT_FALSE(set.First(value));
    EXPECT_FALSE(set.Next(value));
    EXPECT_EQ(value, 42);
    EXPECT_TRUE(set.IsEmpty());
    EXPECT_EQ(set.StorageLength(), 0u);
}

// The index is the number of members below the value: for 4 only 3 is below, giving 1, and for 10
// all three are, giving 3, one past the last member.
TEST(IntSet, FindGivesTheInsertPosition) {
    const TIntSet set = SetOf({3, 5, 9});
    struct TCase {
        int32_t Value;
        bool Member;
        int32_t Index;
    };
    for (const TCase& c : {TCase{1, false, 0}, TCase{3, true, 0}, TCase{4, false, 1},
                           TCase{9, true, 2}, TCase{10, false, 3}}) {
        // -1 is no expected index, so an index left unwritten would fail the check.
        int32_t index = -1;
        EXPECT_EQ(set.Find(c.Value, index), c.Member) << c.Value;
        EXPECT_EQ(index, c.Index) << c.Value;
    }
}

TEST(IntSet, RemoveAndDeleteOutOfRangeChangeNothing) {
    TIntSet set = SetOf({3, 5, 9});
    set.Remove(7);
    // Delete takes a position, not a value: 3 is a member here, but the positions end at 2.
    set.Delete(3);
    set.Delete(-1);
    EXPECT_EQ(Members(set), (std::vector<int32_t>{3, 5, 9}));

    set.Remove(5);
    EXPECT_EQ(Members(set), (std::vector<int32_t>{3, 9}));
    set.Delete(0);
    EXPECT_EQ(Members(set), (std::vector<int32_t>{9}));
}

// RemoveAll takes values in any order, with repeats and non-members, as the report passes
// the credited channels of a pack.
TEST(IntSet, RemoveAllRemovesExactlyTheMembersGiven) {
    // The field Members hides the helper function only inside this struct; the loop below still
    // calls the function.
    struct TCase {
        std::vector<int32_t> Members;
        std::vector<int32_t> Values;
        std::vector<int32_t> Left;
    };
    const TCase cases[] = {
        {{3, 5, 9}, {}, {3, 5, 9}},
        {{3, 5, 9}, {9, 3}, {5}},
        {{3, 5, 9}, {5, 5, 4, 10, -1}, {3, 9}},
        {{3, 5, 9}, {9, 5, 3}, {}},
        {{}, {1, 2}, {}},
        {{INT32_MIN, 0, INT32_MAX}, {INT32_MAX, INT32_MIN}, {0}},
    };
    for (const TCase& c : cases) {
        TIntSet set = SetOf(c.Members);
        set.RemoveAll(c.Values);
        EXPECT_EQ(Members(set), c.Left);
        EXPECT_EQ(set.Count(), static_cast<int32_t>(c.Left.size()));
    }
}

TEST(IntSet, DeleteKeepsTheStorageAndClearReleasesIt) {
    TIntSet set = SetOf({1, 2, 3});
    EXPECT_EQ(set.StorageLength(), 3u);
    set.Remove(2);
    EXPECT_EQ(set.Count(), 2);
    // Two members now occupy three slots, so the next Add can use the spare one.
    EXPECT_EQ(set.StorageLength(), 3u);
    // An insert into kept storage does not lengthen it.
    set.Add(7);
    EXPECT_EQ(set.StorageLength(), 3u);
    EXPECT_EQ(Members(set), (std::vector<int32_t>{1, 3, 7}));

    set.Clear();
    EXPECT_TRUE(set.IsEmpty());
    EXPECT_EQ(set.StorageLength(), 0u);
    set.Add(4);
    EXPECT_EQ(Members(set), (std::vector<int32_t>{4}));
}

// Insert takes the position first, then the value. With two members the positions 0 to 2 are
// accepted, and 2, equal to the count, appends.
TEST(IntSet, InsertOutsideTheMemberPositionsIsIgnored) {
    TIntSet set = SetOf({1, 2});
    set.Insert(3, 10);
    set.Insert(-1, 0);
    EXPECT_EQ(Members(set), (std::vector<int32_t>{1, 2}));
    set.Insert(2, 10);
    EXPECT_EQ(Members(set), (std::vector<int32_t>{1, 2, 10}));
}

TEST(IntSet, ManyMembersInAnyOrder) {
    TIntSet set;
    std::vector<int32_t> expected;
    for (int32_t i = 0; i < 500; ++i) {
        // 7919 shares no factor with 500, so the values 0, 419, 338, 257 and so on repeat only
        // after 500 steps. The largest product, 499 * 7919, fits in 32 bits.
        set.Add((i * 7919) % 500); // every residue once, scattered
        expected.push_back(i);
    }
    EXPECT_EQ(Members(set), expected);
}

} // namespace
} // namespace morilo

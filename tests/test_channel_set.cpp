// The channel set against a plain sorted set: building from numbers and from other sets
// (dense ones laid in at any bit offset, sparse ones, both), iteration, stepping, bounds and
// membership, in both of its forms.

#include "catalogue/ChannelSet.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <set>
#include <vector>

namespace morilo {
namespace {

using TNumbers = std::vector<int32_t>;

TNumbers MembersOf(const TChannelSet& set) {
    return TNumbers(set.begin(), set.end());
}

// Every query of the set agrees with the expected members, near each member and at the ends
// of the 32-bit range.
void ExpectSet(const TChannelSet& set, const std::set<int32_t>& expected) {
    const TNumbers members(expected.begin(), expected.end());
    ASSERT_EQ(MembersOf(set), members);
    EXPECT_EQ(set.Empty(), members.empty());
    if (!members.empty()) {
        EXPECT_EQ(set.Last(), members.back());
    }
    std::vector<int64_t> probes = {std::numeric_limits<int32_t>::min(), -1, 0, 1,
                                   std::numeric_limits<int32_t>::max()};
    for (const int32_t member : members)
        for (const int64_t delta : {-65, -64, -63, -1, 0, 1, 63, 64, 65})
            probes.push_back(int64_t{member} + delta);
    for (const int64_t wide : probes) {
        if (wide < std::numeric_limits<int32_t>::min() ||
            wide > std::numeric_limits<int32_t>::max())
            continue;
        const auto probe = static_cast<int32_t>(wide);
        EXPECT_EQ(set.Contains(probe), expected.count(probe) == 1) << probe;
        const auto above = expected.upper_bound(probe);
        int32_t next = 0;
        ASSERT_EQ(set.NextAbove(probe, next), above != expected.end()) << probe;
        if (above != expected.end()) {
            EXPECT_EQ(next, *above) << probe;
        }
        EXPECT_EQ(TNumbers(set.Above(probe).begin(), set.Above(probe).end()),
                  TNumbers(above, expected.end()))
            << probe;
    }
}

TEST(ChannelSet, FromNumbers) {
    const TNumbers cases[] = {
        {},
        {5},
        {101, 102},
        {3, 1, 2, 3, 1},                 // unsorted with duplicates
        {-7, -3, 0, 4},                  // non-positive members
        {1, 63, 64, 65, 127, 128, 4096}, // word edges of a dense set
        {1, 2000000000},                 // sparse: two members far apart
        {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()},
        {std::numeric_limits<int32_t>::max() - 1, std::numeric_limits<int32_t>::max()},
    };
    for (const TNumbers& numbers : cases) {
        TChannelSet set;
        set.Assign(numbers);
        SCOPED_TRACE(::testing::PrintToString(numbers));
        ExpectSet(set, std::set<int32_t>(numbers.begin(), numbers.end()));
    }
}

// Unions of random dense and sparse sets with their own numbers, against std::set.
TEST(ChannelSet, UnionOfSetsMatchesPlainUnion) {
    std::mt19937 random(12345);
    for (int round = 0; round < 300; ++round) {
        // Mostly narrow ranges (dense), sometimes spread far apart (sparse).
        const auto draw = [&random](int spread) {
            std::vector<int32_t> numbers;
            const int count = static_cast<int>(random() % 40);
            const int32_t origin = static_cast<int32_t>(random() % 3000) - 500;
            for (int i = 0; i < count; ++i)
                numbers.push_back(spread == 0 ? origin + static_cast<int32_t>(random() % 700)
                                              : static_cast<int32_t>(random()));
            return numbers;
        };
        std::vector<TChannelSet> parts(1 + random() % 4);
        std::vector<const TChannelSet*> sets;
        std::set<int32_t> expected;
        for (TChannelSet& part : parts) {
            const TNumbers numbers = draw(static_cast<int>(random() % 4 == 0));
            part.Assign(numbers);
            expected.insert(numbers.begin(), numbers.end());
            sets.push_back(&part);
        }
        const TNumbers own = draw(static_cast<int>(random() % 5 == 0));
        expected.insert(own.begin(), own.end());
        TChannelSet set;
        set.Assign(own, sets);
        SCOPED_TRACE("round " + std::to_string(round));
        ExpectSet(set, expected);
    }
}

// Many copies of a two-member set whose ends are too far apart for bits: the upper bound of
// the member count first suggests bits, and the exact count turns the set sparse.
TEST(ChannelSet, OverlappingSetsThatEndUpSparse) {
    TChannelSet pair;
    pair.Assign({1, 9000});
    const std::vector<const TChannelSet*> copies(200, &pair);
    TChannelSet set;
    set.Assign({9000}, copies);
    ExpectSet(set, {1, 9000});
}

// A chain of sets that each hold the previous one and one number more, as a growing chain of
// nested packs builds them.
TEST(ChannelSet, GrowingChain) {
    TChannelSet previous;
    previous.Assign({1});
    for (int32_t n = 2; n <= 300; ++n) {
        TChannelSet next;
        next.Assign({n}, {&previous});
        previous = next;
    }
    std::set<int32_t> expected;
    for (int32_t n = 1; n <= 300; ++n)
        expected.insert(n);
    ExpectSet(previous, expected);
}

} // namespace
} // namespace morilo

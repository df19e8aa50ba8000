// The one-thread memo at its byte cap: it makes room by dropping its cheaper entries, keeps
// the dearer ones (counts past 64 bits included) where lookups find them, and never answers
// a key with another key's counts.

#include "search/SearchMemo.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace morilo::test {
namespace {

constexpr int KeyWords = 3;

// Key i: its words differ from every other key's, and its last word is never zero.
std::vector<TWord> Key(uint64_t i) {
    return {i * 0x9E3779B97F4A7C15u, i >> 3, (i << 1) | 1};
}

// Steps past 2^64 for the dear keys, so that their counts are kept aside.
TCount DearSteps(uint64_t i) {
    TCount steps(~uint64_t{0});
    steps += TCount(i + 2);
    return steps;
}

TEST(SearchMemo, AtItsCapItKeepsTheDearerEntries) {
    // Room for the first table of 1 024 slots only: the memo is at its cap from the start.
    TSearchMemo memo(size_t{1024} * ((KeyWords + 2) * sizeof(TWord) + 1));
    memo.Reset(KeyWords);
    constexpr uint64_t Dear = 300;
    constexpr uint64_t Cheap = 3000; // many times the table's room
    for (uint64_t i = 0; i < Dear; ++i)
        memo.Insert(Key(i).data(), {DearSteps(i), TCount(i)});
    for (uint64_t i = Dear; i < Dear + Cheap; ++i)
        memo.Insert(Key(i).data(), {TCount(2), TCount(1)});
    EXPECT_LT(memo.Entries(), 1024);
    for (uint64_t i = 0; i < Dear; ++i) {
        const TSearchMemo::TCounts* found = memo.Find(Key(i).data());
        ASSERT_NE(found, nullptr) << "dear key " << i;
        EXPECT_EQ(found->Steps.ToString(), DearSteps(i).ToString()) << "dear key " << i;
        EXPECT_EQ(found->Results.ToString(), std::to_string(i)) << "dear key " << i;
    }
    int cheapFound = 0;
    for (uint64_t i = Dear; i < Dear + Cheap; ++i) {
        const TSearchMemo::TCounts* found = memo.Find(Key(i).data());
        if (found == nullptr)
            continue;
        ++cheapFound;
        EXPECT_EQ(found->Steps.ToString(), "2") << "cheap key " << i;
        EXPECT_EQ(found->Results.ToString(), "1") << "cheap key " << i;
    }
    EXPECT_GT(cheapFound, 0); // the latest cheap ones still have room
    EXPECT_EQ(memo.Find(Key(Dear + Cheap).data()), nullptr);
}

} // namespace
} // namespace morilo::test

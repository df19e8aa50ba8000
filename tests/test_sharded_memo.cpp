// The memo that the threads of a run share: what one thread stores, every thread finds, with
// its counts, while all of them store and look up at once; a cap too small for any table
// stores nothing and answers nothing.

#include "search/ShardedMemo.h"

#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace morilo::test {
namespace {

constexpr int KeyWords = 3;

// Key i: its words differ from every other key's, and its last word is never zero.
std::vector<TWord> Key(uint64_t i) {
    return {i * 0x9E3779B97F4A7C15u, i >> 3, (i << 1) | 1};
}

TEST(ShardedMemo, WhatOneThreadStoresEveryThreadFinds) {
    constexpr int Threads = 8;
    TShardedMemo memo(size_t{64} << 20, KeyWords, Threads);
    constexpr uint64_t KeysPerThread = 20000;
    // Thread t stores keys t, t + Threads, ... with counts of their own, while it looks up the
    // keys that the other threads store.
    std::vector<std::thread> threads;
    std::vector<int> wrong(Threads, 0);
    for (int t = 0; t < Threads; ++t) {
        threads.emplace_back([&memo, &wrong, t] {
            TSearchMemo::TCounts found;
            for (uint64_t n = 0; n < KeysPerThread; ++n) {
                const uint64_t i = n * Threads + static_cast<uint64_t>(t);
                memo.Insert(Key(i).data(), {i + 1, i * 2});
                const uint64_t other = n * Threads + static_cast<uint64_t>((t + 1) % Threads);
                if (memo.Find(Key(other).data(), found) &&
                    (found.Steps != other + 1 || found.Results != other * 2))
                    ++wrong[static_cast<size_t>(t)];
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < Threads; ++t)
        EXPECT_EQ(wrong[static_cast<size_t>(t)], 0) << "thread " << t;
    TSearchMemo::TCounts found;
    for (uint64_t i = 0; i < KeysPerThread * Threads; ++i) {
        ASSERT_TRUE(memo.Find(Key(i).data(), found)) << "key " << i;
        EXPECT_EQ(found.Steps, i + 1);
        EXPECT_EQ(found.Results, i * 2);
    }
    EXPECT_FALSE(memo.Find(Key(KeysPerThread * Threads).data(), found));
    EXPECT_GT(memo.PeakBytes(), 0u);
}

TEST(ShardedMemo, ACapBelowTheFirstTableStoresNothing) {
    TShardedMemo memo(1000, KeyWords, 8);
    memo.Insert(Key(1).data(), {5, 5});
    TSearchMemo::TCounts found;
    EXPECT_FALSE(memo.Find(Key(1).data(), found));
    EXPECT_EQ(memo.PeakBytes(), 0u);
}

} // namespace
} // namespace morilo::test

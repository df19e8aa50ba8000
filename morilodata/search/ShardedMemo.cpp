#include "search/ShardedMemo.h"

#include <algorithm>
#include <thread>

namespace morilo {

void TShardedMemo::TSpinLock::lock() noexcept {
    for (int spins = 0;; ++spins) {
        if (!Held.load(std::memory_order_relaxed) &&
            !Held.exchange(true, std::memory_order_acquire))
            return;
        if (spins >= 64) {
            std::this_thread::yield();
            spins = 0;
        }
    }
}

namespace {

// Enough shards that the threads seldom ask for the same one at once (on bench-large-sel-200
// eight threads took 2.35 / 1.78 / 1.52 / 1.42 s with 16 / 64 / 256 / 1 024 shards), but not
// so many that a small search fills the first table (1 024 slots) of every shard; each with
// room for that table grown three times at least: a shard whose first table passes its cap
// holds nothing at all.
constexpr size_t ShardsPerThread = 64;
constexpr size_t GrownSlots = 8 * 1024;
// The share of the cap that the shards' tables fill once grown. A table's slots double, and
// one memo keeps room for its last table and the one before while the entries move over, so
// it fills a third to two thirds of its cap; shards of an equal share of the cap each filled
// as little, and eight threads searching different subtrees thrashed it. A shard moves only
// its own entries, so the run needs room for little more than the tables (8 threads,
// bench-large-sel-300-s2: 171 M visits -> 138 M, 200-s4 13 M -> 8 M; peak 229 MiB on 200-s1,
// 254 MiB at 90 %).
constexpr size_t FilledPercent = 80;

struct TLayout {
    size_t Shards = 1;
    size_t ShardCap = 0;
};

// Shards of equal tables of a power of two slots, GrownSlots or more, that fill the cap's
// share with at most ShardsPerThread per thread; each capped at its table and the one before
// it. A cap too small for one such table is one shard's.
TLayout LayoutFor(size_t capBytes, int keyWords, unsigned threads) {
    const size_t slotBytes = (static_cast<size_t>(keyWords) + 2) * sizeof(TWord) + 1;
    const size_t filled = capBytes / 100 * FilledPercent;
    const size_t most = ShardsPerThread * std::max(threads, 1u);
    for (size_t tableBytes = GrownSlots * slotBytes; tableBytes <= filled; tableBytes *= 2) {
        const size_t shards = filled / tableBytes;
        if (shards <= most)
            return {shards, tableBytes / 2 * 3};
    }
    return {1, capBytes};
}

} // namespace

TShardedMemo::TShardedMemo(size_t capBytes, int keyWords, unsigned threads,
                           void (*beforeGrow)(size_t bytes))
    : KeyWords(keyWords) {
    const TLayout layout = LayoutFor(capBytes, keyWords, threads);
    for (size_t i = 0; i < layout.Shards; ++i) {
        Shards.push_back(std::make_unique<TShard>(layout.ShardCap, beforeGrow));
        Shards.back()->Memo.Reset(keyWords);
    }
}

// A hash of its own, not the shards' slot hash: the keys of one shard still spread over all
// of its slots.
size_t TShardedMemo::ShardOf(const TWord* key) const {
    uint64_t hash = 0x2545F4914F6CDD1Du;
    for (int w = 0; w < KeyWords; ++w)
        hash = (hash + key[w]) * 0x9E3779B97F4A7C15u;
    return (hash >> 32) % Shards.size();
}

// The hash reads only the key's length, which no thread changes.
TShardedMemo::TProbe TShardedMemo::Probe(const TWord* key) const {
    const size_t shard = ShardOf(key);
    return {shard, Shards[shard]->Memo.Hash(key)};
}

void TShardedMemo::Prefetch(const TProbe& probe) {
    TShard& shard = *Shards[probe.Shard];
    if (!shard.Lock.try_lock())
        return;
    shard.Memo.Prefetch(probe.Hash);
    shard.Lock.unlock();
}

bool TShardedMemo::Find(const TWord* key, const TProbe& probe, TSearchMemo::TCounts& counts) {
    TShard& shard = *Shards[probe.Shard];
    const std::lock_guard<TSpinLock> guard(shard.Lock);
    if (!shard.Memo.Enabled())
        return false;
    const TSearchMemo::TCounts* found = shard.Memo.Find(key, probe.Hash);
    if (found == nullptr)
        return false;
    counts.Steps = found->Steps;
    counts.Results = found->Results;
    return true;
}

void TShardedMemo::Insert(const TWord* key, const TSearchMemo::TCounts& counts) {
    TShard& shard = *Shards[ShardOf(key)];
    const std::lock_guard<TSpinLock> guard(shard.Lock);
    shard.Memo.Insert(key, counts);
}

int64_t TShardedMemo::Hits() const {
    int64_t hits = 0;
    for (const std::unique_ptr<TShard>& shard : Shards) {
        const std::lock_guard<TSpinLock> guard(shard->Lock);
        hits += shard->Memo.Hits();
    }
    return hits;
}

size_t TShardedMemo::PeakBytes() const {
    size_t bytes = 0;
    for (const std::unique_ptr<TShard>& shard : Shards) {
        const std::lock_guard<TSpinLock> guard(shard->Lock);
        bytes += shard->Memo.PeakBytes();
    }
    return bytes;
}

} // namespace morilo

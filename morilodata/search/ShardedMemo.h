#pragma once
// The memo of counts that every thread of a run reads and fills at once (TaskedSearch.cpp):
// the table split into shards by a hash of the key, each a TSearchMemo behind a lock of its
// own, so that threads seldom wait for one another. The shards' tables, of equal slots, fill
// most of the byte cap together; each shard's cap leaves room for its table and the one
// before. A count found is copied out under the shard's lock. Each shard keeps its dearer
// half at its cap, and
// switches itself off when its hits stay rare, as one memo does (SearchMemo.h).
// The locks spin: a lookup holds one for a fraction of a microsecond, and the threads of a
// run ask for the same states at once (the top of each variant), so that a lock that puts
// its waiters to sleep cost more in waking them than the lookups themselves.

#include "search/SearchMemo.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace morilo {

class TShardedMemo {
public:
    // For keys of keyWords words and that many threads; beforeGrow: see
    // TSearchOptions::BeforeMemoGrows.
    TShardedMemo(size_t capBytes, int keyWords, unsigned threads,
                 void (*beforeGrow)(size_t bytes) = nullptr);

    int KeyWordCount() const { return KeyWords; }
    // Whether the counts of key are held: then counts receives them.
    bool Find(const TWord* key, TSearchMemo::TCounts& counts) {
        return Find(key, Probe(key), counts);
    }
    // Where a key is looked up: its shard and its hash there.
    struct TProbe {
        size_t Shard = 0;
        uint64_t Hash = 0;
    };
    TProbe Probe(const TWord* key) const;
    // TSearchMemo::Prefetch in the probe's shard, unless another thread holds it (its table
    // may be moving): a hint that never waits.
    void Prefetch(const TProbe& probe);
    bool Find(const TWord* key, const TProbe& probe, TSearchMemo::TCounts& counts);
    void Insert(const TWord* key, const TSearchMemo::TCounts& counts);

    int64_t Hits() const;
    size_t PeakBytes() const;

private:
    // Spins a while, then yields: a holder that lost its core gets it back.
    class TSpinLock {
    public:
        void lock() noexcept;
        bool try_lock() noexcept {
            return !Held.load(std::memory_order_relaxed) &&
                   !Held.exchange(true, std::memory_order_acquire);
        }
        void unlock() noexcept { Held.store(false, std::memory_order_release); }

    private:
        std::atomic<bool> Held{false};
    };
    struct alignas(64) TShard {
        explicit TShard(size_t capBytes, void (*beforeGrow)(size_t bytes))
            : Memo(capBytes, beforeGrow) {}
        mutable TSpinLock Lock;
        TSearchMemo Memo;
    };
    size_t ShardOf(const TWord* key) const;

    int KeyWords = 1;
    std::vector<std::unique_ptr<TShard>> Shards;
};

} // namespace morilo

#pragma once
// The counts of finished sub-searches, keyed by the exact state that decides them (see
// BoundedSearch.cpp for what the state holds and why it is enough). Keys are compared word
// by word; the hash only chooses where to look, and a byte per slot (its tag: empty, or bits
// of the hash) spares most probes the slot's words. The table, tags included, doubles in
// place (TGrowingArray) and never grows past its byte cap: once it would, it keeps its
// dearer half (by the steps of their sub-searches) and fills on. When its hits spare fewer
// steps than its keys cost, the memo switches itself off for the rest of the search, which
// then visits every step. A count takes one word of
// its slot; one of 2^63 or more is kept aside, the word naming it. An allocation that fails
// (a larger table, a count kept aside) stops the memo: it keeps what it holds, takes nothing
// more, and the search goes on, visiting the steps it cannot look up.
//
// Keys of sub-searches not yet begun (FindAhead, InsertAhead: a state derived from the
// parent's, looked up before the child's list is built) share the table, told apart by their
// tag word. A miss there is not held against the memo (the child then looks its own state up),
// and their entries do not count as the memo's cost: the pay-off weighs what it did before.

#include "result/Count.h"
#include "search/SearchTables.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

namespace morilo {

// An array of plain values that grows in place where the system can: realloc hands a large
// block new pages beside its own instead of copying it, so a table that doubles keeps the
// pages it has and the system clears only its new half (clearing fresh pages took a fifth of
// a 200-name search on a virtual machine). Its new room is left as it is: the memo's tags
// tell which slots hold an entry.
template <class T> class TGrowingArray {
public:
    T& operator[](size_t index) { return Data.get()[index]; }
    const T& operator[](size_t index) const { return Data.get()[index]; }
    T* data() { return Data.get(); }
    size_t size() const { return Size; }
    // False, keeping what it holds, when there is no memory for count values.
    bool Resize(size_t count) {
        void* grown = std::realloc(Data.get(), count * sizeof(T));
        if (grown == nullptr && count != 0)
            return false;
        Data.release();
        Data.reset(static_cast<T*>(grown));
        Size = count;
        return true;
    }
    void Release() {
        Data.reset();
        Size = 0;
    }

private:
    struct TFree {
        void operator()(T* values) const { std::free(values); }
    };
    std::unique_ptr<T, TFree> Data;
    size_t Size = 0;
};

class TSearchMemo {
public:
    struct TCounts {
        TCount Steps;   // extension steps of the sub-search, its own included
        TCount Results; // combinations recorded below it
    };

    // beforeGrow: see TSearchOptions::BeforeMemoGrows.
    explicit TSearchMemo(size_t capBytes, void (*beforeGrow)(size_t bytes) = nullptr);

    // Empties the table for keys of keyWords words.
    void Reset(int keyWords);

    bool Enabled() const { return On; }
    int KeyWordCount() const { return KeyWords; }
    // The counts stored for key, or null; valid until the next Find.
    const TCounts* Find(const TWord* key) { return Find(key, Hash(key)); }
    const TCounts* Find(const TWord* key, uint64_t hash); // hash: Hash(key)
    // Stores counts for a key that Find did not hold; at the cap, the table is emptied first.
    void Insert(const TWord* key, const TCounts& counts);
    // The same for the key of a sub-search not yet begun: a hit spares all of its steps, a
    // miss costs nothing in the pay-off, and its entry is not one of the memo's costs.
    const TCounts* FindAhead(const TWord* key);
    // A key's hash, for Prefetch and Find; it stays valid while the table grows or starts
    // over.
    uint64_t Hash(const TWord* key) const;
    // Starts loading the tag and the words of the slot where the key of hash would be: the
    // misses of several keys prefetched before their lookups overlap.
    void Prefetch(uint64_t hash) const;
    void InsertAhead(const TWord* key, const TCounts& counts);

    int64_t Lookups() const { return LookupCount; }
    int64_t Hits() const { return HitCount; }
    int64_t Entries() const { return EntryCount; }
    // The most bytes the table has held since construction.
    size_t PeakBytes() const { return Peak; }

private:
    size_t SlotWords() const { return static_cast<size_t>(KeyWords) + 2; }
    bool SameKey(const TWord* a, const TWord* b) const;
    static uint8_t TagOf(uint64_t hash);
    // The slot holding key (of that hash), or the empty slot to take.
    size_t SlotFor(const TWord* key, uint64_t hash) const;
    const TWord* Lookup(const TWord* key, uint64_t hash) const; // the entry of key, or null
    bool PaysOff();
    const TCounts* Take(const TWord* entry, uint64_t stepsTaken);
    bool Add(const TWord* key, const TCounts& counts);
    bool Grow();
    bool KeepDearest();
    uint64_t StepsAt(size_t slot) const;
    void Rehash();
    bool StartOver();
    [[gnu::always_inline]] TWord Encode(const TCount& count);
    [[gnu::always_inline]] void Decode(TWord word, TCount& into) const;

    size_t Cap;
    void (*BeforeGrow)(size_t bytes);
    int KeyWords = 1;
    TGrowingArray<TWord> Slots; // SlotCount slots of KeyWords key words and two counts
    // Per slot, zero when it is empty, else bits of its key's hash: a probe reads one byte,
    // in an array small enough for the caches, and a slot's words only where the tag matches.
    TGrowingArray<uint8_t> Tags;
    size_t SlotCount = 0;
    int64_t EntryCount = 0;
    int64_t AheadCount = 0; // the entries of InsertAhead, not counted in the pay-off
    int64_t LookupCount = 0;
    int64_t HitCount = 0;
    int64_t SavedSteps = 0;   // the steps that hits spared, at most SavedCap
    std::vector<TCount> Wide; // the counts of 2^63 or more, named by their slot words
    TCounts Hit;
    size_t Peak = 0;
    bool On = true;
    bool Full = false;  // an allocation failed: the memo takes nothing more
    bool AtCap = false; // the table has reached the byte cap
};

} // namespace morilo

#include "search/SearchMemo.h"

#include <algorithm>
#include <new>

namespace morilo {

namespace {

constexpr size_t FirstSlotCount = size_t{1} << 10;
// Open addressing with linear probing: a probe reads one tag byte, and the bytes of a probe
// sequence lie side by side, so a fuller table costs little per lookup, while at the cap it
// holds more entries before it starts over. 85 % against 70 %: bench-large-sel-300-s3 and
// -200-s1 no longer start over (visits 17.4 M -> 13.7 M, 14.2 M -> 11.9 M), -200-s5's table
// ends at half the size.
constexpr size_t LoadPercent = 85;
// Every this many lookups the memo weighs what it saved against what it cost: a memo whose
// hits spared fewer steps than it has made and looked up keys switches off, since its states
// do not repeat, or repeat with small sub-searches, and each key costs about what a step does
// (more for a wide one). On a selection of 100 000 channels (keys of 1 565 words; the
// benchmark's LargeSelectionCase) it spared 17 % of the steps and took 1.7 times the time of
// the search without it.
constexpr int64_t PayWindow = 1024;
// The spared steps are summed up to this much, which no count of keys and lookups reaches:
// a sub-search of 2^100 steps spares "all of them" without the sum overflowing.
constexpr int64_t SavedCap = int64_t{1} << 62;
// A count slot word with this bit names an entry of Wide.
constexpr TWord WideBit = TWord{1} << 63;

} // namespace

TSearchMemo::TSearchMemo(size_t capBytes, void (*beforeGrow)(size_t bytes))
    : Cap(capBytes), BeforeGrow(beforeGrow) {}

void TSearchMemo::Reset(int keyWords) {
    KeyWords = keyWords;
    Slots.Release();
    Tags.Release();
    SlotCount = 0;
    EntryCount = 0;
    AheadCount = 0;
    LookupCount = 0;
    HitCount = 0;
    SavedSteps = 0;
    Wide.clear();
    On = true;
    Full = false; // the first entry allocates the table
    AtCap = false;
}

uint64_t TSearchMemo::Hash(const TWord* key) const {
    uint64_t hash = 0x9E3779B97F4A7C15u;
    for (int w = 0; w < KeyWords; ++w) {
        hash = (hash ^ key[w]) * 0xBF58476D1CE4E5B9u;
        hash ^= hash >> 31;
    }
    return hash;
}

// Word by word, inline: most slots probed differ in their first word, and a library call
// per probe cost more than the comparison.
[[gnu::always_inline]] inline bool TSearchMemo::SameKey(const TWord* a, const TWord* b) const {
    for (int w = 0; w < KeyWords; ++w)
        if (a[w] != b[w])
            return false;
    return true;
}

// The slot's tag: a few bits of the hash, never zero (zero marks an empty slot).
inline uint8_t TSearchMemo::TagOf(uint64_t hash) {
    return static_cast<uint8_t>(0x80 | hash >> 57);
}

size_t TSearchMemo::SlotFor(const TWord* key, uint64_t hash) const {
    const size_t mask = SlotCount - 1;
    const uint8_t tag = TagOf(hash);
    for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const uint8_t held = Tags[slot];
        if (held == 0 || (held == tag && SameKey(&Slots[slot * SlotWords()], key)))
            return slot;
    }
}

void TSearchMemo::Prefetch(uint64_t hash) const {
    if (SlotCount == 0)
        return;
    const size_t home = hash & (SlotCount - 1);
    __builtin_prefetch(&Tags[home]);
    __builtin_prefetch(&Slots[home * SlotWords()]);
    __builtin_prefetch(&Slots[home * SlotWords() + KeyWords + 1]);
}

// The home slot is loaded while the tags are probed: most hits are there.
const TWord* TSearchMemo::Lookup(const TWord* key, uint64_t hash) const {
    const size_t home = hash & (SlotCount - 1);
    __builtin_prefetch(&Slots[home * SlotWords()]);
    __builtin_prefetch(&Slots[home * SlotWords() + KeyWords + 1]);
    const size_t slot = SlotFor(key, hash);
    return Tags[slot] == 0 ? nullptr : &Slots[slot * SlotWords()];
}

inline TWord TSearchMemo::Encode(const TCount& count) {
    if (count.FitsWord() && count.LowWord() < WideBit)
        return count.LowWord();
    Wide.push_back(count);
    return WideBit | (Wide.size() - 1);
}

inline void TSearchMemo::Decode(TWord word, TCount& into) const {
    if ((word & WideBit) != 0)
        into = Wide[word & ~WideBit];
    else
        into = word;
}

const TSearchMemo::TCounts* TSearchMemo::Find(const TWord* key, uint64_t hash) {
    if (!On || SlotCount == 0 || !PaysOff())
        return nullptr;
    const TWord* entry = Lookup(key, hash);
    if (entry == nullptr)
        return nullptr;
    return Take(entry, 1); // the node's own step is taken: its list was built for the key
}

const TSearchMemo::TCounts* TSearchMemo::FindAhead(const TWord* key) {
    if (!On || SlotCount == 0)
        return nullptr;
    const TWord* entry = Lookup(key, Hash(key));
    if (entry == nullptr)
        return nullptr; // the child looks its own state up: that lookup is the one counted
    if (!PaysOff())
        return nullptr;
    return Take(entry, 0); // a hit spares the child's list too
}

// Counts one lookup and, every PayWindow of them, whether the memo still pays; switches it
// off when not.
bool TSearchMemo::PaysOff() {
    ++LookupCount;
    if (LookupCount % PayWindow != 0 || SavedSteps >= LookupCount + EntryCount - AheadCount)
        return true;
    On = false;
    Slots.Release();
    Tags.Release();
    SlotCount = 0;
    return false;
}

const TSearchMemo::TCounts* TSearchMemo::Take(const TWord* entry, uint64_t stepsTaken) {
    ++HitCount;
    Decode(entry[KeyWords], Hit.Steps);
    Decode(entry[KeyWords + 1], Hit.Results);
    const uint64_t spared = Hit.Steps.Clamped() - stepsTaken;
    SavedSteps = spared >= static_cast<uint64_t>(SavedCap - SavedSteps)
                     ? SavedCap
                     : SavedSteps + static_cast<int64_t>(spared);
    return &Hit;
}

void TSearchMemo::Insert(const TWord* key, const TCounts& counts) {
    Add(key, counts);
}

void TSearchMemo::InsertAhead(const TWord* key, const TCounts& counts) {
    if (Add(key, counts))
        ++AheadCount;
}

bool TSearchMemo::Add(const TWord* key, const TCounts& counts) {
    if (!On || Full)
        return false;
    if (static_cast<size_t>(EntryCount + 1) * 100 > SlotCount * LoadPercent &&
        !(AtCap ? KeepDearest() : Grow() || KeepDearest()))
        return false;
    const uint64_t hash = Hash(key);
    const size_t slot = SlotFor(key, hash);
    if (Tags[slot] != 0)
        return false; // already held
    TWord steps = 0;
    TWord results = 0;
    try {
        steps = Encode(counts.Steps);
        results = Encode(counts.Results);
    } catch (const std::bad_alloc&) {
        Full = true; // no room to keep a count aside: as at the cap
        return false;
    }
    TWord* entry = &Slots[slot * SlotWords()];
    Tags[slot] = TagOf(hash);
    std::copy(key, key + KeyWords, entry);
    entry[KeyWords] = steps;
    entry[KeyWords + 1] = results;
    ++EntryCount;
    return true;
}

// At the byte cap the table keeps the entries of its dearer sub-searches (about half of them,
// by steps) and makes room for new ones: a hit spares as many steps as its entry counts, and
// the states of the search's top, few and dear, repeat through the whole run. A table that
// emptied itself here lost them at every turn (bench-large with 300 wanted names: a third of
// its visits came back); one that kept what it held and took nothing more left every later
// state to be visited step by step (bench-large-sel-200-s1 on four threads, a quarter of the
// cap each, did not end within 250 s, against 24 s on one thread).
bool TSearchMemo::KeepDearest() {
    if (SlotCount == 0 || Full)
        return false;
    // The median of the steps of a sample of the entries.
    constexpr size_t SampleSize = 4096;
    std::vector<uint64_t> sample;
    sample.reserve(SampleSize);
    const size_t stride = std::max<size_t>(1, SlotCount / SampleSize);
    for (size_t slot = 0; slot < SlotCount; slot += stride)
        if (Tags[slot] != 0)
            sample.push_back(StepsAt(slot));
    if (sample.empty())
        return StartOver();
    const auto middle = sample.begin() + static_cast<std::ptrdiff_t>(sample.size() / 2);
    std::nth_element(sample.begin(), middle, sample.end());
    const uint64_t median = *middle;
    // Entries below the median go; when that frees less than a quarter, those at it too.
    size_t below = 0;
    for (const uint64_t steps : sample)
        below += steps < median ? 1 : 0;
    const bool atMedianToo = below * 4 < sample.size();
    std::vector<TCount> wide;
    int64_t kept = 0;
    for (size_t slot = 0; slot < SlotCount; ++slot) {
        if (Tags[slot] == 0)
            continue;
        const uint64_t steps = StepsAt(slot);
        if (steps < median || (atMedianToo && steps == median)) {
            Tags[slot] = 0;
            continue;
        }
        ++kept;
        TWord* entry = &Slots[slot * SlotWords()];
        for (int part = 0; part < 2; ++part) {
            TWord& word = entry[KeyWords + part];
            if ((word & WideBit) != 0) {
                wide.push_back(Wide[word & ~WideBit]);
                word = WideBit | (wide.size() - 1);
            }
        }
    }
    Wide.swap(wide);
    AheadCount = EntryCount == 0 ? 0 : AheadCount * kept / EntryCount;
    EntryCount = kept;
    Rehash();
    return true;
}

// The steps of the entry in slot, clamped to 64 bits.
uint64_t TSearchMemo::StepsAt(size_t slot) const {
    TCount steps;
    Decode(Slots[slot * SlotWords() + static_cast<size_t>(KeyWords)], steps);
    return steps.Clamped();
}

// Puts every entry back where a lookup finds it once others have left: from an empty slot on,
// around the table, each one moves to the first free slot from its home. The entries before it
// in its run are already in place, so none is moved past an empty slot.
void TSearchMemo::Rehash() {
    size_t empty = 0;
    while (Tags[empty] != 0)
        ++empty; // the load stays below LoadPercent: there is one
    const size_t mask = SlotCount - 1;
    for (size_t step = 1; step < SlotCount; ++step) {
        const size_t from = (empty + step) & mask;
        const uint8_t tag = Tags[from];
        if (tag == 0)
            continue;
        Tags[from] = 0;
        TWord* entry = &Slots[from * SlotWords()];
        const size_t slot = SlotFor(entry, Hash(entry));
        Tags[slot] = tag;
        if (slot != from)
            std::copy(entry, entry + SlotWords(), &Slots[slot * SlotWords()]);
    }
}

bool TSearchMemo::StartOver() {
    if (SlotCount == 0 || Full)
        return false;
    std::fill(Tags.data(), Tags.data() + SlotCount, uint8_t{0}); // the tags tell the empty slots
    Wide.clear();
    EntryCount = 0;
    AheadCount = 0;
    return true;
}

bool TSearchMemo::Grow() {
    const size_t count = SlotCount == 0 ? FirstSlotCount : SlotCount * 2;
    const size_t oldBytes = Slots.size() * sizeof(TWord) + Tags.size();
    const size_t newBytes = count * (SlotWords() * sizeof(TWord) + 1);
    // Both tables may live while the entries move over (where the system copies a block
    // that grows).
    if (newBytes > Cap || oldBytes > Cap - newBytes) {
        AtCap = true;
        return false;
    }
    try {
        if (BeforeGrow != nullptr)
            BeforeGrow(newBytes);
    } catch (const std::bad_alloc&) {
        Full = true;
        return false;
    }
    if (!Slots.Resize(count * SlotWords()) || !Tags.Resize(count)) {
        // Out of memory for the larger table: the memo stops growing, as at its cap, and
        // keeps the table it has.
        Full = true;
        return false;
    }
    std::fill(Tags.data() + SlotCount, Tags.data() + count, uint8_t{0});
    const bool moved = SlotCount != 0;
    SlotCount = count;
    Peak = std::max(Peak, oldBytes + newBytes);
    if (moved)
        Rehash(); // the entries to their homes in the doubled table
    return true;
}

} // namespace morilo

/*
 * Keeps the best results of a search and counts them all. Append counts a result first, then lets
 * Keep decide whether it stays, and last hands the list to the spill once enough are kept. A
 * bounded list works as a heap with its worst result on top until Sort turns it into ranking
 * order; the Sorted flag tells which form Kept has, and whatever changes Kept must leave the two
 * in agreement.
 */
#include "result/ResultList.h"

#include <algorithm>
#include <stdexcept>

namespace morilo {

namespace {

// Enough room for any list a report shows, without reserving for an unbounded one.
constexpr size_t InitialReserve = 128;

} // namespace

TResultList::TResultList(size_t capacity) : Limit(capacity) {
    // One place more than the limit, because Keep pushes a new entry before it removes the worst.
    Kept.reserve(std::min(capacity, InitialReserve) + 1);
}

void TResultList::Append(std::unique_ptr<TResult> result) {
    ++Found;
    Keep(std::move(result));
    if (Kept.size() >= SpillAt)
        Spill->Take(*this);
}

void TResultList::Keep(std::unique_ptr<TResult> result) {
    // Read before the pointer is moved into the entry, after which result is null.
    const int64_t total = result->Total;
    Keep(TEntry{std::move(result), total, 0, NextSequence++});
}

void TResultList::Keep(TEntry entry) {
    if (!Bounded()) {
        Kept.push_back(std::move(entry));
        Sorted = Kept.size() == 1;
        return;
    }
    if (Kept.size() >= Limit) {
        // The worst kept result: the last one when sorted, the top of the heap otherwise.
        if (Kept.empty() || !RanksBefore(entry, Sorted ? Kept.back() : Kept.front()))
            return;
    }
    // In ranking order the worst entry stands last, which is no max-heap, and push_heap and
    // pop_heap need one.
    if (Sorted) {
        std::make_heap(Kept.begin(), Kept.end(), RanksBefore);
        Sorted = false;
    }
    Kept.push_back(std::move(entry));
    std::push_heap(Kept.begin(), Kept.end(), RanksBefore);
    // With a limit of 2 and totals 300 and 500 kept, a 400 makes three entries, and the 500 is
    // moved to the back and dropped.
    if (Kept.size() > Limit) {
        std::pop_heap(Kept.begin(), Kept.end(), RanksBefore);
        Kept.pop_back();
    }
}

void TResultList::Sort() {
    if (Sorted)
        return;
    if (Bounded())
        std::sort_heap(Kept.begin(), Kept.end(), RanksBefore);
    else
        std::sort(Kept.begin(), Kept.end(), RanksBefore); // sequences are unique: stable
    Sorted = true;
}

void TResultList::AppendList(TResultList&& other) {
    if (&other == this)
        throw std::invalid_argument("TResultList::AppendList: a list cannot append itself");
    if (other.Limit < Limit)
        throw std::invalid_argument("TResultList::AppendList: the other list kept fewer results");
    // Heap or ranking order would give equal totals the wrong sequence numbers, as Keep numbers
    // the results anew in the order they arrive.
    std::sort(other.Kept.begin(), other.Kept.end(), AppendedBefore);
    for (TEntry& entry : other.Kept)
        Keep(std::move(entry.Result));
    Found += other.Found;
    other.Clear();
}

void TResultList::MoveKeptInto(TResultList& pool, uint64_t part) {
    if (&pool == this)
        throw std::invalid_argument("TResultList::MoveKeptInto: a list cannot take its own");
    if (pool.Limit < Limit)
        throw std::invalid_argument("TResultList::MoveKeptInto: the pool keeps fewer results");
    // Each entry keeps its Sequence, and NextSequence is not reset, so a later move under the same
    // part continues the numbering.
    for (TEntry& entry : Kept)
        pool.Keep(TEntry{std::move(entry.Result), entry.Total, part, entry.Sequence});
    Kept.clear();
    Sorted = true;
}

void TResultList::SpillInto(IResultSpill* spill, size_t at) {
    Spill = spill;
    // At least 1, so an empty list is never handed over; without a spill the size is out of reach,
    // and Append never uses the null pointer.
    SpillAt = spill != nullptr ? std::max<size_t>(at, 1) : std::numeric_limits<size_t>::max();
}

void TResultList::RemoveKept(const std::function<bool(const TResult&)>& drop) {
    std::erase_if(Kept, [&drop](const TEntry& entry) { return drop(*entry.Result); });
    // Erasing keeps ranking order intact but can break the heap, so only an unsorted list is
    // rebuilt.
    if (!Sorted)
        std::make_heap(Kept.begin(), Kept.end(), RanksBefore);
}

size_t TResultList::LeastBytesPerResult() {
    // A result lists at least one pack or one single; an allocation costs at least two words.
    return sizeof(TEntry) + sizeof(TResult) + 2 * sizeof(void*) + sizeof(void*);
}

// The limit and the spill setting stay. Numbering can restart at 0 because no kept entry is left
// to compare with.
void TResultList::Clear() {
    Kept.clear();
    Found = TCount();
    NextSequence = 0;
    Sorted = true;
}

} // namespace morilo

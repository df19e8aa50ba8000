#include "result/ResultList.h"

#include <algorithm>
#include <stdexcept>

namespace morilo {

namespace {

// Enough room for any list a report shows, without reserving for an unbounded one.
constexpr size_t InitialReserve = 128;

} // namespace

TResultList::TResultList(size_t capacity) : Limit(capacity) {
    Kept.reserve(std::min(capacity, InitialReserve) + 1);
}

void TResultList::Append(std::unique_ptr<TResult> result) {
    ++Found;
    Keep(std::move(result));
}

void TResultList::Keep(std::unique_ptr<TResult> result) {
    const uint64_t sequence = NextSequence++;
    if (!Bounded()) {
        Kept.push_back({std::move(result), sequence});
        Sorted = Kept.size() == 1;
        return;
    }
    if (!WouldKeep(result->Total))
        return;
    if (Sorted) {
        std::make_heap(Kept.begin(), Kept.end(), RanksBefore);
        Sorted = false;
    }
    Kept.push_back({std::move(result), sequence});
    std::push_heap(Kept.begin(), Kept.end(), RanksBefore);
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
    std::sort(other.Kept.begin(), other.Kept.end(),
              [](const TEntry& a, const TEntry& b) { return a.Sequence < b.Sequence; });
    for (TEntry& entry : other.Kept)
        Keep(std::move(entry.Result));
    Found += other.Found;
    other.Clear();
}

void TResultList::Clear() {
    Kept.clear();
    Found = TCount();
    NextSequence = 0;
    Sorted = true;
}

} // namespace morilo

#pragma once
// The result list of a calculation. A report never shows more than a few results, while a
// search can find tens of millions, so the list keeps only the best Capacity results in
// ranking order (total, then order of appending) and counts every result appended. What it
// keeps, and in which order, is exactly the head of the full list sorted stably by total.
// Searches on several threads fill lists of their own that hand their results over to one
// shared list as they go (SpillInto, MoveKeptInto), so that the run holds about one list's
// results whatever the number of threads.

#include "result/Count.h"
#include "result/Result.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace morilo {

class TResultList;

// Takes the kept results of a list that has reached its spill size (TResultList::SpillInto).
class IResultSpill {
public:
    virtual ~IResultSpill() = default;
    // Expected to empty list, usually by list.MoveKeptInto.
    virtual void Take(TResultList& list) = 0;
};

class TResultList {
public:
    static constexpr size_t Unbounded = std::numeric_limits<size_t>::max();

    explicit TResultList(size_t capacity = Unbounded);

    // Whether a result of this total appended now would be kept. The search asks first so
    // that a result that would be dropped is never built.
    bool WouldKeep(int64_t total) const {
        if (Kept.size() < Limit)
            return true;
        if (Kept.empty())
            return false; // capacity 0
        // The worst kept result: the last one when sorted, the top of the heap otherwise. A
        // result appended now comes after it, so an equal total ranks behind it.
        return total < (Sorted ? Kept.back() : Kept.front()).Total;
    }
    // The total from which on a result appended now would not be kept: the worst kept total
    // once the list is full, a total above every total while it has room.
    int64_t KeepCeiling() const {
        if (Kept.size() < Limit)
            return std::numeric_limits<int64_t>::max();
        if (Kept.empty())
            return std::numeric_limits<int64_t>::min(); // capacity 0
        return (Sorted ? Kept.back() : Kept.front()).Total;
    }
    // Counts the result and keeps it when it ranks among the best Capacity.
    void Append(std::unique_ptr<TResult> result);
    // Counts results that WouldKeep rejected, without building them.
    void CountDropped() { ++Found; }
    void CountDropped(const TCount& count) { Found += count; }

    // Brings the kept results into ranking order (stable by total).
    void Sort();

    // Every result appended or counted, kept or not.
    const TCount& Count() const { return Found; }
    // The kept results; in ranking order after Sort, before it in no particular order
    // (order of appending when unbounded).
    size_t KeptCount() const { return Kept.size(); }
    const TResult& At(size_t index) const { return *Kept[index].Result; }
    size_t Capacity() const { return Limit; }

    // Moves every result of other behind this list's, as if appended in other's order, and
    // adds its count; other is left empty. Exact only when other kept at least as many
    // results as this list keeps: raises std::invalid_argument otherwise.
    void AppendList(TResultList&& other);
    void Clear();

    // Moves the kept results into pool, where they rank as the results of part number part:
    // parts rank by their numbers (the results appended to pool itself are part 0), and the
    // results of one part in this list's order of appending. This list's count and order of
    // appending stay, so that results appended later still rank after the ones moved now,
    // also when moved under the same part number. Counts nothing in pool. Exact only when
    // pool keeps at least as many results as this list: raises std::invalid_argument
    // otherwise.
    void MoveKeptInto(TResultList& pool, uint64_t part);
    // Once at results are kept, an Append hands this list to spill (none: never). The spill
    // must outlive the appending.
    void SpillInto(IResultSpill* spill, size_t at);
    // Drops the kept results for which drop answers true; their count stays.
    void RemoveKept(const std::function<bool(const TResult&)>& drop);

    // The fewest bytes that keeping one result takes: its entry, the result and one
    // allocation of its lists. A list that keeps n results needs at least n times this.
    static size_t LeastBytesPerResult();

private:
    struct TEntry {
        std::unique_ptr<TResult> Result;
        // The result's, beside it: the heap compares totals a million times over and should
        // not chase a pointer for each.
        int64_t Total;
        uint64_t Part;     // 0 when appended here, else the number given to MoveKeptInto
        uint64_t Sequence; // order of appending in the list it was appended to
    };
    // Ranking order: total, then order of appending (part, then sequence).
    static bool RanksBefore(const TEntry& a, const TEntry& b) {
        if (a.Total != b.Total)
            return a.Total < b.Total;
        if (a.Part != b.Part)
            return a.Part < b.Part;
        return a.Sequence < b.Sequence;
    }
    static bool AppendedBefore(const TEntry& a, const TEntry& b) {
        return a.Part != b.Part ? a.Part < b.Part : a.Sequence < b.Sequence;
    }
    bool Bounded() const { return Limit != Unbounded; }
    // Keeps the result when it ranks among the best Capacity, without counting it.
    void Keep(std::unique_ptr<TResult> result);
    void Keep(TEntry entry);

    size_t Limit;
    TCount Found;
    uint64_t NextSequence = 0;
    // Bounded and unsorted: a max-heap by RanksBefore, the worst kept result on top.
    // Unbounded and unsorted: order of appending. Sorted: ranking order.
    std::vector<TEntry> Kept;
    bool Sorted = true;
    IResultSpill* Spill = nullptr;
    size_t SpillAt = std::numeric_limits<size_t>::max();
};

} // namespace morilo

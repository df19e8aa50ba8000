#pragma once
// The result list of a calculation. A report never shows more than a few results, while a
// search can find tens of millions, so the list keeps only the best Capacity results in
// ranking order (total, then order of appending) and counts every result appended. What it
// keeps, and in which order, is exactly the head of the full list sorted stably by total.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "Result.h"

namespace morilo {

class TResultList {
public:
    static constexpr size_t Unbounded = std::numeric_limits<size_t>::max();

    explicit TResultList(size_t capacity = Unbounded);

    // Whether a result of this total appended now would be kept. The search asks first so
    // that a result that would be dropped is never built.
    bool WouldKeep(int32_t total) const;
    // Counts the result and keeps it when it ranks among the best Capacity.
    void Append(std::unique_ptr<TResult> result);
    // Counts a result that WouldKeep rejected, without building it.
    void CountDropped() { ++Found; }

    // Brings the kept results into ranking order (stable by total).
    void Sort();

    // Every result appended or counted, kept or not.
    int64_t Count() const { return Found; }
    // The kept results; in ranking order after Sort.
    size_t KeptCount() const { return Kept.size(); }
    const TResult& At(size_t index) const { return *Kept[index].Result; }
    size_t Capacity() const { return Limit; }

    // Moves every result of other behind this list's, as if appended in other's order.
    void AppendList(TResultList&& other);
    void Clear();

private:
    struct TEntry {
        std::unique_ptr<TResult> Result;
        uint64_t Sequence; // order of appending
    };
    size_t Limit;
    int64_t Found = 0;
    uint64_t NextSequence = 0;
    std::vector<TEntry> Kept; // a max-heap on (Total, Sequence) while bounded and unsorted
    bool Sorted = true;
};

} // namespace morilo

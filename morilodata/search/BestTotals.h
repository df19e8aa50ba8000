#pragma once
// The best totals found so far, up to a capacity: what the early cut-off of the search
// (BoundedSearch.h) needs of the results it finds, without the results themselves, so that a
// first pass over a large capacity takes a few bytes per result and not a result each.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace morilo {

class TBestTotals {
public:
    explicit TBestTotals(size_t capacity) : Capacity(capacity) {}

    // Whether a total would enter now: as a result list's WouldKeep, an equal total of the
    // worst kept one ranks behind it.
    bool WouldKeep(int64_t total) const {
        if (Totals.size() < Capacity)
            return true;
        return !Totals.empty() && total < Totals.front();
    }
    void Keep(int64_t total) {
        if (!WouldKeep(total))
            return;
        Totals.push_back(total);
        std::push_heap(Totals.begin(), Totals.end());
        if (Totals.size() > Capacity) {
            std::pop_heap(Totals.begin(), Totals.end());
            Totals.pop_back();
        }
    }
    bool Full() const { return Totals.size() == Capacity; }
    // The largest kept total; only when some are kept.
    int64_t Worst() const { return Totals.front(); }

private:
    size_t Capacity;
    std::vector<int64_t> Totals; // a max-heap: the worst on top
};

} // namespace morilo

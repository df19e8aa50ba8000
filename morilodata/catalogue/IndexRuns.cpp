/*
 * Keeps a set of indexes as sorted inclusive runs and adds to it by rebuilding the run list. A
 * single insert goes through the two-list merge of InsertAll, while InsertMany sorts the runs of
 * many sets together. Both join runs that overlap or touch, and the searches and counts rely on
 * the resulting order and gaps.
 */
#include "catalogue/IndexRuns.h"

#include <algorithm>
#include <limits>

namespace morilo {

namespace {

using TRun = std::pair<int32_t, int32_t>;

// The first run whose last index is at or above index.
std::vector<TRun>::const_iterator RunReaching(const std::vector<TRun>& runs, int32_t index) {
    // The runs are disjoint and ascending, so their last indexes ascend too and a binary search on
    // them is valid.
    return std::lower_bound(runs.begin(), runs.end(), index,
                            [](const TRun& run, int32_t value) { return run.second < value; });
}

} // namespace

bool TIndexRuns::Contains(int32_t index) const {
    const auto it = RunReaching(Runs, index);
    return it != Runs.end() && it->first <= index;
}

void TIndexRuns::Insert(int32_t index) {
    TIndexRuns single;
    single.Runs.emplace_back(index, index);
    InsertAll(single);
}

void TIndexRuns::InsertAll(const TIndexRuns& other) {
    if (other.Runs.empty())
        return;
    std::vector<TRun> merged;
    merged.reserve(Runs.size() + other.Runs.size());
    auto a = Runs.begin();
    auto b = other.Runs.begin();
    while (a != Runs.end() || b != other.Runs.end()) {
        // On equal starts either run may go first, since the join keeps the larger end. Runs 1-3
        // and 4-6 meet 3 + 1 >= 4 and become 1-6.
        const TRun next =
            (b == other.Runs.end() || (a != Runs.end() && a->first <= b->first)) ? *a++ : *b++;
        // Join overlapping and touching runs; 64-bit so that last + 1 never overflows.
        if (!merged.empty() && int64_t{merged.back().second} + 1 >= next.first)
            merged.back().second = std::max(merged.back().second, next.second);
        else
            merged.push_back(next);
    }
    Runs = std::move(merged);
}

void TIndexRuns::InsertMany(const std::vector<int32_t>& indexes,
                            const std::vector<const TIndexRuns*>& sets) {
    // The set's own runs are moved out before the others are read, so this set must not be among
    // them.
    std::vector<TRun> runs = std::move(Runs);
    for (const int32_t index : indexes)
        runs.emplace_back(index, index);
    for (const TIndexRuns* set : sets)
        runs.insert(runs.end(), set->Runs.begin(), set->Runs.end());
    std::sort(runs.begin(), runs.end());
    Runs.clear();
    for (const TRun& next : runs) {
        if (!Runs.empty() && int64_t{Runs.back().second} + 1 >= next.first)
            Runs.back().second = std::max(Runs.back().second, next.second);
        else
            Runs.push_back(next);
    }
}

int64_t TIndexRuns::CountBelow(int32_t limit) const {
    int64_t count = 0;
    for (const auto& [first, last] : Runs) {
        if (first >= limit)
            break;
        // For runs 2-4 and 7-9 with limit 8 this adds 3, then min(9, 7) - 7 + 1 = 1.
        count += std::min<int64_t>(last, int64_t{limit} - 1) - first + 1;
    }
    return count;
}

int32_t TIndexRuns::FirstAbsentFrom(int32_t from) const {
    const auto it = RunReaching(Runs, from);
    if (it == Runs.end() || it->first > from)
        return from;
    // Runs never touch, so the index after a run is absent.
    return it->second == std::numeric_limits<int32_t>::max() ? it->second : it->second + 1;
}

} // namespace morilo

#pragma once
// A set of non-negative indexes stored as runs of consecutive values. The packs nested in a
// pack are mostly runs of neighbouring catalogue positions (a chain of packs that each nest
// the previous one holds one run), so memory follows the number of runs, not of indexes.

#include <cstdint>
#include <utility>
#include <vector>

namespace morilo {

class TIndexRuns {
public:
    bool Contains(int32_t index) const;
    void Insert(int32_t index);
    void InsertAll(const TIndexRuns& other);
    // Inserts the indexes and every member of the sets in one merge, so that many sets cost
    // one sort of their runs instead of one copy of this set each.
    void InsertMany(const std::vector<int32_t>& indexes,
                    const std::vector<const TIndexRuns*>& sets);
    // The smallest index at or above from that is not in the set.
    int32_t FirstAbsentFrom(int32_t from) const;
    // How many indexes of the set lie below limit.
    int64_t CountBelow(int32_t limit) const;
    void Clear() { Runs.clear(); }
    // Calls visit with every index of the set, ascending.
    template <typename TVisit> void ForEach(TVisit&& visit) const {
        for (const auto& [first, last] : Runs)
            for (int32_t index = first; index <= last; ++index)
                visit(index);
    }

private:
    // [first, last] inclusive, ascending, never overlapping or touching.
    std::vector<std::pair<int32_t, int32_t>> Runs;
};

} // namespace morilo

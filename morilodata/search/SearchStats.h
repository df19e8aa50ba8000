#pragma once
// Work counters of the combination search.

#include <cstddef>
#include <cstdint>

namespace morilo {

// Calculate adds the counts of its search, so that one struct sums a whole run.
struct TSearchStats {
    int64_t Steps = 0;   // calls of the extension step, the top-level call included
    int64_t Results = 0; // combinations recorded, kept by the result list or not
    // The steps a search actually walked through: all of them step by step, fewer when
    // sub-search counts come from the memo.
    int64_t Visits = 0;
    int64_t MemoHits = 0;
    size_t MemoPeakBytes = 0; // the largest memo of any one search
};

} // namespace morilo

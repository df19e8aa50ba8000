#pragma once
// Work counters of the combination search.

#include "result/Count.h"

#include <cstddef>
#include <cstdint>

namespace morilo {

// Calculate adds the counts of its search, so that one struct sums a whole run.
struct TSearchStats {
    // Exact however large: the memo counts a sub-search's steps and results once per state,
    // so 2^n of them may take n visits.
    TCount Steps;   // calls of the extension step, the top-level call included
    TCount Results; // combinations recorded, kept by the result list or not
    // The steps a search actually walked through: all of them step by step, fewer when
    // sub-search counts come from the memo.
    int64_t Visits = 0;
    int64_t MemoHits = 0;
    size_t MemoPeakBytes = 0; // the largest memo of any one search
};

} // namespace morilo

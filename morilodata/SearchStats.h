#pragma once
// Work counters of the combination search.

#include <cstdint>

namespace morilo {

// Calculate adds the counts of its search, so that one struct sums a whole run.
struct TSearchStats {
    int64_t Steps = 0;   // calls of the extension step, the top-level call included
    int64_t Results = 0; // combinations recorded, kept by the result list or not
};

} // namespace morilo

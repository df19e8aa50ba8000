#pragma once
// A part of one variant's search, as SplitSearch (BoundedSearch.h) cuts it and either kernel
// runs it: the combination reached by choosing the candidates of Path (indices into the
// variant's tables), the search below it when Whole, then its own record.

#include <cstdint>
#include <vector>

namespace morilo {

struct TSearchTask {
    std::vector<int32_t> Path;
    bool Whole;
};

} // namespace morilo

#pragma once
// The default combination search of one variant: the same results, counts and order as the
// step-by-step search (CombinationSearch.h), found without visiting every step. See the
// head of BoundedSearch.cpp for its rules.

#include "SearchOptions.h"

#include <cstdint>

namespace morilo {

class TMoriloCalc;
class TRequest;
class TResultList;
struct TSearchStats;

void SearchBestCombinations(const TMoriloCalc& calc, TResultList& results, const TRequest& request,
                            uint32_t variant, TSearchStats* stats, const TSearchOptions& options);

} // namespace morilo

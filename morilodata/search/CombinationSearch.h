#pragma once
// The combination search of one variant: every combination of packs that, with single
// channels, covers the variant's wanted channels under the pruning rules, recorded in search
// order. SearchVariant (Search.h) runs it when the options ask for the step-by-step search.

#include "search/SearchStop.h"

#include <cstdint>

namespace morilo {

class TChannel;
class TMoriloCalc;
class TRequest;
class TResultList;
class TVariantTables;
struct TSearchTask;
struct TSearchStats;

// Orders two channels by single price, ascending; a price of 0 (not sold singly) counts as
// the largest 32-bit price.
int CompareSinglePrice(const TChannel& a, const TChannel& b);

// Up to this many candidate packs the search keeps the nesting among them in tables, which
// grow with the square of the count (8 MB of bits at the limit) and answer fastest; with
// more it asks the packs, and the default search hands over to the step-by-step one.
constexpr int32_t ContainmentTableLimit = 8192;

// The search looks at its stop flag once every this many steps: often enough to end within
// a millisecond or so, rarely enough to cost nothing measurable.
constexpr int64_t StopCheckInterval = 4096;

// containmentTableLimit other than ContainmentTableLimit is for tests of both ways. When stop
// is given and set, the search ends within StopCheckInterval steps by raising ESearchStopped;
// results then holds part of the variant's results.
void SearchCombinations(const TMoriloCalc& calc, TResultList& results, const TRequest& request,
                        uint32_t variant, TSearchStats* stats,
                        int32_t containmentTableLimit = ContainmentTableLimit,
                        const TStopFlag* stop = nullptr);
// One task of a search cut by SplitSearch (BoundedSearch.h), step by step; Tabled tables only.
void RunSearchTaskStepByStep(const TVariantTables& tables, const TSearchTask& task,
                             TResultList& results, uint32_t variant, const TStopFlag* stop,
                             TSearchStats* stats);
// The same over tables already built for the variant.
void SearchCombinations(const TVariantTables& tables, TResultList& results, uint32_t variant,
                        TSearchStats* stats, const TStopFlag* stop = nullptr);

} // namespace morilo

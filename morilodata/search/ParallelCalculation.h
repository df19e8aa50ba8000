#pragma once
// The variants of a calculation searched, on several threads when asked. The results are the
// ones that searching the variants one after another gives, in the same order, and a caller
// on another thread may follow the search and stop it. Several threads always go through the
// tasks of TaskedSearch.h: that is the programs' one multi-thread path.

#include "search/SearchOptions.h"
#include "search/SearchStop.h"

#include <atomic>
#include <cstdint>
#include <functional>

namespace morilo {

class TMoriloCalc;
class TRequest;
class TResultList;

// The number of threads to use by default: the hardware's, at least 1.
unsigned DefaultJobCount();

// How a caller on another thread follows and stops a search of the variants. Both members
// are optional; without them the search runs to its end as before.
//
// The contract, for CalculateVariants on any number of threads and for SearchVariants:
// - FinishedVariants is incremented (by 1, relaxed order is enough) once per variant whose
//   whole search has finished, never for a variant that was stopped or failed; it is only
//   incremented, so a reader sees a count that grows to variantCount.
// - Setting *Stop ends the search soon (within milliseconds): no further variant is begun,
//   the running searches stop, and once every thread of the search has ended ESearchStopped
//   is raised to the caller. results then holds the results of the variants 0 .. k - 1,
//   where k is the first variant whose search did not finish (FinishedVariants then reads
//   k): their exact count and, in order, the head of what a search of the variants one
//   after another, stopped before variant k, keeps. On one thread that is all of it; on
//   several the threads share one list of the best results found anywhere, and the results
//   of the finished variants that better results of later ones had pushed out (or their
//   ceiling pruned) are missing, so fewer may be kept, never others. No result of a variant
//   from k on is kept, also when it finished.
// - When every variant finished before the search saw *Stop, the call returns normally with
//   the complete results, as without a stop.
// - An error raised by a search (other than ESearchStopped) is re-raised as without a stop:
//   the error of the earliest failing variant, unless an earlier variant was stopped first,
//   in which case ESearchStopped is raised as above.
struct TSearchControl {
    const TStopFlag* Stop = nullptr;
    std::atomic<uint32_t>* FinishedVariants = nullptr;
};

// Appends to results what SearchVariant (Search.h) appends for variants 0 .. variantCount - 1
// in order: the same count and, after Sort, the same kept results in the same order. With
// more than one job the variants are searched in tasks (TaskedSearch.h), so that every core
// works inside one variant too; with one, by SearchVariants. search chooses the search (its
// Stop is control's).
void CalculateVariants(const TMoriloCalc& calc, const TRequest& request, uint32_t variantCount,
                       TResultList& results, unsigned jobs, const TSearchControl& control = {},
                       const TSearchOptions& search = {});

// Appends the results of one variant to the list given. stop is the control's stop flag (or
// none): a search that sees it set should raise ESearchStopped soon.
using TVariantSearch =
    std::function<void(TResultList& results, uint32_t variant, const TStopFlag* stop)>;

// Any search of one variant run for the variants one after another, on the calling thread.
// An error raised by a search ends the run and is re-raised; results then holds a partial
// list. With a stop flag, each variant is searched into a list of its own first, so that
// a stopped variant leaves nothing behind.
void SearchVariants(uint32_t variantCount, TResultList& results, const TVariantSearch& search,
                    const TSearchControl& control = {});

} // namespace morilo

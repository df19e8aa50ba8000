#pragma once
// The search's entry: one variant of a request searched by the kernel that the options
// choose. Every program's search of a variant comes through here, on one thread or from the
// tasks of TaskedSearch.h; the catalogue container only holds what is searched.

#include "search/SearchOptions.h"
#include "search/SearchStop.h"

#include <cstdint>

namespace morilo {

class TMoriloCalc;
class TRequest;
class TResultList;
struct TSearchStats;

// Appends to results every combination that covers the given variant of the request.
// stats, when given, receives the work counters of the search. stop, when given, ends the
// search soon after it is set, with ESearchStopped (results then holds part of the variant's
// results).
void SearchVariant(const TMoriloCalc& calc, TResultList& results, const TRequest& request,
                   uint32_t variant, TSearchStats* stats = nullptr,
                   const TStopFlag* stop = nullptr);
// The same with the search chosen by options (its Stop is the stop flag).
void SearchVariant(const TMoriloCalc& calc, TResultList& results, const TRequest& request,
                   uint32_t variant, TSearchStats* stats, const TSearchOptions& options);

} // namespace morilo

#pragma once
// The search's entry: one variant of a request searched by the kernel that the options
// choose. Every program's search of a variant comes through here, on one thread or from the
// tasks of TaskedSearch.h; the catalogue container only holds what is searched.

#include "search/SearchOptions.h"
#include "search/SearchStop.h"

#include <cstdint>
#include <limits>
#include <memory>

namespace morilo {

class TMoriloCalc;
class TRequest;
class TResultList;
class TSearchMemo;
class TSharedKeys;
class TTableSource;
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

// The variants of one request searched one after another on the calling thread, each as
// SearchVariant does: the default search keeps what they share (SharedKeys.h) from one
// variant to the next, and may start with the caller's cut-off.
class TRunSearch {
public:
    TRunSearch(const TMoriloCalc& calc, const TRequest& request, uint32_t variantCount,
               const TSearchOptions& options);
    ~TRunSearch();

    // One variant into results, stopped by stop (options' Stop is not looked at). Results of
    // ceiling or more are never kept: the caller's list already holds enough better ones
    // (its KeepCeiling when results is to be appended to it).
    void Search(TResultList& results, uint32_t variant, TSearchStats* stats, const TStopFlag* stop,
                int64_t ceiling = std::numeric_limits<int64_t>::max());

private:
    const TMoriloCalc& Calc;
    const TRequest& Request;
    TSearchOptions Options;
    std::unique_ptr<TSharedKeys> Keys;     // when the variants share
    std::unique_ptr<TSearchMemo> Memo;     // the states of every variant so far
    std::unique_ptr<TTableSource> Sources; // what their tables share
};

} // namespace morilo

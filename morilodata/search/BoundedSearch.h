#pragma once
// The default combination search of one variant: the same results, counts and order as the
// step-by-step search (CombinationSearch.h), found without visiting every step. See the
// head of BoundedSearch.cpp for its rules.

#include "search/SearchOptions.h"
#include "search/SearchTask.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

namespace morilo {

class TMoriloCalc;
class TRequest;
class TResultList;
class TSearchMemo;
class TVariantTables;
struct TSearchStats;

void SearchBestCombinations(const TMoriloCalc& calc, TResultList& results, const TRequest& request,
                            uint32_t variant, TSearchStats* stats, const TSearchOptions& options);

// Lists that keep more results than this get no early cut-off: the first pass would build
// them all.
constexpr size_t ScoutCapacityLimit = 100000;

// The early cut-off of a variant for lists of capacity results: a total from which on no
// result of the whole run is kept, since the variant alone has capacity results below it
// (the maximum when it has fewer, or capacity is above ScoutCapacityLimit). A first pass of
// branch and bound that counts nothing; results of *ceiling or more (none when null) are
// not looked for. Its walked nodes go to stats' visits.
int64_t ScoutSearch(const TVariantTables& tables, size_t capacity,
                    const std::atomic<int64_t>* ceiling, const TStopFlag* stop,
                    TSearchStats* stats);

// The variant's search cut at splitDepth chosen packs into tasks: running them in order
// appends what the whole search appends, and their counts with the ones that stats receive
// here (the steps above the cut) are the whole search's. Tables with Tabled set only.
// The cheapest total that the variant's search records below ceiling, or none: the search
// with a kept list of one that prunes with its bound from the first step and counts nothing
// (no memo), so that it visits only what could still beat the best total found. Another
// thread may lower ceiling while it runs.
std::optional<int64_t> SearchCheapestTotal(const TVariantTables& tables,
                                           const std::atomic<int64_t>& ceiling,
                                           const TStopFlag* stop);

std::vector<TSearchTask> SplitSearch(const TVariantTables& tables, int splitDepth,
                                     TSearchStats* stats);

// Runs one task into results. memo may hold counts of earlier tasks of the same tables;
// freshMemo empties it first. Results of *ceiling or more (read as the task goes on; none
// when null) are counted but never kept.
void RunSearchTask(const TVariantTables& tables, const TSearchTask& task, TResultList& results,
                   uint32_t variant, TSearchMemo& memo, bool freshMemo,
                   const std::atomic<int64_t>* ceiling, const TStopFlag* stop, TSearchStats* stats);

} // namespace morilo

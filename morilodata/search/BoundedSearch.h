#pragma once
// The default combination search of one variant: the same results, counts and order as the
// step-by-step search (CombinationSearch.h), found without visiting every step. See the
// head of BoundedSearch.cpp for its rules.

#include "search/SearchOptions.h"
#include "search/SearchTask.h"

#include <atomic>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace morilo {

class TMoriloCalc;
class TRequest;
class TResultList;
class TSearchMemo;
class TShardedMemo;
class TSharedKeys;
class TVariantTables;
struct TSearchStats;

// What the variants of one run share (SharedKeys.h): the run's key numbering, and the memo
// of every variant's states: one thread's (Memo; the run's first search empties it) or the one
// all threads share (Threads, made for keys of Keys->KeyWords() words). All null: nothing is
// shared.
struct TVariantShare {
    const TSharedKeys* Keys = nullptr;
    TSearchMemo* Memo = nullptr;
    TShardedMemo* Threads = nullptr;
};

// Whether the variants of a run share their states: more than one, searched by the default
// search with a memo.
inline bool SharesVariants(const TSearchOptions& options, uint32_t variantCount) {
    return options.Method == TSearchMethod::Bounded && variantCount > 1 && options.MemoBytes > 0;
}

void SearchBestCombinations(const TMoriloCalc& calc, TResultList& results, const TRequest& request,
                            uint32_t variant, TSearchStats* stats, const TSearchOptions& options);
// The same over the variant's tables (Tabled) with memo, emptied first, and what the run's
// variants share; results of ceiling or more are never kept (the run already holds enough
// better ones). aheadListWords: TSearchOptions::AheadListWords.
void SearchBestCombinations(const TVariantTables& tables, TResultList& results, uint32_t variant,
                            TSearchMemo& memo, const TVariantShare& share, int64_t ceiling,
                            TSearchStats* stats, const TStopFlag* stop,
                            size_t aheadListWords = DefaultAheadListWords);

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

// The variant's search cut into tasks: running them in order appends what the whole search
// appends, and their counts with the ones that stats receive here (the steps above the cut)
// are the whole search's. Tables with Tabled set only. The cut lies at most maxDepth chosen
// packs deep (0: one task), and a node below the top is cut further only while its list holds
// at least the top's worth entries less span (WholeCut: every node at maxDepth).
// The cheapest total that the variant's search records below ceiling, or none: the search
// with a kept list of one that prunes with its bound from the first step and counts nothing
// (no memo), so that it visits only what could still beat the best total found. Another
// thread may lower ceiling while it runs.
std::optional<int64_t> SearchCheapestTotal(const TVariantTables& tables,
                                           const std::atomic<int64_t>& ceiling,
                                           const TStopFlag* stop);

constexpr int WholeCut = std::numeric_limits<int>::max();
std::vector<TSearchTask> SplitSearch(const TVariantTables& tables, int maxDepth, int span,
                                     TSearchStats* stats);

// Runs one task into results. memo may hold counts of earlier tasks of the same tables;
// freshMemo empties it first; share as for SearchBestCombinations. Results of *ceiling or
// more (read as the task goes on; none when null) are counted but never kept.
void RunSearchTask(const TVariantTables& tables, const TSearchTask& task, TResultList& results,
                   uint32_t variant, TSearchMemo& memo, bool freshMemo, const TVariantShare& share,
                   const std::atomic<int64_t>* ceiling, const TStopFlag* stop, TSearchStats* stats);

} // namespace morilo

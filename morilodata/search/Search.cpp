/*
 * Picks the search for a variant and, over a run, decides what its variants share. The free
 * functions search one variant with nothing carried over. TRunSearch builds shared keys, memo and
 * table source once, then each Search call makes that variant's tables from them.
 */
#include "search/Search.h"

#include "search/BoundedSearch.h"
#include "search/CombinationSearch.h"
#include "search/SearchMemo.h"
#include "search/SearchTables.h"
#include "search/SharedKeys.h"

namespace morilo {

void SearchVariant(const TMoriloCalc& calc, TResultList& results, const TRequest& request,
                   uint32_t variant, TSearchStats* stats, const TStopFlag* stop) {
    TSearchOptions options;
    options.Stop = stop;
    SearchVariant(calc, results, request, variant, stats, options);
}

void SearchVariant(const TMoriloCalc& calc, TResultList& results, const TRequest& request,
                   uint32_t variant, TSearchStats* stats, const TSearchOptions& options) {
    if (options.Method == TSearchMethod::StepByStep)
        SearchCombinations(calc, results, request, variant, stats, ContainmentTableLimit,
                           options.Stop);
    else
        SearchBestCombinations(calc, results, request, variant, stats, options);
}

TRunSearch::TRunSearch(const TMoriloCalc& calc, const TRequest& request, uint32_t variantCount,
                       const TSearchOptions& options)
    : Calc(calc), Request(request), Options(options) {
    // Keys stays null for a single variant, a zero MemoBytes or the step-by-step method, and
    // Search takes that null as its sign to run each variant alone.
    if (!SharesVariants(options, variantCount))
        return;
    Keys = std::make_unique<TSharedKeys>(calc, request);
    Memo = std::make_unique<TSearchMemo>(options.MemoBytes, options.BeforeMemoGrows);
    Sources = std::make_unique<TTableSource>(calc, request);
}

// Defined here because the header only forward-declares the types that the unique_ptr members
// delete.
TRunSearch::~TRunSearch() = default;

void TRunSearch::Search(TResultList& results, uint32_t variant, TSearchStats* stats,
                        const TStopFlag* stop, int64_t ceiling) {
    TSearchOptions options = Options;
    options.Stop = stop;
    if (!Keys) {
        SearchVariant(Calc, results, Request, variant, stats, options);
        return;
    }
    // Checked before the tables are built, so a stop already set skips that work.
    ThrowIfStopped(stop);
    const TVariantTables tables(*Sources, VariantChannels(Request, variant), ContainmentTableLimit);
    // Without containment tables the step-by-step search runs, using neither memo nor ceiling.
    if (!tables.Tabled)
        SearchCombinations(tables, results, variant, stats, stop);
    else
        SearchBestCombinations(tables, results, variant, *Memo, {Keys.get(), Memo.get()}, ceiling,
                               stats, stop, Options.AheadListWords);
}

} // namespace morilo

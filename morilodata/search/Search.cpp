#include "search/Search.h"

#include "search/BoundedSearch.h"
#include "search/CombinationSearch.h"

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

} // namespace morilo

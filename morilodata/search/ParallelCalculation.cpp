#include "search/ParallelCalculation.h"

#include "catalogue/MoriloCalc.h"
#include "result/ResultList.h"
#include "search/Search.h"
#include "search/TaskedSearch.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

namespace morilo {

namespace {

// One variant searched into list. With a stop flag it goes through scratch (a list of the
// same capacity), so that a variant stopped midway adds nothing to list: list keeps only
// whole variants. Counts the variant as finished once its search has ended.
void SearchOneVariant(const TVariantSearch& search, TResultList& list, TResultList* scratch,
                      uint32_t variant, const TSearchControl& control) {
    ThrowIfStopped(control.Stop);
    if (scratch != nullptr) {
        search(*scratch, variant, control.Stop);
        list.AppendList(std::move(*scratch));
    } else {
        search(list, variant, control.Stop);
    }
    if (control.FinishedVariants != nullptr)
        control.FinishedVariants->fetch_add(1, std::memory_order_relaxed);
}

std::unique_ptr<TResultList> ScratchFor(const TResultList& results, const TSearchControl& control) {
    return control.Stop != nullptr ? std::make_unique<TResultList>(results.Capacity()) : nullptr;
}

} // namespace

unsigned DefaultJobCount() {
    return std::max(1u, std::thread::hardware_concurrency());
}

void CalculateVariants(const TMoriloCalc& calc, const TRequest& request, uint32_t variantCount,
                       TResultList& results, unsigned jobs, const TSearchControl& control,
                       const TSearchOptions& search) {
    if (jobs > 1) {
        TSearchOptions options = search;
        options.Stop = control.Stop;
        SearchVariantsInTasks(calc, request, variantCount, results, jobs, options,
                              control.FinishedVariants);
        return;
    }
    TRunSearch run(calc, request, variantCount, search);
    SearchVariants(
        variantCount, results,
        [&](TResultList& list, uint32_t variant, const TStopFlag* stop) {
            // list is results or a list to be appended to it.
            run.Search(list, variant, nullptr, stop, results.KeepCeiling());
        },
        control);
}

void SearchVariants(uint32_t variantCount, TResultList& results, const TVariantSearch& search,
                    const TSearchControl& control) {
    const std::unique_ptr<TResultList> scratch = ScratchFor(results, control);
    for (uint32_t variant = 0; variant < variantCount; ++variant) {
        SearchOneVariant(search, results, scratch.get(), variant, control);
    }
}

} // namespace morilo

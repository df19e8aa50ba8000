#pragma once
// The variants of a calculation searched side by side on several threads, for callers without
// a window (the window searches on its one thread, behind its progress dialog). The results
// are the ones that searching the variants one after another gives, in the same order.

#include <cstdint>
#include <functional>

namespace morilo {

class TMoriloCalc;
class TRequest;
class TResultList;

// The number of threads to use by default: the hardware's, at least 1.
unsigned DefaultJobCount();

// Appends to results what Calculate appends for variants 0 .. variantCount - 1 in order: the
// same count and, after Sort, the same kept results in the same order. Calculate is const
// and keeps no state between calls, so the variants can be searched at the same time.
void CalculateVariants(const TMoriloCalc& calc, const TRequest& request, uint32_t variantCount,
                       TResultList& results, unsigned jobs);

// Appends the results of one variant to the list given.
using TVariantSearch = std::function<void(TResultList& results, uint32_t variant)>;

// What CalculateVariants does, with any search that may run for several variants at once.
// Uses at most jobs threads, the calling one among them; when a thread cannot be started the
// others do its share. The variants are split into consecutive groups that the threads take
// in order, each searched into a list of its own with results' capacity and merged into
// results in variant order. An error raised by a search stops the taking of further groups
// and is re-raised here after every thread has ended: the error of the earliest failing
// group, the one a search of the variants in order would have met first. results then holds
// a partial list. Besides results, each finished group that waits for an earlier one holds up
// to results' capacity of its own results.
void SearchVariants(uint32_t variantCount, TResultList& results, unsigned jobs,
                    const TVariantSearch& search);

} // namespace morilo

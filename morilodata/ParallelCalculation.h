#pragma once
// The variants of a calculation searched side by side on several threads, for callers without
// a window (the window searches on its one thread, behind its progress dialog). The results
// are the ones that searching the variants one after another gives, in the same order.

#include <cstdint>

namespace morilo {

class TMoriloCalc;
class TRequest;
class TResultList;

// The number of threads to use by default: the hardware's, at least 1.
unsigned DefaultJobCount();

// Appends to results what Calculate appends for variants 0 .. variantCount - 1 in order: the
// same count and, after Sort, the same kept results in the same order. Uses at most jobs
// threads, the calling one among them; when a thread cannot be started the others do its
// share. Each thread searches into lists of its own with results' capacity, merged in variant
// order. An error raised by a search stops the taking of further variants and is re-raised
// here after every thread has ended: the error of the earliest failing variant group, the
// one a sequential search would have met first. results then holds a partial list.
void CalculateVariants(const TMoriloCalc& calc, const TRequest& request, uint32_t variantCount,
                       TResultList& results, unsigned jobs);

} // namespace morilo

#pragma once
// The search of every variant on several threads, each variant cut into tasks
// (SplitSearch, BoundedSearch.h), so that all cores work also inside one variant. The tasks
// form one sequence, variant by variant in the order each variant's search appends; each
// hands its results to one shared list that ranks them by their place in that order, and the
// counts of the finished tasks are merged in order: the count and the kept results, in order,
// are exactly those of one thread, whatever the number of threads, and so, within a few
// thousand results per thread, is the memory they take. CalculateVariants (ParallelCalculation.h)
// runs every program's search on several threads through here.

#include "search/SearchOptions.h"

#include <atomic>
#include <cstdint>

namespace morilo {

class TMoriloCalc;
class TRequest;
class TResultList;
struct TSearchStats;

// Appends to results what the search of options.Method appends for variants 0 ..
// variantCount - 1 in order (the step-by-step kernel runs the same tasks, without memo or
// ceiling), on at most jobs threads (the calling one among them). finishedVariants, when given,
// counts the variants whose whole search is done and merged. options.Stop stops every
// thread (ESearchStopped is raised here). An error of a task stops the taking of further
// tasks and is re-raised after every thread has ended: the error of the earliest failing
// task in the sequence. stats, when given, receives the counts of every task.
void SearchVariantsInTasks(const TMoriloCalc& calc, const TRequest& request, uint32_t variantCount,
                           TResultList& results, unsigned jobs, const TSearchOptions& options,
                           std::atomic<uint32_t>* finishedVariants = nullptr,
                           TSearchStats* stats = nullptr);

} // namespace morilo

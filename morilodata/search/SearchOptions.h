#pragma once
// How a calculation searches: the kernel, the memory its memo may take, and the stop flag.

#include "search/SearchStop.h"

#include <cstddef>

namespace morilo {

enum class TSearchMethod {
    // Counts repeated sub-searches once and walks result by result only where a result can
    // still enter the kept list (BoundedSearch.h). The default.
    Bounded,
    // Visits every step of the enumeration (CombinationSearch.h): the reference that tests
    // and the benchmark compare the default with. Not offered to users.
    StepByStep,
};

constexpr size_t DefaultMemoBytes = size_t{256} << 20;
// Lists of this many words of masks or more have their children bounded and looked up in the
// memo before the children's lists are built (BoundedSearch.cpp, VisitChildren).
constexpr size_t DefaultAheadListWords = 512;
// How many results a task on several threads keeps before it hands them to the run's shared
// list: a few hundred kilobytes per thread, one lock per that many results.
constexpr size_t DefaultSpillSize = 1024;

struct TSearchOptions {
    TSearchMethod Method = TSearchMethod::Bounded;
    // The most bytes the memo of counts may hold; past it the search visits the steps.
    size_t MemoBytes = DefaultMemoBytes;
    // Looked at every few thousand visits; set, the search raises ESearchStopped.
    const TStopFlag* Stop = nullptr;
    // Called with the bytes of the larger table before the memo allocates it (none in the
    // programs): a test throws std::bad_alloc there to see the memo give way.
    void (*BeforeMemoGrows)(size_t bytes) = nullptr;
    // See DefaultAheadListWords; tests set 0 to take that path on every list.
    size_t AheadListWords = DefaultAheadListWords;
    // On several threads: the results a task keeps before it hands them over (at least 1;
    // tests make it small to hand over often).
    size_t SpillSize = DefaultSpillSize;
};

} // namespace morilo

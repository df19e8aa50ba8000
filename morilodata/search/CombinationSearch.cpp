#include "search/CombinationSearch.h"

#include "catalogue/Channel.h"
#include "catalogue/MoriloCalc.h"
#include "catalogue/Pack.h"
#include "catalogue/Service.h"
#include "result/ResultList.h"
#include "search/SearchBranch.h"
#include "search/SearchStats.h"
#include "search/SearchTables.h"
#include "selection/Request.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <memory>
#include <vector>

// The search enumerates exactly the combinations of the straightforward recursive design
// (a builder copied at every step, candidate lists rebuilt from the parent's, pruning by
// WorthAdding and NotDominated, the choice limit applied when a combination is recorded), in
// the same order, with the same totals. What differs is the representation, built once per
// call: the wanted channels of the variant are bit positions (name index k), every candidate
// pack carries the mask of the wanted channels in its set, containment among candidates is a
// bit matrix, and the per-depth state (uncovered singles, running sums, services and held
// condition packs) lives in preallocated arrays. A step therefore allocates nothing and costs
// a few word operations per candidate of its parent list. A result is built only when the
// list would keep it. The containment tables (among candidates, and of the condition packs
// in candidates) grow with the square of the candidate count, so above a limit (a hostile
// catalogue, such as a chain of thousands of packs that each nest the previous one)
// containment is asked of the packs instead, one run lookup per question: NotDominated then
// walks the level's candidates as the straightforward design does, and a recorded
// combination asks its packs whether they hold a condition pack.
//
// The straightforward design is the tests' literal search, TReferenceSearch in
// tests/support/ReferenceSearch.cpp over TResultBuilder in tests/support/ResultBuilder.cpp;
// the function names that the comments here borrow (WorthAdding, ExtendCombination) are theirs.

namespace morilo {

int CompareSinglePrice(const TChannel& a, const TChannel& b) {
    const auto effective = [](const TChannel& channel) {
        return channel.Price == 0 ? std::numeric_limits<int32_t>::max() : channel.Price;
    };
    const int32_t pa = effective(a);
    const int32_t pb = effective(b);
    return pa < pb ? -1 : (pa > pb ? 1 : 0);
}

namespace {

static_assert(std::has_single_bit(static_cast<uint64_t>(StopCheckInterval)),
              "the step counter is masked to find the stop checks");

// The recursive search over the tables: the literal search's ExtendCombination step by step,
// every step visited.
template <int FixedWords, bool Tabled> class TSearchKernel {
public:
    TSearchKernel(const TVariantTables& tables, TResultList& results, uint32_t variant,
                  const TStopFlag* stop)
        : Branch(tables), Results(results), Variant(variant), Stop(stop) {}

    void Run() {
        Branch.StartAtTheTop();
        if (Branch.AllPriced(0) && Branch.Record(0, Results, Variant))
            ++Recorded;
        Extend(0, 0, Branch.Arena.size(), -1);
        Branch.Arena.clear();
    }

    // One task: the lists down its path replayed uncounted, the search below its node (when
    // whole) and its record (the top's record is a task of its own).
    void Run(const TSearchTask& task) {
        Branch.StartAtTheTop();
        const TSearchNodeAt at = Branch.ReplayPath(
            task.Path, [this](int d, size_t b, size_t e, int a) { Branch.BuildList(d, b, e, a); },
            [this](int d, const TSearchEntry& entry) { Branch.Descend(d, entry); });
        const int depth = static_cast<int>(task.Path.size());
        if (task.Whole)
            Extend(depth, at.ParentBegin, at.ParentEnd, at.Added);
        if ((depth > 0 || !task.Whole) && Branch.AllPriced(depth) &&
            Branch.Record(depth, Results, Variant))
            ++Recorded;
        Branch.Arena.clear();
    }

    int64_t Steps = 0;
    int64_t Recorded = 0;

private:
    // ExtendCombination for the builder at depth, over the parent list's entries
    // [parentBegin, parentEnd); added is the candidate that the builder added last (-1 at the
    // top).
    void Extend(int depth, size_t parentBegin, size_t parentEnd, int added) {
        // The step counter doubles as the countdown to the next look at the stop flag.
        if ((++Steps & (StopCheckInterval - 1)) == 0)
            ThrowIfStopped(Stop);
        const size_t begin = Branch.Arena.size();
        Branch.BuildList(depth, parentBegin, parentEnd, added);
        const size_t end = Branch.Arena.size();
        for (size_t pos = begin; pos < end; ++pos) {
            const TSearchEntry entry = Branch.Arena[pos];
            if (!entry.Worth)
                continue;
            Branch.Descend(depth, entry);
            Extend(depth + 1, pos + 1, end, entry.Candidate);
            if (Branch.AllPriced(depth + 1) && Branch.Record(depth + 1, Results, Variant))
                ++Recorded;
        }
        Branch.Arena.resize(begin);
    }

    TSearchBranch<FixedWords, Tabled> Branch;
    TResultList& Results;
    uint32_t Variant;
    const TStopFlag* Stop;
};

// The whole search, or the task when one is given.
template <int FixedWords, bool Tabled>
void RunKernel(const TVariantTables& tables, TResultList& results, uint32_t variant,
               TSearchStats* stats, const TStopFlag* stop, const TSearchTask* task) {
    TSearchKernel<FixedWords, Tabled> kernel(tables, results, variant, stop);
    struct TCountOnExit { // the counts of a search that an error ends midway count too
        TSearchKernel<FixedWords, Tabled>& Kernel;
        TSearchStats* Stats;
        ~TCountOnExit() {
            if (Stats != nullptr) {
                Stats->Steps += Kernel.Steps;
                Stats->Visits += Kernel.Steps;
                Stats->Results += Kernel.Recorded;
            }
        }
    } countOnExit{kernel, stats};
    if (task != nullptr)
        kernel.Run(*task);
    else
        kernel.Run();
}

void RunAnyKernel(const TVariantTables& tables, TResultList& results, uint32_t variant,
                  TSearchStats* stats, const TStopFlag* stop, const TSearchTask* task) {
    if (!tables.Tabled) {
        // Many candidates: the lookups outweigh what fixed mask sizes save.
        RunKernel<0, false>(tables, results, variant, stats, stop, task);
        return;
    }
    switch (tables.NameWords) {
    case 1:
        RunKernel<1, true>(tables, results, variant, stats, stop, task);
        break;
    case 2:
        RunKernel<2, true>(tables, results, variant, stats, stop, task);
        break;
    case 3:
        RunKernel<3, true>(tables, results, variant, stats, stop, task);
        break;
    case 4:
        RunKernel<4, true>(tables, results, variant, stats, stop, task);
        break;
    default:
        RunKernel<0, true>(tables, results, variant, stats, stop, task);
        break;
    }
}

} // namespace

void SearchCombinations(const TMoriloCalc& calc, TResultList& results, const TRequest& request,
                        uint32_t variant, TSearchStats* stats, int32_t containmentTableLimit,
                        const TStopFlag* stop) {
    ThrowIfStopped(stop);
    SearchCombinations(TVariantTables(calc, request, variant, containmentTableLimit), results,
                       variant, stats, stop);
}

void SearchCombinations(const TVariantTables& tables, TResultList& results, uint32_t variant,
                        TSearchStats* stats, const TStopFlag* stop) {
    RunAnyKernel(tables, results, variant, stats, stop, nullptr);
}

void RunSearchTaskStepByStep(const TVariantTables& tables, const TSearchTask& task,
                             TResultList& results, uint32_t variant, const TStopFlag* stop,
                             TSearchStats* stats) {
    ThrowIfStopped(stop);
    RunAnyKernel(tables, results, variant, stats, stop, &task);
}

} // namespace morilo

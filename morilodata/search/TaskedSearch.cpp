// The tasks of every variant on several threads (see TaskedSearch.h for the contract).
// - Order: the tasks form one sequence, variant by variant, each variant's in SplitSearch's
//   order; threads take them in that order (Take), but for a variant ready while an earlier
//   one is planned: its tasks from the last on, the small ones, until then (the first ones,
//   most of its search, find more of the earlier variant's states in the memo once it runs;
//   8 threads, bench-large-sel-300-s3 1.51 -> 1.24 s, 22 M -> 17.7 M visits; 200-s4 0.66 ->
//   0.58 s). Each task searches into a list of its own that hands its kept results to one
//   shared list, the pool, every SpillSize results and at its end, numbered by the task's
//   place in the sequence: the pool ranks by total, then task, then order within the task,
//   which is the order of appending of one thread. So the run holds the pool's capacity plus
//   SpillSize results per thread, whatever the number of threads, and never a list per
//   waiting task.
// - Counts: a finished task's count waits with its variant; the finished front of the
//   sequence is merged in order (MergeFront), and a variant whose tasks are all merged is
//   finished. At the end the caller's list takes the pool's results of the finished variants
//   and their counts: with every variant finished, what one thread appends. A stopped run
//   leaves out the variants from the first unfinished one on; the pool may have dropped some
//   of the finished variants' results for better ones of those, so the caller's list then
//   holds the count of the finished variants and the head of their ranking (see
//   ParallelCalculation.h).
// - Ceiling (LowerCeiling): once the pool is full, a total above its worst kept one has the
//   pool's capacity of results ranking before it, wherever it stands; the caller's list,
//   full, takes nothing from its worst kept total on. The smaller prunes every running task.
// - Early cut-off: planning a variant also runs its first pass (ScoutSearch), whose ceiling
//   holds for the whole run (that many results of the variant lie below it) and lowers the
//   shared one before any of the variant's tasks is taken.
// - Memo: when the variants share (SharesVariants), one memo for every thread and variant of
//   the run (TShardedMemo, keyed as TSharedKeys says); otherwise each thread's own, emptied
//   when it takes a task of another variant.
// - Planning (Plan) builds a variant's tables and tasks without the lock; the variant holds
//   its place in the sequence meanwhile. The front variant's tasks are always taken, also
//   when many finished later tasks wait, so the merging never waits for an untaken task.

#include "search/TaskedSearch.h"

#include "result/ResultList.h"
#include "search/BoundedSearch.h"
#include "search/CombinationSearch.h"
#include "search/SearchBranch.h"
#include "search/SearchMemo.h"
#include "search/SearchStats.h"
#include "search/SearchTables.h"
#include "search/ShardedMemo.h"
#include "search/SharedKeys.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace morilo {

namespace {

// Each task searches with a kept list of its own, which prunes nothing until the shared
// ceiling comes down, and concurrent tasks cannot use one another's states, so cutting costs
// visits. Variants are cut when there are fewer than eight per thread: whole, the run waits
// for its slowest variant, and variants searched side by side cannot use one another's states
// (bench-large-sel-150-s2, 8 variants on 8 threads: 4.9 M visits whole, 2.8 M cut, 2.7 M on
// one thread). Cut at one pack, the first packs' tasks held most of each variant
// (bench-large-sel-150-s1: 0.27 s of a 0.43 s run, 300-s2: 3.9 s of 7.9 s); cut deeper where
// the lists are long (SplitSearch), the threads share the first variants' work (8 threads,
// 150-s1 0.41 -> 0.33 s, 200-s4 1.01 -> 0.85 s; a span of 6 or 8 gained less).
constexpr int MaxSplitDepth = 4;
constexpr int SplitSpan = 4;
int SplitDepthFor(uint32_t variantCount, unsigned jobs) {
    return variantCount >= 8 * jobs ? 0 : MaxSplitDepth;
}
// A finished task waits for the earlier ones before its variant is finished, holding its
// variant's tables; threads take no task while this many per thread wait.
constexpr size_t WaitingPerJob = 32;

// The part number of a task in the pool: its place in the sequence.
uint64_t PartOf(uint32_t variant, size_t task) {
    return (uint64_t{variant} << 32) | task;
}

// One variant's tables and tasks, and what has become of each task.
struct TPlannedVariant {
    uint32_t Variant = 0;
    std::unique_ptr<TVariantTables> Tables;
    std::vector<TSearchTask> Tasks; // one whole-search task when the tables are not Tabled
    std::vector<std::exception_ptr> Errors;
    std::vector<uint8_t> Done;
    size_t NextTask = 0; // the tasks [NextTask, EndTask) are not taken yet
    size_t EndTask = 0;
    size_t Merged = 0;
    TCount Found; // the results of its finished tasks, kept or not
    // Set once the planning thread has filled Tables and Tasks; before, no other thread
    // looks at them.
    bool Ready = false;
    std::exception_ptr PlanError;
};

class TTaskedSearch {
public:
    TTaskedSearch(const TMoriloCalc& calc, const TRequest& request, uint32_t variantCount,
                  TResultList& results, unsigned jobs, const TSearchOptions& options,
                  std::atomic<uint32_t>* finishedVariants)
        : Calc(calc), Request(request), VariantCount(variantCount), Results(results), Jobs(jobs),
          Options(options), FinishedVariants(finishedVariants) {
        if (SharesVariants(options, variantCount)) {
            Keys = std::make_unique<TSharedKeys>(calc, request);
            Memo = std::make_unique<TShardedMemo>(options.MemoBytes, Keys->KeyWords(), jobs,
                                                  options.BeforeMemoGrows);
            Sources = std::make_unique<TTableSource>(calc, request);
        }
    }

    // One thread's work: tasks until none is left, a task has failed or the run is stopped.
    void Work() noexcept;
    // After every thread has ended.
    void Finish(TSearchStats* stats);

private:
    bool Take(std::unique_lock<std::mutex>& lock, TPlannedVariant*& planned, size_t& task);
    void Plan(std::unique_lock<std::mutex>& lock);
    void RunTask(TPlannedVariant& planned, size_t task, TSearchMemo& memo, bool freshMemo,
                 const TVariantShare& share, TSearchStats& stats);
    void MergeFront();
    void LowerCeiling();

    // A running task's list hands its results to the pool.
    class TSpill : public IResultSpill {
    public:
        TSpill(TTaskedSearch& search, uint64_t part) : Search(search), Part(part) {}
        void Take(TResultList& list) override {
            const std::lock_guard<std::mutex> guard(Search.Lock);
            list.MoveKeptInto(Search.Pool, Part);
            Search.LowerCeiling();
        }

    private:
        TTaskedSearch& Search;
        const uint64_t Part;
    };

    const TMoriloCalc& Calc;
    const TRequest& Request;
    const uint32_t VariantCount;
    TResultList& Results; // guarded by Lock, as is everything below but the options
    const unsigned Jobs;
    const TSearchOptions& Options;
    std::atomic<uint32_t>* FinishedVariants;
    std::unique_ptr<const TSharedKeys> Keys;     // when the variants share
    std::unique_ptr<TShardedMemo> Memo;          // then every thread's, for the whole run
    std::unique_ptr<const TTableSource> Sources; // and what the variants' tables share

    std::mutex Lock;
    std::condition_variable Merging;
    std::deque<TPlannedVariant> Planned; // planned and not yet merged, in variant order
    uint32_t NextVariant = 0;
    uint32_t MergedVariants = 0;
    uint32_t Planning = 0; // variants being planned
    size_t Waiting = 0;    // tasks taken and not yet merged
    bool Failed = false;
    bool Stopped = false;
    TSearchStats Stats;
    // The best results of every task, up to the caller's capacity (see the head).
    TResultList Pool{Results.Capacity()};
    TCount MergedFound; // the results of the finished variants
    // Read by every running task without the lock: see LowerCeiling.
    std::atomic<int64_t> Ceiling{Results.KeepCeiling()};
};

void TTaskedSearch::Work() noexcept {
    // The thread's own memo serves the tasks of one variant when the variants do not share.
    TSearchMemo memo(Keys ? 0 : Options.MemoBytes / Jobs, Options.BeforeMemoGrows);
    const TVariantShare share{Keys.get(), nullptr, Memo.get()};
    int64_t memoVariant = -1;
    TSearchStats stats;
    std::unique_lock<std::mutex> lock(Lock);
    TPlannedVariant* planned = nullptr;
    size_t task = 0;
    while (Take(lock, planned, task)) {
        const bool fresh = memoVariant != planned->Variant;
        memoVariant = planned->Variant;
        lock.unlock();
        RunTask(*planned, task, memo, fresh, share, stats);
        lock.lock();
        MergeFront();
        Merging.notify_all();
    }
    Stats.Steps += stats.Steps;
    Stats.Results += stats.Results;
    Stats.Visits += stats.Visits;
    Stats.MemoHits += stats.MemoHits;
    Stats.MemoPeakBytes = std::max(Stats.MemoPeakBytes, stats.MemoPeakBytes);
}

// The next task (see the head for its order), planning the next variant when every planned
// task is taken; false when there is none or the run ends.
bool TTaskedSearch::Take(std::unique_lock<std::mutex>& lock, TPlannedVariant*& planned,
                         size_t& task) {
    for (;;) {
        if (Failed || Stopped || MergedVariants == VariantCount)
            return false;
        if (Options.Stop != nullptr && Options.Stop->load(std::memory_order_relaxed)) {
            Stopped = true;
            return false;
        }
        TPlannedVariant* next = nullptr;
        bool earlierPlanning = false;
        for (TPlannedVariant& variant : Planned) {
            if (variant.Ready && variant.NextTask < variant.EndTask) {
                next = &variant;
                break;
            }
            earlierPlanning = earlierPlanning || !variant.Ready;
        }
        // The front variant's tasks are always taken: the merging waits for them.
        const bool front = next != nullptr && next == &Planned.front();
        if (!front && Waiting >= WaitingPerJob * Jobs) {
            Merging.wait(lock);
            continue;
        }
        if (next != nullptr) {
            planned = next;
            // While an earlier variant is planned, its states are not in the memo yet: this
            // one's last tasks first, its first ones (the most of its search) after.
            task = earlierPlanning ? --next->EndTask : next->NextTask++;
            ++Waiting;
            return true;
        }
        if (NextVariant < VariantCount)
            Plan(lock);
        else if (Planning > 0)
            Merging.wait(lock); // the variants being planned may bring tasks
        else
            return false;
    }
}

// Plans the next variant without the lock: its tables and the candidate lists above the cut.
// The variant stays in Planned, unready, so that it holds its place in the sequence.
void TTaskedSearch::Plan(std::unique_lock<std::mutex>& lock) {
    TPlannedVariant& planned = Planned.emplace_back();
    planned.Variant = NextVariant++;
    ++Planning;
    lock.unlock();
    TSearchStats stats;
    int64_t scouted = std::numeric_limits<int64_t>::max();
    try {
        planned.Tables = Sources ? std::make_unique<TVariantTables>(
                                       *Sources, VariantChannels(Request, planned.Variant),
                                       ContainmentTableLimit)
                                 : std::make_unique<TVariantTables>(Calc, Request, planned.Variant,
                                                                    ContainmentTableLimit);
        if (planned.Tables->Tabled)
            planned.Tasks =
                SplitSearch(*planned.Tables, SplitDepthFor(VariantCount, Jobs), SplitSpan, &stats);
        else
            planned.Tasks.push_back({{}, true});
        planned.Errors.resize(planned.Tasks.size());
        planned.Done.assign(planned.Tasks.size(), 0);
        if (planned.Tables->Tabled && Options.Method == TSearchMethod::Bounded)
            scouted =
                ScoutSearch(*planned.Tables, Results.Capacity(), &Ceiling, Options.Stop, &stats);
    } catch (...) {
        planned.PlanError = std::current_exception();
        planned.Tasks.clear();
    }
    lock.lock();
    --Planning;
    planned.EndTask = planned.Tasks.size(); // none after an error
    planned.Ready = true;
    if (planned.PlanError)
        Failed = true;
    Stats.Steps += stats.Steps;
    Stats.Visits += stats.Visits;
    Ceiling.store(std::min(Ceiling.load(), scouted));
    MergeFront(); // a variant without tasks is done at once
    Merging.notify_all();
}

void TTaskedSearch::RunTask(TPlannedVariant& planned, size_t task, TSearchMemo& memo,
                            bool freshMemo, const TVariantShare& share, TSearchStats& stats) {
    const uint64_t part = PartOf(planned.Variant, task);
    TSpill spill(*this, part);
    TResultList list(Results.Capacity());
    std::exception_ptr error;
    try {
        if (list.Capacity() > Options.SpillSize)
            list.SpillInto(&spill, Options.SpillSize);
        if (!planned.Tables->Tabled)
            SearchCombinations(*planned.Tables, list, planned.Variant, &stats, Options.Stop);
        else if (Options.Method == TSearchMethod::StepByStep)
            RunSearchTaskStepByStep(*planned.Tables, planned.Tasks[task], list, planned.Variant,
                                    Options.Stop, &stats);
        else
            RunSearchTask(*planned.Tables, planned.Tasks[task], list, planned.Variant, memo,
                          freshMemo, share, &Ceiling, Options.Stop, &stats);
    } catch (...) {
        error = std::current_exception();
    }
    const std::lock_guard<std::mutex> guard(Lock);
    if (!error) {
        try {
            list.MoveKeptInto(Pool, part);
        } catch (...) {
            error = std::current_exception(); // out of memory in the pool
        }
    }
    planned.Errors[task] = error;
    planned.Done[task] = 1;
    if (error) {
        Failed = true;
        return;
    }
    planned.Found += list.Count();
    LowerCeiling();
}

// The ceiling holds for every task, wherever it stands in the sequence: once the pool is
// full, a result of a total above its worst has the pool's capacity of results ranking
// before it, whatever their order (an equal total may still rank before the worst, whose
// task may come later). The caller's list, when full, is already below it (the start).
void TTaskedSearch::LowerCeiling() {
    if (Pool.Capacity() == 0) {
        Ceiling.store(std::numeric_limits<int64_t>::min());
        return;
    }
    const int64_t worst = Pool.KeepCeiling();
    if (worst < std::numeric_limits<int64_t>::max())
        Ceiling.store(std::min(Ceiling.load(), worst + 1));
}

// Merges the finished tasks at the front of the sequence, in order, up to the first failed
// or unfinished one; a variant whose tasks are all merged is finished.
void TTaskedSearch::MergeFront() {
    while (!Planned.empty()) {
        TPlannedVariant& front = Planned.front();
        if (!front.Ready || front.PlanError)
            return;
        while (front.Merged < front.Tasks.size() && front.Done[front.Merged] &&
               !front.Errors[front.Merged]) {
            ++front.Merged;
            --Waiting;
        }
        if (front.Merged < front.Tasks.size())
            return;
        MergedFound += front.Found;
        ++MergedVariants;
        if (FinishedVariants != nullptr)
            FinishedVariants->fetch_add(1, std::memory_order_relaxed);
        Planned.pop_front();
    }
}

void TTaskedSearch::Finish(TSearchStats* stats) {
    if (stats != nullptr) {
        stats->Steps += Stats.Steps;
        stats->Results += Stats.Results;
        stats->Visits += Stats.Visits;
        stats->MemoHits += Stats.MemoHits;
        stats->MemoPeakBytes = std::max(stats->MemoPeakBytes, Stats.MemoPeakBytes);
    }
    // The finished variants reach the caller's list, also when the run ends early. Then the
    // pool may lack results of theirs that the ceiling pruned (from its lowest value on) or
    // that better ones of later variants pushed out (ranking behind all it keeps): what is
    // left below the ceiling is the head of the finished variants' ranking.
    if (MergedVariants < VariantCount) {
        const uint32_t finished = MergedVariants;
        const int64_t ceiling = Ceiling.load();
        Pool.RemoveKept([finished, ceiling](const TResult& result) {
            return result.Variant >= finished || result.Total >= ceiling;
        });
    }
    Results.AppendList(std::move(Pool));
    Results.CountDropped(MergedFound);
    // Taking stops after a failure, and tasks are taken out of sequence order only while an
    // earlier variant is planned: every task before the first failed one has run to its end,
    // unless it failed then (that variant's and the failed one's earlier tasks may not have).
    for (const TPlannedVariant& planned : Planned) {
        if (planned.PlanError)
            std::rethrow_exception(planned.PlanError);
        for (const std::exception_ptr& error : planned.Errors)
            if (error)
                std::rethrow_exception(error);
    }
    if (Stopped && MergedVariants < VariantCount)
        throw ESearchStopped();
}

} // namespace

void SearchVariantsInTasks(const TMoriloCalc& calc, const TRequest& request, uint32_t variantCount,
                           TResultList& results, unsigned jobs, const TSearchOptions& options,
                           std::atomic<uint32_t>* finishedVariants, TSearchStats* stats) {
    jobs = std::max(jobs, 1u);
    TTaskedSearch search(calc, request, variantCount, results, jobs, options, finishedVariants);
    std::vector<std::thread> helpers;
    try {
        helpers.reserve(jobs - 1);
        for (unsigned i = 1; i < jobs; ++i)
            helpers.emplace_back([&search] { search.Work(); });
    } catch (const std::exception&) {
        // Out of threads or memory for one more: the threads already running share the work.
    }
    search.Work();
    for (std::thread& helper : helpers)
        helper.join();
    search.Finish(stats);
}

} // namespace morilo

#include "search/ParallelCalculation.h"

#include "catalogue/MoriloCalc.h"
#include "result/ResultList.h"
#include "search/Search.h"
#include "search/TaskedSearch.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace morilo {

namespace {

// Variants can cost very different amounts of search, so each thread takes several groups
// of consecutive variants, one at a time, rather than one fixed share.
constexpr uint64_t GroupsPerJob = 4;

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

bool StopRequested(const TSearchControl& control) {
    return control.Stop != nullptr && control.Stop->load(std::memory_order_relaxed);
}

// The variants split into consecutive groups. Threads take groups in ascending order; each
// group is searched into a list of its own, and the finished groups at the front are merged
// into the caller's list at once, so that a finished group waits only for earlier ones. A
// stopped group keeps the variants it finished, which follow the merged groups when the
// search ends.
class TParallelSearch {
public:
    TParallelSearch(const TVariantSearch& search, uint32_t variantCount, TResultList& results,
                    size_t groupCount, const TSearchControl& control)
        : Search(search), Control(control), VariantCount(variantCount), Results(results),
          Groups(groupCount) {}

    // One thread's work: groups until none is left, a search has failed or the caller asked
    // to stop. Raises nothing.
    void Work() noexcept {
        while (!Failed.load() && !StopRequested(Control)) {
            const size_t group = NextGroup.fetch_add(1);
            if (group >= Groups.size()) {
                return;
            }
            std::unique_ptr<TResultList> list;
            std::exception_ptr error;
            bool stopped = false;
            try {
                list = std::make_unique<TResultList>(Results.Capacity());
                const std::unique_ptr<TResultList> scratch = ScratchFor(Results, Control);
                for (uint32_t variant = FirstVariant(group); variant < FirstVariant(group + 1);
                     ++variant) {
                    SearchOneVariant(Search, *list, scratch.get(), variant, Control);
                }
            } catch (const ESearchStopped&) {
                stopped = true;
            } catch (...) {
                error = std::current_exception();
            }
            Finish(group, std::move(list), error, stopped);
        }
    }

    // After every thread has ended: raises what searching the groups in order meets first, a
    // failed or a stopped (or never taken) group; with a stopped one, its finished variants
    // are appended first.
    void End() {
        // A group is taken only after every earlier one, and taking stops only after a
        // failure or a stop: every group before the first unfinished one has run to its end
        // and has been merged.
        if (Merged == Groups.size()) {
            return;
        }
        TGroup& first = Groups[Merged];
        if (first.Error) {
            std::rethrow_exception(first.Error);
        }
        if (first.List) {
            Results.AppendList(std::move(*first.List));
        }
        throw ESearchStopped();
    }

private:
    struct TGroup {
        std::unique_ptr<TResultList> List; // when stopped: its finished variants, if any
        std::exception_ptr Error;
        bool Done = false; // searched to its end and not yet merged, or merged
    };

    uint32_t FirstVariant(size_t group) const {
        return static_cast<uint32_t>(static_cast<uint64_t>(group) * VariantCount / Groups.size());
    }

    void Finish(size_t group, std::unique_ptr<TResultList> list, std::exception_ptr error,
                bool stopped) {
        const std::lock_guard<std::mutex> guard(Lock);
        Groups[group].List = std::move(list);
        Groups[group].Error = error;
        Groups[group].Done = !error && !stopped;
        if (error) {
            Failed.store(true);
            return;
        }
        try {
            while (Merged < Groups.size() && Groups[Merged].Done) {
                Results.AppendList(std::move(*Groups[Merged].List));
                Groups[Merged].List.reset();
                ++Merged;
            }
        } catch (...) {
            Groups[Merged].Error = std::current_exception();
            Groups[Merged].Done = false;
            Failed.store(true);
        }
    }

    const TVariantSearch& Search;
    const TSearchControl Control;
    const uint64_t VariantCount;
    TResultList& Results; // guarded by Lock, as are Groups and Merged
    std::vector<TGroup> Groups;
    size_t Merged = 0;
    std::mutex Lock;
    std::atomic<size_t> NextGroup{0};
    std::atomic<bool> Failed{false};
};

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
    SearchVariants(
        variantCount, results, jobs,
        [&](TResultList& list, uint32_t variant, const TStopFlag* stop) {
            TSearchOptions options = search;
            options.Stop = stop;
            SearchVariant(calc, list, request, variant, nullptr, options);
        },
        control);
}

void SearchVariants(uint32_t variantCount, TResultList& results, unsigned jobs,
                    const TVariantSearch& search, const TSearchControl& control) {
    if (jobs <= 1 || variantCount <= 1) {
        const std::unique_ptr<TResultList> scratch = ScratchFor(results, control);
        for (uint32_t variant = 0; variant < variantCount; ++variant) {
            SearchOneVariant(search, results, scratch.get(), variant, control);
        }
        return;
    }
    const auto groupCount =
        static_cast<size_t>(std::min<uint64_t>(variantCount, uint64_t{jobs} * GroupsPerJob));
    TParallelSearch parallel(search, variantCount, results, groupCount, control);

    const size_t helperCount = std::min<size_t>(jobs, groupCount) - 1;
    std::vector<std::thread> helpers;
    try {
        helpers.reserve(helperCount);
        for (size_t i = 0; i < helperCount; ++i) {
            helpers.emplace_back([&parallel] { parallel.Work(); });
        }
    } catch (const std::exception&) {
        // Out of threads or memory for one more: the threads already running, this one
        // included, share the work.
    }
    parallel.Work();
    for (std::thread& helper : helpers) {
        helper.join();
    }
    parallel.End();
}

} // namespace morilo

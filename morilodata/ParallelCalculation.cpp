#include "ParallelCalculation.h"

#include "MoriloCalc.h"
#include "ResultList.h"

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

// The variants split into consecutive groups. Threads take groups in ascending order; each
// group is searched into a list of its own, and the finished groups at the front are merged
// into the caller's list at once, so that a finished group waits only for earlier ones.
class TParallelSearch {
public:
    TParallelSearch(const TVariantSearch& search, uint32_t variantCount, TResultList& results,
                    size_t groupCount)
        : Search(search), VariantCount(variantCount), Results(results), Groups(groupCount) {}

    // One thread's work: groups until none is left or a search has failed. Raises nothing.
    void Work() noexcept {
        while (!Stop.load()) {
            const size_t group = NextGroup.fetch_add(1);
            if (group >= Groups.size()) {
                return;
            }
            std::unique_ptr<TResultList> list;
            std::exception_ptr error;
            try {
                list = std::make_unique<TResultList>(Results.Capacity());
                for (uint32_t variant = FirstVariant(group); variant < FirstVariant(group + 1);
                     ++variant) {
                    Search(*list, variant);
                }
            } catch (...) {
                error = std::current_exception();
            }
            Finish(group, std::move(list), error);
        }
    }

    // After every thread has ended.
    void RethrowFirstError() const {
        // A group is taken only after every earlier one, and taking stops after a failure
        // only: every group before the first failed one has run to its end.
        for (const TGroup& group : Groups) {
            if (group.Error) {
                std::rethrow_exception(group.Error);
            }
        }
    }

private:
    struct TGroup {
        std::unique_ptr<TResultList> List;
        std::exception_ptr Error;
        bool Done = false;
    };

    uint32_t FirstVariant(size_t group) const {
        return static_cast<uint32_t>(static_cast<uint64_t>(group) * VariantCount / Groups.size());
    }

    void Finish(size_t group, std::unique_ptr<TResultList> list, std::exception_ptr error) {
        const std::lock_guard<std::mutex> guard(Lock);
        Groups[group].List = std::move(list);
        Groups[group].Error = error;
        Groups[group].Done = true;
        if (error) {
            Stop.store(true);
            return;
        }
        try {
            while (Merged < Groups.size() && Groups[Merged].Done && !Groups[Merged].Error) {
                Results.AppendList(std::move(*Groups[Merged].List));
                Groups[Merged].List.reset();
                ++Merged;
            }
        } catch (...) {
            Groups[Merged].Error = std::current_exception();
            Stop.store(true);
        }
    }

    const TVariantSearch& Search;
    const uint64_t VariantCount;
    TResultList& Results; // guarded by Lock, as are Groups and Merged
    std::vector<TGroup> Groups;
    size_t Merged = 0;
    std::mutex Lock;
    std::atomic<size_t> NextGroup{0};
    std::atomic<bool> Stop{false};
};

} // namespace

unsigned DefaultJobCount() {
    return std::max(1u, std::thread::hardware_concurrency());
}

void CalculateVariants(const TMoriloCalc& calc, const TRequest& request, uint32_t variantCount,
                       TResultList& results, unsigned jobs) {
    SearchVariants(variantCount, results, jobs, [&](TResultList& list, uint32_t variant) {
        calc.Calculate(list, request, variant);
    });
}

void SearchVariants(uint32_t variantCount, TResultList& results, unsigned jobs,
                    const TVariantSearch& search) {
    if (jobs <= 1 || variantCount <= 1) {
        for (uint32_t variant = 0; variant < variantCount; ++variant) {
            search(results, variant);
        }
        return;
    }
    const auto groupCount =
        static_cast<size_t>(std::min<uint64_t>(variantCount, uint64_t{jobs} * GroupsPerJob));
    TParallelSearch parallel(search, variantCount, results, groupCount);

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
    parallel.RethrowFirstError();
}

} // namespace morilo

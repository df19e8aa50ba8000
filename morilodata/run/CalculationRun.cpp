#include "run/CalculationRun.h"

#include "catalogue/MoriloCalc.h"
#include "report/Report.h"
#include "result/ResultList.h"
#include "search/ParallelCalculation.h"
#include "search/Search.h"
#include "selection/Request.h"
#include "text/IntConv.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>

namespace morilo {

int32_t ReadLimit(const ILimitField& field) {
    // A text that is not an integer counts as the field's minimum.
    return StrToIntDef(field.LimitText(), 1);
}

namespace {

// The variants searched on worker threads while this thread looks after the window: every
// RunPollIntervalMs it advances the dialog and processes messages, and a cancel arriving
// there stops the search. Answers whether the search was stopped before its end; results
// then holds the variants that had finished before the first one that had not.
bool SearchOnWorkers(const TMoriloCalc& calc, const TRequest& request, uint32_t variantCount,
                     TResultList& results, TRunProgress& progress, unsigned jobs,
                     const TSearchOptions& search) {
    TStopFlag stop{false};
    std::atomic<uint32_t> finished{0};
    const TSearchControl control{&stop, &finished};
    std::mutex lock;
    std::condition_variable ended;
    bool searching = true; // guarded by lock
    std::exception_ptr error;
    std::thread searcher;
    try {
        searcher = std::thread([&] {
            try {
                CalculateVariants(calc, request, variantCount, results, jobs, control, search);
            } catch (...) {
                error = std::current_exception();
            }
            const std::lock_guard<std::mutex> guard(lock);
            searching = false;
            ended.notify_all();
        });
    } catch (const std::system_error&) {
        // No thread to be had: search here, without messages, as a run without a window.
        CalculateVariants(calc, request, variantCount, results, jobs, {}, search);
        return false;
    }

    try {
        std::unique_lock<std::mutex> guard(lock);
        while (!ended.wait_for(guard, std::chrono::milliseconds(RunPollIntervalMs),
                               [&] { return !searching; })) {
            guard.unlock();
            progress.Follow(static_cast<int32_t>(finished.load(std::memory_order_relaxed)));
            if (progress.Cancelled())
                stop.store(true, std::memory_order_relaxed);
            guard.lock();
        }
    } catch (...) {
        // Whatever escaped the message processing, the workers use this frame: end them first.
        stop.store(true, std::memory_order_relaxed);
        searcher.join();
        throw;
    }
    searcher.join();
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const ESearchStopped&) {
        return true;
    }
}

// The searching part of a run: every variant behind the progress dialog, the timing and
// sorting lines. Answers whether the user cancelled. The window is disabled throughout.
bool SearchAndSort(const TMoriloCalc& calc, const TRequest& request, int32_t variantCount,
                   TResultList& results, const TRunServices& services, unsigned jobs,
                   const TSearchOptions& search) {
    bool aborted = false;
    services.Progress.Start(variantCount);
    const uint32_t startTime = services.Clock.Milliseconds();
    if (jobs > 1) {
        aborted = SearchOnWorkers(calc, request, static_cast<uint32_t>(variantCount), results,
                                  services.Progress, jobs, search);
        if (aborted)
            services.View.AddLine("Abort.");
    } else {
        TRunSearch run(calc, request, static_cast<uint32_t>(variantCount), search);
        for (int32_t variant = 0; variant < variantCount; ++variant) {
            services.Progress.Step();
            if (services.Progress.Cancelled()) {
                services.View.AddLine("Abort.");
                aborted = true;
                break;
            }
            run.Search(results, static_cast<uint32_t>(variant), nullptr, search.Stop);
        }
    }
    const uint32_t elapsed = services.Clock.Milliseconds() - startTime;
    services.View.AddLine("Elapsed time: " + IntToStr(elapsed) + "ms.");
    services.View.AddLine("Sorting...");
    results.Sort();
    return aborted;
}

} // namespace

TRunOutcome RunCalculation(const TMoriloCalc& calc, const TRequest& request,
                           std::unique_ptr<TResultList>& results, const TRunServices& services,
                           const TRunOptions& options) {
    services.View.Clear();
    services.View.RepaintNow();
    bool aborted = false;

    if (!results) {
        services.View.AddLine("Calculating...");
        const int64_t variantCount = request.VariantCount();
        if (variantCount > std::numeric_limits<int32_t>::max()) {
            services.View.AddLine("Too many variants: " + IntToStr(variantCount) + ".");
            return TRunOutcome::TooManyVariants;
        }

        services.Window.SetWindowEnabled(false);
        try {
            results = std::make_unique<TResultList>(options.Capacity);
            aborted = SearchAndSort(calc, request, static_cast<int32_t>(variantCount), *results,
                                    services, options.Jobs, options.Search);
        } catch (...) {
            // Whatever the search raised, the window must take input again; the partial
            // results would be a wrong answer.
            results.reset();
            services.Window.SetWindowEnabled(true);
            services.Progress.Hide();
            throw;
        }
        services.Window.SetWindowEnabled(true);
        services.Progress.Hide();
    }

    services.View.AddLine("Total Results: " + results->Count().ToString() + ".");
    if (options.WriteReport) {
        services.View.AddLine("");
        WriteResults(calc, request, *results, ReadLimit(services.Limit), services.View);
    }

    if (aborted) {
        // Reported, but not kept: the next press searches again.
        results.reset();
        return TRunOutcome::Aborted;
    }
    return TRunOutcome::Completed;
}

} // namespace morilo

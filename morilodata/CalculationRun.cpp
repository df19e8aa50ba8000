#include "CalculationRun.h"

#include "IntConv.h"
#include "MoriloCalc.h"
#include "ParallelCalculation.h"
#include "Report.h"
#include "Request.h"
#include "ResultList.h"

#include <limits>

namespace morilo {

int32_t ReadLimit(const ILimitField& field) {
    // A text that is not an integer counts as the field's minimum.
    return StrToIntDef(field.LimitText(), 1);
}

namespace {

// The searching part of a run: every variant behind the progress dialog, the timing and
// sorting lines. Answers whether the user cancelled. The window is disabled throughout.
bool SearchAndSort(const TMoriloCalc& calc, const TRequest& request, int32_t variantCount,
                   TResultList& results, const TRunServices& services, unsigned jobs) {
    bool aborted = false;
    uint32_t startTime = 0;
    if (jobs > 1) {
        startTime = services.Clock.Milliseconds();
        CalculateVariants(calc, request, static_cast<uint32_t>(variantCount), results, jobs);
    } else {
        services.Progress.Start(variantCount);
        startTime = services.Clock.Milliseconds();
        for (int32_t variant = 0; variant < variantCount; ++variant) {
            services.Progress.Step();
            if (services.Progress.Cancelled()) {
                services.View.AddLine("Abort.");
                aborted = true;
                break;
            }
            calc.Calculate(results, request, static_cast<uint32_t>(variant));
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
                           size_t capacity) {
    TRunOptions options;
    options.Capacity = capacity;
    return RunCalculation(calc, request, results, services, options);
}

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
                                    services, options.Jobs);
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

    services.View.AddLine("Total Results: " + IntToStr(results->Count()) + ".");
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

#pragma once
// The calculation run behind the calculate button, free of any window: runs the search once
// per variant, logs its course and timing, sorts, keeps and reports the results. The window
// and the command-line tool share it; tests drive it with fakes.

#include "run/Clock.h"
#include "run/RunProgress.h"
#include "search/SearchOptions.h"
#include "text/Logger.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace morilo {

class TMoriloCalc;
class TRequest;
class TResultList;

// The result view: the log and report memo. AddLine (from ILogger) appends a Shift-JIS line.
class IResultView : public ILogger {
public:
    virtual void Clear() = 0;
    // Repaints the main window at once.
    virtual void RepaintNow() = 0;
};

// Enabling and disabling the main window as a whole.
class IWindowEnabling {
public:
    virtual ~IWindowEnabling() = default;
    virtual void SetWindowEnabled(bool enabled) = 0;
};

// The spin field with the number of results to report.
class ILimitField {
public:
    virtual ~ILimitField() = default;
    // The field's text at the moment of reading.
    virtual std::string LimitText() const = 0;
};

// The limit that the field's text gives: its integer value, or 1 when it is not an integer.
int32_t ReadLimit(const ILimitField& field);

// Everything the run needs of the window.
struct TRunServices {
    IResultView& View;
    IWindowEnabling& Window;
    ILimitField& Limit;
    TRunProgress& Progress;
    IClock& Clock;
};

// The window keeps as many results as its spin field can ask for.
constexpr size_t WindowResultCapacity = 100;

enum class TRunOutcome {
    Completed,       // searched (or reused kept results) and reported; results kept
    Aborted,         // cancelled: the partial results were reported and discarded
    TooManyVariants, // more than 2147483647 variants: nothing searched, nothing kept
};

// What a caller may change about a run.
struct TRunOptions {
    // How many results the new list keeps.
    size_t Capacity = WindowResultCapacity;
    // Threads that search the variants. With one, the calling thread searches them one after
    // another and processes messages between two variants. With more, the variants are
    // searched on worker threads (CalculateVariants, ParallelCalculation.h) while the calling
    // thread processes messages every few milliseconds, shows the dialog after its delay,
    // advances it once per finished variant and stops the search when the user cancels; the
    // log and report are those of one thread (the elapsed time aside).
    unsigned Jobs = 1;
    // Whether the run ends with the empty line and the text report. Without, it ends with the
    // result-count line and the caller renders the kept results itself.
    bool WriteReport = true;
    // The search kernel and its memo's cap: the step-by-step kernel is for tests and the
    // benchmark only. Its Stop is ignored: a run stops through its dialog.
    TSearchOptions Search;
};

// How often the calling thread of a run on worker threads looks after the window.
constexpr int32_t RunPollIntervalMs = 10;

// One press of the calculate button. results holds the kept results (or none): when it
// holds a list, the search is skipped and the list is reported again; otherwise a new list
// keeping at most options.Capacity results is searched, sorted and kept. An error escaping
// the search enables the window again, hides the dialog, discards the partial results and is
// re-raised. A cancelled run reports the results of the variants that had finished before
// the first one that had not (their count and the head of their ranking, see
// TSearchControl), then discards them.
TRunOutcome RunCalculation(const TMoriloCalc& calc, const TRequest& request,
                           std::unique_ptr<TResultList>& results, const TRunServices& services,
                           const TRunOptions& options = TRunOptions());

} // namespace morilo

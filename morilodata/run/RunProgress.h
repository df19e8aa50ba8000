#pragma once
// The progress dialog's logic, free of any window: when to show the dialog, the bar, and
// whether the user asked the run to stop.

#include "run/Clock.h"

#include <cstdint>

namespace morilo {

// What the logic needs of the dialog window.
class IProgressView {
public:
    virtual ~IProgressView() = default;
    // Shows the dialog without waiting for it (not modal) and repaints it at once.
    virtual void ShowNow() = 0;
    virtual void Hide() = 0;
    virtual bool IsVisible() const = 0;
    virtual void SetRange(int32_t minimum, int32_t maximum) = 0;
    virtual void SetStep(int32_t step) = 0;
    virtual void SetPosition(int32_t position) = 0;
    // Advances the bar by its step.
    virtual void StepIt() = 0;
};

// Processes every pending window message once and returns when the queue is empty.
class IMessagePump {
public:
    virtual ~IMessagePump() = default;
    virtual void ProcessPendingMessages() = 0;
};

class TRunProgress {
public:
    // The dialog stays hidden for runs that end within this time.
    static constexpr uint32_t ShowDelayMs = 1000;

    TRunProgress(IProgressView& view, IClock& clock, IMessagePump& pump)
        : View(view), Clock(clock), Pump(pump) {}

    // Prepares a run of stepCount steps: hides the dialog, bar range 0 .. stepCount - 1, step
    // 1, position 0; clears the cancel request; notes the start time.
    void Start(int32_t stepCount);
    // Before each step of the run: shows the dialog once more than ShowDelayMs have passed
    // since Start, advances the bar, processes pending messages (where a cancel can arrive).
    void Step();
    // While the run searches on other threads, every few milliseconds: shows the dialog once
    // more than ShowDelayMs have passed since Start, moves the bar to the number of steps
    // done (counted from Start; at most the bar's maximum), processes pending messages.
    void Follow(int32_t doneSteps);
    bool Cancelled() const { return CancelRequested; }
    // The dialog was closed by the user (its button, Esc, Enter, the close box): the run is
    // asked to stop. The window calls this from its close handler.
    void NoteClosed() { CancelRequested = true; }
    // Hides the dialog at the end of a run.
    void Hide() { View.Hide(); }

private:
    IProgressView& View;
    IClock& Clock;
    IMessagePump& Pump;
    bool CancelRequested = false;
    uint32_t StartTime = 0;
    int32_t LastStep = 0;      // the bar's maximum
    int32_t FollowedSteps = 0; // the position that Follow has shown

    void ShowWhenDue();
};

} // namespace morilo

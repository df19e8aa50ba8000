/*
 * Drives a progress view that stays hidden until a run has lasted longer than ShowDelayMs; Start
 * resets it, then Step or Follow advances it and pumps pending messages.
 */
#include "RunProgress.h"

namespace morilo {

void TRunProgress::Start(int32_t stepCount) {
    View.Hide();
    // The bar's maximum is the last step's index, not the step count.
    View.SetRange(0, stepCount > 0 ? stepCount - 1 : 0);
    View.SetStep(1);
    View.SetPosition(0);
    CancelRequested = false;
    StartTime = Clock.Milliseconds();
    FollowedSteps = 0;
}

void TRunProgress::ShowWhenDue() {
    if (!View.IsVisible() &&
        static_cast<uint32_t>(Clock.Milliseconds() - StartTime) > ShowDelayMs) {
        View.ShowNow();
    }
}

void TRunProgress::Step() {
    ShowWhenDue();
    View.StepIt();
    Pump.ProcessPendingMessages();
}

void TRunProgress::Follow(int32_t doneSteps) {
    ShowWhenDue();
    // Catches up to an absolute count: after Follow(3), Follow(5) steps twice, and a lower count
    // steps not at all.
    for (; FollowedSteps < doneSteps; ++FollowedSteps)
        View.StepIt();
    Pump.ProcessPendingMessages();
}

} // namespace morilo

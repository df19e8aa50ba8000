#include "run/RunProgress.h"

#include <algorithm>

namespace morilo {

void TRunProgress::Start(int32_t stepCount) {
    View.Hide();
    // The bar's maximum is the last step's index, not the step count.
    LastStep = stepCount > 0 ? stepCount - 1 : 0;
    View.SetRange(0, LastStep);
    View.SetStep(1);
    View.SetPosition(0);
    CancelRequested = false;
    StartTime = Clock.Milliseconds();
    FollowedSteps = 0;
}

void TRunProgress::ShowWhenDue() {
    // A dialog that the user closed stays closed while the search it stopped winds down.
    if (!CancelRequested && !View.IsVisible() &&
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
    // One move however many variants finished since the last look: a run of many small
    // variants must not cost the window a bar update for each.
    const int32_t position = std::min(doneSteps, LastStep);
    if (position != FollowedSteps) {
        View.SetPosition(position);
        FollowedSteps = position;
    }
    Pump.ProcessPendingMessages();
}

} // namespace morilo

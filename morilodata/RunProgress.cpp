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
}

void TRunProgress::Step() {
    if (!View.IsVisible() &&
        static_cast<uint32_t>(Clock.Milliseconds() - StartTime) > ShowDelayMs) {
        View.ShowNow();
    }
    View.StepIt();
    Pump.ProcessPendingMessages();
}

} // namespace morilo

#pragma once
// What a calculation run needs of a window, for callers that have none (the command-line
// tool, the fuzz targets): a progress dialog that never shows, no message queue, a main
// window that has nothing to enable and a limit field with a fixed text.

#include "run/CalculationRun.h"
#include "run/RunProgress.h"

#include <cstdint>
#include <string>
#include <utility>

namespace morilo {

// Never visible, so no run waits for anyone to cancel it.
class THiddenProgressView final : public IProgressView {
public:
    void ShowNow() override {}
    void Hide() override {}
    bool IsVisible() const override { return false; }
    void SetRange(int32_t, int32_t) override {}
    void SetStep(int32_t) override {}
    void SetPosition(int32_t) override {}
    void StepIt() override {}
};

class TNoMessagePump final : public IMessagePump {
public:
    void ProcessPendingMessages() override {}
};

class TNoWindow final : public IWindowEnabling {
public:
    void SetWindowEnabled(bool) override {}
};

class TFixedLimitText final : public ILimitField {
public:
    explicit TFixedLimitText(std::string text) : Text(std::move(text)) {}
    std::string LimitText() const override { return Text; }

private:
    std::string Text;
};

} // namespace morilo

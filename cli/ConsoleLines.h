#pragma once
// Lines written to a standard stream in the chosen encoding, each ending with LF.

#include "CalculationRun.h"
#include "Logger.h"

#include <ostream>
#include <string>

namespace morilo::cli {

// Writes Shift-JIS lines unchanged, or converted to UTF-8.
class TConsoleLines : public IResultView {
public:
    TConsoleLines(std::ostream& stream, bool shiftJis) : Stream(stream), ShiftJis(shiftJis) {}

    void AddLine(const std::string& text) override;
    // A console has nothing to clear or repaint: the run starts on an empty output.
    void Clear() override {}
    void RepaintNow() override {}

    // Writes a text whose lines are separated by CR LF, one output line each.
    void AddText(const std::string& text);

private:
    std::ostream& Stream;
    bool ShiftJis;
};

} // namespace morilo::cli

#pragma once
// Lines written to a standard stream in the chosen encoding, each ending with LF.

#include "run/CalculationRun.h"
#include "text/Logger.h"

#include <ostream>
#include <string>
#include <string_view>

namespace morilo::cli {

// The text as a terminal may show it: catalogue text is data, never terminal control, so each
// C0 control byte but TAB (and but CR and LF when keepLineEnds is set), and DEL, becomes '?'.
// Neither Shift-JIS nor UTF-8 has such a byte inside a character, so the text stays whole.
std::string TerminalSafe(std::string_view text, bool keepLineEnds);

// Writes Shift-JIS lines unchanged, or converted to UTF-8; to a terminal through TerminalSafe.
class TConsoleLines : public IResultView {
public:
    TConsoleLines(std::ostream& stream, bool shiftJis, bool terminal = false)
        : Stream(stream), ShiftJis(shiftJis), Terminal(terminal) {}

    void AddLine(const std::string& text) override;
    // A console has nothing to clear or repaint: the run starts on an empty output.
    void Clear() override {}
    void RepaintNow() override {}

    // Writes a text whose lines are separated by CR LF, one output line each.
    void AddText(const std::string& text);

private:
    std::ostream& Stream;
    bool ShiftJis;
    bool Terminal;
};

} // namespace morilo::cli

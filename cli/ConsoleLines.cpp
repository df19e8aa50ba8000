/*
 * Turns Shift-JIS text into output lines: AddText splits it at CR LF and passes each piece to
 * AddLine, which converts it if needed and cleans it for a terminal.
 */
#include "ConsoleLines.h"

#include "text/Cp932.h"

namespace morilo::cli {

std::string TerminalSafe(std::string_view text, bool keepLineEnds) {
    std::string safe(text);
    for (char& c : safe) {
        // Unsigned, since where char is signed the bytes from 0x80 up would be negative and count
        // as below 0x20.
        const auto byte = static_cast<unsigned char>(c);
        const bool lineEnd = keepLineEnds && (byte == '\r' || byte == '\n');
        if ((byte < 0x20 && byte != '\t' && !lineEnd) || byte == 0x7F) {
            c = '?';
        }
    }
    return safe;
}

void TConsoleLines::AddLine(const std::string& text) {
    // No copy of a line that is written as it is: a catalogue line may be very long.
    const std::string converted = ShiftJis ? std::string() : Cp932ToUtf8(text);
    const std::string& shown = ShiftJis ? text : converted;
    if (Terminal) {
        Stream << TerminalSafe(shown, false);
    } else {
        Stream << shown;
    }
    Stream << '\n';
}

void TConsoleLines::AddText(const std::string& text) {
    size_t start = 0;
    for (;;) {
        const size_t lineBreak = text.find("\r\n", start);
        if (lineBreak == std::string::npos) {
            // The rest is a line even when empty: "a\r\n" gives "a" and an empty line.
            AddLine(text.substr(start));
            return;
        }
        AddLine(text.substr(start, lineBreak - start));
        start = lineBreak + 2;
    }
}

} // namespace morilo::cli

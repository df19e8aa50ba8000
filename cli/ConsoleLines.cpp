#include "ConsoleLines.h"

#include "Cp932.h"

namespace morilo::cli {

void TConsoleLines::AddLine(const std::string& text) {
    if (ShiftJis) {
        Stream << text;
    } else {
        Stream << Cp932ToUtf8(text);
    }
    Stream << '\n';
}

void TConsoleLines::AddText(const std::string& text) {
    size_t start = 0;
    for (;;) {
        const size_t lineBreak = text.find("\r\n", start);
        if (lineBreak == std::string::npos) {
            AddLine(text.substr(start));
            return;
        }
        AddLine(text.substr(start, lineBreak - start));
        start = lineBreak + 2;
    }
}

} // namespace morilo::cli

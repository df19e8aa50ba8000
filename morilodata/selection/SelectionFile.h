#pragma once
// The selection file "sel.txt": one wanted channel's catalogue number per line, CR LF after
// every line. Reading it derives the allowed services from the channels it names.

#include "text/NamedPath.h"

#include <string>
#include <string_view>
#include <vector>

namespace morilo {

class TMoriloCalc;
class TRequest;

// The whole content of the file; empty when there is no such file. Raises EFOpenError when
// the file exists but cannot be read.
std::string LoadSelectionText(const TNamedPath& file);

// The lines of a selection text: the text ends at a NUL byte; lines end at CR, LF or CR LF.
std::vector<std::string> SplitSelectionLines(std::string_view text);

// Makes every channel that a number names wanted and its service allowed, in order. Each
// text is converted by the integer rules: one that does not convert raises EConvertError
// whose Line() is its position from 1, the earlier ones staying applied. Numbers that name
// no channel are skipped (their positions from 0 are added to unmatched when it is given).
// Answers whether any channel was found. Neither clears the selection before nor allows all
// services after.
bool ApplyWantedNumbers(const TMoriloCalc& calc, TRequest& request,
                        const std::vector<std::string>& numbers,
                        std::vector<size_t>* unmatched = nullptr);

// ApplyWantedNumbers over the lines of a selection text.
bool ApplySelectionText(const TMoriloCalc& calc, TRequest& request, std::string_view text);

// The file content for the current selection: every wanted channel (also of a disallowed
// service), services in catalogue order, channels in catalogue order, each line followed by
// CR LF.
std::string BuildSelectionText(const TMoriloCalc& calc, const TRequest& request);

} // namespace morilo

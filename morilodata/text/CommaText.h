#pragma once
// Splitting one catalogue line into fields: double-quoted fields with doubled quotes, blanks
// and control characters (codes 1 to 32) end unquoted fields, Shift-JIS double-byte
// characters are stepped over whole.

#include <string>
#include <string_view>
#include <vector>

namespace morilo {

std::vector<std::string> SplitCommaText(std::string_view line);

} // namespace morilo

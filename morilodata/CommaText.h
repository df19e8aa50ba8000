#pragma once
// Splitting one catalogue line into fields: double-quoted fields with doubled quotes, blanks
// and control characters (codes 1 to 32) end unquoted fields, Shift-JIS double-byte
// characters are stepped over whole.

#include <string>
#include <string_view>
#include <vector>

namespace morilo {

std::vector<std::string> SplitCommaText(std::string_view line);

// True for a Shift-JIS lead byte (0x81-0x9F, 0xE0-0xFC).
constexpr bool IsSjisLeadByte(unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

} // namespace morilo

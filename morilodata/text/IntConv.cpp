/*
 * Converts between catalogue text and integers. TryStrToInt does all the parsing, in the order
 * blanks, sign, base prefix, digits; StrToInt and StrToIntDef differ only in what they do when it
 * fails, raising an error or returning the fallback.
 */
#include "text/IntConv.h"

#include "text/Errors.h"

#include <limits>

namespace morilo {

namespace {

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

bool TryStrToInt(std::string_view text, int32_t& value) {
    size_t pos = 0;
    while (pos < text.size() && text[pos] == ' ')
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    int base = 10;
    // The sign comes before the prefix, so "-$10" gives -16.
    if (pos < text.size() && (text[pos] == '$' || text[pos] == 'x' || text[pos] == 'X')) {
        base = 16;
        ++pos;
    } else if (pos + 1 < text.size() && text[pos] == '0' &&
               (text[pos + 1] == 'x' || text[pos + 1] == 'X')) {
        base = 16;
        pos += 2;
    }
    if (pos == text.size())
        return false; // no digit at all, also after a prefix

    // The magnitude may reach 2^31 for a negative value; anything above fails at once, so the
    // accumulator never overflows.
    const uint64_t maxMagnitude = negative ? uint64_t{1} << 31 : (uint64_t{1} << 31) - 1;
    uint64_t magnitude = 0;
    for (; pos < text.size(); ++pos) {
        const int digit = base == 16
                              ? HexDigitValue(text[pos])
                              : (text[pos] >= '0' && text[pos] <= '9' ? text[pos] - '0' : -1);
        if (digit < 0)
            return false;
        // Before this step magnitude is at most 2^31, so times 16 plus 15 it stays far inside 64
        // bits. "$FFFFFFFF" is refused once it passes the limit; it does not wrap to -1.
        magnitude = magnitude * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
        if (magnitude > maxMagnitude)
            return false;
    }
    // The negation is done in 64 bits because the magnitude of "-2147483648" does not fit a
    // positive int32_t.
    value = negative ? static_cast<int32_t>(-static_cast<int64_t>(magnitude))
                     : static_cast<int32_t>(magnitude);
    return true;
}

int32_t StrToInt(std::string_view text) {
    int32_t value = 0;
    if (!TryStrToInt(text, value))
        throw EConvertError(std::string(text));
    return value;
}

int32_t StrToIntDef(std::string_view text, int32_t fallback) {
    int32_t value = fallback;
    // The result can be ignored: a failed conversion leaves value at the fallback.
    TryStrToInt(text, value);
    return value;
}

std::string IntToStr(int64_t value) {
    return std::to_string(value);
}

} // namespace morilo

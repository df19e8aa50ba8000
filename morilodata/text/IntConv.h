#pragma once
// Text to integer conversion with the catalogue's rules: leading spaces (0x20 only), an
// optional sign, decimal digits or hexadecimal digits after "$", "x", "X", "0x" or "0X";
// nothing may follow and the value must fit a signed 32-bit integer.

#include <cstdint>
#include <string>
#include <string_view>

namespace morilo {

// False when the text does not convert; value is then left unchanged.
bool TryStrToInt(std::string_view text, int32_t& value);

// Raises EConvertError with the text when it does not convert.
int32_t StrToInt(std::string_view text);

// The value of the text, or fallback when it does not convert.
int32_t StrToIntDef(std::string_view text, int32_t fallback);

// Plain signed decimal, no leading zeros, blanks or grouping.
std::string IntToStr(int64_t value);

} // namespace morilo

#pragma once
// Conversion between Shift-JIS bytes (Windows code page 932, with the NEC and IBM extensions)
// and UTF-8.

#include <cstddef>
#include <string>
#include <string_view>

namespace morilo {

// True for a Shift-JIS lead byte (0x81-0x9F, 0xE0-0xFC): the first byte of a double-byte
// character.
constexpr bool IsSjisLeadByte(unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// Shift-JIS to UTF-8, for display. The byte 0x5C becomes the yen sign U+00A5, as a Japanese
// reader sees it; bytes that do not decode become U+FFFD, so no text is dropped.
//
// Bytes without a character (0x80, 0xA0, 0xFD-0xFF) become U+FFFD. A lead byte whose next byte
// cannot trail (outside 0x40-0x7E and 0x80-0xFC, or the end of the text) becomes U+FFFD and the
// next byte is read as a new character; a lead and trail pair that maps to nothing becomes one
// U+FFFD. The user-defined area (lead bytes 0xF0-0xF9) maps to the private-use code points
// U+E000-U+E757, as Windows does.
std::string Cp932ToUtf8(std::string_view sjis);

// UTF-8 to Shift-JIS, for texts from outside (file paths, the system's error texts) that are
// joined into the core's Shift-JIS messages. The yen sign U+00A5 becomes the byte 0x5C, like
// the backslash. A character that the code page has twice gets the bytes that Windows writes
// for it (the NEC-selected IBM extensions, lead bytes 0xED and 0xEE, are never written). A
// character that the code page cannot encode, and each maximal ill-formed part of the UTF-8
// (a stray byte, a cut sequence, an overlong form, a surrogate), becomes one '?'.
std::string Utf8ToCp932(std::string_view utf8);

// 1 when the text ends with a lead byte that wants a trail byte still to come, else 0; the
// text must start at a character.
std::size_t CutCp932Tail(std::string_view sjis);

} // namespace morilo

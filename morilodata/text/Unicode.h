#pragma once
// UTF-8 decoding and UTF-16: the forms in which texts cross the edge to the operating
// system (Windows takes file names, arguments and console text as UTF-16).

#include <cstddef>
#include <string>
#include <string_view>

namespace morilo {

// One step of UTF-8 decoding at a byte of a text.
struct TUtf8Char {
    char32_t Code;      // the code point; U+FFFD when the sequence is ill-formed
    std::size_t Length; // bytes taken, at least 1
    bool Valid;         // false: a maximal ill-formed part (a stray byte, a cut sequence,
                        // an overlong form, a surrogate, a code point above U+10FFFF)
};

// The character that starts at text[at] (at < text.size()). An ill-formed sequence ends at
// the first byte that cannot continue it; that byte starts the next step, so an ASCII byte
// after a cut sequence is never lost.
TUtf8Char NextUtf8Char(std::string_view text, std::size_t at);

// The number of bytes at the end of text that start a well-formed sequence which the text
// cuts short (0 to 3): the part a writer keeps back until the rest arrives.
std::size_t CutUtf8Tail(std::string_view text);

void AppendUtf8(std::string& out, char32_t code);

// UTF-8 to UTF-16; each ill-formed part becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view utf8);
// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view utf16);

} // namespace morilo

/*
 * Converts text between UTF-8 and UTF-16 one code point at a time, and puts U+FFFD where the input
 * is ill-formed instead of failing. Utf8Lead classifies a first byte and Continues checks the
 * bytes after it; NextUtf8Char and CutUtf8Tail both rest on this pair, so they agree on what is
 * well-formed. Each converter walks its input and hands every code point to the append function of
 * the other encoding. No state is kept between calls.
 */
#include "text/Unicode.h"

namespace morilo {

namespace {

constexpr char32_t ReplacementChar = 0xFFFD;

// The length of the sequence that a byte starts and the range of the byte after it (which
// excludes overlong forms, surrogates and code points above U+10FFFF); length 0 for a
// byte that starts no sequence.
struct TUtf8Lead {
    std::size_t Length;
    unsigned char SecondMin;
    unsigned char SecondMax;
};

TUtf8Lead Utf8Lead(unsigned char byte) {
    if (byte < 0x80) {
        return {1, 0, 0};
    }
    if (byte >= 0xC2 && byte <= 0xDF) {
        return {2, 0x80, 0xBF};
    }
    if (byte == 0xE0) {
        return {3, 0xA0, 0xBF};
    }
    if (byte == 0xED) {
        return {3, 0x80, 0x9F};
    }
    // E0 and ED must be answered before this range, which includes them: their second bytes are
    // limited further, to keep out overlong forms and surrogates.
    if (byte >= 0xE1 && byte <= 0xEF) {
        return {3, 0x80, 0xBF};
    }
    if (byte == 0xF0) {
        return {4, 0x90, 0xBF};
    }
    if (byte >= 0xF1 && byte <= 0xF3) {
        return {4, 0x80, 0xBF};
    }
    if (byte == 0xF4) {
        return {4, 0x80, 0x8F};
    }
    // Left over are the continuation bytes 80 to BF, C0 and C1 (overlong forms only), and F5 to
    // FF.
    return {0, 0, 0};
}

// The lead byte is position 0. Only position 1 has a narrowed range: after ED, A0 is refused there
// because its maximum is 9F.
bool Continues(const TUtf8Lead& lead, std::size_t position, unsigned char byte) {
    const unsigned char min = position == 1 ? lead.SecondMin : 0x80;
    const unsigned char max = position == 1 ? lead.SecondMax : 0xBF;
    return byte >= min && byte <= max;
}

void AppendUtf16(std::u16string& out, char32_t code) {
    if (code < 0x10000) {
        out += static_cast<char16_t>(code);
    } else {
        // U+1F600 leaves F600: the upper ten bits, 3D, give D83D and the lower ten, 200, give
        // DE00.
        code -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (code >> 10));
        out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
    }
}

} // namespace

TUtf8Char NextUtf8Char(std::string_view text, std::size_t at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    const TUtf8Lead lead = Utf8Lead(byte);
    if (lead.Length == 1) {
        return {byte, 1, true};
    }
    if (lead.Length == 0) {
        return {ReplacementChar, 1, false};
    }
    // Keeps the payload bits of the lead byte: five for length 2, four for length 3, three for
    // length 4.
    char32_t code = byte & (0x7F >> lead.Length);
    std::size_t taken = 1;
    while (taken < lead.Length && at + taken < text.size()) {
        const auto next = static_cast<unsigned char>(text[at + taken]);
        if (!Continues(lead, taken, next)) {
            break;
        }
        code = code << 6 | (next & 0x3Fu);
        ++taken;
    }
    // Reached by the end of the text and by a refused byte alike. E3 81 41 stops with taken at 2,
    // so 41 is decoded by the next call.
    if (taken < lead.Length) {
        return {ReplacementChar, taken, false};
    }
    return {code, taken, true};
}

std::size_t CutUtf8Tail(std::string_view text) {
    // A sequence is at most 4 bytes, so a cut one starts within the last 3.
    const std::size_t first = text.size() > 3 ? text.size() - 3 : 0;
    // The comparison comes before the decrement, so the body sees the last byte first and an empty
    // text skips the loop.
    for (std::size_t start = text.size(); start-- > first;) {
        const TUtf8Lead lead = Utf8Lead(static_cast<unsigned char>(text[start]));
        if (lead.Length == 0) {
            continue; // a continuation byte (or a stray one): look further back
        }
        const std::size_t present = text.size() - start;
        if (lead.Length <= present) {
            return 0;
        }
        for (std::size_t k = 1; k < present; ++k) {
            if (!Continues(lead, k, static_cast<unsigned char>(text[start + k]))) {
                // The sequence is already broken, so no later bytes could complete it and nothing
                // is worth keeping back.
                return 0;
            }
        }
        return present;
    }
    return 0;
}

// The code is not checked: a caller must replace surrogates first, as Utf16ToUtf8 does. U+3042
// takes the three-byte branch and becomes E3 81 82.
void AppendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    // Enough for any input: no step yields more units than it takes bytes (four bytes give two
    // units).
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const TUtf8Char c = NextUtf8Char(utf8, i);
        AppendUtf16(out, c.Code);
        i += c.Length;
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
    std::string out;
    // Only a lower bound, since one unit can need three bytes; the string grows when necessary.
    out.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        const char16_t unit = utf16[i];
        char32_t code = unit;
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
            code = 0x10000 + ((unit - 0xD800u) << 10) + (utf16[i + 1] - 0xDC00u);
            // Skips the low surrogate; the loop's own increment passes the high one.
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            code = ReplacementChar;
        }
        AppendUtf8(out, code);
    }
    return out;
}

} // namespace morilo

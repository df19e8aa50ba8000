#include "Cp932.h"

#include <cstddef>
#include <cstdint>

namespace morilo {
namespace {

#include "Cp932Table.inc"

constexpr char32_t ReplacementChar = 0xFFFD;
constexpr char32_t YenSign = 0x00A5;
constexpr std::size_t TrailCount = 188;

bool IsLeadByte(unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// Position of a lead byte among the 60 lead bytes.
std::size_t LeadIndex(unsigned char lead) {
    return lead <= 0x9F ? lead - 0x81u : lead - 0xE0u + 31u;
}

// Position of a trail byte among the 188 trail bytes, or -1 for a byte that cannot trail.
int TrailIndex(unsigned char trail) {
    if (trail >= 0x40 && trail <= 0x7E) {
        return trail - 0x40;
    }
    if (trail >= 0x80 && trail <= 0xFC) {
        return trail - 0x80 + 63;
    }
    return -1;
}

// The character of a byte that stands alone. 0x80, 0xA0 and 0xFD-0xFF have no character in
// the code page's published table (Windows' decoder gives them C1 or private-use code points
// that display as nothing), so they show as the replacement character.
char32_t SingleByteChar(unsigned char byte) {
    if (byte == 0x5C) {
        return YenSign;
    }
    if (byte < 0x80) {
        return byte;
    }
    if (byte >= 0xA1 && byte <= 0xDF) {
        return 0xFF61 + (byte - 0xA1u); // half-width katakana
    }
    return ReplacementChar;
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

} // namespace

// A lead byte whose next byte cannot be a trail byte (or that ends the text) becomes U+FFFD
// and the next byte is read afresh, so an ASCII byte after it is never lost. A lead byte and
// a trail byte that form no character become one U+FFFD together.
std::string Cp932ToUtf8(std::string_view sjis) {
    std::string out;
    out.reserve(sjis.size() + sjis.size() / 2);
    std::size_t i = 0;
    while (i < sjis.size()) {
        const auto byte = static_cast<unsigned char>(sjis[i]);
        if (!IsLeadByte(byte)) {
            AppendUtf8(out, SingleByteChar(byte));
            ++i;
            continue;
        }
        const int trail =
            i + 1 < sjis.size() ? TrailIndex(static_cast<unsigned char>(sjis[i + 1])) : -1;
        if (trail < 0) {
            AppendUtf8(out, ReplacementChar);
            ++i;
            continue;
        }
        const char32_t cp =
            Cp932DoubleByteTable[LeadIndex(byte) * TrailCount + static_cast<std::size_t>(trail)];
        AppendUtf8(out, cp != 0 ? cp : ReplacementChar);
        i += 2;
    }
    return out;
}

} // namespace morilo

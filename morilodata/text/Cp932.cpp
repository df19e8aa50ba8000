#include "text/Cp932.h"

#include "text/Unicode.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace morilo {
namespace {

#include "text/Cp932Table.inc"

constexpr char32_t ReplacementChar = 0xFFFD;
constexpr char32_t YenSign = 0x00A5;
constexpr std::size_t LeadCount = 60;
constexpr std::size_t TrailCount = 188;

// Position of a lead byte among the 60 lead bytes.
std::size_t LeadIndex(unsigned char lead) {
    return lead <= 0x9F ? lead - 0x81u : lead - 0xE0u + 31u;
}

std::uint16_t LeadByte(std::size_t index) {
    return static_cast<std::uint16_t>(index < 31 ? 0x81 + index : 0xE0 + (index - 31));
}

std::uint16_t TrailByte(std::size_t index) {
    return static_cast<std::uint16_t>(index < 63 ? 0x40 + index : 0x80 + (index - 63));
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

// The code page's bytes for each code point of the Basic Multilingual Plane: 0 for none, the
// byte itself below 0x100, lead << 8 | trail for a pair. ASCII is not held here.
const std::vector<std::uint16_t>& EncodeTable() {
    static const std::vector<std::uint16_t> table = [] {
        std::vector<std::uint16_t> codes(0x10000, 0);
        for (unsigned byte = 0xA1; byte <= 0xDF; ++byte) {
            codes[0xFF61 + (byte - 0xA1)] = static_cast<std::uint16_t>(byte);
        }
        // A character found twice takes its first pair in table order, except that the
        // NEC-selected IBM extensions (0xED, 0xEE) give way to the IBM extensions, as Windows
        // encodes: the second pass fills only what the first left empty (nothing, today).
        for (const bool necSelected : {false, true}) {
            for (std::size_t lead = 0; lead < LeadCount; ++lead) {
                const std::uint16_t leadByte = LeadByte(lead);
                if ((leadByte == 0xED || leadByte == 0xEE) != necSelected) {
                    continue;
                }
                for (std::size_t trail = 0; trail < TrailCount; ++trail) {
                    const char32_t cp = Cp932DoubleByteTable[lead * TrailCount + trail];
                    if (cp != 0 && codes[cp] == 0) {
                        codes[cp] = static_cast<std::uint16_t>(leadByte << 8 | TrailByte(trail));
                    }
                }
            }
        }
        return codes;
    }();
    return table;
}

void AppendCp932(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
        return;
    }
    if (cp == YenSign) {
        out += '\\';
        return;
    }
    const std::uint16_t code = cp <= 0xFFFF ? EncodeTable()[cp] : 0;
    if (code == 0) {
        out += '?';
    } else if (code < 0x100) {
        out += static_cast<char>(code);
    } else {
        out += static_cast<char>(code >> 8);
        out += static_cast<char>(code & 0xFF);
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
        if (byte < 0x80 && byte != 0x5C) {
            // A run of ASCII is the same in UTF-8, and is copied whole: a name may be long.
            std::size_t end = i + 1;
            while (end < sjis.size() && static_cast<unsigned char>(sjis[end]) < 0x80 &&
                   sjis[end] != 0x5C) {
                ++end;
            }
            out.append(sjis.substr(i, end - i));
            i = end;
            continue;
        }
        if (!IsSjisLeadByte(byte)) {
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

std::string Utf8ToCp932(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const TUtf8Char c = NextUtf8Char(utf8, i);
        if (c.Valid) {
            AppendCp932(out, c.Code);
        } else {
            out += '?';
        }
        i += c.Length;
    }
    return out;
}

std::size_t CutCp932Tail(std::string_view sjis) {
    std::size_t i = 0;
    while (i < sjis.size()) {
        if (!IsSjisLeadByte(static_cast<unsigned char>(sjis[i]))) {
            ++i;
        } else if (i + 1 == sjis.size()) {
            return 1;
        } else {
            i += 2;
        }
    }
    return 0;
}

} // namespace morilo

#include "Cp932.h"

#include <gtest/gtest.h>
#include <string>
#include <string_view>

namespace morilo {
namespace {

struct TCase {
    const char* What;
    std::string Sjis;
    std::string Utf8;
};

class Cp932Conversion : public ::testing::TestWithParam<TCase> {};

TEST_P(Cp932Conversion, ConvertsToUtf8) {
    const TCase& c = GetParam();
    EXPECT_EQ(Cp932ToUtf8(c.Sjis), c.Utf8) << c.What;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Cp932Conversion,
    ::testing::Values(
        TCase{"empty", "", ""},
        TCase{"ASCII passes through", "Ch101 \"A,b\" ~{}", "Ch101 \"A,b\" ~{}"},
        TCase{"NUL and control bytes are kept", std::string("A\0\t\r\nB", 6),
              std::string("A\0\t\r\nB", 6)},
        TCase{"0x5C is the yen sign", "1,000\\", "1,000¥"},
        TCase{"half-width katakana, first and last", "\241\261\262\337", "｡ｱｲﾟ"},
        TCase{"kanji", "\212\277\216\232", "漢字"}, // 漢字
        TCase{"full-width blank", "\226\274\211\346\201@\203C\203\213\203J",
              "名画　イルカ"}, // 名画　イルカ
        TCase{"second byte 0x5C is no yen sign", "\203\\\225\\\217\\", "ソ表十"}, // ソ表十
        TCase{"ソ then a real 0x5C", "\203\\\\", "ソ¥"},
        TCase{"NEC row 13", "\207@\207T\207\220", "①Ⅰ≒"},
        TCase{"NEC-selected IBM extension", "\355@", "纊"},
        TCase{"IBM extension, first and last", "\372@\374K", "ⅰ黑"},
        TCase{"user-defined area maps to private use", "\360@", "\uE000"},
        TCase{"0xA0 and 0xFD-0xFF do not decode", "\240a\375\376\377", "\uFFFDa\uFFFD\uFFFD\uFFFD"},
        TCase{"0x80 does not decode", "\200", "\uFFFD"},
        TCase{"lone lead byte at the end", "AB\203", "AB\uFFFD"},
        TCase{"lead byte then a comma", "\203,x", "\uFFFD,x"},
        TCase{"lead byte then a blank", "\212 \216\232", "\uFFFD 字"},
        TCase{"lead byte then DEL", "\201\177", "\uFFFD\177"},
        TCase{"lead byte then a byte below 0x40", "\2010", "\uFFFD0"},
        TCase{"lead byte takes a following lead byte as trail", "\203\203\\", "ャ¥"},
        TCase{"unmapped pair is one replacement", "\205@A", "\uFFFDA"},
        TCase{"unmapped pair after the IBM extension", "\374L\374\374", "\uFFFD\uFFFD"}),
    [](const ::testing::TestParamInfo<TCase>& info) {
        return "Case" + std::to_string(info.index);
    });

// Code points of a UTF-8 text, or -1 when it is not well-formed UTF-8 of BMP characters.
int CountUtf8CodePoints(std::string_view text) {
    int count = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const std::size_t length = byte < 0x80             ? 1
                                   : (byte & 0xE0) == 0xC0 ? 2
                                   : (byte & 0xF0) == 0xE0 ? 3
                                                           : 0;
        if (length == 0 || i + length > text.size()) {
            return -1;
        }
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                return -1;
            }
        }
        i += length;
        ++count;
    }
    return count;
}

// Every pair of bytes yields well-formed UTF-8 with one character per pair or per byte:
// nothing is dropped, and no byte ever reads outside the table.
TEST(Cp932, EveryTwoByteInputGivesOneOrTwoCharacters) {
    std::string pair(2, '\0');
    for (int first = 0; first < 256; ++first) {
        for (int second = 0; second < 256; ++second) {
            pair[0] = static_cast<char>(first);
            pair[1] = static_cast<char>(second);
            const int count = CountUtf8CodePoints(Cp932ToUtf8(pair));
            ASSERT_TRUE(count == 1 || count == 2) << std::hex << first << ' ' << second;
        }
    }
}

} // namespace
} // namespace morilo

/*
 * Shift-JIS to UTF-8 and back, checked in both directions. Tables of short texts pin the exact
 * output of each converter, then loops run through byte pairs and the characters of the Basic
 * Multilingual Plane to hold the two converters against each other. Input that cannot be converted
 * shows as U+FFFD in UTF-8 and as '?' in Shift-JIS, and the loops use these marks to tell a failed
 * conversion from a real one. Two small helpers count and build UTF-8 without calling the
 * converters, so a mistake in those cannot hide itself.
 */
#include "CaseName.h"
#include "text/Cp932.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <string_view>

namespace morilo {
namespace {

// The texts are std::string, not const char*, because one case holds a NUL in the middle and would
// be cut there.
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

// An octal escape ends after three digits, so "\2010" is 0x81 followed by the character '0'; a hex
// escape would swallow a following digit or letter such as the C in "\203C". The failing cases
// show how much input one U+FFFD stands for: 0x83 before a comma gives U+FFFD and the comma is
// read again as itself, while the unmapped pair 0x85 0x40 is used up whole.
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
        TCase{"ソ (0x83 0x5C) then a real 0x5C", "\203\\\\", "ソ¥"},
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
    test::TNameByWhat());

TEST(Cp932, LeadBytesAreTheDoubleByteRanges) {
    // The counter is an int because an unsigned char would wrap from 255 to 0 and never end the
    // loop.
    for (int byte = 0; byte < 256; ++byte) {
        // The gap from 0xA0 to 0xDF matters: the half-width katakana there are single bytes and
        // must not take the next byte with them.
        const bool lead = (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
        EXPECT_EQ(IsSjisLeadByte(static_cast<unsigned char>(byte)), lead) << byte;
    }
}

// Code points of a UTF-8 text, or -1 when it is not well-formed UTF-8 of BMP characters.
int CountUtf8CodePoints(std::string_view text) {
    int count = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // The first byte gives the length. Continuation bytes and the lead bytes of four-byte
        // forms fall through to 0, which the next check turns into -1.
        const std::size_t length = byte < 0x80             ? 1
                                   : (byte & 0xE0) == 0xC0 ? 2
                                   : (byte & 0xF0) == 0xE0 ? 3
                                                           : 0;
        // Checking the end first keeps the loop below from reading past a sequence that is cut
        // short.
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
            // 0x83 0x5C gives one character, 0x41 0x42 gives two, and 0x83 0x2C also gives two:
            // the replacement and the comma.
            const int count = CountUtf8CodePoints(Cp932ToUtf8(pair));
            ASSERT_TRUE(count == 1 || count == 2) << std::hex << first << ' ' << second;
        }
    }
}

struct TEncodeCase {
    const char* What;
    std::string Utf8;
    std::string Sjis;
};

class Utf8ToCp932Conversion : public ::testing::TestWithParam<TEncodeCase> {};

TEST_P(Utf8ToCp932Conversion, ConvertsToShiftJis) {
    const TEncodeCase& c = GetParam();
    EXPECT_EQ(Utf8ToCp932(c.Utf8), c.Sjis) << c.What;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8ToCp932Conversion,
    ::testing::Values(
        TEncodeCase{"empty", "", ""},
        TEncodeCase{"ASCII passes through, backslash and NUL too",
                    std::string("/tmp/a b\\~\0x", 12), std::string("/tmp/a b\\~\0x", 12)},
        TEncodeCase{"katakana and kanji", "/home/u/モリロ試験/morilo.txt",
                    "/home/u/\203\202\203\212\203\215\216\216\214\261/morilo.txt"},
        TEncodeCase{"hiragana", "ひらがな", "\202\320\202\347\202\252\202\310"},
        TEncodeCase{"half-width katakana", "ｱﾟ", "\261\337"},
        TEncodeCase{"yen sign is the byte 0x5C", "¥100", "\\100"},
        TEncodeCase{"full-width yen sign", "￥", "\201\217"},
        TEncodeCase{"NEC row 13", "①", "\207@"},
        // Characters that the code page holds twice or three times: the bytes Windows writes.
        TEncodeCase{"JIS row before its NEC and IBM twins", "￢∵", "\201\312\201\346"},
        TEncodeCase{"IBM extension before the NEC-selected twin", "纊ⅰ", "\372\\\372@"},
        TEncodeCase{"private use is the user-defined area", "\uE000\uE757", "\360@\371\374"},
        TEncodeCase{"emoji outside the code page", "a\U0001F600b", "a?b"},
        TEncodeCase{"Latin letter outside the code page", "Müller", "M?ller"},
        TEncodeCase{"replacement character", "\uFFFD", "?"},
        TEncodeCase{"lone continuation byte", "a\200b", "a?b"},
        TEncodeCase{"cut sequence then ASCII", "\343\203A", "?A"},
        TEncodeCase{"cut sequence at the end", "x\343\203", "x?"},
        TEncodeCase{"overlong slash", "\300\257", "??"},
        TEncodeCase{"overlong three-byte form", "\340\200\257", "???"},
        TEncodeCase{"surrogate", "\355\240\200", "???"},
        TEncodeCase{"above U+10FFFF", "\364\220\200\200", "????"},
        TEncodeCase{"bytes that start nothing", "\365\377", "??"}),
    test::TNameByWhat());

// The UTF-8 of one BMP character, written here rather than taken from the converter: the
// round trip below holds the converter's own encoder against it.
std::string Utf8Of(char32_t cp) {
    std::string out;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        // For example 表, U+8868, splits into 8, 0x21 and 0x28 and becomes E8 A1 A8. The caller
        // stops at U+FFFF, so no four-byte form is needed.
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

// Every character of the Basic Multilingual Plane that converts to Shift-JIS comes back
// unchanged (the backslash comes back as the yen sign that 0x5C shows), and every character
// that the code page's bytes display converts.
TEST(Cp932, RoundTripsEveryRepresentableCharacter) {
    int representable = 0;
    for (char32_t cp = 1; cp <= 0xFFFF; ++cp) {
        // Surrogates are no characters and have no valid UTF-8.
        if (cp >= 0xD800 && cp <= 0xDFFF) {
            continue;
        }
        const std::string utf8 = Utf8Of(cp);
        const std::string sjis = Utf8ToCp932(utf8);
        // A lone '?' means that the code page lacks the character, except for the question mark
        // itself.
        if (sjis == "?" && cp != '?') {
            continue;
        }
        ++representable;
        ASSERT_EQ(Cp932ToUtf8(sjis), cp == '\\' ? "¥" : utf8)
            << std::hex << static_cast<unsigned>(cp);
    }
    // Without this bound a converter that answered '?' to everything would pass, since the loop
    // skips those characters.
    EXPECT_GT(representable, 9000);

    std::string pair(2, '\0');
    for (int first = 0x80; first < 256; ++first) {
        for (int second = 0x40; second < 256; ++second) {
            pair[0] = static_cast<char>(first);
            pair[1] = static_cast<char>(second);
            const std::string shown = Cp932ToUtf8(pair);
            if (shown.find("\uFFFD") == std::string::npos) {
                // The texts are compared, not the bytes, because twins do not keep their bytes:
                // 0xED 0x40 shows 纊, which is written back as 0xFA 0x5C.
                ASSERT_EQ(Cp932ToUtf8(Utf8ToCp932(shown)), shown)
                    << std::hex << first << ' ' << second;
            }
        }
    }
    // One path mixes ASCII, kanji, a NEC row 13 character and half-width katakana. It has no
    // backslash, which would come back as a yen sign.
    const std::string path = "/home/u/ドキュメント/モリロ試験/①番組表 ｶﾀﾛｸﾞ.txt";
    EXPECT_EQ(Cp932ToUtf8(Utf8ToCp932(path)), path);
}

} // namespace
} // namespace morilo

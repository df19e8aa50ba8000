// UTF-8 decoding and UTF-16, the forms of texts at the edge to Windows.

#include "text/Unicode.h"

#include <gtest/gtest.h>

namespace morilo {
namespace {

TEST(Unicode, Utf8ToUtf16ReplacesEachIllFormedPart) {
    const struct {
        std::string Utf8;
        std::u16string Utf16;
    } cases[] = {
        {"", u""},
        {"a/b", u"a/b"},
        {"カタログ¥", u"カタログ¥"},
        {"\xF0\x9F\x93\xBA", u"\U0001F4FA"}, // a surrogate pair
        {"\xE3\x82", u"\uFFFD"},             // cut at the end
        {"\xE3\x82"
         "a",
         u"\uFFFDa"},                                      // cut, and the next byte kept
        {"\xC0\xAF", u"\uFFFD\uFFFD"},                     // overlong
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},           // a surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"}, // above U+10FFFF
        {"\x80x\xFF", u"\uFFFDx\uFFFD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.Utf8));
        EXPECT_EQ(Utf8ToUtf16(c.Utf8), c.Utf16);
    }
}

TEST(Unicode, Utf16ToUtf8RoundTripsAndReplacesUnpairedSurrogates) {
    for (const std::string text : {"", "C:\\モリロ\\morilo.txt", "한글 Ωμ ¥", "\xF0\x9F\x93\xBA"}) {
        EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(text)), text);
    }
    EXPECT_EQ(Utf16ToUtf8(u"a\xD800"
                          u"b"),
              "a\uFFFD"
              "b");
    EXPECT_EQ(Utf16ToUtf8(u"\xDC00\xD83D"), "\uFFFD\uFFFD");
}

TEST(Unicode, CutUtf8TailIsTheStartOfAnUnfinishedCharacter) {
    const struct {
        std::string Text;
        size_t Cut;
    } cases[] = {
        {"", 0},
        {"abc", 0},
        {"ア", 0},
        {"a\xE3", 1},
        {"a\xE3\x82", 2},
        {"\xF0\x9F\x93", 3},
        // Ill-formed already, so nothing to wait for: a lead byte without its continuation, an
        // overlong start that cannot be finished, a stray continuation byte.
        {"\xE3\x41", 0},
        {"\xE0\x80", 0},
        {"\x82", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CutUtf8Tail(c.Text), c.Cut) << ::testing::PrintToString(c.Text);
    }
}

} // namespace
} // namespace morilo

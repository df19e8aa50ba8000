// The channel list's filter: terms, case and width folding, which texts of a row it looks at.

#include "report/ChannelFilter.h"

#include <gtest/gtest.h>
#include <string>

namespace morilo {
namespace {

TEST(ChannelFilterTest, FoldsFullWidthAsciiAndCaseOnly) {
    EXPECT_EQ(FoldForFilter("ＮＨＫ１０１ｂｓ"), "nhk101bs");
    EXPECT_EQ(FoldForFilter("！～"), "!~"); // the ends of the full-width block
    EXPECT_EQ(FoldForFilter("a\xE3\x80\x80"
                            "b"),
              "a b");
    // Kana, kanji, half-width katakana and the yen sign stay as they are.
    EXPECT_EQ(FoldForFilter("ニュースｶﾅ¥映画"), "ニュースｶﾅ¥映画");
    // A cut sequence at the end is copied, not read past.
    EXPECT_EQ(FoldForFilter("A\xEF\xBC"), "a\xEF\xBC");
}

TEST(ChannelFilterTest, EveryTermMustBeFoundInSomeText) {
    const struct {
        const char* Pattern;
        bool Shown;
    } cases[] = {
        {"", true},
        {"  \xE3\x80\x80 ", true},       // blanks only: no term
        {"10", true},                    // the number's start
        {"01", true},                    // inside the number
        {"１０１", true},                // full-width digits match the number
        {"nana", true},                  // the short name, in any case
        {"ＮＡＮＡ", true},              // full-width capitals
        {"ニュース", true},              // the genre
        {"Ａ局", true},                  // the name
        {"a局", true},                   // the name, typed half-width
        {"nana ニュース", true},         // two terms in two texts
        {"nana\xE3\x80\x80映画", false}, // the second term is nowhere
        {"102", false},
        {"¥500", false}, // the price is not looked at
    };
    const TChannelFilter probe("x");
    EXPECT_FALSE(probe.MatchesEverything());
    for (const auto& filterCase : cases) {
        SCOPED_TRACE(filterCase.Pattern);
        const TChannelFilter filter(filterCase.Pattern);
        EXPECT_EQ(filter.Matches({"101", "Nana", "ニュース", "Ａ局"}), filterCase.Shown);
    }
}

} // namespace
} // namespace morilo

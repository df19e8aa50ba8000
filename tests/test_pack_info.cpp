#include "TestSupport.h"
#include "catalogue/MoriloCalc.h"
#include "report/PackInfo.h"
#include "text/Cp932.h"

#include <gtest/gtest.h>
#include <string>

namespace morilo {
namespace {

class PackInfoTest : public ::testing::Test {
protected:
    void SetUp() override { Calc = test::LoadCatalogue(test::ExampleCatalogueLines(), Logger); }

    std::string Text(int32_t number) {
        const TChannel* channel = Calc->FindChannelByNumber(number);
        EXPECT_NE(channel, nullptr) << number;
        return Cp932ToUtf8(PackInfoText(*Calc, channel));
    }

    test::TRecordingLogger Logger;
    std::unique_ptr<TMoriloCalc> Calc;
};

TEST_F(PackInfoTest, ListsThePricedPacksThatHoldTheChannelInCatalogueOrder) {
    struct TCase {
        int32_t Number;
        const char* Text;
    };
    for (const TCase& c : {
             // News Pack holds 101 only through its nested NewsPack; Basics (price 0) is not
             // listed.
             TCase{101, "NewsOne [Alpha Net]\r\n・収録パック・セット\r\nNewsPack  ¥700\r\n"
                        "News Pack  ¥900\r\nPickThree  ¥2000\r\nBundle  ¥2500"},
             // The pack's own price, never the conditional one (MoviePack: 1500, not 1300).
             TCase{201, "MovieMax [Alpha Net]\r\n・収録パック・セット\r\nMoviePack  ¥1500\r\n"
                        "PickThree  ¥2000\r\nBundle  ¥2500"},
             // Matched by catalogue number: the packs of 101, the same channel in the other
             // service, are not listed.
             TCase{1101, "NewsOne [Beta Cable]\r\n・収録パック・セット\r\nNews Pack  ¥900"},
             TCase{1301, "Cartoons [Beta Cable]\r\n・収録パックなし"},
         }) {
        EXPECT_EQ(Text(c.Number), c.Text) << c.Number;
    }
}

TEST_F(PackInfoTest, PriceMarkIsTheByte0x5C) {
    const std::string text = PackInfoText(*Calc, Calc->FindChannelByNumber(1101));
    EXPECT_TRUE(text.ends_with("\r\nNews Pack  \\900")) << text;
}

TEST_F(PackInfoTest, NoChannelGivesTheEmptyText) {
    EXPECT_EQ(PackInfoText(*Calc, nullptr), "");
}

TEST(PackInfo, PacksPricedZeroOrBelowAreNeverListed) {
    test::TRecordingLogger logger;
    const auto calc = test::LoadCatalogue(
        {"; priced below one", "S,1,99,0,Svc,100,S", "C,5,Five,100", "P,Free,0,5", "P,Minus,-10,5"},
        logger);
    EXPECT_EQ(Cp932ToUtf8(PackInfoText(*calc, calc->FindChannelByNumber(5))),
              "Five [Svc]\r\n・収録パックなし");
}

} // namespace
} // namespace morilo

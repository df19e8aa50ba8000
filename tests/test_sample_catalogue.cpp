// The shipped sample catalogue data/morilo.txt: it must load without a single message and
// hold the offer that the window and the command-line tool demonstrate.
#include "TestSupport.h"
#include "text/TextLines.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace morilo {
namespace {

const std::string BasicSetName = "\203x\201[\203V\203b\203N\203Z\203b\203g"; // ベーシックセット
const std::string ChoicePackName = "\202\346\202\350\202\307\202\3505";      // よりどり5

class SampleCatalogue : public ::testing::Test {
protected:
    void SetUp() override {
        Calc = test::LoadCatalogue(ReadTextFileLines(MORILO_DATA_DIR "/morilo.txt"), Logger);
    }

    TChannel* Channel(int32_t number) const {
        TChannel* channel = Calc->FindChannelByNumber(number);
        EXPECT_NE(channel, nullptr) << number;
        return channel;
    }

    test::TRecordingLogger Logger;
    std::unique_ptr<TMoriloCalc> Calc;
};

TEST_F(SampleCatalogue, LoadsWithoutMessages) {
    EXPECT_TRUE(Logger.Lines.empty()) << Logger.Lines.front();
    // ; モリロ サンプルカタログ 第1版
    EXPECT_EQ(Calc->HeaderLine(), "; \203\202\203\212\203\215 \203T\203\223\203v\203\213\203J\203^"
                                  "\203\215\203O \221\3461\224\305");
}

TEST_F(SampleCatalogue, HoldsThreeServicesWithTheirChannelsAndPacks) {
    ASSERT_EQ(Calc->ServiceCount(), 3);
    EXPECT_EQ(Calc->GetService(0)->ChannelCount(), 45);
    EXPECT_EQ(Calc->GetService(1)->ChannelCount(), 38);
    EXPECT_EQ(Calc->GetService(2)->ChannelCount(), 36);
    EXPECT_EQ(Calc->ChannelNameCount(), 54);
    EXPECT_EQ(Calc->PackCount(), 26);

    const int32_t offsets[] = {0, 1000, 2000};
    for (int32_t s = 0; s < 3; ++s) {
        EXPECT_EQ(Calc->GetService(s)->NumberOffset, offsets[s]);
    }
    // The quoted service name keeps its blank: ツバメ衛星 セカンド
    EXPECT_EQ(Calc->GetService(1)->Name, "\203c\203o\203\201\211q\220\257 \203Z\203J\203\223\203h");
}

TEST_F(SampleCatalogue, LinksOfOffsetServicesAreConfirmed) {
    EXPECT_EQ(Channel(1101)->LinkNumber, 101);  // twin in the base service
    EXPECT_EQ(Channel(2216)->LinkNumber, 1221); // twin only in the second service
    EXPECT_EQ(Channel(2116)->LinkNumber, 0);    // carried by the cable service alone
}

TEST_F(SampleCatalogue, ChooseFivePackIsTheOnlyPartialPack) {
    TPack* choice = Calc->FindPackByName(ChoicePackName);
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(choice->PickCount, 5);
    EXPECT_GT(choice->ChannelCount, 5);
    EXPECT_TRUE(choice->IsPartial());
    EXPECT_EQ(choice->ChoiceCount(), 5);
    EXPECT_EQ(choice->FindChoicePack(), choice);
    for (int32_t number = 0; choice->NextChannel(number);) {
        EXPECT_NE(Channel(number)->Price, 0) << "pool channel " << number << " has no single price";
    }
    for (int32_t i = 0; i < Calc->PackCount(); ++i) {
        TPack* pack = Calc->GetPack(i);
        EXPECT_EQ(pack->IsPartial(), pack == choice) << i;
    }
}

TEST_F(SampleCatalogue, EveryPackOnlyChannelIsSoldInSomePack) {
    for (int32_t s = 0; s < Calc->ServiceCount(); ++s) {
        const TService* service = Calc->GetService(s);
        for (int32_t c = 0; c < service->ChannelCount(); ++c) {
            const TChannel* channel = service->GetChannel(c);
            if (channel->Price != 0) {
                continue;
            }
            bool sold = false;
            for (int32_t p = 0; p < Calc->PackCount() && !sold; ++p) {
                const TPack* pack = Calc->GetPack(p);
                sold = pack->IsSearchCandidate(true) && pack->HasChannel(channel->Number);
            }
            EXPECT_TRUE(sold) << channel->Number;
        }
    }
}

TEST_F(SampleCatalogue, ConditionalPricesAndNestedSetsResolve) {
    // スポーツ・アリーナ: 1650(ベーシックセット/1280)
    const TChannel* arena = Channel(401);
    EXPECT_EQ(arena->Price, 1650);
    EXPECT_EQ(arena->ConditionalPrice, 1280);
    EXPECT_EQ(arena->ConditionPack, Calc->FindPackByName(BasicSetName));
    // ホームドラマ表参道 names ミナト・ベーシックセット, a pack further down the file.
    const TChannel* homeDrama = Channel(2321);
    EXPECT_EQ(homeDrama->ConditionPack,
              Calc->FindPackByName("\203~\203i\203g\201E\203x\201[\203V\203b\203N\203Z\203b\203g"));
    EXPECT_NE(homeDrama->ConditionPack, nullptr);

    // ダブル映画セット nests the movie packs of both satellites, and through 映画パック the
    // light pack that the nesting pass put there.
    const TPack* doubleSet = Calc->FindPackByName("\203_\203u\203\213\211f\211\346\203Z\203b\203g");
    ASSERT_NE(doubleSet, nullptr);
    EXPECT_TRUE(doubleSet->ContainsPack(Calc->FindPackByName("\211f\211\346\203p\203b\203N")));
    EXPECT_TRUE(doubleSet->ContainsPack(
        Calc->FindPackByName("\203c\203o\203\201\201E\211f\211\346\203p\203b\203N")));
    EXPECT_TRUE(doubleSet->ContainsPack(Calc->FindPackByName("\211f\211\346\203\211\203C\203g")));
    EXPECT_TRUE(doubleSet->UsesService(Calc->GetService(1)));
    EXPECT_FALSE(doubleSet->UsesService(Calc->GetService(2)));
}

} // namespace
} // namespace morilo

// The selection: wanted instances, wanted names, the numbering of variants and the Modified
// flag.

#include "Channel.h"
#include "ChannelName.h"
#include "SearchFixtures.h"
#include "Service.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace morilo::test {
namespace {

// Names in catalogue order: A (101, 1101), B (102), C (103, 1103, 2103), D (104).
std::vector<std::string> ThreeServiceLines() {
    return {
        "; variants",
        "S,100,999,0,One,100,O",
        "S,1100,1999,1000,Two,200,T",
        "S,2100,2999,2000,Three,300,H",
        "C,101,A,100",
        "C,102,B,100",
        "C,103,C,100",
        "C,1101,A,100,101",
        "C,1103,C,100,103",
        "C,2103,C,100,103",
        "C,104,D,100",
    };
}

class RequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        Selection = Select(ThreeServiceLines(), {101, 1101, 102, 103, 1103, 2103});
        ASSERT_TRUE(Selection->Logger.Lines.empty());
    }
    TMoriloCalc& Calc() { return *Selection->Calc; }
    TRequest& Request() { return *Selection->Request; }
    TChannel* Channel(int32_t number) { return Calc().FindChannelByNumber(number); }
    std::vector<int32_t> Picks(uint32_t variant) {
        std::vector<int32_t> numbers;
        for (int32_t k = 0; k < Request().WantedNameCount(); ++k)
            numbers.push_back(Request().VariantChannel(variant, k)->Number);
        return numbers;
    }

    std::unique_ptr<TSelection> Selection;
};

TEST_F(RequestTest, VariantsNumberTheChoicesWithNameZeroLeastSignificant) {
    EXPECT_EQ(Request().WantedNameCount(), 3);
    EXPECT_EQ(Request().VariantCount(), 6);
    const std::vector<std::vector<int32_t>> table = {
        {101, 102, 103},   {1101, 102, 103}, {101, 102, 1103},
        {1101, 102, 1103}, {101, 102, 2103}, {1101, 102, 2103},
    };
    for (uint32_t v = 0; v < table.size(); ++v) {
        EXPECT_EQ(Picks(v), table[v]) << "variant " << v;
        EXPECT_EQ(Request().VariantChannel(v, 3), nullptr);
        EXPECT_EQ(Request().VariantChannel(v, -1), nullptr);
        // The digits wrap beyond the count.
        EXPECT_EQ(Picks(v + 6), table[v]);
        EXPECT_EQ(Picks(v + 6000000), table[v]);
    }
    EXPECT_EQ(Request().WantedInstanceCount(Channel(103)->ChannelName), 3);
    EXPECT_EQ(Request().WantedInstanceCount(Channel(104)->ChannelName), 0);
}

TEST_F(RequestTest, DisallowedServiceDropsOutOfCountsButKeepsItsTicks) {
    Request().SetServiceWanted(Channel(1101)->Service, false);
    EXPECT_TRUE(Request().ChannelWanted(Channel(1101)));
    EXPECT_FALSE(Request().ServiceWanted(Channel(1101)->Service));
    EXPECT_EQ(Request().WantedInstanceCount(Channel(101)->ChannelName), 1);
    EXPECT_EQ(Request().WantedNameCount(), 3);
    EXPECT_EQ(Request().VariantCount(), 2);
    // Only wanted instances count as digits: variant 1 skips 1103 and takes 2103.
    EXPECT_EQ(Picks(0), (std::vector<int32_t>{101, 102, 103}));
    EXPECT_EQ(Picks(1), (std::vector<int32_t>{101, 102, 2103}));
    Request().SetServiceWanted(Channel(1101)->Service, true);
    EXPECT_EQ(Request().VariantCount(), 6);
}

TEST_F(RequestTest, NothingWantedInAnAllowedServiceHasNoVariants) {
    for (const bool clearTicks : {true, false}) {
        if (clearTicks) {
            Request().ClearChannels();
            Request().AllowAllServices();
        } else {
            Reselect(*Selection, {101, 102});
            Request().DisallowAllServices();
        }
        EXPECT_EQ(Request().WantedNameCount(), 0);
        EXPECT_EQ(Request().VariantCount(), 0);
        EXPECT_EQ(Request().VariantChannel(0, 0), nullptr);
        EXPECT_EQ(Request().VariantChannel(5, 0), nullptr);
    }
}

TEST_F(RequestTest, SingleInstanceNamesAddFactorOneAndTwinsDouble) {
    Reselect(*Selection, {101, 102, 104});
    EXPECT_EQ(Request().VariantCount(), 1);
    EXPECT_EQ(Picks(0), (std::vector<int32_t>{101, 102, 104}));
    EXPECT_EQ(Picks(7), (std::vector<int32_t>{101, 102, 104}));
    Request().SetChannelWanted(Channel(1101), true);
    EXPECT_EQ(Request().VariantCount(), 1); // its service is not allowed yet
    Request().SetServiceWanted(Channel(1101)->Service, true);
    EXPECT_EQ(Request().VariantCount(), 2);
    EXPECT_EQ(Picks(0), (std::vector<int32_t>{101, 102, 104}));
    EXPECT_EQ(Picks(1), (std::vector<int32_t>{1101, 102, 104}));
}

TEST_F(RequestTest, ModifiedFollowsActualChangesOfChannelTicksOnly) {
    EXPECT_FALSE(Request().Modified());
    Request().SetChannelWanted(Channel(101), true); // already wanted
    EXPECT_FALSE(Request().Modified());
    Request().SetServiceWanted(Channel(101)->Service, false);
    Request().DisallowAllServices();
    Request().AllowAllServices();
    EXPECT_FALSE(Request().Modified());
    Request().SetChannelWanted(Channel(104), true);
    EXPECT_TRUE(Request().Modified());
    Request().SetChannelWanted(Channel(104), true);
    EXPECT_TRUE(Request().Modified());
    Request().SetModified(false);
    Request().SetChannelWanted(Channel(104), false);
    EXPECT_TRUE(Request().Modified());

    Request().SetModified(false);
    Request().ClearChannels(); // some were wanted
    EXPECT_TRUE(Request().Modified());
    EXPECT_FALSE(Request().ChannelWanted(Channel(101)));
    Request().SetModified(false);
    Request().ClearChannels(); // none is wanted any more
    EXPECT_FALSE(Request().Modified());
}

// Two services, every one of count names carried by both, all of them wanted.
std::unique_ptr<TSelection> TwinSelection(int count) {
    return Select(TwinCatalogueLines(count), TwinChannelNumbers(count));
}

// Decision: the count is 64-bit, so that a selection beyond 32 bits is told as it is; the
// 32-bit product would have wrapped 2^32 to 0.
TEST(RequestVariantCountTest, CountsBeyondThirtyTwoBitsAndSaturates) {
    const auto selection = TwinSelection(32);
    ASSERT_TRUE(selection->Logger.Lines.empty());
    EXPECT_EQ(selection->Request->VariantCount(), int64_t{1} << 32);
    EXPECT_EQ(TwinSelection(31)->Request->VariantCount(), int64_t{1} << 31);
    EXPECT_EQ(TwinSelection(64)->Request->VariantCount(), std::numeric_limits<int64_t>::max());
}

} // namespace
} // namespace morilo::test

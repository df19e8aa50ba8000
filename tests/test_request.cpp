// The selection: wanted instances, wanted names, the numbering of variants and the Modified
// flag.

#include "CatalogueGenerator.h"
#include "SearchFixtures.h"
#include "catalogue/Channel.h"
#include "catalogue/ChannelName.h"
#include "catalogue/Service.h"
#include "report/Report.h"
#include "report/ReportModel.h"
#include "search/Search.h"
#include "selection/SelectionFile.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <random>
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

// The channel of wanted name k in the variant, found the long way: walk the names, divide the
// variant by each wanted name's instance count, pick the digit's wanted instance.
TChannel* LiteralVariantChannel(const TRequest& request, uint32_t variant, int32_t nameIndex) {
    if (nameIndex < 0)
        return nullptr;
    int32_t index = 0;
    for (int32_t n = 0; n < request.Calc.ChannelNameCount(); ++n) {
        const TChannelName* name = request.Calc.GetChannelName(n);
        const auto count = static_cast<uint32_t>(request.WantedInstanceCount(name));
        if (count == 0)
            continue;
        if (index == nameIndex) {
            uint32_t skip = variant % count;
            for (TChannel* channel : name->Channels) {
                if (!request.ChannelWanted(channel) || !request.ServiceWanted(channel->Service))
                    continue;
                if (skip-- == 0)
                    return channel;
            }
            return nullptr;
        }
        variant /= count;
        ++index;
    }
    return nullptr;
}

// The table of wanted instances gives what the long way gives, for every name of every
// variant (and variant numbers far beyond the count), also after the selection has changed
// under it: ticks, services, a reselection.
TEST(RequestVariantTableTest, AgreesWithTheLongWayOnRandomSelections) {
    std::mt19937 random(12);
    int compared = 0;
    for (uint32_t seed = 1; seed <= 120; ++seed) {
        const TRandomCase c = RandomCase(seed);
        const auto selection = Select(c.Lines, c.Wanted);
        TRequest& request = *selection->Request;
        for (int change = 0; change < 4; ++change) {
            int32_t literalNames = 0;
            while (LiteralVariantChannel(request, 0, literalNames) != nullptr)
                ++literalNames;
            ASSERT_EQ(request.WantedNameCount(), literalNames) << "seed " << seed;
            const int64_t variants = request.VariantCount();
            std::vector<uint32_t> numbers = {0xFFFFFFFFu, 0x80000005u, 1000003u};
            for (int64_t v = 0; v < std::min<int64_t>(variants + 2, 300); ++v)
                numbers.push_back(static_cast<uint32_t>(v));
            for (const uint32_t v : numbers) {
                for (int32_t k = -1; k <= literalNames; ++k) {
                    ASSERT_EQ(request.VariantChannel(v, k), LiteralVariantChannel(request, v, k))
                        << "seed " << seed << ", change " << change << ", variant " << v
                        << ", name " << k;
                    ++compared;
                }
            }
            // Change the selection: a service more or less, a tick more or less.
            TMoriloCalc& calc = *selection->Calc;
            TService* service =
                calc.GetService(static_cast<int32_t>(random() % calc.ServiceCount()));
            if (change == 0) {
                request.SetServiceWanted(service, !request.ServiceWanted(service));
            } else if (change == 1 && service->ChannelCount() > 0) {
                TChannel* channel =
                    service->GetChannel(static_cast<int32_t>(random() % service->ChannelCount()));
                request.SetChannelWanted(channel, !request.ChannelWanted(channel));
            } else {
                request.AllowAllServices();
            }
        }
    }
    EXPECT_GT(compared, 10000);
}

// 100 000 wanted numbers, every tenth name carried twice: the table answers each name of a
// variant at once, so listing a variant's wanted channels (the search and the report do)
// takes moments, not the minutes of walking every name for each of them.
TEST(RequestVariantTableTest, AHundredThousandWantedNumbers) {
    constexpr int32_t Names = 100000;
    std::vector<std::string> lines = {"; large", "S,1,999999,0,Main,100,M",
                                      "S,1000001,1999999,1000000,Extra,50,E"};
    std::vector<int32_t> wanted;
    for (int32_t i = 1; i <= Names; ++i) {
        lines.push_back("C," + std::to_string(i) + ",N" + std::to_string(i) + ",10");
        wanted.push_back(i);
    }
    for (int32_t i = 10; i <= Names; i += 10) {
        lines.push_back("C," + std::to_string(1000000 + i) + ",N" + std::to_string(i) + ",10," +
                        std::to_string(i));
        wanted.push_back(1000000 + i);
    }
    const auto selection = Select(lines, wanted);
    const TRequest& request = *selection->Request;
    ASSERT_EQ(request.WantedNameCount(), Names);
    EXPECT_EQ(request.VariantCount(), std::numeric_limits<int64_t>::max());
    // Variant 5 = binary 101: the first and the third twin names take their Extra channel.
    const std::vector<TChannel*> channels = WantedChannelList(request, 5);
    ASSERT_EQ(channels.size(), static_cast<size_t>(Names));
    for (int32_t k = 0; k < Names; ++k) {
        const int32_t expected = k == 9 || k == 29 ? 1000000 + k + 1 : k + 1;
        const TChannel* channel = request.VariantChannel(5, k);
        ASSERT_EQ(channel->Number, expected) << "name " << k;
    }
    for (const int32_t k : {0, 9, 19, 29, 99999})
        EXPECT_EQ(request.VariantChannel(5, k), LiteralVariantChannel(request, 5, k)) << k;

    // And a search of it: every channel bought singly.
    TResultList results(6);
    SearchVariant(*selection->Calc, results, request, 5);
    results.Sort();
    ASSERT_EQ(results.KeptCount(), 1u);
    EXPECT_EQ(results.At(0).Total, int64_t{10} * Names + 100 + 50);
    EXPECT_EQ(results.At(0).SingleCount(), Names);
    TRecordingLogger report;
    WriteResults(*selection->Calc, request, results, 6, report);
    ASSERT_EQ(report.Lines.size(), static_cast<size_t>(Names) + 4); // heading, fees, empty line
    EXPECT_EQ(report.Lines[3], "\201E1ch N1 10\211~");              // ・1ch N1 10円
    EXPECT_EQ(report.Lines[Names + 1], "\201E10ch N10 10\211~");    // Extra's 1000010
}

} // namespace
} // namespace morilo::test

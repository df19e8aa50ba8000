// Catalogues that no one writes on purpose: each must load normally or end in a clear error,
// with memory in proportion to the file. The texts go through the file reader's line
// splitting, as a file's bytes would.

#include "TestSupport.h"
#include "catalogue/Channel.h"
#include "catalogue/Pack.h"
#include "catalogue/Service.h"
#include "report/PackInfo.h"
#include "result/Result.h"
#include "result/ResultList.h"
#include "search/CombinationSearch.h"
#include "search/Search.h"
#include "selection/Request.h"
#include "text/Errors.h"
#include "text/IntConv.h"
#include "text/TextLines.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <limits>

namespace morilo {
namespace {

using Lines = std::vector<std::string>;

// "' は整数ではありません"
const std::string NotAnInteger =
    "' \202\315\220\256\220\224\202\305\202\315\202\240\202\350\202\334\202\271\202\361";
// "リストのインデックスが範囲を超えています ("
const std::string IndexOutOfRange = "\203\212\203X\203g\202\314\203C\203\223\203f\203b\203N\203X"
                                    "\202\252\224\315\210\315\202\360\222\264\202\246\202\304\202"
                                    "\242\202\334\202\267 (";

// One service that holds every positive number.
const std::string WideService = "S,1,2147483647,0,Wide,100,W\r\n";

struct TLoaded {
    test::TRecordingLogger Logger;
    std::unique_ptr<TMoriloCalc> Calc;
};

std::unique_ptr<TLoaded> LoadText(const std::string& text) {
    auto loaded = std::make_unique<TLoaded>();
    loaded->Calc = test::LoadCatalogue(SplitTextLines(text), loaded->Logger);
    return loaded;
}

// The whole message of the error that loading the text ends with; empty when it loads.
std::string LoadError(const std::string& text) {
    try {
        LoadText(text);
    } catch (const EMoriloError& error) {
        return ErrorMessage(error);
    }
    return {};
}

std::vector<std::string> SearchAll(TMoriloCalc& calc, const std::vector<int32_t>& numbers,
                                   TResultList& results) {
    auto request = calc.CreateRequest();
    for (const int32_t number : numbers)
        request->SetChannelWanted(calc.FindChannelByNumber(number), true);
    for (int64_t v = 0; v < request->VariantCount(); ++v)
        SearchVariant(calc, results, *request, static_cast<uint32_t>(v));
    results.Sort();
    std::vector<std::string> totals;
    for (size_t i = 0; i < results.KeptCount(); ++i)
        totals.push_back(IntToStr(results.At(i).Total));
    return totals;
}

// A pack of channels 1 and 2000000000 keeps two members, not a bit per number in between: a
// thousand of them would otherwise take hundreds of gigabytes.
TEST(HostileCatalogue, SparsePacksCostTheirMembersOnly) {
    std::string text = WideService + "C,1,One,100\r\nC,2000000000,Far,100\r\n";
    for (int i = 0; i < 1000; ++i)
        text += "P,Far" + IntToStr(i) + "," + IntToStr(150 + i) + ",1,2000000000\r\n";
    const auto loaded = LoadText(text);
    EXPECT_EQ(loaded->Logger.Lines, Lines{});
    const TPack& last = *loaded->Calc->GetPack(999);
    EXPECT_TRUE(last.HasChannel(1));
    EXPECT_TRUE(last.HasChannel(2000000000));
    EXPECT_FALSE(last.HasChannel(1000000000));
    EXPECT_TRUE(last.ContainsPack(loaded->Calc->GetPack(0))); // equal sets nest forwards
    TResultList results(3);
    // The first pack with the basic fee; every later pack nests it at no lower price and is
    // dropped; then the two singles.
    EXPECT_EQ(SearchAll(*loaded->Calc, {1, 2000000000}, results), (Lines{"250", "300"}));
}

TEST(HostileCatalogue, MegabyteLinesLoad) {
    const std::string name(1 << 20, 'N');
    std::string items;
    for (int i = 0; i < (1 << 19); ++i)
        items += ",1";
    const auto loaded = LoadText(WideService + "C,1," + name + ",100\r\nP,Long,100" + items);
    EXPECT_EQ(loaded->Logger.Lines, Lines{});
    const TChannel& channel = *loaded->Calc->FindChannelByNumber(1);
    EXPECT_EQ(channel.GetName(), name);
    const TPack& pack = *loaded->Calc->FindPackByName("Long");
    EXPECT_EQ(pack.Items.size(), 1u); // the same channel is added once
    EXPECT_EQ(pack.ChannelCount, 1);
}

// A NUL byte is an ordinary byte of a catalogue line, and an error message that quotes one
// keeps the text after it.
TEST(HostileCatalogue, NulBytesStayInNamesAndMessages) {
    const std::string withNul("One\0Two", 7);
    const auto loaded =
        LoadText(WideService + "C,1," + withNul + ",100\r\nP," + withNul + ",300,1\r\n");
    EXPECT_EQ(loaded->Calc->FindChannelByNumber(1)->GetName(), withNul);
    EXPECT_NE(loaded->Calc->FindPackByName(withNul), nullptr);
    EXPECT_NE(PackInfoText(*loaded->Calc, loaded->Calc->FindChannelByNumber(1)).find(withNul),
              std::string::npos);

    const std::string number("1\0"
                             "2",
                             3);
    EXPECT_EQ(LoadError(WideService + "C," + number + ",One,100\r\n"), "'" + number + NotAnInteger);
}

// Bytes that decode to nothing are kept as they are; a lead byte takes the next byte with it,
// also a comma, so that line lacks a field and says which.
TEST(HostileCatalogue, InvalidShiftJisBytes) {
    const std::string odd = "\x80\xa0\xfd\xfe\xff";
    const auto loaded = LoadText(WideService + "G,Genre\x81\r\nC,1," + odd +
                                 ",100\r\nC,2,\x81 x,200\r\nP,\xe0\x7f,300,1,2\r\n");
    EXPECT_EQ(loaded->Logger.Lines, Lines{});
    EXPECT_EQ(loaded->Calc->FindChannelByNumber(1)->GetName(), odd);
    EXPECT_EQ(loaded->Calc->FindChannelByNumber(1)->Genre(), "Genre\x81");
    EXPECT_EQ(loaded->Calc->FindChannelByNumber(2)->GetName(), "\x81 x");
    EXPECT_EQ(loaded->Calc->FindPackByName("\xe0\x7f")->ChannelCount, 2);

    EXPECT_EQ(LoadError(WideService + "C,1,One\x81,100\r\n"), IndexOutOfRange + "3)");
}

// 50 000 channels and 50 000 packs of two channels each: the nesting pass compares every pair
// of packs, so its tests must stay cheap.
TEST(HostileCatalogue, HundredThousandLines) {
    constexpr int32_t Count = 50000;
    std::string text = WideService;
    for (int32_t i = 1; i <= Count; ++i)
        text += "C," + IntToStr(i) + ",N" + IntToStr(i) + "," + IntToStr(100 + i % 900) + "\r\n";
    for (int32_t i = 0; i < Count - 2; ++i)
        text += "P,P" + IntToStr(i) + "," + IntToStr(150 + i % 1000) + "," +
                IntToStr(1 + (int64_t{i} * 7919) % Count) + "," +
                IntToStr(1 + (int64_t{i} * 104729) % Count) + "\r\n";
    const auto loaded = LoadText(text);
    EXPECT_EQ(loaded->Logger.Lines, Lines{});
    EXPECT_EQ(loaded->Calc->GetService(0)->ChannelCount(), Count);
    EXPECT_EQ(loaded->Calc->PackCount(), Count - 2);
    TResultList results(1);
    // The singles 101 and 102 with the basic fee: the one pack with channel 1 costs more.
    EXPECT_EQ(SearchAll(*loaded->Calc, {1, 2}, results), Lines{"303"});
}

// Each pack priced, holding channel 1 and nesting the previous one; every second one adds
// channel 2: thousands of candidates, each nested in all later ones.
std::string NestingChain(int32_t count) {
    std::string text = WideService + "C,1,One,500\r\nC,2,Two,500\r\nP,P0,100,1\r\n";
    for (int32_t i = 1; i < count; ++i)
        text += "P,P" + IntToStr(i) + "," + IntToStr(100 + i) + ",P" + IntToStr(i - 1) +
                (i % 2 == 0 ? ",2" : "") + "\r\n";
    return text;
}

// The search over a chain has more candidates than its containment tables take, and asks
// the packs instead of storing every nested pair (50 000 packs once took 8.7 GB).
TEST(HostileCatalogue, SearchOverALongNestingChain) {
    const auto loaded = LoadText(NestingChain(5000));
    ASSERT_EQ(loaded->Logger.Lines, Lines{});
    {
        // Every later pack nests P0 at a higher price and adds nothing wanted.
        TResultList results;
        EXPECT_EQ(SearchAll(*loaded->Calc, {1}, results), (Lines{"200", "600"}));
        EXPECT_EQ(results.At(0).Packs, std::vector<TPack*>{loaded->Calc->GetPack(0)});
    }
    {
        // Every pack from P2 on adds channel 2 over P0 and holds every earlier pack: the
        // singles, P0 with the single 2, and P2 to P900 (the dearer ones are not worth
        // their price against the two singles), each alone.
        TResultList results(3);
        EXPECT_EQ(SearchAll(*loaded->Calc, {1, 2}, results), (Lines{"202", "203", "204"}));
        EXPECT_EQ(results.Count(), 2 + 899);
        EXPECT_EQ(results.At(0).Packs, std::vector<TPack*>{loaded->Calc->GetPack(2)});
        EXPECT_TRUE(results.At(0).Singles.empty());
    }
}

// Packs and singles of the search's results, in ranking order.
Lines Describe(TResultList& results) {
    results.Sort();
    Lines described;
    for (size_t i = 0; i < results.KeptCount(); ++i) {
        const TResult& result = results.At(i);
        std::string text = IntToStr(result.Total);
        for (const TPack* pack : result.Packs)
            text += " " + pack->Name;
        for (const TChannel* single : result.Singles)
            text += " " + IntToStr(single->Number);
        described.push_back(text);
    }
    return described;
}

// A chain of 1500 packs, cheaper along the chain, and a single whose price depends on a pack
// in the middle of it: a combination asks its packs whether they hold the condition pack
// instead of a table row per candidate and condition pack. The tables, forced, agree.
TEST(HostileCatalogue, ConditionalPriceOverALongNestingChain) {
    std::string text = WideService + "C,1,One,500\r\nC,2,Two,500(P1200/200)\r\nP,P0,1600,1\r\n";
    for (int32_t i = 1; i < 1500; ++i)
        text += "P,P" + IntToStr(i) + "," + IntToStr(1600 - i) + ",P" + IntToStr(i - 1) + "\r\n";
    const auto loaded = LoadText(text);
    ASSERT_EQ(loaded->Logger.Lines, Lines{});
    TMoriloCalc& calc = *loaded->Calc;
    auto request = calc.CreateRequest();
    request->SetChannelWanted(calc.FindChannelByNumber(1), true);
    request->SetChannelWanted(calc.FindChannelByNumber(2), true);
    TResultList lookups;
    SearchVariant(calc, lookups, *request, 0);
    // The singles, and each pack from P1100 on (no dearer than the single 1) with the single
    // 2, which costs 200 with a pack that is or holds P1200.
    EXPECT_EQ(lookups.Count(), 1 + 400);
    const Lines results = Describe(lookups);
    ASSERT_EQ(results.size(), 401u);
    EXPECT_EQ(Lines(results.begin(), results.begin() + 3),
              (Lines{"401 P1499 2", "402 P1498 2", "403 P1497 2"}));
    EXPECT_NE(std::find(results.begin(), results.end(), "700 P1200 2"), results.end());
    EXPECT_NE(std::find(results.begin(), results.end(), "1001 P1199 2"), results.end());
    TResultList tabled;
    SearchCombinations(calc, tabled, *request, 0, nullptr, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(Describe(tabled), results);
}

// Each pack nests the previous one and adds a channel: the sets grow by one member per line
// and keep only their bits.
TEST(HostileCatalogue, GrowingNestingChain) {
    constexpr int32_t Count = 5000;
    std::string text = WideService;
    for (int32_t i = 1; i <= Count; ++i)
        text += "C," + IntToStr(i) + ",N" + IntToStr(i) + ",100\r\n";
    text += "P,P1,100,1\r\n";
    for (int32_t i = 2; i <= Count; ++i)
        text += "P,P" + IntToStr(i) + "," + IntToStr(100 + i) + ",P" + IntToStr(i - 1) + "," +
                IntToStr(i) + "\r\n";
    const auto loaded = LoadText(text);
    ASSERT_EQ(loaded->Logger.Lines, Lines{});
    const TPack& last = *loaded->Calc->GetPack(Count - 1);
    EXPECT_EQ(last.ChannelCount, Count);
    EXPECT_EQ(std::distance(last.PositiveChannels().begin(), last.PositiveChannels().end()), Count);
    EXPECT_TRUE(last.HasChannel(1));
    EXPECT_TRUE(last.HasChannel(Count));
    EXPECT_FALSE(last.HasChannel(Count + 1));
    EXPECT_TRUE(last.ContainsPack(loaded->Calc->GetPack(0)));
    EXPECT_FALSE(loaded->Calc->GetPack(Count / 2)->HasChannel(Count / 2 + 2));
    TResultList results;
    // The singles, and P1 with the single 5000; every other pack holding 1 nests P1 at a
    // higher price and the last one is not worth its price.
    EXPECT_EQ(SearchAll(*loaded->Calc, {1, Count}, results), (Lines{"300", "300"}));
    EXPECT_EQ(results.Count(), 2);
}

} // namespace
} // namespace morilo

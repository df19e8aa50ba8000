// The plan against full searches: on generated catalogues (choose-N packs, sets, conditional
// prices, channels without a single price, several variants), the cheapest-total search
// agrees with the literal search variant by variant, every channel cost is the cheapest total
// of the literal search of the request without that name, every addition that of the request
// with it, the additions are the cheapest ones, and the singles figure is the all-singles
// result's total. Then the figures that the plan reads off the cheapest result.

#include "CaseName.h"
#include "CatalogueGenerator.h"
#include "ReferenceSearch.h"
#include "SearchFixtures.h"
#include "catalogue/Channel.h"
#include "catalogue/ChannelName.h"
#include "catalogue/Service.h"
#include "plan/Plan.h"
#include "plan/PlanText.h"
#include "plan/WantedNames.h"
#include "search/BoundedSearch.h"
#include "search/CombinationSearch.h"
#include "search/SearchTables.h"
#include "text/Cp932.h"
#include "text/TextLines.h"

#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace morilo::test {
namespace {

constexpr int64_t NoCeiling = std::numeric_limits<int64_t>::max();

// Every result of every variant of the request (one variant when nothing is wanted: the
// search of no names records the empty combination), by the literal search, sorted.
std::unique_ptr<TResultList> LiteralResults(const TMoriloCalc& calc, const TRequest& request) {
    auto results = std::make_unique<TResultList>();
    TReferenceSearch search(calc, request);
    const int64_t variants = std::max<int64_t>(1, request.VariantCount());
    for (int64_t v = 0; v < variants; ++v)
        search.Calculate(*results, static_cast<uint32_t>(v));
    results->Sort();
    return results;
}

std::optional<int64_t> LiteralCheapest(const TMoriloCalc& calc, const TRequest& request) {
    const std::unique_ptr<TResultList> results = LiteralResults(calc, request);
    if (results->KeptCount() == 0)
        return std::nullopt;
    return results->At(0).Total;
}

// The cheapest total with every channel of the name in an allowed service ticked or
// unticked; the ticks are restored after.
std::optional<int64_t> LiteralCheapestWith(const TMoriloCalc& calc, TRequest& request,
                                           const TChannelName& name, bool wanted) {
    std::vector<TChannel*> changed;
    for (TChannel* channel : name.Channels)
        if (request.ServiceWanted(channel->Service) && request.ChannelWanted(channel) != wanted) {
            request.SetChannelWanted(channel, wanted);
            changed.push_back(channel);
        }
    const std::optional<int64_t> cheapest = LiteralCheapest(calc, request);
    for (TChannel* channel : changed)
        request.SetChannelWanted(channel, !wanted);
    return cheapest;
}

struct TShapeGroup {
    const char* What;
    TRandomShape Shape;
    uint32_t Seeds;
};

const TShapeGroup ShapeGroups[] = {
    {"small", TRandomShape{}, 300},
    {"larger, nested", TRandomShape{14, 14, 2, false}, 60},
    {"prices whose 32-bit sums wrap", TRandomShape{14, 14, 2, true}, 40},
};

template <typename TCheck> void ForEachGeneratedCase(TCheck&& check) {
    for (const TShapeGroup& group : ShapeGroups) {
        for (uint32_t seed = 1; seed <= group.Seeds; ++seed) {
            const TRandomCase c = RandomCase(seed, group.Shape);
            const auto selection = Select(c.Lines, c.Wanted);
            if (selection->Request->VariantCount() == 0)
                continue;
            SCOPED_TRACE(std::string(group.What) + " seed " + std::to_string(seed));
            check(*selection);
            if (::testing::Test::HasFailure())
                return;
        }
    }
}

// Variant by variant: the cheapest total, none below a ceiling at it, itself below one
// above it.
TEST(PlanTest, CheapestTotalSearchAgreesWithTheLiteralSearch) {
    int variantsWithResult = 0;
    ForEachGeneratedCase([&](TSelection& selection) {
        const TRequest& request = *selection.Request;
        TReferenceSearch literal(*selection.Calc, request);
        for (int64_t v = 0; v < request.VariantCount(); ++v) {
            const auto variant = static_cast<uint32_t>(v);
            TResultList all;
            literal.Calculate(all, variant);
            all.Sort();
            const TVariantTables tables(*selection.Calc, request, variant, ContainmentTableLimit);
            std::atomic<int64_t> ceiling{NoCeiling};
            const std::optional<int64_t> cheapest = SearchCheapestTotal(tables, ceiling, nullptr);
            if (all.KeptCount() == 0) {
                EXPECT_FALSE(cheapest) << "variant " << v;
                continue;
            }
            ++variantsWithResult;
            const int64_t expected = all.At(0).Total;
            ASSERT_TRUE(cheapest) << "variant " << v;
            EXPECT_EQ(*cheapest, expected) << "variant " << v;
            ceiling = expected;
            EXPECT_FALSE(SearchCheapestTotal(tables, ceiling, nullptr)) << "variant " << v;
            ceiling = expected + 1;
            EXPECT_EQ(SearchCheapestTotal(tables, ceiling, nullptr), expected) << "variant " << v;
        }
    });
    EXPECT_GT(variantsWithResult, 300);
}

// The whole plan on three threads, with three places for additions so that the ceiling of
// the places takes part, against one literal search per name and per addition.
TEST(PlanTest, ChannelCostsAndAdditionsAreTheCheapestTotalsOfFullSearches) {
    int costs = 0;
    int additions = 0;
    int singles = 0;
    ForEachGeneratedCase([&](TSelection& selection) {
        const TMoriloCalc& calc = *selection.Calc;
        TRequest& request = *selection.Request;
        const std::unique_ptr<TResultList> results = LiteralResults(calc, request);
        TPlanOptions options;
        options.Jobs = 3;
        options.AdditionPlaces = 3;
        const std::optional<TPlan> plan = MakePlan(calc, request, *results, options);
        if (results->KeptCount() == 0) {
            EXPECT_FALSE(plan);
            return;
        }
        ASSERT_TRUE(plan);
        EXPECT_EQ(plan->Monthly, results->At(0).Total);

        std::optional<int64_t> allSingles;
        for (size_t i = 0; i < results->KeptCount(); ++i)
            if (results->At(i).PackCount() == 0 && !allSingles)
                allSingles = results->At(i).Total;
        EXPECT_EQ(plan->SinglesTotal, allSingles);
        singles += allSingles ? 1 : 0;

        ASSERT_EQ(plan->ChannelCosts.size(), static_cast<size_t>(request.WantedNameCount()));
        for (const TPlanChannelCost& cost : plan->ChannelCosts) {
            SCOPED_TRACE("without " + cost.Name);
            const TChannel* channel = calc.FindChannelByNumber(cost.Number);
            ASSERT_NE(channel, nullptr);
            const std::optional<int64_t> expected =
                LiteralCheapestWith(calc, request, *channel->ChannelName, false);
            EXPECT_EQ(cost.TotalWithout, expected);
            EXPECT_EQ(cost.Saving, expected ? plan->Monthly - *expected : 0);
            ++costs;
        }
        EXPECT_TRUE(std::is_sorted(plan->ChannelCosts.begin(), plan->ChannelCosts.end(),
                                   [](const TPlanChannelCost& a, const TPlanChannelCost& b) {
                                       return a.Saving > b.Saving;
                                   }));

        // Every name that one more tick could add, searched literally: the plan's additions
        // are the first three of them by total, equal totals in name order.
        struct TExpected {
            std::string Name;
            int64_t Total;
        };
        std::vector<TExpected> expected;
        for (int32_t n = 0; n < calc.ChannelNameCount(); ++n) {
            const TChannelName& name = *calc.GetChannelName(n);
            if (request.WantedInstanceCount(&name) > 0)
                continue;
            if (std::none_of(name.Channels.begin(), name.Channels.end(),
                             [&](TChannel* c) { return request.ServiceWanted(c->Service); }))
                continue;
            if (const std::optional<int64_t> total = LiteralCheapestWith(calc, request, name, true))
                expected.push_back({name.Name, *total});
        }
        std::stable_sort(expected.begin(), expected.end(),
                         [](const TExpected& a, const TExpected& b) { return a.Total < b.Total; });
        expected.resize(std::min<size_t>(expected.size(), 3));
        ASSERT_EQ(plan->Additions.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(plan->Additions[i].Name, expected[i].Name) << "addition " << i;
            EXPECT_EQ(plan->Additions[i].Total, expected[i].Total) << "addition " << i;
            EXPECT_EQ(plan->Additions[i].Extra, expected[i].Total - plan->Monthly);
            const TChannel* channel = calc.FindChannelByNumber(plan->Additions[i].Number);
            ASSERT_NE(channel, nullptr);
            EXPECT_EQ(channel->ChannelName->Name, expected[i].Name);
            ++additions;
        }
    });
    // The cases did reach every part.
    EXPECT_GT(costs, 1000);
    EXPECT_GT(additions, 300);
    EXPECT_GT(singles, 50);
}

// The thousands of an amount, both signs, up to the 64-bit ends.
TEST(PlanTextTest, GroupsDigitsByThousands) {
    struct TCase {
        int64_t Value;
        const char* Grouped;
    };
    const TCase cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {-1780, "-1,780"},
        {123456789, "123,456,789"},
        {-100000, "-100,000"},
        {std::numeric_limits<int64_t>::min(), "-9,223,372,036,854,775,808"},
        {std::numeric_limits<int64_t>::max(), "9,223,372,036,854,775,807"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(GroupedNumber(c.Value), c.Grouped) << c.Value;
}

// The plan's text lines in UTF-8, on three threads.
std::vector<std::string> PlanLines(const std::vector<std::string>& catalogue,
                                   const std::vector<int32_t>& wanted,
                                   std::optional<int64_t> currentBill) {
    const auto selection = Select(catalogue, wanted);
    TResultList results(100);
    SearchAllVariants(*selection->Calc, *selection->Request, results);
    results.Sort();
    TPlanOptions options;
    options.CurrentBill = currentBill;
    options.Jobs = 3;
    const std::optional<TPlan> plan =
        MakePlan(*selection->Calc, *selection->Request, results, options);
    if (!plan)
        return {};
    TRecordingLogger out;
    WritePlan(*plan, out);
    std::vector<std::string> lines;
    for (const std::string& line : out.Lines)
        lines.push_back(Cp932ToUtf8(line));
    return lines;
}

// While the searches run, the plan shows the channel costs found so far and says that the
// rest is being computed; every name and addition is handed over as it ends; a stop flag
// ends the searches with ESearchStopped.
TEST(PlanTest, SearchesReportAsTheyGoAndStop) {
    const auto selection = Select(ExampleCatalogueLines(), {101, 102, 202});
    TResultList results(100);
    SearchAllVariants(*selection->Calc, *selection->Request, results);
    results.Sort();
    std::optional<TPlan> plan = MakePlanHead(*selection->Calc, *selection->Request, results, {});
    ASSERT_TRUE(plan);
    const TPlanQueries queries =
        MakePlanQueries(*selection->Calc, *selection->Request, results, 10);
    ASSERT_EQ(PlanSearchCount(queries), 4u); // three names, one further name

    std::atomic<size_t> finished{0};
    std::mutex lock;
    std::vector<size_t> answered;
    TPlanSearchControl control;
    control.Finished = &finished;
    control.Answered = [&](size_t piece, const std::optional<TPlanTotal>&) {
        const std::lock_guard<std::mutex> guard(lock);
        answered.push_back(piece);
    };
    const TPlanTotals totals = SearchPlanTotals(*selection->Calc, queries, 2, control);
    std::sort(answered.begin(), answered.end());
    EXPECT_EQ(answered, (std::vector<size_t>{0, 1, 2, 3}));
    EXPECT_EQ(finished.load(), 4u);

    // Only name 2 (202 MovieClassic) known so far.
    SetChannelCosts(*plan, queries, totals.Without, {0, 0, 1});
    ASSERT_EQ(plan->ChannelCosts.size(), 1u);
    EXPECT_EQ(plan->ChannelCosts[0].Number, 202);
    TRecordingLogger out;
    WritePlan(*plan, out);
    ASSERT_GE(out.Lines.size(), 3u);
    EXPECT_EQ(Cp932ToUtf8(out.Lines[out.Lines.size() - 3]), "チャンネルごとの費用:");
    EXPECT_EQ(Cp932ToUtf8(out.Lines.back()), "計算中...");

    TStopFlag stop{true};
    control.Stop = &stop;
    EXPECT_THROW(SearchPlanTotals(*selection->Calc, queries, 2, control), ESearchStopped);
}

struct TPlanTextCase {
    const char* What;
    bool Sample; // the shipped sample catalogue, otherwise the format's example catalogue
    std::vector<int32_t> Wanted;
    std::optional<int64_t> CurrentBill;
    std::vector<std::string> Lines; // UTF-8
};

class PlanTextCases : public ::testing::TestWithParam<TPlanTextCase> {};

TEST_P(PlanTextCases, WritesThePlan) {
    const TPlanTextCase& c = GetParam();
    const std::vector<std::string> catalogue =
        c.Sample ? ReadTextFileLines(MORILO_DATA_DIR "/morilo.txt") : ExampleCatalogueLines();
    EXPECT_EQ(PlanLines(catalogue, c.Wanted, c.CurrentBill), c.Lines);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlanTextCases,
    ::testing::Values(
        // A choose-5 pack against its singles, two variants, additions that cost nothing.
        TPlanTextCase{"sample catalogue, bill dearer",
                      true,
                      {101, 204, 1205, 301, 310, 401},
                      9000,
                      {
                          "プラン",
                          "月額 5,630円 / 年額 67,560円",
                          "単品で買うと 月額 5,810円: 月 180円、年 2,160円 お得",
                          "今の支払い 月額 9,000円: 月 3,370円、年 40,440円 お得",
                          "最安の理由:",
                          "・よりどり5 2,500円: 単品なら 101 + 204 + 301 で 2,680円、180円 お得",
                          "チャンネルごとの費用:",
                          "・401 スポーツ・アリーナ: 外すと 月額 3,980円、月 1,650円 / 年 "
                          "19,800円 安くなる",
                          "・204 名作劇場　ツキミ: 外すと 月額 4,290円、月 1,340円 / 年 16,080円 "
                          "安くなる",
                          "・310 韓国ドラマ・ソウル: 外すと 月額 4,530円、月 1,100円 / 年 "
                          "13,200円 安くなる",
                          "・301 ドラマ日和: 外すと 月額 5,110円、月 520円 / 年 6,240円 安くなる",
                          "・101 ホシゾラニュース２４: 外すと 月額 5,310円、月 320円 / 年 3,840円 "
                          "安くなる",
                          "あと 1 チャンネル足すと:",
                          "・104 経済ウォッチ (ホシゾラ衛星): 月額 5,630円 (追加の費用なし)",
                          "・110 ワールド報道局 (ホシゾラ衛星): 月額 5,630円 (追加の費用なし)",
                          "・207 アクションシネマ隼 (ホシゾラ衛星): 月額 5,630円 (追加の費用なし)",
                          "・304 華流ドラマ館 (ホシゾラ衛星): 月額 5,630円 (追加の費用なし)",
                          "・410 ゴルフグリーン (ホシゾラ衛星): 月額 5,630円 (追加の費用なし)",
                          "・501 ソラ音楽館 (ホシゾラ衛星): 月額 5,630円 (追加の費用なし)",
                          "・601 アニメの国 (ホシゾラ衛星): 月額 5,630円 (追加の費用なし)",
                          "・701 地球探検チャンネル (ホシゾラ衛星): 月額 5,630円 (追加の費用なし)",
                          "・804 囲碁将棋サロン (ホシゾラ衛星): 月額 5,630円 (追加の費用なし)",
                          "・307 時代劇アワー (ホシゾラ衛星): 月額 5,790円、月 160円 / 年 1,920円 "
                          "増える",
                      }},
        // No variant sold all singly, a credited channel without a single price, a
        // conditional price, channels whose dropping saves nothing, a cheaper bill today.
        TPlanTextCase{
            "example catalogue, bill cheaper",
            false,
            {101, 102, 202},
            1400,
            {
                "プラン",
                "月額 1,490円 / 年額 17,880円",
                "単品で買うと: 単品で買えないチャンネルがあり、比べられません",
                "今の支払い 月額 1,400円: 月 90円、年 1,080円 高くなります",
                "最安の理由:",
                "・NewsPack 700円: 101 は単品では買えません",
                "・202 MovieClassic 400円: NewsPack と一緒の価格 (通常 600円)",
                "チャンネルごとの費用:",
                "・202 MovieClassic: 外すと 月額 1,090円、月 400円 / 年 4,800円 安くなる",
                "・101 NewsOne: 外しても 月額 1,490円 で変わりません",
                "・102 NewsTwo: 外しても 月額 1,490円 で変わりません",
                "あと 1 チャンネル足すと:",
                "・201 MovieMax (Alpha Net): 月額 2,590円、月 1,100円 / 年 13,200円 増える",
            }},
        // The bill equals the cheapest; nothing left to add.
        TPlanTextCase{"example catalogue, bill equal",
                      false,
                      {101, 102, 201, 202},
                      2590,
                      {
                          "プラン",
                          "月額 2,590円 / 年額 31,080円",
                          "単品で買うと: 単品で買えないチャンネルがあり、比べられません",
                          "今の支払い 月額 2,590円: 同じ金額です",
                          "最安の理由:",
                          "・NewsPack 700円: 101 は単品では買えません",
                          "・MoviePack 1,500円: 単品なら 201 + 202 で 1,800円、300円 お得",
                          "チャンネルごとの費用:",
                          "・201 MovieMax: 外すと 月額 1,490円、月 1,100円 / 年 13,200円 安くなる",
                          "・202 MovieClassic: 外すと 月額 2,290円、月 300円 / 年 3,600円 安くなる",
                          "・101 NewsOne: 外すと 月額 2,390円、月 200円 / 年 2,400円 安くなる",
                          "・102 NewsTwo: 外すと 月額 2,390円、月 200円 / 年 2,400円 安くなる",
                          "あと 1 チャンネル足すと:",
                          "・足せるチャンネルはありません",
                      }}),
    TNameByWhat());

} // namespace
} // namespace morilo::test

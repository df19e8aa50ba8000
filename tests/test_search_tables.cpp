// A variant's tables made from what the variants of a run share (TTableSource over every
// instance of every name) are the tables of that variant alone, field by field; their masks
// are the packs' own answers (the channel set, and what the literal search's builder counts
// as covered outside partial packs), and each choice pool's names are ranked as the choice
// limit hands them back.

#include "CatalogueGenerator.h"
#include "ResultBuilder.h"
#include "SearchFixtures.h"
#include "catalogue/Channel.h"
#include "catalogue/Pack.h"
#include "search/CombinationSearch.h"
#include "search/SearchTables.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace morilo::test {
namespace {

void ExpectSameTables(const TVariantTables& a, const TVariantTables& b) {
    EXPECT_EQ(a.NameCount, b.NameCount);
    EXPECT_EQ(a.NameWords, b.NameWords);
    EXPECT_EQ(a.Wanted, b.Wanted);
    EXPECT_EQ(a.SinglePrice, b.SinglePrice);
    EXPECT_EQ(a.AllNames, b.AllNames);
    EXPECT_EQ(a.UnpricedNames, b.UnpricedNames);
    EXPECT_EQ(a.ConditionalNames, b.ConditionalNames);
    EXPECT_EQ(a.NameConditionSlot, b.NameConditionSlot);
    EXPECT_EQ(a.NameConditionalPrice, b.NameConditionalPrice);
    EXPECT_EQ(a.ServiceCount, b.ServiceCount);
    EXPECT_EQ(a.BasicFee, b.BasicFee);
    EXPECT_EQ(a.ServiceNames, b.ServiceNames);
    EXPECT_EQ(a.ConditionSlotCount, b.ConditionSlotCount);
    EXPECT_EQ(a.SlotPack, b.SlotPack);
    EXPECT_EQ(a.ServicesAndSlotsWords, b.ServicesAndSlotsWords);
    EXPECT_EQ(a.CandidateCount, b.CandidateCount);
    EXPECT_EQ(a.CandidateWords, b.CandidateWords);
    EXPECT_EQ(a.Pack, b.Pack);
    EXPECT_EQ(a.Price, b.Price);
    EXPECT_EQ(a.ConditionSlot, b.ConditionSlot);
    EXPECT_EQ(a.ConditionalPrice, b.ConditionalPrice);
    EXPECT_EQ(a.Partial, b.Partial);
    EXPECT_EQ(a.Choice, b.Choice);
    EXPECT_EQ(a.Mask, b.Mask);
    EXPECT_EQ(a.ExceptPartial, b.ExceptPartial);
    EXPECT_EQ(a.ServicesAndSlots, b.ServicesAndSlots);
    EXPECT_EQ(a.Tabled, b.Tabled);
    EXPECT_EQ(a.ContainedBy, b.ContainedBy);
    EXPECT_EQ(a.NestedBegin, b.NestedBegin);
    EXPECT_EQ(a.Nested, b.Nested);
    EXPECT_EQ(a.ChoiceLimit, b.ChoiceLimit);
    EXPECT_EQ(a.ChoiceMask, b.ChoiceMask);
    EXPECT_EQ(a.ChoiceRankBegin, b.ChoiceRankBegin);
    EXPECT_EQ(a.ChoiceRank, b.ChoiceRank);
}

// Every priced pack that holds a wanted channel is a candidate, with the names of its set
// as its mask and, outside partial packs, those that the literal builder removes.
void ExpectPacksAnswer(const TMoriloCalc& calc, const TRequest& request, uint32_t variant,
                       const TVariantTables& tables) {
    int c = 0;
    for (int32_t i = 0; i < calc.PackCount(); ++i) {
        TPack* pack = calc.GetPack(i);
        const bool holds =
            std::any_of(tables.Wanted.begin(), tables.Wanted.end(),
                        [pack](const TChannel* w) { return pack->HasChannel(w->Number); });
        if (pack->Price == 0 || !holds)
            continue;
        ASSERT_LT(c, tables.CandidateCount);
        ASSERT_EQ(tables.Pack[c], pack);
        TResultBuilder builder(calc, variant);
        builder.InitFromRequest(request);
        builder.RemoveCoveredExceptPartial(pack);
        for (int k = 0; k < tables.NameCount; ++k) {
            const TChannel* wanted = tables.Wanted[static_cast<size_t>(k)];
            EXPECT_EQ(TestBit(tables.MaskOf(c), k), pack->HasChannel(wanted->Number));
            const bool left = std::find(builder.Singles.begin(), builder.Singles.end(), wanted) !=
                              builder.Singles.end();
            EXPECT_EQ(TestBit(tables.ExceptPartialOf(c), k), !left);
        }
        ++c;
    }
    EXPECT_EQ(c, tables.CandidateCount);
    // Each pool's names cheapest first, ties in name order, as the choice limit hands them
    // back.
    std::vector<int32_t> byPrice(static_cast<size_t>(tables.NameCount));
    for (int k = 0; k < tables.NameCount; ++k)
        byPrice[static_cast<size_t>(k)] = k;
    std::stable_sort(byPrice.begin(), byPrice.end(), [&](int32_t a, int32_t b) {
        return CompareSinglePrice(*tables.Wanted[static_cast<size_t>(a)],
                                  *tables.Wanted[static_cast<size_t>(b)]) < 0;
    });
    for (size_t choice = 0; choice < tables.ChoiceLimit.size(); ++choice) {
        std::vector<int32_t> expected;
        for (const int32_t k : byPrice)
            if (TestBit(tables.ChoiceMaskOf(static_cast<int>(choice)), k))
                expected.push_back(k);
        const std::vector<int32_t> ranked(
            tables.ChoiceRank.begin() + tables.ChoiceRankBegin[choice],
            tables.ChoiceRank.begin() + tables.ChoiceRankBegin[choice + 1]);
        EXPECT_EQ(ranked, expected);
    }
}

// Generated catalogues with twins (names wanted in several services), choose-N packs and the
// sets that hold them, conditional prices and nested packs.
TEST(SearchTablesTest, TablesFromTheRunsSourceAreEachVariantsOwn) {
    // The last with single prices of 2147483647, which tie with "no single price" in pools.
    const TRandomShape shapes[] = {
        {}, {14, 14, 2, false}, {14, 14, 3, false, 60, 0}, {14, 14, 2, false, 70, 30}};
    int varying = 0;     // requests with a name wanted more than once
    int partialSets = 0; // candidates that cover less outside partial packs than in their set
    for (const TRandomShape& shape : shapes) {
        for (uint32_t seed = 1; seed <= 150; ++seed) {
            const TRandomCase c = RandomCase(seed, shape);
            const auto selection = Select(c.Lines, c.Wanted);
            const TMoriloCalc& calc = *selection->Calc;
            const TRequest& request = *selection->Request;
            const TTableSource source(calc, request);
            const auto variants =
                static_cast<uint32_t>(std::min<int64_t>(request.VariantCount(), 64));
            varying += variants > 1 ? 1 : 0;
            for (uint32_t v = 0; v < variants; ++v) {
                SCOPED_TRACE("seed " + std::to_string(seed) + " variant " + std::to_string(v));
                const std::vector<TChannel*> wanted = VariantChannels(request, v);
                for (const int32_t limit : {ContainmentTableLimit, 0}) {
                    const TVariantTables shared(source, wanted, limit);
                    ExpectSameTables(shared, TVariantTables(calc, wanted, limit));
                    ExpectPacksAnswer(calc, request, v, shared);
                    if (limit != 0)
                        partialSets += shared.Mask != shared.ExceptPartial ? 1 : 0;
                }
                if (HasFailure())
                    return;
            }
        }
    }
    EXPECT_GT(varying, 50);
    EXPECT_GT(partialSets, 20);
}

} // namespace
} // namespace morilo::test

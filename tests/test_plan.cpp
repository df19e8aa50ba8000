// The plan against full searches: on generated catalogues (choose-N packs, sets, conditional
// prices, channels without a single price, several variants), the cheapest-total search
// agrees with the literal search variant by variant, every channel cost is the cheapest total
// of the literal search of the request without that name, every addition that of the request
// with it, the additions are the cheapest ones, and the singles figure is the all-singles
// result's total. Then the figures that the plan reads off the cheapest result.

#include "BoundedSearch.h"
#include "CatalogueGenerator.h"
#include "Channel.h"
#include "ChannelName.h"
#include "CombinationSearch.h"
#include "Plan.h"
#include "ReferenceSearch.h"
#include "SearchFixtures.h"
#include "SearchTables.h"
#include "Service.h"
#include "WantedNames.h"

#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>
#include <limits>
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

} // namespace
} // namespace morilo::test

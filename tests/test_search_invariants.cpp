// Invariants of the search over generated catalogues: every result of every variant provides
// the variant's wanted channels under the choice limit, buys only priced singles, totals what
// its items cost, stands in ranking order, and a bounded list holds exactly the head of the
// full search. The checks themselves are shown to catch tampered results.

#include "CatalogueGenerator.h"
#include "SearchFixtures.h"
#include "SearchInvariants.h"
#include "catalogue/Channel.h"
#include "catalogue/MoriloCalc.h"
#include "catalogue/Pack.h"
#include "catalogue/Service.h"
#include "result/ResultList.h"
#include "selection/Request.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <limits>

namespace morilo::test {
namespace {

constexpr int64_t Unlimited = std::numeric_limits<int64_t>::max();

TEST(SearchInvariants, HoldOnGeneratedCatalogues) {
    TCount results;
    for (uint32_t seed = 1; seed <= 400; ++seed) {
        const TRandomCase c = RandomCase(seed);
        const auto selection = Select(c.Lines, c.Wanted);
        SCOPED_TRACE("seed " + std::to_string(seed));
        // Small capacities cut through runs of equal totals.
        for (const size_t capacity : {size_t{1}, size_t{3}, size_t{100}}) {
            EXPECT_EQ(CheckSearch(*selection->Calc, *selection->Request, capacity, Unlimited),
                      TFaults{});
        }
        TResultList full;
        SearchAllVariants(*selection->Calc, *selection->Request, full);
        results += full.Count();
    }
    EXPECT_GT(results, 1000); // enough results to check
}

// Every channel of the catalogue wanted in every service: many variants, twins in packs of
// several services.
TEST(SearchInvariants, HoldWhenEveryChannelIsWanted) {
    int checked = 0;
    for (uint32_t seed = 1; seed <= 400; ++seed) {
        const TRandomCase c = RandomCase(seed);
        const auto selection = Select(c.Lines, {});
        TMoriloCalc& calc = *selection->Calc;
        for (int32_t s = 0; s < calc.ServiceCount(); ++s)
            for (int32_t k = 0; k < calc.GetService(s)->ChannelCount(); ++k)
                selection->Request->SetChannelWanted(calc.GetService(s)->GetChannel(k), true);
        if (selection->Request->VariantCount() > 64)
            continue;
        SCOPED_TRACE("seed " + std::to_string(seed));
        EXPECT_EQ(CheckSearch(calc, *selection->Request, 6, Unlimited), TFaults{});
        ++checked;
    }
    EXPECT_GT(checked, 200);
}

// The example catalogue with 101, 102, 201 and 202 wanted: the true result PickThree with the
// single 102 passes; each tampering is reported.
TEST(SearchInvariants, TamperedResultsAreReported) {
    const auto selection = Select(ExampleCatalogueLines(), {101, 102, 201, 202});
    const TMoriloCalc& calc = *selection->Calc;
    TPack* pickThree = calc.FindPackByName("PickThree");
    TPack* newsPack = calc.FindPackByName("NewsPack");
    TPack* moviePack = calc.FindPackByName("MoviePack");
    TPack* bundle = calc.FindPackByName("Bundle");
    const auto channel = [&calc](int32_t number) { return calc.FindChannelByNumber(number); };
    const struct {
        const char* What;
        TResult Result;
    } cases[] = {
        {"", TResult({channel(102)}, {pickThree}, 2890, 0)},
        {"recomputed", TResult({channel(102)}, {pickThree}, 2891, 0)},
        {"provided", TResult({}, {newsPack}, 1090, 0)},
        {"has no price", TResult({channel(101), channel(201), channel(202)}, {moviePack}, 2190, 0)},
        {"dearer than the picked", TResult({channel(202)}, {pickThree}, 2990, 0)},
        {"more than its 3", TResult({}, {pickThree}, 2390, 0)},
        {"holds the chosen pack", TResult({}, {newsPack, bundle}, 3590, 0)},
        {"catalogue order", TResult({}, {moviePack, newsPack}, 2590, 0)},
        {"not wanted", TResult({channel(1301)}, {newsPack, moviePack}, 3310, 0)},
        {"without a choice pack", TResult({channel(101)}, {newsPack, moviePack}, 2590, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        const TFaults faults = CheckResult(*selection->Request, c.Result);
        if (*c.What == '\0') {
            EXPECT_EQ(faults, TFaults{});
            continue;
        }
        EXPECT_TRUE(std::any_of(faults.begin(), faults.end(), [&c](const std::string& fault) {
            return fault.find(c.What) != std::string::npos;
        })) << ::testing::PrintToString(faults);
    }

    TResultList unsorted; // unbounded lists keep the order of appending
    unsorted.Append(std::make_unique<TResult>(TResult({}, {newsPack, moviePack}, 2590, 0)));
    unsorted.Append(std::make_unique<TResult>(TResult({channel(102)}, {pickThree}, 2890, 0)));
    unsorted.Append(std::make_unique<TResult>(TResult({}, {bundle}, 2890, 0)));
    EXPECT_EQ(CheckRanking(unsorted), TFaults{});
    unsorted.Append(std::make_unique<TResult>(TResult({}, {bundle}, 2000, 0)));
    EXPECT_EQ(CheckRanking(unsorted).size(), 1u);

    TResultList bounded(2);
    TResultList full;
    for (TResultList* list : {&bounded, &full})
        for (const int32_t total : {300, 100, 200})
            list->Append(std::make_unique<TResult>(TResult({}, {}, total, 0)));
    bounded.Sort();
    full.Sort();
    EXPECT_EQ(CheckBoundedAgrees(bounded, full), TFaults{});
    full.Append(std::make_unique<TResult>(TResult({}, {}, 50, 0)));
    full.Sort();
    EXPECT_EQ(CheckBoundedAgrees(bounded, full).size(), 3u); // count, first and second
}

} // namespace
} // namespace morilo::test

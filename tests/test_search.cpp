// The combination search: the worked examples, the pruning rules, the choice limit and the
// project's decisions on it, the work counts of the shared benchmark pairs, and result by
// result agreement with the literal search on those pairs and on random catalogues.

#include "BenchPair.h"
#include "CatalogueGenerator.h"
#include "ReferenceSearch.h"
#include "SearchFixtures.h"
#include "search/CombinationSearch.h"
#include "search/Search.h"
#include "text/Errors.h"
#include "text/TextLines.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace morilo::test {
namespace {

using TLines = std::vector<std::string>;
using TResults = std::vector<std::string>;

// Both searches over every variant: they must agree on every result, in order, and on the
// work counts; the optimised search's results are returned. The optimised search runs twice,
// with the containment tables of small candidate counts and with the lookups of large ones.
TResults SearchBoth(const TSelection& selection, TSearchStats* optimisedStats = nullptr) {
    TResultList optimised;
    TResultList untabled;
    TResultList reference;
    TSearchStats fast;
    TSearchStats lookups;
    TSearchStats literal;
    TReferenceSearch search(*selection.Calc, *selection.Request);
    const int64_t variants = selection.Request->VariantCount();
    for (int64_t v = 0; v < variants; ++v) {
        const auto variant = static_cast<uint32_t>(v);
        SearchVariant(*selection.Calc, optimised, *selection.Request, variant, &fast);
        SearchCombinations(*selection.Calc, untabled, *selection.Request, variant, &lookups,
                           /*containmentTableLimit=*/0);
        search.Calculate(reference, variant, &literal);
    }
    const TResults results = Describe(optimised);
    EXPECT_EQ(results, Describe(reference));
    EXPECT_EQ(Describe(untabled), results);
    EXPECT_EQ(fast.Steps, literal.Steps);
    EXPECT_EQ(fast.Results, literal.Results);
    EXPECT_EQ(lookups.Steps, literal.Steps);
    EXPECT_EQ(lookups.Results, literal.Results);
    EXPECT_EQ(fast.Results, optimised.Count());
    if (optimisedStats != nullptr)
        *optimisedStats = fast;
    return results;
}

// The literal search under the given rules, every variant.
TResults SearchWithRules(const TSelection& selection, TReferenceRules rules) {
    TResultList results;
    TReferenceSearch search(*selection.Calc, *selection.Request, rules);
    for (int64_t v = 0; v < selection.Request->VariantCount(); ++v)
        search.Calculate(results, static_cast<uint32_t>(v));
    return Describe(results);
}

std::unique_ptr<TSelection> Checked(const TLines& lines, const std::vector<int32_t>& wanted) {
    auto selection = Select(lines, wanted);
    EXPECT_TRUE(selection->Logger.Lines.empty()) << selection->Logger.Lines.front();
    return selection;
}

TEST(SearchTest, WorkedExamplesOfTheExampleCatalogue) {
    struct TCase {
        std::vector<int32_t> Wanted;
        TResults Expected;
    };
    const TCase cases[] = {
        {{101, 102, 202},
         {"v0 NewsPack | 202 | 1490", "v0 PickThree | | 2390", "v0 Bundle | | 2890"}},
        {{101, 102, 201, 202},
         {"v0 NewsPack+MoviePack | | 2590", "v0 NewsPack | 201 202 | 2690",
          "v0 PickThree | 102 | 2890", "v0 Bundle | | 2890"}},
        {{101, 1101, 102}, {"v0 NewsPack | | 1090", "v1 News Pack | | 1710"}},
    };
    for (const TCase& c : cases) {
        const auto selection = Checked(ExampleCatalogueLines(), c.Wanted);
        EXPECT_EQ(SearchBoth(*selection), c.Expected);
    }
}

// Prices and fees near the 32-bit limit: every total is the exact 64-bit sum, in both
// searches and with both ways of containment (32-bit sums would wrap most of them).
TEST(SearchTest, TotalsPastThe32BitRangeAreExact) {
    const auto selection =
        Checked(ReadTextFileLines(FixturePath("wrapping-totals.txt")), {101, 102, 1101, 1102});
    ASSERT_EQ(selection->Request->VariantCount(), 4);
    EXPECT_EQ(SearchBoth(*selection),
              (TResults{"v0  | 101 102 | 6294967294", "v0 Both | | 4294967294",
                        "v1  | 1101 102 | 4147483847", "v2  | 101 1102 | 6294967394",
                        "v2 Both | 1102 | 6294967394", "v3  | 1101 1102 | 2000000200"}));
}

TEST(SearchTest, ChooseTwoHandsBackTheCheapestSurplusDearestFirst) {
    const auto selection =
        Checked({"; choose two", "S,100,999,0,One,50,O", "C,101,A,100", "C,102,B,300", "C,103,C,0",
                 "C,104,D,200", "P,Pick2,500,*2,101,102,103,104"},
                {101, 102, 103, 104});
    EXPECT_EQ(SearchBoth(*selection), (TResults{"v0 Pick2 | 104 101 | 850"}));
}

TEST(SearchTest, NoWantedNamesGiveOneEmptyResult) {
    const auto selection = Checked(ExampleCatalogueLines(), {});
    ASSERT_EQ(selection->Request->WantedNameCount(), 0);
    TResultList results;
    TSearchStats stats;
    SearchVariant(*selection->Calc, results, *selection->Request, 0, &stats);
    EXPECT_EQ(Describe(results), (TResults{"v0  | | 0"}));
    EXPECT_EQ(stats.Steps, 1);
    EXPECT_EQ(stats.Results, 1);
}

TEST(SearchTest, SinglesOnlyAndUnbuyableChannels) {
    // Priced channels alone: the result without packs.
    EXPECT_EQ(SearchBoth(*Checked(ExampleCatalogueLines(), {102, 1301})),
              (TResults{"v0  | 102 1301 | 1610"}));
    // A channel without a price that no pack holds: no result at all.
    const TLines lines = {"; lost", "S,100,999,0,One,50,O", "C,101,A,0", "C,102,B,100",
                          "P,OnlyB,80,102"};
    EXPECT_TRUE(SearchBoth(*Checked(lines, {101, 102})).empty());
}

TEST(SearchTest, PackCostingTheSumOfItsSinglesIsTriedOneYenMoreIsNot) {
    const TLines equal = {"; one pack", "S,100,999,0,One,50,O", "C,101,A,300", "C,102,B,200",
                          "P,Pair,500,101,102"};
    EXPECT_EQ(SearchBoth(*Checked(equal, {101, 102})),
              (TResults{"v0  | 101 102 | 550", "v0 Pair | | 550"}));
    TLines dearer = equal;
    dearer.back() = "P,Pair,501,101,102";
    EXPECT_EQ(SearchBoth(*Checked(dearer, {101, 102})), (TResults{"v0  | 101 102 | 550"}));
}

// NotDominated walks the earlier candidates nested in a pack in list order: a dearer one ends
// the walk with the answer reached so far, one over which the pack adds an uncovered
// channel makes it true at once.
TEST(SearchTest, NotDominatedFollowsTheWalkOverNestedCandidates) {
    struct TCase {
        const char* What;
        TLines Packs;
        TResults Expected;
    };
    const TCase cases[] = {
        {"a cheaper nested pack providing everything drops the outer pack",
         {"P,Inner,1000,101,102,103", "P,Outer,1500,101,102,103"},
         {"v0  | 101 102 103 | 1550", "v0 Inner | | 1050"}},
        {"an outer pack cheaper than its nested pack is kept",
         {"P,Inner,1600,101,102,103", "P,Outer,1500,101,102,103"},
         {"v0  | 101 102 103 | 1550", "v0 Outer | | 1550"}},
        {"an extra uncovered channel keeps the outer pack",
         {"P,Inner,600,101,102", "P,Outer,1500,101,102,103"},
         {"v0  | 101 102 103 | 1550", "v0 Inner | 103 | 1150", "v0 Outer | | 1550"}},
        {"a dearer nested candidate first ends the walk before the one that dominates",
         {"P,Dear,2000,101", "P,Cheap,1000,101,102,103", "P,Outer,1500,101,102,103"},
         {"v0  | 101 102 103 | 1550", "v0 Cheap | | 1050", "v0 Outer | | 1550"}},
        {"a later nested candidate with less in it overrides a dominating one",
         {"P,Full,800,101,102,103", "P,Part,100,101", "P,Outer,1500,101,102,103"},
         {"v0  | 101 102 103 | 1550", "v0 Full | | 850", "v0 Part | 102 103 | 1150",
          "v0 Outer | | 1550"}},
        {"a nested pack that is no candidate does not count",
         {"P,Elsewhere,10,104", "P,Outer,1500,101,102,103,104"},
         {"v0  | 101 102 103 | 1550", "v0 Outer | | 1550"}},
    };
    for (const TCase& c : cases) {
        TLines lines = {"; domination", "S,100,999,0,One,50,O", "C,101,A,500",
                        "C,102,B,500",  "C,103,C,500",          "C,104,D,500"};
        lines.insert(lines.end(), c.Packs.begin(), c.Packs.end());
        EXPECT_EQ(SearchBoth(*Checked(lines, {101, 102, 103})), c.Expected) << c.What;
    }
}

TEST(SearchTest, NoSetOverAChosenPackAndOnePartialPackPerCombination) {
    const TLines lines = {"; partial",
                          "S,100,999,0,One,100,O",
                          "C,101,A,300",
                          "C,102,B,300",
                          "C,103,C,300",
                          "C,104,D,300",
                          "P,Pick1a,200,*1,101,102",
                          "P,Pick1b,200,*1,103,104",
                          "P,Plain,250,103"};
    EXPECT_EQ(SearchBoth(*Checked(lines, {101, 103})),
              (TResults{"v0  | 101 103 | 700", "v0 Pick1a+Plain | | 550", "v0 Pick1a | 103 | 600",
                        "v0 Pick1b | 101 | 600", "v0 Plain | 101 | 650"}));
    // In the first worked example Bundle and PickThree hold NewsPack: never added to it.
    for (const std::string& result :
         SearchBoth(*Checked(ExampleCatalogueLines(), {101, 102, 201, 202})))
        EXPECT_EQ(result.find("NewsPack+"), result.rfind("NewsPack+MoviePack")) << result;
}

TEST(SearchTest, VariantsThatDifferInAChannelOfTheChosenPackGiveEqualResults) {
    const TLines lines = {"; twins",     "S,100,999,0,One,100,O", "S,1100,1999,1000,Two,200,T",
                          "C,101,X,500", "C,1101,X,500,101",      "P,Both,100,101,1101"};
    EXPECT_EQ(
        SearchBoth(*Checked(lines, {101, 1101})),
        (TResults{"v0  | 101 | 600", "v0 Both | | 400", "v1  | 1101 | 700", "v1 Both | | 400"}));
}

// Decision: the choice limit reaches a choose-N pack nested in a chosen set. The original rule
// credits the set with every channel of its nested choose-2 pack.
TEST(SearchTest, ChoiceLimitReachesAChoosePackNestedInASet) {
    const auto selection =
        Checked({"; nested choice", "S,100,999,0,One,100,O", "C,101,A,100", "C,102,B,300",
                 "C,103,C,200", "C,104,D,400", "P,Pick2,600,*2,101,102,103", "P,Set,900,Pick2,104"},
                {101, 102, 103, 104});
    const TResults expected = {"v0  | 101 102 103 104 | 1100", "v0 Pick2 | 104 101 | 1200",
                               "v0 Set | 101 | 1100"};
    EXPECT_EQ(SearchBoth(*selection), expected);
    TReferenceRules original;
    original.LimitNestedChoicePack = false;
    EXPECT_NE(SearchWithRules(*selection, original), expected);
}

// Decision: a priced pack whose pick count is not below its channel count delivers its set;
// the original search ends with an internal-check error there.
TEST(SearchTest, PickCountNotBelowChannelCountDeliversTheWholeSet) {
    for (const char* pack : {"P,All3,700,*3,101,102,103", "P,All3,700,*5,101,102,103"}) {
        const auto selection = Checked(
            {"; whole", "S,100,999,0,One,100,O", "C,101,A,300", "C,102,B,300", "C,103,C,300", pack},
            {101, 102, 103});
        EXPECT_EQ(SearchBoth(*selection),
                  (TResults{"v0  | 101 102 103 | 1000", "v0 All3 | | 800"}));
        TReferenceRules original;
        original.WholeSetWhenPickNotBelowCount = false;
        EXPECT_THROW(SearchWithRules(*selection, original), EAssertionFailed);
    }
}

// Decision: no result lists a single without a price. The original rule records the choose-1
// pack with the unbuyable 101 as a single.
TEST(SearchTest, NoResultListsASingleWithoutAPrice) {
    const auto selection =
        Checked({"; unbuyable", "S,100,999,0,One,100,O", "C,101,A,0", "C,102,B,0", "C,103,C,300",
                 "P,Pick1,500,*1,101,102,103", "P,Both,900,101,102"},
                {101, 102});
    EXPECT_EQ(SearchBoth(*selection), (TResults{"v0 Both | | 1000"}));
    TReferenceRules original;
    original.RecordOnlyPricedSingles = false;
    EXPECT_EQ(SearchWithRules(*selection, original),
              (TResults{"v0 Pick1 | 101 | 600", "v0 Both | | 1000"}));
}

struct TWorkRow {
    const char* Selection;
    int64_t Variants;
    int64_t Steps;
    int64_t Results;
};

// Runs every variant of the pair and compares the search's work with the row.
void ExpectWorkOf(const bench::TBenchPair& pair, const TWorkRow& row) {
    EXPECT_TRUE(pair.LoaderMessages.empty()) << row.Selection;
    TResultList results(100);
    TSearchStats stats;
    SearchAllVariants(*pair.Calc, *pair.Request, results, &stats);
    EXPECT_EQ(pair.Request->VariantCount(), row.Variants) << row.Selection;
    EXPECT_EQ(stats.Steps, row.Steps) << row.Selection;
    EXPECT_EQ(stats.Results, row.Results) << row.Selection;
    EXPECT_EQ(results.Count(), row.Results) << row.Selection;
}

void ExpectWork(const std::string& folder, const std::vector<bench::TBenchPairName>& names,
                const std::vector<TWorkRow>& rows) {
    for (const TWorkRow& row : rows) {
        const bench::TBenchPairName* name = nullptr;
        for (const bench::TBenchPairName& pair : names)
            if (pair.Selection == row.Selection)
                name = &pair;
        ASSERT_NE(name, nullptr) << row.Selection;
        ExpectWorkOf(bench::LoadBenchPair(folder, *name), row);
    }
}

// The work of the project's own pairs, every pair but the heaviest (the benchmark's). The
// results agree with the literal search (below); a change of these counts is a change of
// what the search visits or records.
TEST(SearchBenchPairsTest, WorkCountsOfTheProjectsPairsStayTheSame) {
    ExpectWork(MORILO_BENCH_DATA_DIR, bench::BenchPairNames(),
               {
                   {"gen-small-sel-5", 2, 17, 12},
                   {"gen-small-sel-15", 2, 274, 150},
                   {"gen-small-sel-30", 4, 18952, 12400},
                   {"gen-medium-sel-10", 4, 172, 94},
                   {"gen-medium-sel-25", 32, 34109, 16000},
                   {"gen-medium-sel-40", 8, 311116, 77785},
                   {"gen-large-sel-20", 8, 944, 512},
                   {"gen-large-sel-60", 8, 316828, 53380},
                   {"gen-large-sel-80", 8, 6039664, 512552},
               });
}

// The exact counts that the shared data's README gives, every pair: the default search makes
// the heaviest ones quick.
TEST(SearchBenchPairsTest, WorkCountsMatchTheSharedDataTable) {
    if (const std::string missing = SharedBenchMissing(); !missing.empty())
        GTEST_SKIP() << missing;
    ExpectWork(MORILO_SHARED_BENCH_DIR, bench::SharedBenchPairNames(),
               {
                   {"sample-morilo-sel-8", 4, 38, 29},
                   {"bench-small-sel-5", 2, 6, 6},
                   {"bench-small-sel-15", 2, 56, 30},
                   {"bench-small-sel-30", 4, 668, 378},
                   {"bench-medium-sel-10", 4, 36, 28},
                   {"bench-medium-sel-25", 32, 3558, 2906},
                   {"bench-medium-sel-50", 8, 85740, 68592},
                   {"bench-large-sel-20", 8, 720, 420},
                   {"bench-large-sel-60", 8, 4934448, 2504560},
                   {"bench-large-sel-80", 8, 45793280, 30270976},
                   {"bench-large-sel-100", 8, 185708544, 133536768},
               });
}

// The project's selections of 60 to 100 names for the shared bench-large.txt (five seeds
// each, bench/data; bench/README.md lists the heavier ones): the counts of the search that
// visited every sub-search it did not take from the memo, before the early cut-off and the
// packs left out of the lists.
TEST(SearchBenchPairsTest, WorkCountsOfTheLargeSelectionsStayTheSame) {
    if (const std::string missing = SharedBenchMissing(); !missing.empty())
        GTEST_SKIP() << missing;
    const std::string catalogue = std::string(MORILO_SHARED_BENCH_DIR) + "/bench-large.txt";
    for (const TWorkRow& row : std::vector<TWorkRow>{
             {"bench-large-sel-60-s1", 8, 736452, 110940},
             {"bench-large-sel-60-s2", 8, 115542, 50505},
             {"bench-large-sel-60-s3", 8, 577692, 54600},
             {"bench-large-sel-60-s4", 8, 205380, 25852},
             {"bench-large-sel-60-s5", 8, 114980, 17804},
             {"bench-large-sel-80-s1", 8, 4519196, 359312},
             {"bench-large-sel-80-s2", 8, 4209525, 1550301},
             {"bench-large-sel-80-s3", 8, 8825082, 950247},
             {"bench-large-sel-80-s4", 8, 5765058, 2738148},
             {"bench-large-sel-80-s5", 8, 648008, 216216},
             {"bench-large-sel-100-s4", 8, 41483460, 6005004},
             {"bench-large-sel-100-s5", 8, 34141156, 4347460},
         }) {
        const std::string selection =
            std::string(MORILO_BENCH_DATA_DIR) + "/" + row.Selection + ".txt";
        ExpectWorkOf(bench::LoadBenchPair(catalogue, selection), row);
    }
}

// Result by result, on the pairs that the literal search finishes quickly.
TEST(SearchBenchPairsTest, AgreesWithTheLiteralSearchResultByResult) {
    std::vector<std::pair<std::string, bench::TBenchPairName>> pairs;
    for (const bench::TBenchPairName& name : bench::BenchPairNames())
        if (name.Catalogue != "gen-large" || name.Selection == "gen-large-sel-20")
            pairs.emplace_back(MORILO_BENCH_DATA_DIR, name);
    if (SharedBenchMissing().empty())
        for (const bench::TBenchPairName& name : bench::SharedBenchPairNames())
            if (name.Catalogue != "bench-large" || name.Selection == "bench-large-sel-20")
                pairs.emplace_back(MORILO_SHARED_BENCH_DIR, name);
    for (const auto& [folder, name] : pairs) {
        TSelection selection;
        bench::TBenchPair pair = bench::LoadBenchPair(folder, name);
        selection.Calc = std::move(pair.Calc);
        selection.Request = std::move(pair.Request);
        SCOPED_TRACE(name.Selection);
        EXPECT_FALSE(SearchBoth(selection).empty());
    }
}

TEST(SearchRandomTest, AgreesWithTheLiteralSearchOnRandomCatalogues) {
    int64_t results = 0;
    for (uint32_t seed = 1; seed <= 2000; ++seed) {
        const TRandomCase c = RandomCase(seed);
        const auto selection = Checked(c.Lines, c.Wanted);
        SCOPED_TRACE("seed " + std::to_string(seed));
        results += static_cast<int64_t>(SearchBoth(*selection).size());
    }
    EXPECT_GT(results, 5000); // the generator makes searches worth comparing
}

// Selections wider than the masks of the common sizes, with blocks of channels in packs,
// sets over two blocks, a choose-5 pack and a conditional price.
TEST(SearchRandomTest, AgreesWithTheLiteralSearchOnWideSelections) {
    for (const int width : {70, 150, 300}) {
        const int block = width / 7;
        TLines lines = {"; wide", "S,100,999,0,One,100,O"};
        std::vector<int32_t> wanted;
        for (int i = 0; i < width; ++i) {
            const int32_t number = 101 + i;
            const std::string price =
                i == 3 ? "0" : (i == 5 ? "500(B1/100)" : std::to_string(100 + (i * 37) % 400));
            lines.push_back("C," + std::to_string(number) + ",N" + std::to_string(i) + "," + price);
            wanted.push_back(number);
        }
        for (int b = 0; b * block < width; ++b) {
            std::string line = "P,B" + std::to_string(b) + "," + std::to_string(block * 150);
            for (int i = b * block; i < std::min(width, (b + 1) * block); ++i)
                line += "," + std::to_string(101 + i);
            lines.push_back(line);
        }
        lines.push_back("P,Pair,3000(B0/2000),B0,B1");
        std::string pick = "P,Pick,900,*5";
        for (int i = 0; i < 12; ++i)
            pick += "," + std::to_string(101 + (i * 11) % width);
        lines.push_back(pick);
        SCOPED_TRACE("width " + std::to_string(width));
        TSearchStats stats;
        const TResults results = SearchBoth(*Checked(lines, wanted), &stats);
        EXPECT_GT(results.size(), 10u);
    }
}

} // namespace
} // namespace morilo::test

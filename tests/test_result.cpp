// A result's queries: held packs, prices within the combination, services, the pack that
// provides a channel, and the ranking of two results.

#include "SearchFixtures.h"
#include "catalogue/Channel.h"
#include "catalogue/Pack.h"
#include "result/Result.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace morilo::test {
namespace {

// The fixture loads the example catalogue with two channels of number 105 and a pack of that
// number added, then selects four channels. Some tests search that selection and others build a
// TResult by hand, so a query can be checked on a combination the search might not produce.
// Selection owns the catalogue, so the pack and channel pointers handed out below stay valid until
// the test ends.
class ResultTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<std::string> lines = ExampleCatalogueLines();
        // Two channels of one number (the first one is the pack's), and a pack of it.
        lines.push_back("C,105,Twin105,100");
        // Twin105 goes in first, so a lookup by number 105 finds it. Other105 has to be fetched by
        // name.
        lines.push_back("C,105,Other105,200");
        lines.push_back("P,Pack105,100,105");
        Selection = Select(lines, {101, 102, 201, 202});
    }
    TPack* Pack(const std::string& name) { return Selection->Calc->FindPackByName(name); }
    TChannel* Channel(int32_t number) { return Selection->Calc->FindChannelByNumber(number); }
    TService* Service(int32_t index) { return Selection->Calc->GetService(index); }
    // The result of the given search order that has these packs.
    const TResult* Found(const TResultList& results, const std::vector<std::string>& packs) {
        for (size_t i = 0; i < results.KeptCount(); ++i) {
            const TResult& result = results.At(i);
            std::vector<std::string> names;
            for (const TPack* pack : result.Packs)
                names.push_back(pack->Name);
            // The names must match exactly and in order, so {"NewsPack"} does not match a result
            // that holds NewsPack and MoviePack.
            if (names == packs)
                return &result;
        }
        // Callers check for null with ASSERT_NE before they use the pointer. It refers into the
        // list, which must outlive it.
        return nullptr;
    }

    std::unique_ptr<TSelection> Selection;
};

TEST_F(ResultTest, QueriesOnTheSecondWorkedExample) {
    TResultList results;
    SearchAllVariants(*Selection->Calc, *Selection->Request, results);
    const TResult* pickThree = Found(results, {"PickThree"});
    ASSERT_NE(pickThree, nullptr);
    // 102 was handed back by the choice limit: bought singly although PickThree's set has it.
    EXPECT_EQ(pickThree->PackCovering(Channel(102)), nullptr);
    for (const int32_t number : {101, 201, 202})
        EXPECT_EQ(pickThree->PackCovering(Channel(number)), Pack("PickThree")) << number;

    const TResult* newsPack = Found(results, {"NewsPack"});
    ASSERT_NE(newsPack, nullptr);
    // These are the prices beside NewsPack. NewsPack alone totals 1090 with its fee, and 1090 +
    // 400 + 1200 gives the 2690 that the search reports for this combination.
    EXPECT_EQ(newsPack->ItemPrice(Channel(202)), 400);
    EXPECT_EQ(newsPack->ItemPrice(Channel(201)), 1200);
    EXPECT_TRUE(newsPack->UsesService(Service(0)));
    EXPECT_FALSE(newsPack->UsesService(Service(1)));
}

TEST_F(ResultTest, ConditionPackCountsAsHeldWhenNestedInAChosenPack) {
    const TResult bundle({Channel(202)}, {Pack("Bundle")}, 0, 0);
    EXPECT_TRUE(bundle.HoldsPack(Pack("NewsPack"))); // nested in Bundle
    EXPECT_TRUE(bundle.HoldsPack(Pack("Bundle")));
    // The name with a blank belongs to a different pack, which Bundle does not contain.
    EXPECT_FALSE(bundle.HoldsPack(Pack("News Pack")));
    EXPECT_FALSE(bundle.HoldsPack(nullptr));
    EXPECT_EQ(bundle.ItemPrice(Channel(202)), 400);
    // MoviePack costs 1300 when News Pack is held, as the next result shows. Bundle does not bring
    // News Pack, so the plain 1500 applies.
    EXPECT_EQ(bundle.ItemPrice(Pack("MoviePack")), 1500);

    const TResult movie({Channel(202)}, {Pack("MoviePack"), Pack("News Pack")}, 0, 0);
    EXPECT_EQ(movie.ItemPrice(Pack("MoviePack")), 1300);
    EXPECT_EQ(movie.ItemPrice(Channel(202)), 400); // NewsPack nested in News Pack
    EXPECT_EQ(movie.ItemPrice(Pack("News Pack")), 900);
}

TEST_F(ResultTest, ServicesOfPacksAtAnyDepthAndOfSingles) {
    const TResult empty({}, {}, 0, 0);
    EXPECT_FALSE(empty.UsesService(Service(0)));
    EXPECT_FALSE(empty.UsesService(Service(1)));
    const TResult nested({}, {Pack("News Pack")}, 0, 0); // 1101 and NewsPack's channels
    EXPECT_TRUE(nested.UsesService(Service(0)));
    EXPECT_TRUE(nested.UsesService(Service(1)));
    const TResult single({Channel(1301)}, {}, 0, 0);
    EXPECT_FALSE(single.UsesService(Service(0)));
    EXPECT_TRUE(single.UsesService(Service(1)));
}

TEST_F(ResultTest, PackCoveringGoesByIdentityForSinglesAndByNumberForPacks) {
    const TResult two({Channel(202)}, {Pack("NewsPack"), Pack("News Pack")}, 0, 0);
    // News Pack nests NewsPack, so both provide 101 and the order of the packs decides.
    EXPECT_EQ(two.PackCovering(Channel(101)), Pack("NewsPack")); // the earlier of two
    EXPECT_EQ(two.PackCovering(Channel(1101)), Pack("News Pack"));
    EXPECT_EQ(two.PackCovering(Channel(202)), nullptr);  // a single
    EXPECT_EQ(two.PackCovering(Channel(1301)), nullptr); // in no pack

    TChannel* first = Channel(105);
    TChannel* second = Selection->Calc->FindChannelByName("Other105");
    ASSERT_NE(first, second);
    ASSERT_EQ(second->Number, 105);
    // Both channels have number 105, but the list of singles holds just the first. Comparing
    // singles by number would wrongly report the second as bought singly, while the pack is
    // matched by number and so provides it.
    const TResult sameNumber({first}, {Pack("Pack105")}, 0, 0);
    EXPECT_EQ(sameNumber.PackCovering(first), nullptr);
    EXPECT_EQ(sameNumber.PackCovering(second), Pack("Pack105"));
}

TEST_F(ResultTest, CompareTotalLooksAtTotalsOnly) {
    const TResult cheap({}, {Pack("Bundle")}, 900, 0);
    const TResult same({Channel(202)}, {}, 900, 1);
    const TResult dear({}, {}, 901, 0);
    // The packs, singles and variants differ, yet equal totals compare as equal.
    EXPECT_EQ(CompareTotal(cheap, same), 0);
    EXPECT_LT(CompareTotal(cheap, dear), 0);
    EXPECT_GT(CompareTotal(dear, same), 0);
    const TResult lowest({}, {}, INT32_MIN, 0);
    const TResult highest({}, {}, INT32_MAX, 0);
    // In 32 bits, INT32_MIN - INT32_MAX wraps to 1, which would rank the lowest total last.
    EXPECT_LT(CompareTotal(lowest, highest), 0); // no overflow of a difference
    EXPECT_GT(CompareTotal(highest, lowest), 0);
}

} // namespace
} // namespace morilo::test

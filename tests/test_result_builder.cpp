// The search state: its singles and packs, what adding a pack covers, the pruning test and
// the pricing of a combination.

#include "ResultBuilder.h"
#include "SearchFixtures.h"
#include "catalogue/Channel.h"
#include "catalogue/Pack.h"
#include "catalogue/Service.h"
#include "search/Search.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace morilo::test {
namespace {

// Lists the singles in their stored order, so comparisons check order as well as content. Two
// channels that share a number appear as the same value twice.
std::vector<int32_t> Numbers(const TResultBuilder& builder) {
    std::vector<int32_t> numbers;
    for (const TChannel* channel : builder.Singles)
        numbers.push_back(channel->Number);
    return numbers;
}

// Each test picks its own catalogue, so Use must run before Builder, Pack or Channel, which all
// dereference Selection.
class BuilderTest : public ::testing::Test {
protected:
    void Use(const std::vector<std::string>& lines, const std::vector<int32_t>& wanted) {
        // A second call destroys the previous catalogue. Builders and pointers taken from it must
        // not be used afterwards, so tests make new ones after calling Use again.
        Selection = Select(lines, wanted);
        // A loader message would mean that a line was not accepted as written, and the expected
        // prices would then rest on a different catalogue.
        ASSERT_TRUE(Selection->Logger.Lines.empty());
    }
    TResultBuilder Builder(uint32_t variant = 0) {
        TResultBuilder builder(*Selection->Calc, variant);
        builder.InitFromRequest(*Selection->Request);
        return builder;
    }
    TPack* Pack(const std::string& name) { return Selection->Calc->FindPackByName(name); }
    TChannel* Channel(int32_t number) { return Selection->Calc->FindChannelByNumber(number); }

    std::unique_ptr<TSelection> Selection;
};

TEST_F(BuilderTest, InitTakesTheVariantsChannelsInNameOrderAndKeepsPacks) {
    Use(ExampleCatalogueLines(), {102, 101, 1101, 202});
    TResultBuilder builder(*Selection->Calc, 1);
    // The pack is added while there are no singles, so it has nothing to cover yet.
    builder.AddPack(Pack("Bundle"));
    builder.InitFromRequest(*Selection->Request);
    // Variant 1 takes 1101 in place of 101. Bundle provides 102 and 202, yet both are listed:
    // filling the singles does not subtract the packs already held.
    EXPECT_EQ(Numbers(builder), (std::vector<int32_t>{1101, 102, 202}));
    ASSERT_EQ(builder.PackCount(), 1);
    EXPECT_EQ(builder.PackAt(0), Pack("Bundle"));
    builder.InitFromRequest(*Selection->Request); // replaces, does not append
    EXPECT_EQ(builder.SingleCount(), 3);
    EXPECT_EQ(builder.SingleAt(0)->Number, 1101);
}

TEST_F(BuilderTest, AssignCopiesEverythingAndSharesNothing) {
    Use(ExampleCatalogueLines(), {101, 1101, 102, 202});
    const TResultBuilder source = Builder(1);
    // The copy starts as variant 0, so finding 1 afterwards proves that Assign replaced it.
    TResultBuilder copy(*Selection->Calc, 0);
    copy.Assign(source);
    EXPECT_EQ(copy.Variant, 1u);
    EXPECT_EQ(copy.Calc, Selection->Calc.get());
    copy.AddPack(Pack("NewsPack"));
    // NewsPack covers 102 in the copy. 1101 stays because NewsPack holds its namesake 101, and
    // covering goes by number.
    EXPECT_EQ(Numbers(copy), (std::vector<int32_t>{1101, 202}));
    EXPECT_EQ(Numbers(source), (std::vector<int32_t>{1101, 102, 202}));
    EXPECT_EQ(source.PackCount(), 0);
}

// A set nesting a choose-2 pack and a plain pack, and listing a channel of its own.
std::vector<std::string> NestedChoiceLines() {
    // Number 105 occurs twice, as E and E2. Set reaches 101 to 103 through Pick2, 104 through
    // Small and 105 directly, while 106 is in Free alone, a pack with price 0.
    return {
        "; nested choice",  "S,100,999,0,One,100,O",
        "C,101,A,100",      "C,102,B,200",
        "C,103,C,300",      "C,104,D,400",
        "C,105,E,500",      "C,106,F,600",
        "C,105,E2,700",     "P,Pick2,600,*2,101,102,103",
        "P,Small,300,104",  "P,Set,900,Pick2,Small,105",
        "P,Free,0,101,106",
    };
}

TEST_F(BuilderTest, CoveringByWholeSetOrOutsidePartialPacks) {
    Use(NestedChoiceLines(), {101, 102, 103, 104, 105, 106});
    TChannel* twin = Selection->Calc->FindChannelByName("E2");
    // Selecting by number 105 reaches E, so E2 must be marked through its pointer. It lands behind
    // F, which shows that the name order is not alphabetical.
    Selection->Request->SetChannelWanted(twin, true);
    const TResultBuilder all = Builder();
    ASSERT_EQ(Numbers(all), (std::vector<int32_t>{101, 102, 103, 104, 105, 106, 105}));

    TResultBuilder whole = all;
    whole.AddPack(Pack("Pick2")); // every channel of the set, picks or not
    EXPECT_EQ(Numbers(whole), (std::vector<int32_t>{104, 105, 106, 105}));

    TResultBuilder choose = all;
    // Pick2 delivers two of its three channels, and this call does not decide which, so it records
    // the pack and leaves all singles in place.
    choose.AddPackExceptPartial(Pack("Pick2"));
    EXPECT_EQ(Numbers(choose), Numbers(all));
    EXPECT_EQ(choose.PackCount(), 1);

    TResultBuilder set = all;
    // The walk skips the nested Pick2, so 101 to 103 stay although Set contains them.
    set.AddPackExceptPartial(Pack("Set")); // Small's 104 and its own 105 (both channels)
    EXPECT_EQ(Numbers(set), (std::vector<int32_t>{101, 102, 103, 106}));

    TResultBuilder unpriced = all;
    // Free has price 0, and this way of covering passes over such a pack, so 101 and 106 stay.
    unpriced.RemoveCoveredExceptPartial(Pack("Free"));
    EXPECT_EQ(Numbers(unpriced), Numbers(all));

    TResultBuilder byNumber = all;
    byNumber.RemoveChannelNumber(105);
    EXPECT_EQ(Numbers(byNumber), (std::vector<int32_t>{101, 102, 103, 104, 106}));
    // Plain covering has no such exception: the same pack now removes 101 and 106.
    byNumber.RemoveCovered(Pack("Free"));
    EXPECT_EQ(Numbers(byNumber), (std::vector<int32_t>{102, 103, 104}));
}

TEST_F(BuilderTest, ChosenPackQueries) {
    Use(ExampleCatalogueLines(), {101, 102, 201, 202});
    TResultBuilder builder = Builder();
    // The variable starts with a real pack, so the null below proves that a failed search
    // overwrites it.
    TPack* found = Pack("NewsPack");
    EXPECT_FALSE(builder.FirstChoicePack(found));
    EXPECT_EQ(found, nullptr);
    // With no pack chosen there is nothing that could be nested, so the answer is true.
    EXPECT_TRUE(builder.NoneChosenInside(Pack("Bundle")));
    EXPECT_FALSE(builder.HasPartialPack());
    EXPECT_FALSE(builder.AllSinglesPriced()); // 101

    builder.AddPack(Pack("NewsPack"));
    // Bundle and PickThree both contain NewsPack, which is now chosen. MoviePack does not, so it
    // passes.
    EXPECT_FALSE(builder.NoneChosenInside(Pack("Bundle")));
    EXPECT_FALSE(builder.NoneChosenInside(Pack("PickThree")));
    EXPECT_TRUE(builder.NoneChosenInside(Pack("MoviePack")));
    EXPECT_TRUE(builder.NoneChosenInside(Pack("NewsPack"))); // not nested in itself
    EXPECT_TRUE(builder.HoldsPack(Pack("NewsPack")));
    EXPECT_FALSE(builder.HoldsPack(nullptr));
    // NewsPack covered 101, the single without a price, and the remaining singles all have one.
    EXPECT_TRUE(builder.AllSinglesPriced());

    TResultBuilder sets = Builder();
    sets.AddPack(Pack("Bundle")); // partial through PickThree, own ChoiceCount 0
    sets.AddPack(Pack("PickThree"));
    EXPECT_TRUE(sets.HasPartialPack());
    EXPECT_TRUE(sets.HoldsPack(Pack("MoviePack")));
    // Bundle was added first but has no choice of its own, so the query passes over it to
    // PickThree.
    EXPECT_TRUE(sets.FirstChoicePack(found));
    EXPECT_EQ(found, Pack("PickThree"));
    sets.Singles.clear();
    // An empty list contains no unpriced single, so it counts as priced.
    EXPECT_TRUE(sets.AllSinglesPriced());
}

// One service, two channels of 300 and 200 yen and packs around their sum.
std::vector<std::string> PriceLines() {
    // Z has price 0, so it cannot be bought singly. While Cheap is held, D falls from 1000 to 700
    // and Mid from 1350 to 800. Numbers 101 and 1101 share the name A but belong to different
    // services.
    return {
        "; prices",
        "S,100,999,0,One,100,O",
        "S,1100,1999,1000,Two,50,T",
        "C,101,A,300",
        "C,102,B,200",
        "C,103,Z,0",
        "C,1101,A,250,101",
        "P,Equal,500,101,102",
        "P,Dearer,501,101,102",
        "P,WithZero,9000,102,103",
        "P,Cross,100,102,1101",
        "P,Cheap,50,102",
        "C,104,D,1000(Cheap/700)",
        "P,Mid,1350(Cheap/800),101,104",
    };
}

TEST_F(BuilderTest, WorthAddingComparesPlainPricesOfCoveredSingles) {
    Use(PriceLines(), {101, 102});
    const TResultBuilder builder = Builder();
    EXPECT_TRUE(builder.WorthAdding(Pack("Equal")));   // 500 against 300 + 200
    EXPECT_FALSE(builder.WorthAdding(Pack("Dearer"))); // one yen more
    // Cheap costs 50 and covers 102, which costs 200 singly.
    EXPECT_TRUE(builder.WorthAdding(Pack("Cheap")));
    TResultBuilder empty = builder;
    empty.Singles.clear();
    // The pack would cover no single, so even a price of 50 is not worth paying.
    EXPECT_FALSE(empty.WorthAdding(Pack("Cheap")));

    Use(PriceLines(), {102, 103});
    // The 9000 is far above the 200 for channel 102, but no sum of single prices can replace a
    // pack that provides the unpriced 103.
    EXPECT_TRUE(Builder().WorthAdding(Pack("WithZero"))); // 103 has no single price

    // Plainly Mid (1350) costs more than 101 and 104 (1300); with Cheap held it would cost
    // 800 against 300 + 700, but conditional prices play no part here.
    Use(PriceLines(), {101, 104, 102});
    TResultBuilder held = Builder();
    held.AddPack(Pack("Cheap"));
    EXPECT_FALSE(held.WorthAdding(Pack("Mid")));
}

TEST_F(BuilderTest, TotalPriceAddsPacksSinglesAndEachUsedServiceOnce) {
    Use(PriceLines(), {101, 102, 104});
    TResultBuilder none(*Selection->Calc, 0);
    // This builder was not filled from the request, so it has no items and no service to charge
    // for.
    EXPECT_EQ(none.TotalPrice(), 0);

    const TResultBuilder singles = Builder();
    // Cheap is not held, so 104 costs its plain 1000. Three singles of service One share one fee
    // of 100, which makes 1600.
    EXPECT_EQ(singles.TotalPrice(), 300 + 200 + 1000 + 100);

    TResultBuilder twoPacks = Builder();
    twoPacks.AddPack(Pack("Cheap"));
    twoPacks.AddPack(Pack("Mid"));
    // Conditional prices of a pack and of a single, one fee for two packs of One.
    EXPECT_TRUE(twoPacks.Singles.empty());
    // Cheap takes 102 and Mid takes 101 and 104. With Cheap held Mid costs 800, for a total of
    // 950.
    EXPECT_EQ(twoPacks.TotalPrice(), 50 + 800 + 100);
    TResultBuilder withSingle = Builder();
    withSingle.AddPack(Pack("Cheap"));
    // The single 104 gets its conditional 700 because Cheap is held, which makes 1150.
    EXPECT_EQ(withSingle.TotalPrice(), 50 + 300 + 700 + 100);

    // Cross holds 1101 of service Two, which the user did not allow: its fee is charged.
    ASSERT_FALSE(Selection->Request->ServiceWanted(Selection->Calc->GetService(1)));
    TResultBuilder cross = Builder();
    cross.AddPack(Pack("Cross"));
    // Cross covers 102 and leaves 101, since its own channel A is 1101. The singles at 300 and
    // 1000 stay, and the fees of both services join the pack's 100, giving 1550.
    EXPECT_EQ(cross.TotalPrice(), 100 + 300 + 1000 + 100 + 50);

    const std::unique_ptr<TResult> result = cross.MakeResult();
    EXPECT_EQ(result->Total, cross.TotalPrice());
    // The arrays hold pointers, so equality means the same catalogue objects in the same order.
    EXPECT_EQ(result->Packs, cross.Packs);
    EXPECT_EQ(result->Singles, cross.Singles);
    EXPECT_EQ(result->Variant, 0u);
    cross.Singles.clear(); // the result holds its own arrays
    EXPECT_EQ(result->SingleCount(), 2);
}

TEST_F(BuilderTest, TopBuilderResultIsEveryWantedChannelBoughtSingly) {
    Use(ExampleCatalogueLines(), {102, 202});
    const std::unique_ptr<TResult> top = Builder().MakeResult();
    // The text gives the variant, the packs, the singles and the total. With no pack there are two
    // blanks before the first bar.
    EXPECT_EQ(Describe(*top), "v0  | 102 202 | 1490");
    TResultList results;
    SearchVariant(*Selection->Calc, results, *Selection->Request, 0);
    ASSERT_GE(results.KeptCount(), 1u);
    // The list has not been sorted, so position 0 shows that the search records the result without
    // packs first.
    EXPECT_EQ(Describe(results.At(0)), "v0  | 102 202 | 1490");
}

} // namespace
} // namespace morilo::test

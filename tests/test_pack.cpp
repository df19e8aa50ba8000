// Pack channel sets, the partial-pack predicates and the nesting pass.

#include "TestSupport.h"
#include "text/IntConv.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>

namespace morilo {
namespace {

using Lines = std::vector<std::string>;

struct TLoaded {
    std::unique_ptr<TMoriloCalc> Calc;
    Lines Log;
    const TPack& Pack(const std::string& name) const {
        const TPack* pack = Calc->FindPackByName(name);
        if (pack == nullptr)
            throw std::runtime_error("no pack " + name);
        return *pack;
    }
};

TLoaded Load(const Lines& lines) {
    test::TRecordingLogger logger;
    auto calc = test::LoadCatalogue(lines, logger);
    return {std::move(calc), logger.Lines};
}

Lines ExampleWith(const Lines& more) {
    Lines lines = test::ExampleCatalogueLines();
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
}

// The members in NextChannel order, as a walk from 0 sees them.
std::string Members(const TPack& pack) {
    std::string text;
    int32_t number = 0;
    while (pack.NextChannel(number))
        text += (text.empty() ? "" : " ") + IntToStr(number);
    return text;
}

std::string Items(const TPack& pack) {
    std::string text;
    for (const TPackItem* item : pack.Items) {
        text += text.empty() ? "" : " ";
        text +=
            item->IsPack() ? item->GetName() : IntToStr(static_cast<const TChannel*>(item)->Number);
    }
    return text;
}

TEST(Pack, ExamplePackTable) {
    const auto loaded = Load(test::ExampleCatalogueLines());
    ASSERT_EQ(loaded.Log, Lines{});
    const struct {
        const char* Name;
        const char* Set;
        int32_t Min, Max, ChannelCount, PickCount;
        bool Partial, HasPartial;
        int32_t ChoiceCount;
        const char* ChoicePack;
        bool Candidate, CandidateWhole;
    } rows[] = {
        {"NewsPack", "101 102", 101, 102, 2, 0, false, false, 0, "", true, true},
        {"MoviePack", "201 202", 201, 202, 2, 0, false, false, 0, "", true, true},
        {"News Pack", "101 102 1101", 101, 1101, 3, 0, false, false, 0, "", true, true},
        {"PickThree", "101 102 201 202", 101, 202, 4, 3, true, false, 3, "PickThree", true, false},
        // Bundle was whole after its line; nesting PickThree made it partial.
        {"Bundle", "101 102 201 202", 101, 202, 4, 0, true, true, 0, "PickThree", true, false},
        {"Basics", "101 201", 101, 201, 2, 0, true, false, 2, "Basics", false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        const TPack& pack = loaded.Pack(row.Name);
        EXPECT_EQ(Members(pack), row.Set);
        EXPECT_EQ(pack.MinNumber, row.Min);
        EXPECT_EQ(pack.MaxNumber, row.Max);
        EXPECT_EQ(pack.ChannelCount, row.ChannelCount);
        EXPECT_EQ(pack.PickCount, row.PickCount);
        EXPECT_EQ(pack.IsPartial(), row.Partial);
        EXPECT_EQ(pack.HasPartial, row.HasPartial);
        EXPECT_EQ(pack.ChoiceCount(), row.ChoiceCount);
        const TPack* choice = pack.FindChoicePack();
        EXPECT_EQ(choice ? choice->Name : std::string(), row.ChoicePack);
        EXPECT_EQ(pack.IsSearchCandidate(false), row.Candidate);
        EXPECT_EQ(pack.IsSearchCandidate(true), row.CandidateWhole);
    }
    EXPECT_EQ(Items(loaded.Pack("NewsPack")), "101 102");
    EXPECT_EQ(Items(loaded.Pack("MoviePack")), "201 202");
    EXPECT_EQ(Items(loaded.Pack("News Pack")), "NewsPack 1101");
    EXPECT_EQ(Items(loaded.Pack("PickThree")), "101 102 201 202 NewsPack MoviePack");
    EXPECT_EQ(Items(loaded.Pack("Bundle")), "NewsPack MoviePack PickThree");
    EXPECT_EQ(Items(loaded.Pack("Basics")), "101 201");
}

TEST(Pack, ExampleContainmentAndInclusion) {
    const auto loaded = Load(test::ExampleCatalogueLines());
    const char* names[] = {"NewsPack", "MoviePack", "News Pack", "PickThree", "Bundle", "Basics"};
    // contains[a][b]: b is nested in a at some depth.
    const bool contains[6][6] = {
        {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0},
        {1, 1, 0, 0, 0, 0}, {1, 1, 0, 1, 0, 0}, {0, 0, 0, 0, 0, 0},
    };
    const bool includes[6][6] = {
        {1, 0, 0, 0, 0, 0}, {0, 1, 0, 0, 0, 0}, {1, 0, 1, 0, 0, 0},
        {1, 1, 0, 1, 1, 1}, {1, 1, 0, 1, 1, 1}, {0, 0, 0, 0, 0, 1},
    };
    for (int a = 0; a < 6; ++a)
        for (int b = 0; b < 6; ++b) {
            SCOPED_TRACE(std::string(names[a]) + " / " + names[b]);
            EXPECT_EQ(loaded.Pack(names[a]).ContainsPack(&loaded.Pack(names[b])), contains[a][b]);
            EXPECT_EQ(loaded.Pack(names[a]).Includes(loaded.Pack(names[b])), includes[a][b]);
        }
    EXPECT_FALSE(loaded.Pack("Bundle").ContainsPack(nullptr));
    const TService* alpha = loaded.Calc->GetService(0);
    const TService* beta = loaded.Calc->GetService(1);
    EXPECT_TRUE(loaded.Pack("News Pack").UsesService(alpha));
    EXPECT_TRUE(loaded.Pack("News Pack").UsesService(beta));
    EXPECT_TRUE(loaded.Pack("Bundle").UsesService(alpha));
    EXPECT_FALSE(loaded.Pack("Bundle").UsesService(beta));
    EXPECT_FALSE(loaded.Pack("Bundle").UsesService(nullptr));
}

TEST(Pack, HasChannelAndNextChannel) {
    const auto loaded = Load(test::ExampleCatalogueLines());
    const TPack& newsPack = loaded.Pack("News Pack"); // 101 to 1101
    for (const int32_t number : {101, 102, 1101})
        EXPECT_TRUE(newsPack.HasChannel(number)) << number;
    for (const int32_t number : {0, 100, 103, 201, 1100, 1102, INT32_MIN, INT32_MAX, -101})
        EXPECT_FALSE(newsPack.HasChannel(number)) << number;
    int32_t number = 101;
    ASSERT_TRUE(newsPack.NextChannel(number));
    EXPECT_EQ(number, 102);
    ASSERT_TRUE(newsPack.NextChannel(number));
    EXPECT_EQ(number, 1101);
    EXPECT_FALSE(newsPack.NextChannel(number));
    number = 500;
    ASSERT_TRUE(newsPack.NextChannel(number));
    EXPECT_EQ(number, 1101);
    number = INT32_MAX;
    EXPECT_FALSE(newsPack.NextChannel(number));
}

TEST(Pack, CountsSetsAndNestingEdgeCases) {
    const auto loaded = Load(ExampleWith({
        "P,Overlap,900,*2,NewsPack,101", // 101 is counted again: no direct item yet
        "P,Twice,900,NewsPack,NewsPack", "P,Dup,900,101,101", "P,Empty,800,999,Nothing",
        "P,EmptyAnd202,800,Empty,202", "P,Free,0,101,102,201",
        "P,Later,700,101,102", // equal to NewsPack: nests it, never the reverse
    }));
    ASSERT_EQ(loaded.Log.size(), 2u);
    const TPack& overlap = loaded.Pack("Overlap");
    EXPECT_EQ(Members(overlap), "101 102");
    EXPECT_EQ(overlap.ChannelCount, 3);
    EXPECT_TRUE(overlap.IsPartial());
    EXPECT_EQ(overlap.ChoiceCount(), 2);

    const TPack& twice = loaded.Pack("Twice");
    EXPECT_EQ(twice.ChannelCount, 4);
    // Overlap is partial and Twice was not: the nesting pass adds it.
    EXPECT_EQ(Items(twice), "NewsPack NewsPack Overlap");
    EXPECT_TRUE(twice.HasPartial);
    EXPECT_EQ(Items(loaded.Pack("Dup")), "101");
    EXPECT_EQ(loaded.Pack("Dup").ChannelCount, 1);

    const TPack& empty = loaded.Pack("Empty");
    EXPECT_EQ(Members(empty), "");
    EXPECT_EQ(empty.MinNumber, 0);
    EXPECT_EQ(empty.MaxNumber, 0);
    EXPECT_EQ(empty.ChannelCount, 0);
    EXPECT_FALSE(empty.IsPartial());
    EXPECT_FALSE(empty.HasChannel(0));
    int32_t number = 0;
    EXPECT_FALSE(empty.NextChannel(number));
    // An empty set is included in every later pack that does not hold it yet.
    for (const char* later : {"EmptyAnd202", "Free", "Later"})
        EXPECT_TRUE(loaded.Pack(later).ContainsPack(&empty)) << later;
    EXPECT_FALSE(loaded.Pack("Dup").ContainsPack(&empty));

    const TPack& with202 = loaded.Pack("EmptyAnd202");
    EXPECT_EQ(with202.MinNumber, 0);
    EXPECT_EQ(with202.MaxNumber, 202);
    EXPECT_EQ(Members(with202), "202");
    EXPECT_FALSE(with202.HasChannel(0));

    const TPack& free = loaded.Pack("Free");
    EXPECT_EQ(free.ChoiceCount(), free.ChannelCount);
    EXPECT_EQ(free.ChannelCount, 3);
    EXPECT_FALSE(free.IsSearchCandidate(false));

    EXPECT_TRUE(loaded.Pack("Later").ContainsPack(&loaded.Pack("NewsPack")));
    EXPECT_FALSE(loaded.Pack("NewsPack").ContainsPack(&loaded.Pack("Later")));
    EXPECT_EQ(loaded.Pack("Later").ChannelCount, 2); // nesting adds no count
}

// A pick of every channel or more is no choice: the pack delivers its whole set, and a set
// that nests it has no partial part and so no choice pack, though the pick pack itself keeps
// its choice count.
TEST(Pack, PickOfEveryChannelDeliversTheWholeSet) {
    const auto loaded = Load({
        "S,100,999,0,A,1,A", "C,101,One,100", "C,102,Two,100", "C,103,Three,100", "C,104,Four,100",
        "P,PickAll,500,*3,101,102,103", "P,PickMore,500,*4,101,102,103", "P,Set,900,PickMore,104",
        "P,PickTwo,500,*2,101,102,103", // last, so that it is nested into nothing
    });
    ASSERT_EQ(loaded.Log, Lines{});
    EXPECT_FALSE(loaded.Pack("PickAll").IsPartial());
    const TPack& pickMore = loaded.Pack("PickMore");
    EXPECT_FALSE(pickMore.IsPartial());
    EXPECT_EQ(pickMore.ChoiceCount(), 4);
    EXPECT_EQ(pickMore.FindChoicePack(), &pickMore);
    const TPack& set = loaded.Pack("Set");
    EXPECT_FALSE(set.HasPartial);
    EXPECT_FALSE(set.IsPartial());
    EXPECT_EQ(set.FindChoicePack(), nullptr);
    EXPECT_TRUE(loaded.Pack("PickTwo").IsPartial());
}

TEST(Pack, LaterNestingReachesPacksThatNestedAtLoadTime) {
    const auto loaded = Load({
        "S,100,999,0,A,1,A", "C,101,One,100", "C,102,Two,100", "P,Small,100,101",
        "P,Big,200,101,102", // NestIncludedPacks nests Small here
        "P,Outer,300,Big",   // nested Big at load time, before Small was in it
    });
    EXPECT_EQ(Items(loaded.Pack("Big")), "101 102 Small");
    EXPECT_TRUE(loaded.Pack("Outer").ContainsPack(&loaded.Pack("Small")));
    EXPECT_EQ(Items(loaded.Pack("Outer")), "Big"); // Small is already held through Big
}

TEST(Pack, NumbersAboveTenThousandAndSparseRanges) {
    const auto loaded = Load({
        "S,1,2147483647,0,Wide,1,W",
        "C,1,First,100",
        "C,20001,High,100",
        "C,20005,Higher,100",
        "C,2000000000,Far,100",
        "C,2147483647,Last,100",
        "P,High,500,20005,20001",
        "P,Sparse,500,1,2000000000",
        "P,Spans,500,Sparse,High,2147483647",
    });
    ASSERT_EQ(loaded.Log, Lines{});
    const TPack& high = loaded.Pack("High");
    EXPECT_EQ(high.MinNumber, 20001);
    EXPECT_EQ(high.MaxNumber, 20005);
    EXPECT_EQ(Members(high), "20001 20005");
    EXPECT_FALSE(high.HasChannel(10000));

    const TPack& sparse = loaded.Pack("Sparse");
    EXPECT_EQ(sparse.MinNumber, 1);
    EXPECT_EQ(sparse.MaxNumber, 2000000000);
    EXPECT_EQ(Members(sparse), "1 2000000000");
    for (const int32_t number : {2, 20001, 1999999999, 2000000001})
        EXPECT_FALSE(sparse.HasChannel(number)) << number;
    EXPECT_TRUE(sparse.HasChannel(2000000000));

    const TPack& spans = loaded.Pack("Spans");
    EXPECT_EQ(Members(spans), "1 20001 20005 2000000000 2147483647");
    EXPECT_EQ(spans.ChannelCount, 5);
    EXPECT_TRUE(spans.Includes(sparse));
    EXPECT_FALSE(sparse.Includes(spans));
    int32_t number = 2000000000;
    ASSERT_TRUE(spans.NextChannel(number));
    EXPECT_EQ(number, INT32_MAX);
    EXPECT_FALSE(spans.NextChannel(number)); // no step past the largest number
}

TEST(Pack, ManySmallPacksNestOnlyWhereIncluded) {
    // One pack per channel, an empty pack among them, and packs over a few of the channels:
    // each of those nests exactly the packs whose sets it includes, in pack order.
    Lines lines = {"S,1,5000,0,A,1,A"};
    for (int32_t n = 1; n <= 3000; ++n)
        lines.push_back("C," + IntToStr(n) + ",N" + IntToStr(n) + ",100");
    for (int32_t n = 1; n <= 3000; ++n)
        lines.push_back("P,One" + IntToStr(n) + ",100," + IntToStr(n));
    lines.push_back("P,Nothing,100");
    lines.push_back("P,Few,500,2999,7,3,3000");
    lines.push_back("P,PickFew,500,*2,Few,7");
    const auto loaded = Load(lines);
    ASSERT_EQ(loaded.Log, Lines{});
    EXPECT_EQ(Items(loaded.Pack("Few")), "2999 7 3 3000 One3 One7 One2999 One3000 Nothing");
    EXPECT_EQ(Items(loaded.Pack("PickFew")), "Few 7"); // holds the small packs through Few
    EXPECT_TRUE(loaded.Pack("PickFew").ContainsPack(&loaded.Pack("One2999")));
    EXPECT_FALSE(loaded.Pack("Few").ContainsPack(&loaded.Pack("One4")));
}

TEST(Pack, LongNestingChainLoads) {
    // Each pack nests the previous one; the first has no price, so every pack is partial
    // and the choice pack of the last lies at the bottom of the chain.
    constexpr int32_t Depth = 50000;
    Lines lines = {"S,1,100,0,A,1,A", "C,1,One,100", "C,2,Two,100", "P,P0,0,1"};
    for (int32_t k = 1; k < Depth; ++k)
        lines.push_back("P,P" + IntToStr(k) + ",100,P" + IntToStr(k - 1) + (k % 2 ? "" : ",2"));
    const auto loaded = Load(lines);
    ASSERT_EQ(loaded.Log, Lines{});
    ASSERT_EQ(loaded.Calc->PackCount(), Depth);
    const TPack& first = *loaded.Calc->GetPack(0);
    const TPack& middle = *loaded.Calc->GetPack(Depth / 2);
    const TPack& last = *loaded.Calc->GetPack(Depth - 1);
    EXPECT_TRUE(last.ContainsPack(&first));
    EXPECT_TRUE(last.ContainsPack(&middle));
    EXPECT_TRUE(middle.ContainsPack(&first));
    EXPECT_FALSE(middle.ContainsPack(&last));
    EXPECT_FALSE(first.ContainsPack(&middle));
    EXPECT_EQ(last.FindChoicePack(), &first);
    EXPECT_TRUE(last.IsPartial());
    EXPECT_EQ(Members(last), "1 2");
    EXPECT_TRUE(last.UsesService(loaded.Calc->GetService(0)));
    EXPECT_EQ(last.Items.size(), 1u); // odd depth: the previous pack only
}

// The pass over every pair, as its definition walks it, on a catalogue of thousands of packs
// over 40 channels: equal sets, sets inside sets, free and picking packs, packs nested at
// load time, empty packs and negative numbers. Large enough that the pass looks only at the
// packs its tables offer, small enough that the pairwise walk is quick.
TEST(Pack, NestingMatchesThePairwiseDefinition) {
    struct TModel {
        std::vector<int32_t> Direct; // unique channel items
        std::vector<int32_t> Nested; // pack items, by index
        std::vector<int32_t> Set;    // every member, ascending
        int32_t Price = 0;
        int32_t Pick = 0;
        int64_t Count = 0;
        bool HasPartial = false;
        bool Partial() const { return HasPartial || Price == 0 || (Pick != 0 && Pick < Count); }
    };
    constexpr int32_t PackTotal = 3000;
    std::mt19937 random(26);
    const auto below = [&random](uint32_t limit) { return static_cast<int32_t>(random() % limit); };
    const auto channelOf = [](int32_t k) { return k < 3 ? k - 3 : k - 2; }; // -3..-1, 1..40
    Lines lines = {"S,-5,100,0,A,1,A"};
    for (int32_t k = 0; k < 43; ++k)
        lines.push_back("C," + IntToStr(channelOf(k)) + ",N" + IntToStr(k) + ",100");
    std::vector<TModel> model(PackTotal);
    for (int32_t i = 0; i < PackTotal; ++i) {
        TModel& pack = model[static_cast<size_t>(i)];
        std::string line = "P,P" + IntToStr(i) + ",";
        pack.Price = below(10) == 0 ? 0 : 100 + below(900);
        line += IntToStr(pack.Price);
        if (below(10) == 0) {
            pack.Pick = 1 + below(4);
            line += ",*" + IntToStr(pack.Pick);
        }
        const int32_t kind = below(20);
        if (kind == 0) {
            // empty
        } else if (kind < 6 && i > 0) {
            // An earlier pack's channels in another order: an equal set.
            pack.Direct = model[static_cast<size_t>(below(static_cast<uint32_t>(i)))].Direct;
            std::reverse(pack.Direct.begin(), pack.Direct.end());
        } else {
            static constexpr int32_t Sizes[] = {1, 1, 2, 2, 2, 3, 3, 4, 5, 7};
            for (int32_t n = Sizes[below(10)]; n > 0; --n) {
                const int32_t number = channelOf(below(43));
                if (std::find(pack.Direct.begin(), pack.Direct.end(), number) == pack.Direct.end())
                    pack.Direct.push_back(number);
            }
        }
        for (const int32_t number : pack.Direct)
            line += "," + IntToStr(number);
        if (i > 0 && below(8) == 0)
            pack.Nested.push_back(below(static_cast<uint32_t>(i)));
        pack.Set = pack.Direct;
        pack.Count = static_cast<int64_t>(pack.Direct.size());
        for (const int32_t j : pack.Nested) {
            const TModel& nested = model[static_cast<size_t>(j)];
            line += ",P" + IntToStr(j);
            pack.Set.insert(pack.Set.end(), nested.Set.begin(), nested.Set.end());
            // The pack's own set is still empty: every positive member counts.
            pack.Count += std::count_if(nested.Set.begin(), nested.Set.end(),
                                        [](int32_t number) { return number > 0; });
            pack.HasPartial = pack.HasPartial || nested.Partial();
        }
        std::sort(pack.Set.begin(), pack.Set.end());
        pack.Set.erase(std::unique(pack.Set.begin(), pack.Set.end()), pack.Set.end());
        lines.push_back(line);
    }
    const auto loaded = Load(lines);
    ASSERT_EQ(loaded.Log, Lines{});

    // The pass, pair by pair.
    std::vector<std::vector<bool>> contains(PackTotal, std::vector<bool>(PackTotal));
    const auto take = [&contains](int32_t i, int32_t j) {
        auto& row = contains[static_cast<size_t>(i)];
        row[static_cast<size_t>(j)] = true;
        const auto& more = contains[static_cast<size_t>(j)];
        for (size_t k = 0; k < more.size(); ++k)
            if (more[k])
                row[k] = true;
    };
    for (int32_t i = 0; i < PackTotal; ++i) {
        TModel& a = model[static_cast<size_t>(i)];
        for (const int32_t j : a.Nested)
            take(i, j);
        for (int32_t j = 0; j < i; ++j) {
            const TModel& b = model[static_cast<size_t>(j)];
            if ((a.Partial() && b.Partial()) ||
                contains[static_cast<size_t>(i)][static_cast<size_t>(j)])
                continue;
            const bool included = std::all_of(b.Set.begin(), b.Set.end(), [&a](int32_t number) {
                return number <= 0 || std::binary_search(a.Set.begin(), a.Set.end(), number);
            });
            if (!included)
                continue;
            a.Nested.push_back(j);
            a.HasPartial = a.HasPartial || b.Partial();
            take(i, j);
        }
    }
    for (int32_t i = 0; i < PackTotal; ++i) {
        const TModel& expected = model[static_cast<size_t>(i)];
        const TPack& pack = *loaded.Calc->GetPack(i);
        std::string items;
        for (const int32_t number : expected.Direct)
            items += (items.empty() ? "" : " ") + IntToStr(number);
        for (const int32_t j : expected.Nested)
            items += (items.empty() ? "P" : " P") + IntToStr(j);
        ASSERT_EQ(Items(pack), items) << "pack " << i;
        ASSERT_EQ(pack.IsPartial(), expected.Partial()) << "pack " << i;
        ASSERT_EQ(pack.ChannelCount, expected.Count) << "pack " << i;
    }
}

} // namespace
} // namespace morilo

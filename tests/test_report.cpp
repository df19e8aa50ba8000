/*
 * Checks the report text line by line against a small hand-written catalogue. The tests tick
 * channels in a request, build results by hand from named packs, single channels and a total, and
 * let the report code write them into a recording logger. The recorded lines are converted from
 * code page 932 to UTF-8 before they are compared, except in one test that looks at the raw bytes.
 * The ticks must be set before writing, because the report credits wanted channels to packs. No
 * search runs here, so a total is whatever the test passes in.
 */
#include "CaseName.h"
#include "TestSupport.h"
#include "catalogue/MoriloCalc.h"
#include "report/Report.h"
#include "result/Result.h"
#include "result/ResultList.h"
#include "selection/Request.h"
#include "text/Cp932.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace morilo {
namespace {

using Lines = std::vector<std::string>;

// Three services, one with a twin of Ch105; packs for every shape of pack line. PickC and
// PickTwo are choose-N packs, Pair is nested in Over.
Lines ReportCatalogue() {
    // The fourth field of an S line is taken off a catalogue number for display: 1101 in ServiceB,
    // with 1000, is expected as 101ch. The price 100(PackB/50) of Ch2101 is expected as 100 on its
    // own and as 50 when the result holds PackB.
    return {
        "; report catalogue",
        "S,100,999,0,ServiceA,390,A",
        "S,1100,1999,1000,ServiceB,420,B",
        "S,2100,2999,2000,ServiceC,550,C",
        "C,101,Ch101,300",
        "C,102,Ch102,300",
        "C,103,Ch103,300",
        "C,105,Ch105,300",
        "C,120,ChannelD,200",
        "C,230,Ch230,400",
        "C,231,Ch231,400",
        "C,232,Ch232,400",
        "C,1101,Ch1101,250,0",
        "C,1102,Ch1102,250,0",
        "C,1105,Ch105,350,105",
        "C,2101,Ch2101,100(PackB/50),0",
        "P,PackB,1500,101,102,103,105",
        "P,PickC,800,*1,230,231,232",
        "P,PickTwo,900,*2,230,231,232",
        "P,OffsetPack,600,1101,1102",
        "P,Pair,500,101,102",
        "P,Over,700,101,102,120",
    };
}

// GoogleTest builds a new fixture for each test and each parameter case, so ticks set by one never
// reach another.
class ReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        Calc = test::LoadCatalogue(ReportCatalogue(), Logger);
        // Loading must log nothing, so a mistake in the catalogue lines stops the test here with
        // the first message instead of showing up later as a wrong report. The front() after << is
        // evaluated only when the assertion fails, so an empty list is fine.
        ASSERT_TRUE(Logger.Lines.empty()) << Logger.Lines.front();
        Request = Calc->CreateRequest();
    }

    // Takes catalogue numbers, not display numbers: 1101 means the channel shown as 101ch of
    // ServiceB. Ticks add to those already set. A failed ASSERT_NE leaves only this helper, not
    // the calling test.
    void Want(std::initializer_list<int32_t> numbers) {
        for (int32_t number : numbers) {
            TChannel* channel = Calc->FindChannelByNumber(number);
            ASSERT_NE(channel, nullptr) << number;
            Request->SetChannelWanted(channel, true);
        }
    }

    // The total is stored as given and not checked against the prices, so a test may pass any
    // figure when only rank or layout matters. The variant says which choice among same-named
    // wanted channels the result was made for.
    std::unique_ptr<TResult> Make(std::initializer_list<const char*> packNames,
                                  std::initializer_list<int32_t> singleNumbers, int32_t total,
                                  uint32_t variant = 0) {
        std::vector<TPack*> packs;
        for (const char* name : packNames) {
            packs.push_back(Calc->FindPackByName(name));
            EXPECT_NE(packs.back(), nullptr) << name;
        }
        std::vector<TChannel*> singles;
        for (int32_t number : singleNumbers) {
            singles.push_back(Calc->FindChannelByNumber(number));
        }
        return std::make_unique<TResult>(singles, packs, total, variant);
    }

    // The report of one result at rank 1, as UTF-8 lines.
    Lines WriteOne(const TResult& result) {
        // A separate logger keeps report lines apart from the load messages in the fixture's
        // Logger.
        test::TRecordingLogger out;
        // The position is zero-based: 0 gives the heading #1.
        WriteResult(*Calc, *Request, result, 0, out);
        return Utf8(out.Lines);
    }

    // Sorting comes first because ranks and the cut by limit go by ascending total, while tests
    // append results in any order. The output then runs the other way, with the cheapest result
    // last.
    Lines WriteAll(TResultList& list, int32_t limit) {
        list.Sort();
        test::TRecordingLogger out;
        WriteResults(*Calc, *Request, list, limit, out);
        return Utf8(out.Lines);
    }

    // Lets the expected texts stand as readable UTF-8 literals, while the report itself emits code
    // page 932.
    static Lines Utf8(const Lines& sjis) {
        Lines lines;
        for (const std::string& line : sjis) {
            lines.push_back(Cp932ToUtf8(line));
        }
        return lines;
    }

    // Picks out the rank lines by their leading #; fee, pack and single lines start with a bullet
    // instead.
    static Lines Headings(const Lines& lines) {
        Lines headings;
        for (const std::string& line : lines) {
            if (!line.empty() && line[0] == '#') {
                headings.push_back(line);
            }
        }
        return headings;
    }

    test::TRecordingLogger Logger;
    // Members are destroyed in reverse order, so the request goes before the calculator it refers
    // to. Keep Calc declared above Request.
    std::unique_ptr<TMoriloCalc> Calc;
    std::unique_ptr<TRequest> Request;
};

// 101 and 105 are credited to PackB, leaving 102 and 103 for the (+...) part. The total adds up:
// 390 + 1500 + 800 + 200 = 2890. Each credited number is followed by a blank, hence "(230 )".
TEST_F(ReportTest, IllustrationShape) {
    Want({101, 105, 120, 230});
    const auto result = Make({"PackB", "PickC"}, {120}, 2890);
    EXPECT_EQ(WriteOne(*result), (Lines{
                                     "#1: 合計 2890円",
                                     "・ServiceA 基本料金 390円",
                                     "・PackB 1500円 2個(101 105 (+102+103))",
                                     "・PickC 800円 1個(230 )",
                                     "・120ch ChannelD 200円",
                                     "",
                                 }));
}

TEST_F(ReportTest, LinesAreShiftJisBytes) {
    Want({120});
    const auto result = Make({}, {120}, 590);
    test::TRecordingLogger out;
    WriteResult(*Calc, *Request, *result, 0, out);
    // Heading, basic fee, single and closing empty line; must hold before the lines are indexed.
    ASSERT_EQ(out.Lines.size(), 4u);
    // The second byte of a double-byte character can be plain ASCII, such as the v and the ~ here.
    // Octal escapes end after three digits, whereas a hex escape would swallow following
    // characters like the E and 120c of the next check.
    EXPECT_EQ(out.Lines[0], "#1: \215\207\214v 590\211~");   // #1: 合計 590円
    EXPECT_EQ(out.Lines[2], "\201E120ch ChannelD 200\211~"); // ・120ch ChannelD 200円
    EXPECT_EQ(out.Lines[1],
              "\201EServiceA \212\356\226{\227\277\213\340 390\211~"); // ・ServiceA 基本料金 390円
}

struct TPackLineCase {
    const char* What;
    std::vector<int32_t> Wanted;
    std::vector<const char*> Packs;
    std::vector<int32_t> Singles;
    Lines PackAndSingleLines; // the lines between the basic fees and the closing empty line
};

class ReportPackLines : public ReportTest, public ::testing::WithParamInterface<TPackLineCase> {};

TEST_P(ReportPackLines, WritesThePackAndSingleLines) {
    const TPackLineCase& c = GetParam();
    for (int32_t number : c.Wanted) {
        Request->SetChannelWanted(Calc->FindChannelByNumber(number), true);
    }
    std::vector<TPack*> packs;
    for (const char* name : c.Packs) {
        packs.push_back(Calc->FindPackByName(name));
    }
    std::vector<TChannel*> singles;
    for (int32_t number : c.Singles) {
        singles.push_back(Calc->FindChannelByNumber(number));
    }
    // The total of 1000 is arbitrary, since only the heading shows it.
    const TResult result(singles, packs, 1000, 0);
    Lines lines = WriteOne(result);
    // With at least two lines, front and back are distinct and the loop below has proper bounds.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.front(), "#1: 合計 1000円");
    EXPECT_EQ(lines.back(), "");
    Lines body;
    for (size_t i = 1; i + 1 < lines.size(); ++i) {
        // Fee lines are dropped wherever they stand, so a case lists only pack and single lines;
        // the position of the fees is checked by other tests.
        if (lines[i].find("基本料金") == std::string::npos) {
            body.push_back(lines[i]);
        }
    }
    EXPECT_EQ(body, c.PackAndSingleLines) << c.What;
}

// Credit goes through the packs and uses up each wanted channel once: with 101 wanted, PackB takes
// it and Pair is left with 0個. The "((" there is the pack's own bracket followed directly by the
// (+...) part, with no credited number between. Numbers are ordered by catalogue number, not by
// the order of wanting: 120 and 101 come out as "101 120". Likewise single 120 precedes 1102,
// although the latter is displayed as 102ch.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReportPackLines,
    ::testing::Values(
        TPackLineCase{"whole set wanted: no parenthesised part, blank before the closing bracket",
                      {101, 102},
                      {"Pair"},
                      {},
                      {"・Pair 500円 2個(101 102 )"}},
        TPackLineCase{"a channel held by two packs is credited to the earlier one; the later "
                      "pack lists it among its further channels and shows 0個((",
                      {101},
                      {"PackB", "Pair"},
                      {},
                      {"・PackB 1500円 1個(101 (+102+103+105))", "・Pair 500円 0個((+101+102))"}},
        TPackLineCase{"a partial pack never shows the parenthesised part",
                      {230, 101},
                      {"PackB", "PickC"},
                      {},
                      {"・PackB 1500円 1個(101 (+102+103+105))", "・PickC 800円 1個(230 )"}},
        TPackLineCase{"a partial pack credited nothing shows an empty text",
                      {101},
                      {"PackB", "PickC"},
                      {},
                      {"・PackB 1500円 1個(101 (+102+103+105))", "・PickC 800円 0個()"}},
        TPackLineCase{"offset service: display numbers credited, catalogue numbers after +",
                      {1101},
                      {"OffsetPack"},
                      {},
                      {"・OffsetPack 600円 1個(101 (+1102))"}},
        TPackLineCase{"choose-N packs come after the other packs, whatever their order",
                      {230, 1101},
                      {"PickC", "OffsetPack"},
                      {},
                      {"・OffsetPack 600円 1個(101 (+1102))", "・PickC 800円 1個(230 )"}},
        TPackLineCase{"three channels credited to a choose-2 pack: the warning line first",
                      {230, 231, 232},
                      {"PickTwo"},
                      {},
                      {"out of limit??", "・PickTwo 900円 3個(230 231 232 )"}},
        TPackLineCase{"two channels credited to a choose-2 pack: no warning",
                      {230, 231},
                      {"PickTwo"},
                      {},
                      {"・PickTwo 900円 2個(230 231 )"}},
        TPackLineCase{"the conditional price of a pack item whose condition pack is held",
                      {2101, 101},
                      {"PackB"},
                      {2101},
                      {"・PackB 1500円 1個(101 (+102+103+105))", "・101ch Ch2101 50円"}},
        TPackLineCase{"a nested pack still counts its channels for the outer pack",
                      {120, 101},
                      {"Over"},
                      {},
                      {"・Over 700円 2個(101 120 (+102))"}},
        TPackLineCase{
            "singles in catalogue-number order, after the packs",
            {1102, 120, 102},
            {"Pair"},
            {120, 1102},
            {"・Pair 500円 1個(102 (+101))", "・120ch ChannelD 200円", "・102ch Ch1102 250円"}}),
    test::TNameByWhat());

// The three lines reading 101ch are different channels, ordered by catalogue number 101, 1101,
// 2101 although ticked in reverse. Without PackB, Ch2101 costs its full 100, so 390 + 420 + 550 +
// 300 + 250 + 100 = 2010.
TEST_F(ReportTest, ResultWithoutPacksListsEveryWantedChannelAsSingle) {
    Want({2101, 1101, 101});
    const auto result = Make({}, {101, 1101, 2101}, 2010);
    EXPECT_EQ(WriteOne(*result), (Lines{
                                     "#1: 合計 2010円",
                                     "・ServiceA 基本料金 390円",
                                     "・ServiceB 基本料金 420円",
                                     "・ServiceC 基本料金 550円",
                                     "・101ch Ch101 300円",
                                     "・101ch Ch1101 250円",
                                     "・101ch Ch2101 100円",
                                     "",
                                 }));
}

TEST_F(ReportTest, EachResultIsWrittenAgainstItsOwnVariant) {
    // Ch105 is wanted in two services: variant 0 takes 105, variant 1 takes 1105. Written
    // against variant 0's channels, the variant-1 result would show 105 at its price 300 and
    // charge ServiceA.
    Want({105, 1105, 1101});
    // Two choices for the name Ch105 times one for Ch1101; without both variants the results below
    // would mean nothing.
    ASSERT_EQ(Request->VariantCount(), 2);
    TResultList list;
    // Variant 0: 390 + 420 + 1500 + 250 = 2560. Variant 1 needs only ServiceB: 420 + 600 + 350 =
    // 1370, so it ranks first and is written last.
    list.Append(Make({"PackB"}, {1101}, 2560, 0));
    list.Append(Make({"OffsetPack"}, {1105}, 1370, 1));
    EXPECT_EQ(WriteAll(list, 6), (Lines{
                                     "#2: 合計 2560円",
                                     "・ServiceA 基本料金 390円",
                                     "・ServiceB 基本料金 420円",
                                     "・PackB 1500円 1個(105 (+101+102+103))",
                                     "・101ch Ch1101 250円",
                                     "",
                                     "#1: 合計 1370円",
                                     "・ServiceB 基本料金 420円",
                                     "・OffsetPack 600円 1個(101 (+1102))",
                                     "・105ch Ch105 350円",
                                     "",
                                 }));
}

// Sorting applies to the channels actually chosen: when variant 1 swaps 105 for 1105, that entry
// moves from the front of the list to the end.
TEST_F(ReportTest, WantedChannelListFollowsTheVariantSortedByNumber) {
    Want({1105, 1101, 105, 120});
    const std::vector<TChannel*> v0 = WantedChannelList(*Request, 0);
    const std::vector<TChannel*> v1 = WantedChannelList(*Request, 1);
    auto numbers = [](const std::vector<TChannel*>& channels) {
        std::vector<int32_t> out;
        for (const TChannel* channel : channels) {
            out.push_back(channel->Number);
        }
        return out;
    };
    EXPECT_EQ(numbers(v0), (std::vector<int32_t>{105, 120, 1101}));
    EXPECT_EQ(numbers(v1), (std::vector<int32_t>{120, 1101, 1105}));
}

// A rank is one more than the number of strictly cheaper results, so 900, 900, 1000 get 1, 1 and
// 3, with no rank 2.
TEST_F(ReportTest, EqualTotalsShareTheRankOfTheFirst) {
    Want({120});
    TResultList list;
    list.Append(Make({}, {120}, 1000));
    list.Append(Make({}, {120}, 900));
    list.Append(Make({}, {120}, 900));
    EXPECT_EQ(Headings(WriteAll(list, 3)),
              (Lines{"#3: 合計 1000円", "#1: 合計 900円", "#1: 合計 900円"}));
}

// The limit counts results, not ranks: three totals of 900 with limit 2 give two headings. For
// 700, 700, 500, 700 and limit 3, the 500 and two of the 700s remain. The extreme limits catch
// arithmetic that would overflow, and zero or less means no output.
TEST_F(ReportTest, LimitCutsAfterTheCheapest) {
    Want({120});
    struct TCase {
        std::vector<int32_t> Totals;
        int32_t Limit;
        Lines Headings;
    };
    const std::vector<TCase> cases = {
        {{900, 900, 900}, 2, {"#1: 合計 900円", "#1: 合計 900円"}},
        {{500, 700, 600}, 10, {"#3: 合計 700円", "#2: 合計 600円", "#1: 合計 500円"}},
        {{500, 700, 600}, 1, {"#1: 合計 500円"}},
        {{700, 700, 500, 700}, 3, {"#2: 合計 700円", "#2: 合計 700円", "#1: 合計 500円"}},
        {{500}, 0, {}},
        {{500}, -1, {}},
        {{500}, INT32_MIN, {}},
        {{500, 600}, INT32_MAX, {"#2: 合計 600円", "#1: 合計 500円"}},
        {{}, 6, {}},
    };
    for (const TCase& c : cases) {
        TResultList list;
        for (int32_t total : c.Totals) {
            list.Append(Make({}, {120}, total));
        }
        const Lines lines = WriteAll(list, c.Limit);
        EXPECT_EQ(Headings(lines), c.Headings) << "limit " << c.Limit;
        // Headings alone would miss stray fee or blank lines, so an empty case demands no lines
        // whatsoever.
        if (c.Headings.empty()) {
            EXPECT_TRUE(lines.empty()) << "limit " << c.Limit;
        }
    }
}

TEST_F(ReportTest, UnusedServiceGetsNoBasicFeeLine) {
    // 1105 is wanted, but the result takes Ch105 from ServiceA.
    Want({105, 1105});
    // Ticking 1105 is not enough to charge ServiceB: the total is 390 + 1500 = 1890, with PackB
    // supplying 105.
    const auto result = Make({"PackB"}, {}, 1890, 0);
    const Lines lines = WriteOne(*result);
    EXPECT_EQ(lines, (Lines{"#1: 合計 1890円", "・ServiceA 基本料金 390円",
                            "・PackB 1500円 1個(105 (+101+102+103))", ""}));
}

} // namespace
} // namespace morilo

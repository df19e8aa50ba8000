// The catalogue loader: the example catalogue, its problem messages, the failures that end a
// load, and the lookups' first-match rules.

#include "TestSupport.h"
#include "text/Errors.h"
#include "text/IntConv.h"
#include "text/TextLines.h"

#include <gtest/gtest.h>
#include <sstream>

namespace morilo {
namespace {

using Lines = std::vector<std::string>;

// "' は整数ではありません" and "リストのインデックスが範囲を超えています ("
const std::string NotAnInteger =
    "' \202\315\220\256\220\224\202\305\202\315\202\240\202\350\202\334\202\271\202\361";
// The text stops at the open parenthesis so that the malformed-line test can append the index and
// ")". An octal escape takes at most three digits, so in \203X the X is an ordinary byte, here the
// second half of a two-byte character.
const std::string IndexOutOfRange =
    "\203\212\203X\203g\202\314\203C\203\223\203f\203b\203N\203X\202\252\224\315\210\315\202\360"
    "\222\264\202\246\202\304\202\242\202\334\202\267 (";

Lines Concat(Lines lines, const Lines& more) {
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
}

// Two services like the example's: a base one and one with offset 1000.
const Lines TwoServices = {
    "; test",
    "S,100,999,0,\"Alpha Net\",390,Alpha",
    "S,1100,1999,1000,\"Beta Cable\",420,Beta",
};

// Calc owns the catalogue. Service, channel and pack pointers taken from it must not be used after
// the TLoaded that holds it is gone.
struct TLoaded {
    std::unique_ptr<TMoriloCalc> Calc;
    Lines Log;
};

// The logger is local and its lines are handed back with the catalogue, so the log is lost if the
// load throws. Tests that expect an exception and still want to see the messages keep a logger of
// their own and call test::LoadCatalogue directly.
TLoaded Load(const Lines& lines) {
    test::TRecordingLogger logger;
    auto calc = test::LoadCatalogue(lines, logger);
    // A unique_ptr can't be copied, so the catalogue has to be moved into the result.
    return {std::move(calc), logger.Lines};
}

// One line per channel: number, name, price, conditional price and pack, display number,
// link number.
std::string DescribeChannels(const TService& service) {
    // Besides building the text, the loop checks each channel's links and flags, so each test that
    // compares this text also tests those.
    std::ostringstream out;
    for (int32_t i = 0; i < service.ChannelCount(); ++i) {
        const TChannel& c = *service.GetChannel(i);
        out << c.Number << ' ' << c.GetName() << ' ' << c.Price;
        // The bracket is left out when there is no condition pack and both prices agree, so a
        // plain "102 NewsTwo 500" also proves that the conditional price was set to the normal
        // one. A differing price without a pack would show up as "-".
        if (c.ConditionalPrice != c.Price || c.ConditionPack != nullptr)
            out << '(' << (c.ConditionPack ? c.ConditionPack->Name : "-") << '/'
                << c.ConditionalPrice << ')';
        out << " shown " << c.DisplayNumber() << " link " << c.LinkNumber;
        // The owner pointer must lead back to the very service whose list holds the channel.
        EXPECT_EQ(c.Service, &service);
        // Channels start out not wanted after a load, while the example test expects its services
        // to start out wanted.
        EXPECT_FALSE(c.Wanted);
        out << '\n';
    }
    return out.str();
}

// Writes one line per distinct name in catalogue order: the name, its genre in brackets, then the
// numbers of its channels. A name whose channels were all refused still gets a line, such as "Lost
// []".
std::string DescribeNames(const TMoriloCalc& calc) {
    std::ostringstream out;
    for (int32_t i = 0; i < calc.ChannelNameCount(); ++i) {
        const TChannelName& name = *calc.GetChannelName(i);
        // Genre is a pointer and is dereferenced without a check, so the loader must set it even
        // for a name that has no genre. Such a name prints as "[]".
        out << name.Name << " [" << *name.Genre << "]";
        for (const TChannel* channel : name.Channels) {
            out << ' ' << channel->Number;
            // Compares addresses, not text: a name object has to stay where it is once channels
            // point to it.
            EXPECT_EQ(channel->ChannelName, &name);
        }
        out << '\n';
    }
    return out.str();
}

// Lists a pack's items in their stored order, packs by name and channels by number. A pack holding
// the pack NewsPack and channel 1101 gives "NewsPack 1101".
std::string DescribeItems(const TPack& pack) {
    std::string text;
    for (const TPackItem* item : pack.Items) {
        if (!text.empty())
            text += ' ';
        // An item is either a pack or a channel, so a false IsPack() is what makes the cast to
        // TChannel valid.
        text +=
            item->IsPack() ? item->GetName() : IntToStr(static_cast<const TChannel*>(item)->Number);
    }
    return text;
}

TEST(CatalogueLoader, ExampleCatalogueLoadsExactly) {
    test::TRecordingLogger logger;
    const auto calc =
        test::LoadCatalogue(ReadTextFileLines(test::FixturePath("example.txt")), logger);
    // Comparing with an empty list, rather than testing for emptiness, makes a failure print the
    // unexpected messages.
    EXPECT_EQ(logger.Lines, Lines{});
    EXPECT_EQ(calc->HeaderLine(), "; example catalogue");

    // ASSERT ends the test here on a wrong count, before the calls below index services that don't
    // exist.
    ASSERT_EQ(calc->ServiceCount(), 2);
    const TService& alpha = *calc->GetService(0);
    EXPECT_EQ(alpha.Name, "Alpha Net");
    EXPECT_EQ(alpha.ShortName, "Alpha");
    EXPECT_EQ(alpha.BasicFee, 390);
    EXPECT_EQ(alpha.FirstNumber, 100);
    EXPECT_EQ(alpha.LastNumber, 999);
    EXPECT_EQ(alpha.NumberOffset, 0);
    EXPECT_TRUE(alpha.Wanted);
    // For channel 202 the price field yields two prices: 600 normally and 400 under the condition
    // on NewsPack. This service has offset 0, so display numbers equal channel numbers and no
    // links are set.
    EXPECT_EQ(DescribeChannels(alpha), "101 NewsOne 0 shown 101 link 0\n"
                                       "102 NewsTwo 500 shown 102 link 0\n"
                                       "201 MovieMax 1200 shown 201 link 0\n"
                                       "202 MovieClassic 600(NewsPack/400) shown 202 link 0\n");
    const TService& beta = *calc->GetService(1);
    EXPECT_EQ(beta.Name, "Beta Cable");
    EXPECT_EQ(beta.ShortName, "Beta");
    EXPECT_EQ(beta.BasicFee, 420);
    EXPECT_EQ(beta.FirstNumber, 1100);
    EXPECT_EQ(beta.LastNumber, 1999);
    EXPECT_EQ(beta.NumberOffset, 1000);
    EXPECT_TRUE(beta.Wanted);
    // The display number is the channel number less the service's offset: 1101 - 1000 = 101. 1101
    // and 1201 link to the channels of the same name in the base service. Cartoons has no such
    // twin, so its link stays 0.
    EXPECT_EQ(DescribeChannels(beta), "1101 NewsOne 0 shown 101 link 101\n"
                                      "1201 MovieMax 1100 shown 201 link 201\n"
                                      "1301 Cartoons 300 shown 301 link 0\n");

    // Names are listed in order of first appearance, and channels of different services share one
    // entry when their names match, as 101 and 1101 do under NewsOne.
    EXPECT_EQ(DescribeNames(*calc), "NewsOne [News] 101 1101\n"
                                    "NewsTwo [News] 102\n"
                                    "MovieMax [Movies] 201 1201\n"
                                    "MovieClassic [Movies] 202\n"
                                    "Cartoons [Kids] 1301\n");

    // Expected packs in file order. Without a condition the conditional price repeats the normal
    // one and the pick count is 0. "NewsPack" and "News Pack" differ by a blank and are two
    // separate packs.
    const struct {
        const char* Name;
        int32_t Price;
        const char* ConditionPack;
        int32_t Conditional;
        int32_t PickCount;
    } packs[] = {
        {"NewsPack", 700, "", 700, 0},  {"MoviePack", 1500, "News Pack", 1300, 0},
        {"News Pack", 900, "", 900, 0}, {"PickThree", 2000, "", 2000, 3},
        {"Bundle", 2500, "", 2500, 0},  {"Basics", 0, "", 0, 0},
    };
    ASSERT_EQ(calc->PackCount(), 6);
    for (int32_t i = 0; i < 6; ++i) {
        const TPack& pack = *calc->GetPack(i);
        SCOPED_TRACE(pack.Name);
        EXPECT_EQ(pack.Name, packs[i].Name);
        EXPECT_EQ(pack.Price, packs[i].Price);
        // A missing condition pack is a null pointer, which is turned into an empty string here to
        // match the table.
        EXPECT_EQ(pack.ConditionPack ? pack.ConditionPack->Name : "", packs[i].ConditionPack);
        EXPECT_EQ(pack.ConditionalPrice, packs[i].Conditional);
        EXPECT_EQ(pack.PickCount, packs[i].PickCount);
    }
    EXPECT_EQ(calc->GetPack(1)->ConditionPack, calc->GetPack(2)); // resolved after the last line
    EXPECT_EQ(alpha.GetChannel(3)->ConditionPack, calc->GetPack(0));
    EXPECT_EQ(calc->GetPack(0)->ConditionPack, nullptr);
    // A pack can hold another pack as an item. It is kept as one item and is not expanded into its
    // channels.
    EXPECT_EQ(DescribeItems(*calc->GetPack(2)), "NewsPack 1101");
    EXPECT_EQ(DescribeItems(*calc->GetPack(5)), "101 201");
}

TEST(CatalogueLoader, ExampleProblemLinesGiveExactMessagesInOrder) {
    test::TRecordingLogger logger;
    const auto calc = test::LoadCatalogue(
        ReadTextFileLines(test::FixturePath("example-with-problems.txt")), logger);
    EXPECT_EQ(logger.Lines,
              (Lines{
                  "morilo.txt(20): Ch1102\"NewsTwo\": link field should be 102!",
                  "morilo.txt(21): Ch150\"Sports\"\": shouln'nt have a link field!",
                  "morilo.txt(22): Ch1202\"MovieClassic\": 201link name doesn't match! "
                  "(Ch201\"MovieMax\")",
                  "morilo.txt(22): Ch1202\"MovieClassic\": link field should be 202, not 201!",
                  "morilo.txt(23): Ch5000\"Lost\": service not found!",
                  "morilo.txt(24): PACK: Extra: 999 not found!",
                  "morilo.txt(24): PACK: Extra: NoSuchPack not found!",
              }));
    // Channels with link problems are kept with no link; the lost one is not made.
    EXPECT_EQ(DescribeChannels(*calc->GetService(0)),
              "101 NewsOne 0 shown 101 link 0\n"
              "102 NewsTwo 500 shown 102 link 0\n"
              "201 MovieMax 1200 shown 201 link 0\n"
              "202 MovieClassic 600(NewsPack/400) shown 202 link 0\n"
              "150 Sports 300 shown 150 link 0\n");
    EXPECT_EQ(DescribeChannels(*calc->GetService(1)), "1101 NewsOne 0 shown 101 link 101\n"
                                                      "1201 MovieMax 1100 shown 201 link 201\n"
                                                      "1301 Cartoons 300 shown 301 link 0\n"
                                                      "1102 NewsTwo 450 shown 102 link 0\n"
                                                      "1202 MovieClassic 500 shown 202 link 0\n");
    // A name takes the genre in force at its latest accepted channel: NewsTwo was [News] in the
    // plain example and turns to [Kids] once 1102 is added. Lost got no channel, so its genre
    // stays empty.
    EXPECT_EQ(DescribeNames(*calc), "NewsOne [News] 101 1101\n"
                                    "NewsTwo [Kids] 102 1102\n"
                                    "MovieMax [Movies] 201 1201\n"
                                    "MovieClassic [Kids] 202 1202\n"
                                    "Cartoons [Kids] 1301\n"
                                    "Sports [Kids] 150\n"
                                    "Lost []\n");
    ASSERT_EQ(calc->PackCount(), 7);
    // Unknown items are reported and dropped, but the pack itself stays with the items that were
    // found.
    EXPECT_EQ(DescribeItems(*calc->GetPack(6)), "101");
}

TEST(CatalogueLoader, ShiftJisNamesLoadByteForByte) {
    test::TRecordingLogger logger;
    const auto calc = test::LoadFixture("sjis-names.txt", logger);
    EXPECT_EQ(logger.Lines, Lines{});
    const std::string soft = "\203\\\203t\203g";                    // ソフト
    const std::string softPack = "\203\\\203t\203g\203p\203b\203N"; // ソフトパック
    const std::string showPack = "\225\\\216\246\203p\203b\203N";   // 表示パック
    ASSERT_EQ(calc->ServiceCount(), 1);
    EXPECT_EQ(calc->GetService(0)->ShortName, "\203\\"); // ソ
    EXPECT_EQ(DescribeNames(*calc),
              // 能楽　劇場 (full-width blank inside an unquoted name), 予定 表, ソフト;
              // genre ドキュメンタリー
              "\224\\\212y\201@\214\200\217\352 "
              "[\203h\203L\203\205\203\201\203\223\203^\203\212\201[] 101\n"
              "\227\\\222\350 \225\\ [\203h\203L\203\205\203\201\203\223\203^\203\212\201[] 102\n" +
                  soft + " [\203h\203L\203\205\203\201\203\223\203^\203\212\201[] 103\n");
    ASSERT_EQ(calc->PackCount(), 2);
    EXPECT_EQ(calc->GetPack(0)->Name, softPack);
    EXPECT_EQ(calc->GetPack(0)->ConditionPack, calc->FindPackByName(showPack));
    EXPECT_EQ(calc->GetService(0)->GetChannel(2)->ConditionPack, calc->GetPack(1));
    EXPECT_EQ(calc->FindChannelByName(soft)->Number, 103);
}

TEST(CatalogueLoader, EmptyCatalogue) {
    const auto loaded = Load({});
    EXPECT_EQ(loaded.Log, Lines{});
    EXPECT_EQ(loaded.Calc->HeaderLine(), "");
    EXPECT_EQ(loaded.Calc->ServiceCount(), 0);
    EXPECT_EQ(loaded.Calc->ChannelNameCount(), 0);
    EXPECT_EQ(loaded.Calc->PackCount(), 0);
    // The start value 7 shows that a failed lookup leaves the output argument as it was, so
    // callers must test the return value before using the index.
    int32_t index = 7;
    EXPECT_FALSE(loaded.Calc->FindChannelNameIndex("", index));
    EXPECT_EQ(index, 7);
    EXPECT_EQ(loaded.Calc->FindServiceByNumber(0), nullptr);
    EXPECT_EQ(loaded.Calc->FindChannelByNumber(101), nullptr);
    EXPECT_EQ(loaded.Calc->FindChannelByName(""), nullptr);
    EXPECT_EQ(loaded.Calc->FindPackByName(""), nullptr);
}

TEST(CatalogueLoader, LinesThatAreSkippedOrIgnored) {
    const auto loaded = Load({
        "S,100,999,0,Alpha,390,A", // line 1 is the header and a service
        "", ";C,101,Hidden,100", "  ;C,102,Hidden,100", "s,1,2,0,x,1,x", "X,1", "c,103,Hidden,100",
        "SS,1,2,3",
        "C,101,Shown,100,,", // extra fields; a link field on a base service
    });
    // The first line is stored as the header and still parsed like the others, so a service on it
    // is not lost.
    EXPECT_EQ(loaded.Calc->HeaderLine(), "S,100,999,0,Alpha,390,A");
    // Skipped lines still count: the channel line is the ninth string of the input, and the
    // message says 9.
    EXPECT_EQ(loaded.Log, Lines{"morilo.txt(9): Ch101\"Shown\"\": shouln'nt have a link field!"});
    ASSERT_EQ(loaded.Calc->ServiceCount(), 1);
    EXPECT_EQ(loaded.Calc->ChannelNameCount(), 1);
    EXPECT_EQ(DescribeChannels(*loaded.Calc->GetService(0)), "101 Shown 100 shown 101 link 0\n");
}

TEST(CatalogueLoader, ChannelLineEdgeCases) {
    const auto loaded = Load(Concat(
        TwoServices, {
                         "G,First", "C,101,NewsOne,0",
                         "C,5000,Ghost,100", // no service: the name stays, without channel or genre
                         "C,-5,Neg,100",     // negative numbers are written with their sign
                         "C,102,Plain,100,notanumber", // a base service's link field is not read
                         "C,1105,Solo,100",            // no twin, but the link field 0 is required
                         "C,1106,Solo2,100,0",         // no twin, link field 0: fine
                         "G,Second",
                         "C,1101,NewsOne,0,0",   // a twin exists, so 0 is wrong
                         "C,1102,NewsOne,0,777", // names no channel
                         "C,1103,Plain,0,101",   // names a channel of another name
                         "C,1104,Ghost,100,0",   // the name exists, its channels do not: 0 is right
                         "C,5001,NewsOne,1",     // no service: the name's genre is left alone
                     }));
    EXPECT_EQ(loaded.Log,
              (Lines{
                  "morilo.txt(6): Ch5000\"Ghost\": service not found!",
                  "morilo.txt(7): Ch-5\"Neg\": service not found!",
                  "morilo.txt(8): Ch102\"Plain\"\": shouln'nt have a link field!",
                  "morilo.txt(9): Ch1105\"Solo\": link field should be 0!",
                  "morilo.txt(12): Ch1101\"NewsOne\": link field should be 101, not 0!",
                  "morilo.txt(13): Ch1102\"NewsOne\": link 777 not found!",
                  "morilo.txt(13): Ch1102\"NewsOne\": link field should be 101, not 777!",
                  "morilo.txt(14): Ch1103\"Plain\": 101link name doesn't match! "
                  "(Ch101\"NewsOne\")",
                  "morilo.txt(14): Ch1103\"Plain\": link field should be 102, not 101!",
                  "morilo.txt(16): Ch5001\"NewsOne\": service not found!",
              }));
    EXPECT_EQ(DescribeNames(*loaded.Calc), "NewsOne [Second] 101 1101 1102\n"
                                           "Ghost [Second] 1104\n"
                                           "Neg []\n"
                                           "Plain [Second] 102 1103\n"
                                           "Solo [First] 1105\n"
                                           "Solo2 [First] 1106\n");
}

TEST(CatalogueLoader, LinkFieldsAcceptAnyChannelOfTheSameName) {
    const auto loaded = Load(
        Concat(TwoServices,
               {
                   "S,2100,2999,2000,Gamma,100,G",
                   "C,1101,News,0,0", // Beta first: no twin yet
                   "C,101,News,0",
                   "C,2101,News,0,1101", // a twin in another offset service is accepted
                   "C,2102,News,0", // the expected twin is the one of the earliest service: 101
               }));
    EXPECT_EQ(loaded.Log, Lines{"morilo.txt(8): Ch2102\"News\": link field should be 101!"});
    // The accepted link is stored as written, 1101, and is not replaced by the preferred twin 101.
    EXPECT_EQ(loaded.Calc->GetService(2)->GetChannel(0)->LinkNumber, 1101);
    // The lookup by name follows service order too: 101 wins over 1101, which stands earlier in
    // the input.
    EXPECT_EQ(loaded.Calc->FindChannelByName("News")->Number, 101);
}

TEST(CatalogueLoader, ExpectedTwinIsTheFirstChannelOfTheNameInTheEarliestService) {
    const auto loaded =
        Load(Concat(TwoServices, {"C,101,News,0", "C,102,News,0", "C,1101,News,0"}));
    // Two channels of one name inside the base service are no problem and give no message. The
    // check on 1101 then takes the first of them, 101 rather than 102.
    EXPECT_EQ(loaded.Log, Lines{"morilo.txt(6): Ch1101\"News\": link field should be 101!"});
    EXPECT_EQ(loaded.Calc->FindChannelByName("News")->Number, 101);
}

TEST(CatalogueLoader, ChannelNeverFindsItselfDuringItsLinkCheck) {
    const auto loaded = Load(Concat(TwoServices, {
                                                     "C,1101,Only,0",
                                                     "C,1102,Only,0",
                                                 }));
    // The first channel has nothing to link to and is asked for 0. Were it already findable during
    // its own check, it would be asked for 1101. The second finds 1101, so a twin may also lie in
    // the same service.
    EXPECT_EQ(loaded.Log, (Lines{"morilo.txt(4): Ch1101\"Only\": link field should be 0!",
                                 "morilo.txt(5): Ch1102\"Only\": link field should be 1101!"}));
}

// Pack items are resolved as their line is read, so an item can name only a pack from an earlier
// line. Condition packs differ: they are resolved after the last line.
TEST(CatalogueLoader, PackLineEdgeCases) {
    const auto loaded =
        Load(Concat(TwoServices, {
                                     "C,101,A,100", "C,102,B,100",
                                     "P,Early,100,Later", // names a pack further down
                                     "P,Later,200,101",
                                     "P,Picks,300,*2,*1,101,102", // the last picking item counts
                                     "P,Gaps,400,,101,0",   // an empty item and "0" are pack names
                                     "P,Self,500,101,Self", // a pack cannot name itself
                                     "P,Later,600,102",     // a second pack of the same name
                                     "P,Uses,700,Later",    // names the first pack of that name
                                     "P,Hex,800,$65",       // a channel number in any integer form
                                 }));
    // The empty item of Gaps is reported with an empty name, which leaves two blanks in a row in
    // the message.
    EXPECT_EQ(loaded.Log, (Lines{
                              "morilo.txt(6): PACK: Early: Later not found!",
                              "morilo.txt(9): PACK: Gaps:  not found!",
                              "morilo.txt(9): PACK: Gaps: 0 not found!",
                              "morilo.txt(10): PACK: Self: Self not found!",
                          }));
    const TMoriloCalc& calc = *loaded.Calc;
    // Picks has the items *2 and *1; the later one overwrites the earlier, leaving 1.
    EXPECT_EQ(calc.GetPack(2)->PickCount, 1);
    EXPECT_EQ(calc.FindPackByName("Later"), calc.GetPack(1));
    EXPECT_EQ(calc.FindPackByName("Uses")->Items[0], calc.GetPack(1));
    // The $ prefix marks a hexadecimal number: $65 is 6 * 16 + 5 = 101, so the item is channel 101
    // and not a pack called "$65".
    const TPackItem* hexItem = calc.FindPackByName("Hex")->Items[0];
    // This has to be an ASSERT, because the cast on the next line is valid only for a channel.
    ASSERT_FALSE(hexItem->IsPack());
    EXPECT_EQ(static_cast<const TChannel*>(hexItem)->Number, 101);
}

// Channel 101 names Dup before either pack of that name has been read, so its reference must wait
// for the end of the load. In the last line the doubled quotes stand for single ones, so the price
// field reads 900("Dup"/10).
TEST(CatalogueLoader, ConditionPacksResolveToTheFirstPackOfTheName) {
    const auto loaded = Load(Concat(TwoServices, {
                                                     "C,101,A,100(Dup/80)",
                                                     "P,Dup,300,101",
                                                     "P,Dup,200,101",
                                                     "P,Other,\"900(\"\"Dup\"\"/10)\",Dup",
                                                 }));
    EXPECT_EQ(loaded.Log, Lines{});
    const TMoriloCalc& calc = *loaded.Calc;
    EXPECT_EQ(calc.GetService(0)->GetChannel(0)->ConditionPack, calc.GetPack(0));
    EXPECT_EQ(calc.GetPack(2)->ConditionPack, calc.GetPack(0));
}

TEST(CatalogueLoader, ServiceLookupsTakeTheFirstServiceAndChannel) {
    const auto loaded = Load({
        "S,100,999,0,First,1,F",
        "S,500,1500,0,Second,1,S",
        "S,20,10,0,Empty,1,E",                // first number above the last: holds nothing
        "S,-2147483648,2147483647,0,All,1,L", // fills every gap left by the others
        "C,600,Shared,100",
        "C,1200,Late,100",
        "C,600,Again,200", // same number in the same service
        "C,15,Low,1",
        "C,2147483647,Top,1",
    });
    EXPECT_EQ(loaded.Log, Lines{});
    const TMoriloCalc& calc = *loaded.Calc;
    // Both ends of a range belong to it, and where ranges overlap the earlier service wins: 999
    // lies in First and Second and goes to First, while 1000 is left to Second. 15 goes to All,
    // because the range 20 to 10 matches no number.
    const struct {
        int32_t Number;
        const char* Service;
    } cases[] = {
        {100, "First"},     {600, "First"},     {999, "First"}, {1000, "Second"},
        {1500, "Second"},   {1501, "All"},      {15, "All"},    {99, "All"},
        {INT32_MIN, "All"}, {INT32_MAX, "All"}, {0, "All"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Number);
        ASSERT_NE(calc.FindServiceByNumber(c.Number), nullptr);
        EXPECT_EQ(calc.FindServiceByNumber(c.Number)->Name, c.Service);
    }
    // Number 600 occurs twice in First. The lookup returns the channel loaded first, Shared,
    // though Again is kept as well.
    EXPECT_EQ(calc.FindChannelByNumber(600)->GetName(), "Shared");
    EXPECT_EQ(calc.FindChannelByNumber(1200)->Service->Name, "Second");
    EXPECT_EQ(calc.FindChannelByNumber(15)->Service->Name, "All");
    EXPECT_EQ(calc.FindChannelByNumber(INT32_MAX)->GetName(), "Top");
    // 601 lies in the range of First, but no channel has that number: finding a service doesn't
    // mean finding a channel.
    EXPECT_EQ(calc.FindChannelByNumber(601), nullptr);
    EXPECT_EQ(calc.GetService(2)->ChannelCount(), 0);
    int32_t index = -1;
    // Names are indexed from 0 in order of appearance: Shared, Late, Again. The repeated number
    // 600 doesn't keep Again from getting its own entry.
    EXPECT_TRUE(calc.FindChannelNameIndex("Again", index));
    EXPECT_EQ(index, 2);
    EXPECT_FALSE(calc.FindChannelNameIndex("again", index)); // exact bytes
}

TEST(CatalogueLoader, DisplayNumbersWrapInsteadOfOverflowing) {
    const auto loaded = Load({
        "S,-2147483648,-2147483000,1000,Low,1,L",
        "C,-2147483648,Edge,1,0",
    });
    EXPECT_EQ(loaded.Log, Lines{});
    // -2147483648 - 1000 is -2147484648, below the 32-bit range; adding 2^32 gives 2147482648.
    // Overflow in plain signed arithmetic is undefined in C++, so the subtraction must be done in
    // a way that wraps.
    EXPECT_EQ(loaded.Calc->GetService(0)->GetChannel(0)->DisplayNumber(), 2147482648);
}

// Fields of every integer kind and every line type that can be missing.
TEST(CatalogueLoader, MalformedLinesEndTheLoadWithTheRightError) {
    // The index rows also fix the order in which fields are read. A service line reads field 6
    // before the others, so even a bare "S" reports 6 and not 1. A line of blanks or control
    // characters has no field 0 and fails, unlike an empty line, which is skipped.
    const struct {
        const char* Line;
        const char* Message; // conversion error of this text, or "#n" for index error n
    } cases[] = {
        {"S,1a,999,0,N,1,S", "1a"},
        {"S,1,2b,0,N,1,S", "2b"},
        {"S,1,2,3c,N,1,S", "3c"},
        {"S,1,2,3,N,fee,S", "fee"},
        {"S,,2,3,N,1,S", ""},
        {"C,1o1,Name,100", "1o1"},
        {"C,101,Name,12x", "12x"},
        {"C,101,Name,10(P/2x)", "2x"},
        {"C,101,Name,10(Pack)", "Pack"},
        {"C,1101,Name,10,l1nk", "l1nk"},
        {"P,Pack,7OO,101", "7OO"},
        {"P,Pack,700(\"A\"/x),101", "x"},
        {"P,Pack,700,*x", "x"},
        {"P,Pack,700,*", ""},
        {"P,Pack,700,* 3", ""}, // the blank splits the item
        {"S,1,2,3,N,1", "#6"},
        {"S", "#6"},
        {"S,1,2,3", "#6"},
        {"C,101,Name", "#3"},
        {"C,101", "#2"},
        {"C", "#1"},
        {"P,Pack", "#2"},
        {"P", "#2"}, // the price field is read before the name
        {"G", "#1"},
        {"   ", "#0"},
        {"\t\x01", "#0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Line);
        // For "#6" the pointer is moved past the "#", giving the index message followed by "6)".
        // Other rows put the bad text between the opening quote and the conversion message.
        const std::string expected = c.Message[0] == '#'
                                         ? IndexOutOfRange + (c.Message + 1) + ")"
                                         : "'" + std::string(c.Message) + NotAnInteger;
        test::TRecordingLogger logger;
        try {
            // The added channel 101 lets pack rows that list 101 find it, so the malformed field
            // is the one thing that can go wrong.
            test::LoadCatalogue(Concat(TwoServices, {"C,101,X,100", c.Line}), logger);
            // Reached when the load doesn't throw. ADD_FAILURE records the failure without leaving
            // the loop, so the remaining rows still run.
            ADD_FAILURE() << "no error";
        } catch (const EConvertError& error) {
            EXPECT_EQ(std::string(error.what()), expected);
            // The exception type must fit the row too: an index row that raised a conversion error
            // would fail here, and the handler below checks the reverse.
            EXPECT_NE(c.Message[0], '#');
        } catch (const EListError& error) {
            EXPECT_EQ(std::string(error.what()), expected);
            EXPECT_EQ(c.Message[0], '#');
        }
        EXPECT_EQ(logger.Lines, Lines{});
    }
}

// The service is looked up before the price is read, so a missing price goes unnoticed here. With
// a service found, "C,101,Name" fails on index 3, as the malformed-line table shows.
TEST(CatalogueLoader, ChannelLineWithoutServiceNeedsOnlyThreeFields) {
    const auto loaded = Load(Concat(TwoServices, {"C,5000,Name"}));
    EXPECT_EQ(loaded.Log, Lines{"morilo.txt(4): Ch5000\"Name\": service not found!"});
}

TEST(CatalogueLoader, MessagesBeforeAFailureStayInTheLog) {
    test::TRecordingLogger logger;
    EXPECT_THROW(test::LoadCatalogue(Concat(TwoServices, {"C,5000,Lost,1", "P,X,700,999",
                                                          "C,101,Bad,1(2)x", "C,101,B,*"}),
                                     logger, "dir/cat.txt"),
                 EConvertError);
    EXPECT_EQ(logger.Lines, (Lines{"dir/cat.txt(4): Ch5000\"Lost\": service not found!",
                                   "dir/cat.txt(5): PACK: X: 999 not found!"}));
}

// A condition pack that can't be found ends the load with an exception, unlike an unknown pack
// item, which is just logged. The cases cover a channel's condition, a quoted name with a blank
// and a name that differs in case.
TEST(CatalogueLoader, UnresolvedConditionPackIsAnInternalCheckError) {
    const struct {
        Lines More;
        const char* Name;
    } cases[] = {
        {{"C,101,A,100(NoSuchPack/50)"}, "NoSuchPack"},
        {{"P,Real,100", "P,Q,\"700(\"\"No Such\"\"/600)\",Real"}, "No Such"},
        {{"P,Real,100", "P,Q,700(real/600)"}, "real"}, // names compare case-sensitively
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        test::TRecordingLogger logger;
        try {
            test::LoadCatalogue(Concat(TwoServices, c.More), logger);
            ADD_FAILURE() << "no error";
        } catch (const EAssertionFailed& error) {
            const std::string what = error.what();
            // Only the quoted pack name is looked for, so the rest of the message may change
            // without breaking the test.
            EXPECT_NE(what.find(std::string("\"") + c.Name + "\""), std::string::npos) << what;
        }
        // The failure is reported through the exception alone; nothing may have been written to
        // the log as well.
        EXPECT_EQ(logger.Lines, Lines{});
    }
}

} // namespace
} // namespace morilo

// morilo-cli's JSON and CSV output, its threads and its catalogue check, run in this process:
// each format read back and held against the text report of the same run.

#include "CatalogueGenerator.h"
#include "MoriloCli.h"
#include "ReportCsv.h"
#include "ScratchDir.h"
#include "TestSupport.h"
#include "text/TextLines.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace morilo {
namespace {

using Args = std::vector<std::string>;
using Lines = std::vector<std::string>;
using nlohmann::json;

// The captured outcome of one in-process run. Status starts at -1, which no test in here expects,
// so a TRun that was never filled in cannot pass for a success (0), a failure (1) or a usage error
// (2).
struct TRun {
    int Status = -1;
    std::string Out;
    std::string Err;
};

// Runs the program with string streams in place of its standard output and standard error, so a
// test can check the two apart. The arguments leave out the program name.
TRun Cli(const Args& args) {
    std::ostringstream out;
    std::ostringstream err;
    TRun run;
    run.Status = cli::RunMoriloCli(args, out, err);
    run.Out = out.str();
    run.Err = err.str();
    return run;
}

std::string Fixture(const std::string& name) {
    return test::FixturePath(name);
}

// The path comes from a macro set at build time, so it does not depend on the directory the tests
// are started in.
std::string SampleCatalogue() {
    return std::string(MORILO_DATA_DIR) + "/morilo.txt";
}

// Cuts at LF and drops the LF. "a\n\nb\n" gives "a", "" and "b": empty lines stay, the final line
// end adds no extra line, and "a" and "a\n" give the same result. A CR before the LF stays in the
// line, which is why expected CSV lines end in \r.
Lines SplitLines(const std::string& text) {
    Lines lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// "Elapsed time: 12ms." becomes "Elapsed time: Nms.".
Lines MaskElapsed(Lines lines) {
    for (std::string& line : lines) {
        // The prefix is 14 characters and "ms." is 3, so a size above 17 means that at least one
        // character stands between them. The size test must also come before the compare, which
        // subtracts 3 from the size.
        if (line.rfind("Elapsed time: ", 0) == 0 && line.size() > 17 &&
            line.compare(line.size() - 3, 3, "ms.") == 0) {
            line = "Elapsed time: Nms.";
        }
    }
    return lines;
}

// The report of a text run: the lines after the empty line behind "Total Results: N.".
Lines ReportLines(const std::string& textOut) {
    const Lines lines = SplitLines(textOut);
    // The bound i + 1 < size keeps begin + i + 2 within the vector. When the count line is last
    // but one, the result is an empty range at end(). The line after the count is skipped without
    // a look at its content.
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i].rfind("Total Results: ", 0) == 0) {
            return Lines(lines.begin() + static_cast<std::ptrdiff_t>(i) + 2, lines.end());
        }
    }
    // ADD_FAILURE records the failure and goes on. The ASSERT macros return without a value, so
    // they do not compile in a function that returns Lines.
    ADD_FAILURE() << "no result-count line in\n" << textOut;
    return {};
}

// Gives "" when there is no such line. That cannot equal an expected "Total Results: N.", so the
// comparison in the caller fails and shows the gap.
std::string TotalResultsLine(const std::string& textOut) {
    for (const std::string& line : SplitLines(textOut)) {
        if (line.rfind("Total Results: ", 0) == 0) {
            return line;
        }
    }
    return "";
}

// The separator follows each number, the last one included: [101, 201] with " " gives "101 201 ".
// The text report prints its channel lists that way, so TextOf uses the result as it is, while
// CsvOf cuts off the last character.
std::string Numbers(const json& numbers, const std::string& separator) {
    std::string text;
    for (const json& number : numbers) {
        text += std::to_string(number.get<int64_t>()) + separator;
    }
    return text;
}

// The text report's lines for one JSON result, written from its fields alone.
Lines TextOf(const json& result) {
    Lines lines;
    // at() throws when a key is missing, so a field that vanished from the JSON ends the test with
    // an error and is not read as a default. The same holds for the other fields read here and in
    // CsvOf.
    lines.push_back("#" + std::to_string(result.at("rank").get<int64_t>()) + ": 合計 " +
                    std::to_string(result.at("total").get<int64_t>()) + "円");
    for (const json& fee : result.at("basicFees")) {
        lines.push_back("・" + fee.at("service").get<std::string>() + " 基本料金 " +
                        std::to_string(fee.at("fee").get<int32_t>()) + "円");
    }
    for (const json& pack : result.at("packs")) {
        // The warning is a line of its own and comes before the pack it concerns, so the order of
        // these two push_back calls is part of the expected format.
        if (pack.at("overChoiceLimit").get<bool>()) {
            lines.push_back("out of limit??");
        }
        // Further channels go in a second pair of brackets inside the first. Channels [104] and
        // further channels [1101] give "1個(104 (+1101))". With no further channels the inner pair
        // is left out, as in "3個(101 201 202 )".
        std::string further;
        for (const json& number : pack.at("furtherChannels")) {
            further += "+" + std::to_string(number.get<int32_t>());
        }
        if (!further.empty()) {
            further = "(" + further + ")";
        }
        lines.push_back("・" + pack.at("name").get<std::string>() + " " +
                        std::to_string(pack.at("price").get<int32_t>()) + "円 " +
                        std::to_string(pack.at("channels").size()) + "個(" +
                        Numbers(pack.at("channels"), " ") + further + ")");
    }
    // Text shows the display number of a single channel, not its catalogue number. The catalogue
    // number is in JSON and CSV alone, so the comparison with the text report cannot catch an
    // error in it. CsvOf compares it between those two formats.
    for (const json& single : result.at("singles")) {
        lines.push_back("・" + std::to_string(single.at("displayNumber").get<int32_t>()) + "ch " +
                        single.at("name").get<std::string>() + " " +
                        std::to_string(single.at("price").get<int32_t>()) + "円");
    }
    // Each result ends with an empty line. SplitLines keeps empty lines, so the separators between
    // results are compared too.
    lines.push_back("");
    return lines;
}

// RFC 4180 records: fields split at commas outside quotes, "" inside quotes a quote, every
// record ended by CR LF.
std::vector<Lines> ParseCsv(const std::string& text) {
    // A one-pass reader with a single state, quoted. The field \"Cable \"\"Plus\"\"\" reads back
    // as Cable "Plus". Empty text gives no records and no failure, so callers that need a header
    // must check the record count.
    std::vector<Lines> records;
    Lines record;
    std::string field;
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // The doubled quote has to be tested before the closing quote, as both begin with the
            // same character. The extra ++i steps over the second quote, which would otherwise be
            // taken as the end of the field.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"' && field.empty()) {
            quoted = true;
        } else if (c == ',') {
            record.push_back(field);
            // CR LF ends a record only outside quotes; inside them both characters are data. The
            // last field has no comma after it, so it is pushed here. A CR without an LF falls
            // through to the last branch and is kept in the field.
            field.clear();
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            record.push_back(field);
            field.clear();
            records.push_back(record);
            record.clear();
            ++i;
        } else {
            // These checks record a failure and still append the character, so parsing goes on and
            // the caller's comparison shows the whole record as well.
            EXPECT_NE(c, '"') << "a bare quote inside a field at byte " << i;
            EXPECT_NE(c, '\n') << "a bare LF at byte " << i;
            field += c;
        }
    }
    // A complete record leaves both field and record empty. Anything left over at this point came
    // after the last CR LF.
    EXPECT_FALSE(quoted) << "an unclosed quote";
    EXPECT_TRUE(field.empty() && record.empty()) << "the last record lacks its CR LF";
    return records;
}

// The CSV records that a JSON document's results give, column by column as documented.
std::vector<Lines> CsvOf(const json& document) {
    std::vector<Lines> records;
    records.push_back({"result", "rank", "total", "variant", "item", "name", "price", "number",
                       "display_number", "channels", "further_channels", "choice_count", "partial",
                       "over_choice_limit"});
    const auto flag = [](const json& value) { return value.get<bool>() ? "true" : "false"; };
    // The position counts results from 1 in printed order. It tells apart results that share a
    // rank and a total, such as the two of rank 5 in the wrapping-totals catalogue.
    int position = 0;
    for (const json& result : document.at("results")) {
        const Lines shared = {std::to_string(++position),
                              std::to_string(result.at("rank").get<int64_t>()),
                              std::to_string(result.at("total").get<int64_t>()),
                              std::to_string(result.at("variant").get<uint32_t>())};
        // The four shared columns and a tail of ten make the fourteen columns of the header. A
        // tail must therefore fill the columns that do not apply with "", or the record no longer
        // lines up.
        const auto add = [&](Lines tail) {
            Lines record = shared;
            record.insert(record.end(), tail.begin(), tail.end());
            records.push_back(record);
        };
        for (const json& fee : result.at("basicFees")) {
            add({"basic_fee", fee.at("service").get<std::string>(),
                 std::to_string(fee.at("fee").get<int32_t>()), "", "", "", "", "", "", ""});
        }
        for (const json& pack : result.at("packs")) {
            std::string channels = Numbers(pack.at("channels"), " ");
            std::string further = Numbers(pack.at("furtherChannels"), " ");
            // Cuts the blank that Numbers leaves at the end: "101 201 202 " becomes "101 201 202".
            // An empty list stays an empty field.
            channels = channels.empty() ? channels : channels.substr(0, channels.size() - 1);
            further = further.empty() ? further : further.substr(0, further.size() - 1);
            add({"pack", pack.at("name").get<std::string>(),
                 std::to_string(pack.at("price").get<int32_t>()), "", "", channels, further,
                 std::to_string(pack.at("choiceCount").get<int32_t>()), flag(pack.at("partial")),
                 flag(pack.at("overChoiceLimit"))});
        }
        for (const json& single : result.at("singles")) {
            add({"single", single.at("name").get<std::string>(),
                 std::to_string(single.at("price").get<int32_t>()),
                 std::to_string(single.at("number").get<int32_t>()),
                 std::to_string(single.at("displayNumber").get<int32_t>()), "", "", "", "", ""});
        }
    }
    return records;
}

// One command line that several tests run in different formats. What goes into failure messages,
// and Variants is the number expected in JSON's variantCount.
struct TWorkedExample {
    const char* What;
    Args Arguments; // without --format
    int64_t Variants;
};

const std::vector<TWorkedExample>& WorkedExamples() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The totals case and the over-credited pack make the format comparisons cover wide
    // numbers and the warning line too.
    static const std::vector<TWorkedExample> examples = {
        {"example catalogue, one variant, a choose-3 pack and a set holding it",
         {"--catalogue", Fixture("example.txt"), "--want", "101,102,201,202"},
         1},
        {"example catalogue, NewsOne and MovieMax in two services: four variants",
         {"--catalogue", Fixture("example.txt"), "--want", "101,1101,201,1201,202", "--limit",
          "100"},
         4},
        {"choose-N pack credited more than it lets one choose, names to quote, two variants",
         {"--catalogue", Fixture("cli-formats.txt"), "--want", "101,102,103,1101,1102,1103,1104",
          "--limit", "20"},
         2},
        {"the sample catalogue, two variants",
         {"--catalogue", SampleCatalogue(), "--want", "101,204,1205,301,310,401", "--limit", "5"},
         2},
        {"totals past the 32-bit range, four variants",
         {"--catalogue", Fixture("wrapping-totals.txt"), "--want", "101,102,1101,1102"},
         4},
    };
    return examples;
}

// Takes the arguments by value and extends the copy, so the shared examples stay unchanged from
// one run to the next.
Args With(Args arguments, std::initializer_list<std::string> more) {
    arguments.insert(arguments.end(), more);
    return arguments;
}

// Uses the text run as the reference: the JSON of the same command is turned back into text lines
// by TextOf and must equal the printed report, in content and in order.
TEST(CliFormats, JsonHoldsTheTextReportFieldByField) {
    // Gathers over all the examples, since a single one need not have the warning. Checked after
    // the loop, it makes sure that the warning branch of TextOf was really compared.
    bool sawWarning = false;
    for (const TWorkedExample& example : WorkedExamples()) {
        const TRun text = Cli(example.Arguments);
        const TRun jsonRun = Cli(With(example.Arguments, {"--format", "json"}));
        ASSERT_EQ(text.Status, 0) << example.What << text.Err;
        ASSERT_EQ(jsonRun.Status, 0) << example.What << jsonRun.Err;

        // Standard output is the document and nothing else.
        const json document = json::parse(jsonRun.Out);
        // parse throws on empty text and on anything but white space after the document. So back()
        // has a character to return, and a log line that strayed into standard output is already
        // caught.
        EXPECT_EQ(jsonRun.Out.back(), '\n');
        EXPECT_EQ(document.at("variantCount").get<int64_t>(), example.Variants) << example.What;
        // The count is read as a 64-bit integer, which holds for these small cases. From above
        // 2^53 the field is a string, and a test of its own covers that.
        EXPECT_EQ("Total Results: " + std::to_string(document.at("resultCount").get<int64_t>()) +
                      ".",
                  TotalResultsLine(text.Out))
            << example.What;

        Lines fromJson;
        for (const json& result : document.at("results")) {
            const Lines lines = TextOf(result);
            fromJson.insert(fromJson.end(), lines.begin(), lines.end());
            for (const json& pack : result.at("packs")) {
                sawWarning = sawWarning || pack.at("overChoiceLimit").get<bool>();
            }
        }
        EXPECT_EQ(fromJson, ReportLines(text.Out)) << example.What;

        // The run's log goes to standard error, after the start-up log.
        const Lines err = MaskElapsed(SplitLines(jsonRun.Err));
        // Must be an ASSERT: with fewer than four lines, end() - 4 below would point before the
        // start of the vector.
        ASSERT_GE(err.size(), 4u);
        EXPECT_EQ(Lines(err.end() - 4, err.end()),
                  (Lines{"Calculating...", "Elapsed time: Nms.", "Sorting...",
                         TotalResultsLine(text.Out)}))
            << example.What;
        // A text run prints these four progress lines on standard output, with the report. Once
        // they are taken off, the standard error of both runs has to be the same start-up log.
        EXPECT_EQ(SplitLines(text.Err), Lines(err.begin(), err.end() - 4)) << example.What;
    }
    EXPECT_TRUE(sawWarning) << "no worked example shows the choice-limit warning";
}

TEST(CliFormats, JsonOfTheExampleCatalogue) {
    // The choose-3 pack and the set that nests it, literally.
    const TRun run = Cli({"--catalogue", Fixture("example.txt"), "--want", "101,102,201,202",
                          "--limit", "4", "--format", "json"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    const json document = json::parse(run.Out);
    EXPECT_EQ(document.at("variantCount"), 1);
    EXPECT_EQ(document.at("resultCount"), 4);
    ASSERT_EQ(document.at("results").size(), 4u);
    // JSON objects compare without regard to the order of their keys, so this fixes names, values
    // and types but not the layout. The total is the sum of the parts: 390 + 2000 + 500 = 2890.
    EXPECT_EQ(document.at("results")[1], json::parse(R"({
        "rank": 3, "total": 2890, "variant": 0,
        "basicFees": [{"service": "Alpha Net", "fee": 390}],
        "packs": [{"name": "PickThree", "price": 2000, "channels": [101, 201, 202],
                   "furtherChannels": [], "choiceCount": 3, "partial": true,
                   "overChoiceLimit": false}],
        "singles": [{"number": 102, "displayNumber": 102, "name": "NewsTwo", "price": 500}]
    })"));
    // Results are printed with the dearest first, so of four the last one, index 3, has rank 1 and
    // the lowest total.
    EXPECT_EQ(document.at("results")[3].at("rank"), 1);
    EXPECT_EQ(document.at("results")[3].at("total"), 2590);
}

// Totals past the 32-bit range are exact and ranked in every format: the text headings,
// JSON's numbers and CSV's total column, the cheapest last.
TEST(CliFormats, TotalsPastThe32BitRangeInEveryFormat) {
    const Args arguments = {"--catalogue", Fixture("wrapping-totals.txt"), "--want",
                            "101,102,1101,1102"};
    // Cut to 32 bits, 6294967394 would be 6294967394 - 4294967296 = 2000000098, less than the true
    // cheapest 2000000200, and would take its place at rank 1. As a signed 32-bit number
    // 4294967294 would be -2. So a narrow type anywhere shows up in the order as well as in the
    // digits.
    const std::vector<std::string> totals = {"6294967394", "6294967394", "6294967294",
                                             "4294967294", "4147483847", "2000000200"};
    const TRun text = Cli(arguments);
    ASSERT_EQ(text.Status, 0) << text.Err;
    Lines headings;
    for (const std::string& line : ReportLines(text.Out)) {
        if (line.rfind('#', 0) == 0) {
            headings.push_back(line);
        }
    }
    // Equal totals share a rank, and the next different total takes the next number: the two
    // dearest are both #5 and the one after them is #4.
    const Lines expectedHeadings = {"#5: 合計 6294967394円", "#5: 合計 6294967394円",
                                    "#4: 合計 6294967294円", "#3: 合計 4294967294円",
                                    "#2: 合計 4147483847円", "#1: 合計 2000000200円"};
    EXPECT_EQ(headings, expectedHeadings);

    const TRun jsonRun = Cli(With(arguments, {"--format", "json"}));
    ASSERT_EQ(jsonRun.Status, 0) << jsonRun.Err;
    std::vector<std::string> jsonTotals;
    const json document = json::parse(jsonRun.Out);
    for (const json& result : document.at("results")) {
        jsonTotals.push_back(std::to_string(result.at("total").get<int64_t>()));
    }
    EXPECT_EQ(jsonTotals, totals);

    const TRun csv = Cli(With(arguments, {"--format", "csv"}));
    ASSERT_EQ(csv.Status, 0) << csv.Err;
    std::vector<std::string> csvTotals;
    const auto records = ParseCsv(csv.Out);
    for (size_t i = 1; i < records.size(); ++i) { // the header first
        // A result spans several records, one for each fee, pack and single, and its total is
        // repeated in each. Taking a total only where column 0 changes gives one per result.
        // Comparing totals instead would merge the first two, which are equal.
        if (csvTotals.empty() || records[i][0] != records[i - 1][0]) {
            csvTotals.push_back(records[i][2]);
        }
    }
    EXPECT_EQ(csvTotals, totals);
}

// The result count in full however large: the text's line, and JSON's field as a number up
// to 2^53 (what a double holds exactly) and as a string of its digits above.
TEST(CliFormats, ResultCountsPast64BitsInFullAndInJsonAsAStringPast2To53) {
    const test::TScratchDir dir;
    struct TCase {
        // Each further pair doubles the count: 53 pairs give 2^53 = 9007199254740992, the last
        // value written as a number; 54 give the first tested string; 66 go past 2^64 =
        // 18446744073709551616, so no 64-bit integer can hold that count.
        int Pairs; // 2^Pairs combinations
        const char* Count;
        bool JsonNumber;
    };
    for (const TCase& c :
         {TCase{53, "9007199254740992", true}, TCase{54, "18014398509481984", false},
          TCase{66, "73786976294838206464", false}}) {
        SCOPED_TRACE(c.Count);
        const test::TRandomCase pairs = test::PairPacksCase(c.Pairs);
        const std::string catalogue = dir.File("pairs-" + std::to_string(c.Pairs) + ".txt");
        // Binary mode keeps the CR LF written below as it is; text mode on Windows would turn the
        // LF into a second CR LF.
        std::ofstream file(catalogue, std::ios::binary);
        for (const std::string& line : pairs.Lines)
            file << line << "\r\n";
        // Closing writes out what is still buffered. The run below opens the file by name and
        // could otherwise read a catalogue cut short.
        file.close();
        std::string wanted;
        for (const int32_t number : pairs.Wanted)
            wanted += (wanted.empty() ? "" : ",") + std::to_string(number);
        // With a limit of 1 a single result is printed, while the count still covers all the
        // combinations.
        const Args arguments = {"--catalogue", catalogue, "--want", wanted, "--limit", "1"};
        const TRun text = Cli(arguments);
        ASSERT_EQ(text.Status, 0) << text.Err;
        // The line breaks on both sides and the full stop make this match a whole line, so a
        // longer number that contains these digits does not pass.
        EXPECT_NE(text.Out.find("\nTotal Results: " + std::string(c.Count) + ".\n"),
                  std::string::npos);
        const TRun jsonRun = Cli(With(arguments, {"--format", "json"}));
        ASSERT_EQ(jsonRun.Status, 0) << jsonRun.Err;
        const json count = json::parse(jsonRun.Out).at("resultCount");
        // A JSON number never equals a JSON string, so this checks the type along with the value.
        // stoull is called for the number case only; for 2^66 it would throw.
        if (c.JsonNumber)
            EXPECT_EQ(count, json(std::stoull(c.Count)));
        else
            EXPECT_EQ(count, json(c.Count));
    }
}

// Closes the chain of comparisons: text against JSON in the first test, JSON against CSV here,
// with the same worked examples. Records are compared after parsing, so quoting is left to the
// tests below.
TEST(CliFormats, CsvHoldsTheJsonFieldByField) {
    for (const TWorkedExample& example : WorkedExamples()) {
        const TRun jsonRun = Cli(With(example.Arguments, {"--format", "json"}));
        const TRun csv = Cli(With(example.Arguments, {"--format", "csv"}));
        ASSERT_EQ(csv.Status, 0) << example.What << csv.Err;
        EXPECT_EQ(ParseCsv(csv.Out), CsvOf(json::parse(jsonRun.Out))) << example.What;
        // Both formats keep standard output for the document, so their logs must agree line for
        // line once the elapsed time is masked.
        EXPECT_EQ(MaskElapsed(SplitLines(csv.Err)), MaskElapsed(SplitLines(jsonRun.Err)))
            << example.What;
    }
}

TEST(CliFormats, CsvQuotesNamesWithCommasAndQuotesButNotBlanks) {
    const TRun run = Cli({"--catalogue", Fixture("cli-formats.txt"), "--want", "101,102,103",
                          "--limit", "1", "--format", "csv"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    // Compared byte by byte, since ParseCsv would hide whether a field was quoted. The prices add
    // up to the total, 300 + 100 + 500 + 500 = 1400, and the blanks at both ends of the last name
    // stay without bringing quotes.
    EXPECT_EQ(run.Out, "result,rank,total,variant,item,name,price,number,display_number,"
                       "channels,further_channels,choice_count,partial,over_choice_limit\r\n"
                       "1,1,1400,0,basic_fee,\"Net, Inc.\",300,,,,,,,\r\n"
                       "1,1,1400,0,pack,\"Pick, One\",100,,,102,,1,true,false\r\n"
                       "1,1,1400,0,single,\"News, Today\",500,101,101,,,,,\r\n"
                       "1,1,1400,0,single, Blank  Edges ,500,103,103,,,,,\r\n");

    const TRun cable = Cli({"--catalogue", Fixture("cli-formats.txt"), "--want", "1101,1102,1104",
                            "--limit", "1", "--format", "csv"});
    ASSERT_EQ(cable.Status, 0) << cable.Err;
    // Splitting at LF leaves the CR at the end of each line. PickCable lets one choose 1 but is
    // credited with channels 101 and 102, so its last column is true; the total is 400 + 500 + 100
    // = 1000.
    EXPECT_EQ(SplitLines(cable.Out),
              (Lines{"result,rank,total,variant,item,name,price,number,display_number,"
                     "channels,further_channels,choice_count,partial,over_choice_limit\r",
                     "1,1,1000,0,basic_fee,\"Cable \"\"Plus\"\"\",400,,,,,,,\r",
                     "1,1,1000,0,pack,Cable Duo,500,,,104,1101,0,false,false\r",
                     "1,1,1000,0,pack,PickCable,100,,,101 102,,1,true,true\r"}));
}

TEST(CliFormats, CsvFieldQuoting) {
    // Catalogue names never hold a line break; the field rule covers them all the same.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"plain", "plain"},
        {"", ""},
        {" blank edges ", " blank edges "},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"\"", "\"\"\"\""},
        {"line\nbreak", "\"line\nbreak\""},
        {"cr\rhere", "\"cr\rhere\""},
    };
    // A comma, a quote, an LF or a CR brings quotes around the field; blanks and an empty text do
    // not. A lone quote becomes four: it is doubled, then enclosed.
    for (const auto& [text, field] : cases) {
        EXPECT_EQ(CsvField(text), field) << text;
    }
}

// A name that a spreadsheet would run as a formula is written as text, with a leading "'";
// numbers, the negative price too, stay numbers, and JSON keeps the names as they are.
TEST(CliFormats, CsvNamesNeverRunAsFormulas) {
    for (const auto& [text, field] : std::vector<std::pair<std::string, std::string>>{
             {"=1+1", "'=1+1"},
             {"+SUM(A1)", "'+SUM(A1)"},
             {"-2+3", "'-2+3"},
             {"@cmd", "'@cmd"},
             {"\tTab", "'\tTab"},
             {"\rCR", "\"'\rCR\""},
             {"a=b", "a=b"},
             {"'quoted", "'quoted"},
             {"", ""},
         }) {
        // The order of the two calls matters: the "'" is put before the name first, then the field
        // is quoted, so for "\rCR" the mark ends up inside the quotes. Only the first character
        // decides: "a=b" stays as it is, and so does a name that already starts with "'".
        EXPECT_EQ(CsvField(SpreadsheetText(text)), field) << text;
    }

    test::TScratchDir dir;
    const std::string catalogue =
        dir.Write("formulas.txt", "; formulas\r\nS,1,99,0,@Svc,100,S\r\nC,1,=1+1,-50\r\n"
                                  "C,2,\"\t-Two\",200\r\nP,\"=HYPERLINK(\"\"x\"\")\",300,2\r\n");
    const TRun csv =
        Cli({"--catalogue", catalogue, "--want", "1,2", "--limit", "1", "--format", "csv"});
    ASSERT_EQ(csv.Status, 0) << csv.Err;
    // The reported result is the cheapest: 100 - 50 + 200 = 250. Taking the pack at 300 in place
    // of channel 2 would give 350, so the pack's name does not appear. The price -50 begins with
    // "-" and still gets no mark, because the rule is for names.
    EXPECT_EQ(
        SplitLines(csv.Out),
        (Lines{"result,rank,total,variant,item,name,price,number,display_number,"
               "channels,further_channels,choice_count,partial,over_choice_limit\r",
               "1,1,250,0,basic_fee,'@Svc,100,,,,,,,\r", "1,1,250,0,single,'=1+1,-50,1,1,,,,,\r",
               "1,1,250,0,single,'\t-Two,200,2,2,,,,,\r"}));
    const TRun json =
        Cli({"--catalogue", catalogue, "--want", "1,2", "--limit", "1", "--format", "json"});
    ASSERT_EQ(json.Status, 0) << json.Err;
    EXPECT_NE(json.Out.find("\"name\": \"=1+1\""), std::string::npos) << json.Out;
    // The plan's CSV writes its names by the same rule.
    const TRun plan = Cli(
        {"--catalogue", catalogue, "--want", "1,2", "--limit", "1", "--plan", "--format", "csv"});
    ASSERT_EQ(plan.Status, 0) << plan.Err;
    // The commas on both sides make this match a complete field. The second check makes sure that
    // the unmarked name appears nowhere as a field of its own.
    EXPECT_NE(plan.Out.find(",'=1+1,"), std::string::npos) << plan.Out;
    EXPECT_EQ(plan.Out.find(",=1+1,"), std::string::npos) << plan.Out;
}

// A limit of 0 stops the printing and not the calculation: both counts stay 1 while the results
// list is empty, and CSV still has its header record.
TEST(CliFormats, NothingReportedStillGivesAWholeDocument) {
    const Args run = {"--catalogue", Fixture("example.txt"), "--want", "101,102", "--limit", "0"};
    const TRun jsonRun = Cli(With(run, {"--format", "json"}));
    EXPECT_EQ(jsonRun.Status, 0);
    EXPECT_EQ(json::parse(jsonRun.Out),
              json::parse(R"({"variantCount": 1, "resultCount": 1, "results": []})"));
    const TRun csv = Cli(With(run, {"--format", "csv"}));
    EXPECT_EQ(ParseCsv(csv.Out).size(), 1u) << csv.Out;
}

// The three commands fail at different stages: during the calculation, after the catalogue is
// loaded, and on opening the file. A reader of JSON or CSV must get no partial document in any of
// these cases.
TEST(CliFormats, FailuresLeaveStandardOutputEmpty) {
    test::TScratchDir dir;
    // 2^31 variants, one more than a run may search.
    const std::string twinsPath =
        dir.Write("twins.txt", test::CrLfText(test::TwinCatalogueLines(31)));
    std::string wantAll;
    for (const int32_t number : test::TwinChannelNumbers(31)) {
        wantAll += (wantAll.empty() ? "" : ",") + std::to_string(number);
    }
    struct TCase {
        Args Arguments;
        // Only the end of standard error is compared, because a start-up log of varying length may
        // stand before it.
        std::string ErrEnd;
    };
    for (const std::string format : {"json", "csv"}) {
        for (const TCase& c : {
                 TCase{{"--catalogue", twinsPath, "--want", wantAll},
                       "Calculating...\nToo many variants: 2147483648.\n"
                       "morilo-cli: too many variants\n"},
                 TCase{{"--catalogue", Fixture("example.txt"), "--want", "5000"},
                       "ready.\nmorilo-cli: nothing to calculate: --want names no channel of "
                       "the catalogue\n"},
                 TCase{{"--catalogue", dir.File("missing.txt")}, "No such file or directory\n"},
             }) {
            const TRun run = Cli(With(c.Arguments, {"--format", format}));
            EXPECT_EQ(run.Status, 1) << c.ErrEnd;
            EXPECT_EQ(run.Out, "") << c.ErrEnd;
            // Must be an ASSERT: if the log were shorter than the expected end, the unsigned
            // subtraction below would wrap round and substr would throw.
            ASSERT_GE(run.Err.size(), c.ErrEnd.size());
            EXPECT_EQ(run.Err.substr(run.Err.size() - c.ErrEnd.size()), c.ErrEnd);
        }
    }
}

// The run with one job is the reference, and more threads may not change a byte apart from the
// elapsed time. Results of equal total are the hard part: their order, and which of them fall
// within the limit, must not depend on which thread finishes first.
TEST(CliFormats, EveryThreadCountPrintsTheSameOutput) {
    std::vector<Args> runs = {
        {"--catalogue", Fixture("example.txt"), "--want", "101,1101,201,1201,202,1301", "--limit",
         "100"},
        {"--catalogue", Fixture("wrapping-totals.txt"), "--want", "101,102,1101,1102"},
    };
    // 32 variants and 16 000 results, many of equal total.
    runs.push_back({"--catalogue", test::BenchDataPath("gen-medium.txt"), "--selection",
                    test::BenchDataPath("gen-medium-sel-25.txt"), "--limit", "40"});
    for (const Args& arguments : runs) {
        for (const std::string format : {"text", "json"}) {
            const TRun one = Cli(With(arguments, {"--format", format, "--jobs", "1"}));
            ASSERT_EQ(one.Status, 0) << one.Err;
            // 3 and 7 do not divide the 32 variants of the large case evenly, so uneven shares of
            // work are covered too.
            for (const std::string jobs : {"2", "3", "7", "16"}) {
                const TRun many = Cli(With(arguments, {"--format", format, "--jobs", jobs}));
                EXPECT_EQ(many.Status, 0) << many.Err;
                EXPECT_EQ(MaskElapsed(SplitLines(many.Out)), MaskElapsed(SplitLines(one.Out)))
                    << arguments[1] << ", " << format << ", --jobs " << jobs;
            }
        }
    }
}

TEST(CliCheck, PrintsTheLoadersMessagesOnStandardOutput) {
    const std::string path = Fixture("example-with-problems.txt");
    test::TRecordingLogger messages;
    test::LoadCatalogue(ReadTextFileLines(path), messages, path);
    // Fixes the number of messages before the comparison. If the loader stopped reporting, two
    // empty lists would otherwise agree and the test would pass.
    ASSERT_EQ(messages.Lines.size(), 7u);

    // The loader above and the program get the same path, so messages that name the file agree in
    // full. A catalogue with messages gives status 1 although it loads.
    const TRun run = Cli({"--check", "--catalogue", path});
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(SplitLines(run.Out), messages.Lines);
    EXPECT_EQ(run.Err, "");
}

// What a check says, for a catalogue author: the loader's messages and the numbers of a
// selection that name no channel on standard output, a load-stopping error with the file and
// line it comes from, and a one-line summary on standard error when all is well.
TEST(CliCheck, SaysWhereEachProblemIs) {
    test::TScratchDir dir;
    const std::string problems = Fixture("example-with-problems.txt");
    const std::string example = Fixture("example.txt");
    const std::string problemsText = ReadWholeFile(problems);
    const size_t problemLines = SplitTextLines(problemsText).size();
    // The bad line is added after the last line of the problem catalogue, so with N lines there
    // the error is expected at N + 1. This relies on that file ending with a line break.
    const std::string broken = dir.Write("broken.txt", problemsText + "C,12x,Broken,100\r\n");
    const std::string brokenLine = std::to_string(problemLines + 1);
    test::TRecordingLogger brokenMessages;
    // Loads the intact text under the path of the broken file. That yields the messages expected
    // before the error, with the right file name, and does not run into the line that stops the
    // load.
    test::LoadCatalogue(SplitTextLines(problemsText), brokenMessages, broken);
    ASSERT_EQ(brokenMessages.Lines.size(), 7u);
    const std::string shortLine =
        dir.Write("short.txt", "; short\r\nS,1,99,0,Svc,100,S\r\n\r\nC,5,Five\r\n");
    const std::string noCondition =
        dir.Write("cond.txt", "; c\r\nS,1,99,0,Svc,100,S\r\nC,1,One,100\r\n"
                              "P,Pack,300,1\r\nC,2,Two,100(Missing/50)\r\n");
    const std::string badSelection = dir.Write("bad-sel.txt", "101\r\n1O1\r\n");
    // Two of the four lines are reported, with their line numbers 2 and 4. The blank before 7 is
    // kept in the message, which therefore shows two blanks in a row.
    const std::string selection = dir.Write("sel.txt", "101\r\n9999\r\n$66\r\n 7\r\n");
    const std::string exampleSummary = example + ": 2 services, 7 channels, 6 packs\n";
    const std::string single =
        dir.Write("single.txt", "; one\r\nS,1,99,0,Svc,100,S\r\nC,1,One,100\r\nP,P,150,1\r\n");
    // "; ケーブル" saved as UTF-8 without the mark: only the header is not ASCII, so the file
    // loads, garbled, and only the warning says so.
    const std::string unmarked =
        dir.Write("unmarked.txt", "; \xE3\x82\xB1\xE3\x83\xBC\xE3\x83\x96\xE3\x83\xAB\r\n"
                                  "S,1,99,0,Svc,100,S\r\nC,1,One,100\r\n");
    // The same bytes behind a byte-order mark. The pair shows that the mark alone decides between
    // a warning with status 1 and a clean summary with status 0.
    const std::string marked = dir.Write("marked.txt", "\xEF\xBB\xBF" + ReadWholeFile(unmarked));
    const std::string unmarkedWarning =
        unmarked + ": no byte-order mark, but the bytes are UTF-8: read as Shift-JIS, every "
                   "non-ASCII name is garbled (save the file as UTF-8 with BOM, or convert it: "
                   "iconv -f UTF-8 -t CP932)";
    struct TCase {
        const char* What;
        Args Arguments;
        Lines Out;       // the messages
        std::string Err; // the whole standard error
        int Status;
    };
    // Three outcomes are told apart. A clean check prints nothing on standard output and a summary
    // on standard error, status 0. Messages alone leave standard error empty, status 1. An error
    // that stops the check adds one "morilo-cli: " line, status 1, after any messages found before
    // it.
    const std::vector<TCase> cases = {
        {"a clean catalogue", {"--catalogue", example}, {}, exampleSummary, 0},
        {"the sample catalogue",
         {"--catalogue", SampleCatalogue()},
         {},
         SampleCatalogue() + ": 3 services, 119 channels, 26 packs\n",
         0},
        {"one of each, counted in the singular",
         {"--catalogue", single},
         {},
         single + ": 1 service, 1 channel, 1 pack\n",
         0},
        {"UTF-8 without the byte-order mark", {"--catalogue", unmarked}, {unmarkedWarning}, "", 1},
        {"the same with the mark",
         {"--catalogue", marked},
         {},
         marked + ": 1 service, 1 channel, 0 packs\n",
         0},
        {"a clean selection", {"--catalogue", example, "--want", "101,$66"}, {}, exampleSummary, 0},
        {"a missing selection file selects nothing",
         {"--catalogue", example, "--selection", dir.File("none.txt")},
         {},
         exampleSummary,
         0},
        {"numbers of a selection file that name no channel",
         {"--catalogue", example, "--selection", selection},
         {selection + "(2): no channel numbered 9999", selection + "(4): no channel numbered  7"},
         "",
         1},
        {"--want numbers that name no channel",
         {"--catalogue", example, "--want", "101,10100,+5000"},
         {"--want: no channel numbered 10100", "--want: no channel numbered +5000"},
         "",
         1},
        {"a missing catalogue",
         {"--catalogue", dir.File("missing.txt")},
         {},
         "morilo-cli: ファイル \"" + test::ShownPath(dir.File("missing.txt")) +
             "\" は開けません。No such file or directory\n",
         1},
        {"the messages before the error, then the error and its line",
         {"--catalogue", broken},
         brokenMessages.Lines,
         "morilo-cli: " + broken + "(" + brokenLine + "): '12x' は整数ではありません\n",
         1},
        {"a line without a field",
         {"--catalogue", shortLine},
         {},
         "morilo-cli: " + shortLine + "(4): リストのインデックスが範囲を超えています (3)\n",
         1},
        {"a condition pack that is not in the catalogue, at the line that names it",
         {"--catalogue", noCondition},
         {},
         "morilo-cli: " + noCondition +
             "(5): the price of \"Two\" names the condition pack \"Missing\", which is not in "
             "the catalogue\n",
         1},
        {"a selection line that does not convert",
         {"--catalogue", example, "--selection", badSelection},
         {},
         "morilo-cli: " + badSelection + "(2): '1O1' は整数ではありません\n",
         1},
        {"a --want item that does not convert",
         {"--catalogue", example, "--want", "101,"},
         {},
         "morilo-cli: --want: '' は整数ではありません\n",
         1},
    };
    for (const TCase& c : cases) {
        const TRun run = Cli(With(c.Arguments, {"--check"}));
        EXPECT_EQ(run.Status, c.Status) << c.What;
        // Both streams are compared whole and not just at their ends, so a check may not print the
        // start-up log that a calculation writes.
        EXPECT_EQ(SplitLines(run.Out), c.Out) << c.What;
        EXPECT_EQ(run.Err, c.Err) << c.What;
    }
}

TEST(CliOptions, NewOptionsUsageErrors) {
    struct TCase {
        Args Arguments;
        std::string Problem;
    };
    // None of these commands names a catalogue, yet the first line reported is about the option,
    // so options are judged before a missing catalogue is. 0 and 1025 lie just outside the range
    // for --jobs, and the long number does not fit in 64 bits: it must be refused, not wrapped
    // into the range.
    for (const TCase& c : {
             TCase{{"--format", "xml"}, "unknown format xml (text, json or csv)"},
             TCase{{"--format"}, "option --format needs a value"},
             TCase{{"--jobs", "0"}, "--jobs needs a whole number from 1 to 1024"},
             TCase{{"--jobs", "1025"}, "--jobs needs a whole number from 1 to 1024"},
             TCase{{"--jobs", "-2"}, "--jobs needs a whole number from 1 to 1024"},
             TCase{{"--jobs", "two"}, "--jobs needs a whole number from 1 to 1024"},
             TCase{{"--jobs", "99999999999999999999"},
                   "--jobs needs a whole number from 1 to 1024"},
             TCase{{"--check", "--pack-info", "101"}, "--check and --pack-info exclude each other"},
             TCase{{"--format", "json", "--pack-info", "101"},
                   "--format json cannot be combined with --pack-info"},
             TCase{{"--check", "--format", "csv"}, "--format csv cannot be combined with --check"},
             TCase{{"--format", "csv", "--encoding", "shift_jis"},
                   "--encoding shift_jis applies to --format text only"},
             TCase{{"--current-bill", "5000"}, "--current-bill needs --plan"},
             TCase{{"--bom"}, "--bom applies to --format csv only"},
             TCase{{"--format", "json", "--bom"}, "--bom applies to --format csv only"},
             TCase{{"--plan", "--check"}, "--plan cannot be combined with --check"},
             TCase{{"--plan", "--pack-info", "101"}, "--plan cannot be combined with --pack-info"},
             TCase{{"--plan=yes"}, "option --plan takes no value"},
         }) {
        const TRun run = Cli(c.Arguments);
        // Status 2 sets a wrong command line apart from a run that failed, which gives 1.
        EXPECT_EQ(run.Status, 2) << c.Problem;
        EXPECT_EQ(run.Out, "") << c.Problem;
        // Only the first line is fixed, so more text may follow it. at(0) throws if standard error
        // is empty, which also fails the test.
        EXPECT_EQ(SplitLines(run.Err).at(0), "morilo-cli: " + c.Problem);
    }
}

TEST(CliOptions, HelpListsTheNewOptions) {
    const TRun run = Cli({"--help"});
    EXPECT_EQ(run.Status, 0);
    for (const char* option : {"--format F", "--jobs N", "--check"}) {
        EXPECT_NE(run.Out.find(option), std::string::npos) << option;
    }
}

// Built before main starts. That is sound because SampleCatalogue uses just a macro and no other
// global object whose order of construction would matter.
const Args SamplePlanRun = {"--catalogue", SampleCatalogue(), "--want", "101,204,1205,301,310,401"};

// --plan adds to each format and changes nothing of what it printed before; --bom puts the
// mark before the very same CSV.
TEST(CliPlan, LeavesTheReportAsItIsAndFollowsIt) {
    const TRun text = Cli(SamplePlanRun);
    const TRun textPlan = Cli(With(SamplePlanRun, {"--plan"}));
    ASSERT_EQ(textPlan.Status, 0) << textPlan.Err;
    const Lines before = MaskElapsed(SplitLines(text.Out));
    const Lines after = MaskElapsed(SplitLines(textPlan.Out));
    // Must be an ASSERT: the lines below index past the length of the plain report, which needs
    // the longer output.
    ASSERT_GT(after.size(), before.size());
    EXPECT_EQ(Lines(after.begin(), after.begin() + static_cast<std::ptrdiff_t>(before.size())),
              before);
    EXPECT_EQ(after[before.size()], "プラン");
    // The yearly figure is twelve times the monthly one: 12 x 5,630 = 67,560.
    EXPECT_EQ(after[before.size() + 1], "月額 5,630円 / 年額 67,560円");
    EXPECT_EQ(textPlan.Err, text.Err);

    const TRun jsonRun = Cli(With(SamplePlanRun, {"--format", "json"}));
    const TRun jsonPlan = Cli(With(SamplePlanRun, {"--format", "json", "--plan"}));
    ASSERT_EQ(jsonPlan.Status, 0) << jsonPlan.Err;
    json withPlan = json::parse(jsonPlan.Out);
    // A copy, taken before the erase below removes the member. What remains must equal the
    // document of the run without --plan, so the plan adds one member at the top level and changes
    // nothing else.
    const json plan = withPlan.at("plan");
    withPlan.erase("plan");
    EXPECT_EQ(withPlan, json::parse(jsonRun.Out));
    // The cheapest result is reported last.
    EXPECT_EQ(plan.at("monthly"), withPlan.at("results").back().at("total"));
    EXPECT_EQ(plan.at("yearly").get<int64_t>(), 12 * plan.at("monthly").get<int64_t>());

    const TRun csv = Cli(With(SamplePlanRun, {"--format", "csv"}));
    const TRun csvBom = Cli(With(SamplePlanRun, {"--format", "csv", "--bom"}));
    // The three bytes of the UTF-8 mark come first, and the rest must be identical byte for byte.
    EXPECT_EQ(csvBom.Out, "\xEF\xBB\xBF" + csv.Out);
    const TRun planCsv = Cli(With(SamplePlanRun, {"--format", "csv", "--plan", "--bom"}));
    // rfind with position 0 tests for a prefix. With --plan the CSV opens with the plan's own
    // eleven columns, not with the fourteen of the results.
    EXPECT_EQ(planCsv.Out.rfind("\xEF\xBB\xBF"
                                "section,name,number,display_number,service,channels,condition,"
                                "price,total,monthly_difference,yearly_difference\r\n",
                                0),
              0u)
        << planCsv.Out;
}

// The plan's CSV records hold the JSON plan's figures, section by section.
TEST(CliPlan, CsvHoldsTheJsonPlanFigureByFigure) {
    for (const Args& run : {With(SamplePlanRun, {"--current-bill", "5000"}),
                            Args{"--catalogue", Fixture("example.txt"), "--want", "101,102,202",
                                 "--current-bill", "1400"}}) {
        // The parsed document is a temporary, and plan is a copy of its member, so it stays valid
        // after this line.
        const json plan = json::parse(Cli(With(run, {"--plan", "--format", "json"})).Out)["plan"];
        const std::vector<Lines> records =
            ParseCsv(Cli(With(run, {"--plan", "--format", "csv"})).Out);
        // The header is taken over from the output itself, as its text is fixed in the test above.
        // The rest is built from JSON, in the order in which the sections must appear.
        std::vector<Lines> expected = {records.at(0)};
        // A null in JSON stands as an empty field in CSV. Without this test get would throw on the
        // null.
        const auto figure = [](const json& value) {
            return value.is_null() ? std::string() : std::to_string(value.get<int64_t>());
        };
        const auto add = [&](Lines record) {
            // Fills a short record with empty fields up to the eleven columns, so a section may
            // leave out its unused columns at the end but not those in between.
            record.resize(11);
            expected.push_back(std::move(record));
        };
        add({"monthly", "", "", "", "", "", "", "", figure(plan["monthly"])});
        for (const char* section : {"singles", "current_bill"}) {
            // The section is called current_bill in CSV and currentBill in JSON. A comparison that
            // JSON gives as null has no record at all, unlike a null figure, which leaves an empty
            // field.
            const json& compared =
                plan[section == std::string("singles") ? "singles" : "currentBill"];
            if (!compared.is_null())
                add({section, "", "", "", "", "", "", "", figure(compared["monthly"]),
                     figure(compared["savingMonthly"]), figure(compared["savingYearly"])});
        }
        for (const json& pack : plan["packs"]) {
            std::string channels;
            for (const json& channel : pack["channels"])
                channels += (channels.empty() ? "" : " ") + figure(channel["displayNumber"]);
            // A pack without a saving leaves both difference columns empty. The test for empty
            // must come before the multiplication, since get throws on null. The yearly column is
            // twelve times the monthly one, computed here because JSON gives a single saving for a
            // pack.
            const std::string saving = figure(pack["saving"]);
            add({"pack", pack["name"], "", "", "", channels, "", figure(pack["price"]),
                 figure(pack["singlesTotal"]), saving,
                 saving.empty() ? "" : figure(12 * pack["saving"].get<int64_t>())});
        }
        for (const json& applied : plan["conditionalPrices"]) {
            // JSON gives both prices and not the difference, so it is worked out here. A plain
            // price of 500 and a conditional one of 400 would give 100 a month and 1200 a year,
            // with 500 in the total column.
            const int64_t saving =
                applied["plainPrice"].get<int64_t>() - applied["price"].get<int64_t>();
            add({"conditional_price", applied["name"], figure(applied["number"]), "", "", "",
                 applied["condition"], figure(applied["price"]), figure(applied["plainPrice"]),
                 std::to_string(saving), std::to_string(12 * saving)});
        }
        // The sign is turned round: JSON says what dropping the channel saves, so a saving of 300
        // is expected as -300 in the difference column. The additions below keep the sign that
        // JSON gives.
        for (const json& cost : plan["channelCosts"])
            add({"channel_cost", cost["name"], figure(cost["number"]),
                 figure(cost["displayNumber"]), "", "", "", "", figure(cost["totalWithout"]),
                 std::to_string(-cost["savingMonthly"].get<int64_t>()),
                 std::to_string(-cost["savingYearly"].get<int64_t>())});
        for (const json& addition : plan["additions"])
            add({"addition", addition["name"], figure(addition["number"]),
                 figure(addition["displayNumber"]), addition["service"], "", "", "",
                 figure(addition["total"]), figure(addition["extraMonthly"]),
                 figure(addition["extraYearly"])});
        EXPECT_EQ(records, expected);
        // The loops above accept empty lists without complaint. This makes sure that at least the
        // channel costs were compared.
        EXPECT_FALSE(plan["channelCosts"].empty());
    }
}

// A run without a result has no plan: JSON says null, CSV holds its header alone, text adds
// nothing. A bill that is no integer fails after the start-up, named by its option.
TEST(CliPlan, NoResultAndABadBill) {
    test::TScratchDir dir;
    // The catalogue has no pack, and its one channel has the price 0. The run is expected to find
    // no combination and still to end with status 0.
    const std::string path =
        dir.Write("unsold.txt", test::CrLfText({"; unsold", "S,100,999,0,A,100,A", "C,101,X,0"}));
    const Args run = {"--catalogue", path, "--want", "101", "--plan"};
    const TRun jsonRun = Cli(With(run, {"--format", "json"}));
    EXPECT_EQ(jsonRun.Status, 0) << jsonRun.Err;
    // at throws if the member is missing, so the plan must be present and null, not left out.
    EXPECT_TRUE(json::parse(jsonRun.Out).at("plan").is_null());
    const TRun csv = Cli(With(run, {"--format", "csv"}));
    EXPECT_EQ(ParseCsv(csv.Out).size(), 1u) << csv.Out;
    const TRun text = Cli(run);
    const TRun report = Cli({"--catalogue", path, "--want", "101"});
    EXPECT_EQ(MaskElapsed(SplitLines(text.Out)), MaskElapsed(SplitLines(report.Out)));

    const TRun bad = Cli(With(SamplePlanRun, {"--plan", "--current-bill", "lots"}));
    EXPECT_EQ(bad.Status, 1);
    EXPECT_EQ(bad.Out, "");
    // The message is expected as the last line because the start-up log comes before it.
    EXPECT_EQ(SplitLines(bad.Err).back(),
              "morilo-cli: --current-bill: 'lots' は整数ではありません");
}

// The examples of docs/cli-formats.md: each block after a mark
// "<!-- cli-format-example: ARGUMENTS -->" is what morilo-cli prints on standard output with
// those arguments on the sample catalogue.
TEST(CliFormats, DocumentedExamplesMatchTheProgram) {
    const std::string path = std::string(MORILO_DATA_DIR) + "/../docs/cli-formats.md";
    const std::string doc = ReadWholeFile(path);
    const std::string mark = "<!-- cli-format-example: ";
    int examples = 0;
    // Goes from mark to mark. Resuming at at + 1 is enough, because a mark cannot begin again
    // inside itself.
    for (size_t at = doc.find(mark); at != std::string::npos; at = doc.find(mark, at + 1)) {
        const size_t argsEnd = doc.find(" -->\n```\n", at);
        ASSERT_NE(argsEnd, std::string::npos) << "a mark without a fenced block";
        // The text searched for above is 9 characters long: a blank, three for the arrow, a line
        // end, three backquotes and a line end. The body starts right after it, and both searches
        // need LF line ends in the guide.
        const size_t bodyStart = argsEnd + 9;
        const size_t bodyEnd = doc.find("```\n", bodyStart);
        ASSERT_NE(bodyEnd, std::string::npos);
        // Splits the arguments at white space without any regard to quotes, so a documented
        // argument cannot contain a blank. The catalogue is added here and does not appear in the
        // mark.
        std::istringstream words(doc.substr(at + mark.size(), argsEnd - at - mark.size()));
        Args arguments = {"--catalogue", SampleCatalogue()};
        for (std::string word; words >> word;) {
            arguments.push_back(word);
        }
        const TRun run = Cli(arguments);
        EXPECT_EQ(run.Status, 0) << run.Err;
        std::string out = run.Out;
        // The documentation shows CSV with plain line ends.
        for (size_t cr = out.find("\r\n"); cr != std::string::npos; cr = out.find("\r\n", cr)) {
            // Removes the CR alone. The next search starts at the LF that has moved into its
            // place, so no pair is passed over.
            out.erase(cr, 1);
        }
        // The elapsed time is not masked here, so an example whose output includes that line could
        // differ from one run to the next.
        EXPECT_EQ(out, doc.substr(bodyStart, bodyEnd - bodyStart)) << doc.substr(at, argsEnd - at);
        ++examples;
    }
    // Without a mark the loop never runs and nothing is compared; this keeps the test from passing
    // that way.
    EXPECT_GE(examples, 2) << "the formats guide has lost its examples";
}

} // namespace
} // namespace morilo

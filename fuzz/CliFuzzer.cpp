// morilo-cli's whole run, in this process: an argument vector (raw, through the parser, or
// built from options) over a fuzzed catalogue and selection file, checked from the outside
// as a script sees the tool.
//
// Input layout: two control bytes, then the argument text, the catalogue and the selection,
// separated by the two bytes FE FE (bytes that no catalogue character holds).
//
// Control byte 0, bit 7 set (raw): the argument text split at LF is the argument vector; an
// argument "@C" becomes the catalogue's path and "@S" the selection's. Otherwise (options):
// bits 0-1 the format (text, json, csv, text in Shift-JIS), bits 2-3 the selection (the
// sel.txt beside the catalogue, --selection, --want with the argument text, none at all
// through --want of a number no one uses), bits 4-5 what is done (calculate, calculate
// with the limit of control byte 1, --check, --pack-info with the argument text).
// Control byte 1: bits 0-2 the --limit text, bit 3 standard output is a terminal, bit 4
// standard error is a terminal.
//
// Checks: the exit status is 0, 1 or 2, and 2 leaves standard output empty; UTF-8 output is
// valid UTF-8; a terminal receives no control bytes; a calculation's report, JSON or CSV
// holds no more results than the limit, in report order, each total the sum of its items;
// JSON parses and CSV has every documented field on every record; --jobs 1 and --jobs 3
// print the same.

#include "CommandLine.h"
#include "FuzzSupport.h"
#include "MoriloCli.h"
#include "TestSupport.h"
#include "catalogue/MoriloCalc.h"
#include "run/Session.h"
#include "selection/DataFiles.h"
#include "selection/Request.h"
#include "text/Cp932.h"
#include "text/IntConv.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace morilo::fuzz {
namespace {

constexpr std::string_view Separator = "\xFE\xFE";

constexpr const char* LimitTexts[8] = {"6", "1", "3", "0", "-5", "100", "$7FFFFFFF", "x"};

// The folder of the input's files, made once and removed at exit by its holder's destructor
// (a clean-up registered with atexit while the static is initialised would run after the
// path is destroyed, and leave the folder behind).
class TWorkFolder {
public:
    TWorkFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "morilo-cli-fuzz-XXXXXX").string();
        Require(::mkdtemp(pattern.data()) != nullptr, "a work folder is made");
        Path = pattern;
    }
    ~TWorkFolder() {
        std::error_code error;
        std::filesystem::remove_all(Path, error);
    }
    TWorkFolder(const TWorkFolder&) = delete;
    TWorkFolder& operator=(const TWorkFolder&) = delete;

    std::filesystem::path Path;
};

const std::filesystem::path& WorkFolder() {
    static const TWorkFolder folder;
    return folder.Path;
}

void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    Require(static_cast<bool>(file), "an input file is written");
}

std::vector<std::string_view> SplitAt(std::string_view text, std::string_view separator,
                                      size_t most) {
    std::vector<std::string_view> parts;
    while (parts.size() + 1 < most) {
        const size_t at = text.find(separator);
        if (at == std::string_view::npos) {
            break;
        }
        parts.push_back(text.substr(0, at));
        text.remove_prefix(at + separator.size());
    }
    parts.push_back(text);
    return parts;
}

bool IsValidUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        size_t length = 0;
        unsigned char min = 0x80;
        unsigned char max = 0xBF;
        if (byte < 0x80) {
            length = 1;
        } else if (byte >= 0xC2 && byte <= 0xDF) {
            length = 2;
        } else if (byte >= 0xE0 && byte <= 0xEF) {
            length = 3;
            min = byte == 0xE0 ? 0xA0 : 0x80;
            max = byte == 0xED ? 0x9F : 0xBF;
        } else if (byte >= 0xF0 && byte <= 0xF4) {
            length = 4;
            min = byte == 0xF0 ? 0x90 : 0x80;
            max = byte == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        if (i + length > text.size()) {
            return false;
        }
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if (next < (k == 1 ? min : 0x80) || next > (k == 1 ? max : 0xBF)) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

bool HoldsTerminalControl(std::string_view text, bool lineEnds) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const bool allowed = byte == '\t' || byte == '\n' || (lineEnds && byte == '\r');
        if ((byte < 0x20 && !allowed) || byte == 0x7F) {
            return true;
        }
    }
    return false;
}

// The elapsed-time line is the one part of a run that changes from run to run.
std::string MaskElapsed(const std::string& text) {
    const std::string head = "Elapsed time: ";
    std::string masked;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        masked += line.rfind(head, 0) == 0 ? head + "Nms." : line;
        masked += '\n';
    }
    return masked;
}

// The reported results' totals and ranks must come in report order: the limit-th cheapest
// first, the cheapest (rank 1) last.
void CheckReportOrder(const std::vector<std::pair<int64_t, int64_t>>& totalsAndRanks) {
    for (size_t i = 1; i < totalsAndRanks.size(); ++i) {
        Require(totalsAndRanks[i].first <= totalsAndRanks[i - 1].first,
                "totals come in report order");
        Require(totalsAndRanks[i].second <= totalsAndRanks[i - 1].second,
                "ranks come in report order");
    }
    if (!totalsAndRanks.empty()) {
        Require(totalsAndRanks.back().second == 1, "the last result is ranked first");
    }
}

// The count of results a report of resultCount results shows under a limit.
int64_t Reported(int64_t resultCount, int32_t limit) {
    return limit < 1 ? 0 : std::min<int64_t>(resultCount, limit);
}

void CheckJson(const std::string& document, int32_t limit) {
    const nlohmann::json doc = nlohmann::json::parse(document, nullptr, false);
    Require(!doc.is_discarded() && doc.is_object(), "JSON parses");
    const nlohmann::json& results = doc.at("results");
    Require(results.is_array() && static_cast<int64_t>(results.size()) ==
                                      Reported(doc.at("resultCount").get<int64_t>(), limit),
            "JSON holds the limit's number of results");
    std::vector<std::pair<int64_t, int64_t>> order;
    for (const nlohmann::json& result : results) {
        int64_t sum = 0;
        for (const nlohmann::json& fee : result.at("basicFees")) {
            sum += fee.at("fee").get<int64_t>();
        }
        for (const char* items : {"packs", "singles"}) {
            for (const nlohmann::json& item : result.at(items)) {
                sum += item.at("price").get<int64_t>();
            }
        }
        Require(!result.at("packs").empty() || !result.at("singles").empty(),
                "a JSON result has a pack or a single");
        Require(result.at("total").get<int64_t>() == sum, "a JSON total is the sum of its items");
        order.emplace_back(result.at("total").get<int64_t>(), result.at("rank").get<int64_t>());
    }
    CheckReportOrder(order);
}

// RFC 4180 records: CR LF after each, quoted fields with doubled quotes.
std::vector<std::vector<std::string>> ParseCsv(const std::string& text) {
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> record;
    std::string field;
    size_t i = 0;
    bool quoted = false;
    while (i < text.size()) {
        const char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                i += 2;
            } else if (c == '"') {
                quoted = false;
                ++i;
            } else {
                field += c;
                ++i;
            }
        } else if (c == '"' && field.empty()) {
            quoted = true;
            ++i;
        } else if (c == ',') {
            record.push_back(std::move(field));
            field.clear();
            ++i;
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            record.push_back(std::move(field));
            field.clear();
            records.push_back(std::move(record));
            record.clear();
            i += 2;
        } else {
            Require(c != '\r' && c != '\n' && c != '"', "CSV has no stray line end or quote");
            field += c;
            ++i;
        }
    }
    Require(!quoted && field.empty() && record.empty(), "CSV ends with a whole record");
    return records;
}

void CheckCsv(const std::string& document, int32_t limit) {
    const std::vector<std::vector<std::string>> records = ParseCsv(document);
    const std::vector<std::string> header = {"result",
                                             "rank",
                                             "total",
                                             "variant",
                                             "item",
                                             "name",
                                             "price",
                                             "number",
                                             "display_number",
                                             "channels",
                                             "further_channels",
                                             "choice_count",
                                             "partial",
                                             "over_choice_limit"};
    Require(!records.empty() && records[0] == header, "CSV starts with its header");
    std::vector<std::pair<int64_t, int64_t>> order;
    int64_t sum = 0;
    bool items = false;
    for (size_t r = 1; r < records.size(); ++r) {
        const std::vector<std::string>& record = records[r];
        Require(record.size() == header.size(), "every CSV record has every field");
        const int64_t result = std::stoll(record[0]);
        const std::string& item = record[4];
        Require(item == "basic_fee" || item == "pack" || item == "single", "a CSV item kind");
        if (result != static_cast<int64_t>(order.size())) {
            Require(result == static_cast<int64_t>(order.size()) + 1,
                    "CSV results are numbered from 1 in turn");
            if (!order.empty()) {
                Require(items && order.back().first == sum, "a CSV total is the sum of its items");
            }
            order.emplace_back(std::stoll(record[2]), std::stoll(record[1]));
            sum = 0;
            items = false;
        }
        Require(std::stoll(record[2]) == order.back().first, "a CSV result keeps its total");
        sum += std::stoll(record[6]);
        items = items || item != "basic_fee";
    }
    if (!order.empty()) {
        Require(items && order.back().first == sum, "a CSV total is the sum of its items");
    }
    Require(static_cast<int64_t>(order.size()) <= std::max(limit, 0),
            "CSV holds no more results than the limit");
    CheckReportOrder(order);
}

// The text report: "Total Results: N." then as many headings "#R: 合計 T円" as the limit lets.
void CheckTextReport(const std::string& text, int32_t limit) {
    const std::string count = "\nTotal Results: ";
    const size_t at = text.find(count);
    Require(text.rfind("Calculating...\n", 0) == 0 && at != std::string::npos,
            "the run logs its course");
    const int64_t resultCount = std::stoll(
        text.substr(at + count.size(), text.find('.', at + count.size()) - at - count.size()));
    std::vector<std::pair<int64_t, int64_t>> order;
    // "合計 " and "円" in the output's encoding are found by their ASCII neighbours.
    for (size_t heading = text.find("\n#", at); heading != std::string::npos;
         heading = text.find("\n#", heading + 1)) {
        const size_t colon = text.find(": ", heading);
        const size_t totalStart = text.find(' ', colon + 2) + 1;
        size_t totalEnd = totalStart;
        while (totalEnd < text.size() &&
               (text[totalEnd] == '-' || (text[totalEnd] >= '0' && text[totalEnd] <= '9'))) {
            ++totalEnd;
        }
        order.emplace_back(std::stoll(text.substr(totalStart, totalEnd - totalStart)),
                           std::stoll(text.substr(heading + 2, colon - heading - 2)));
    }
    Require(static_cast<int64_t>(order.size()) == Reported(resultCount, limit),
            "the report holds the limit's number of results");
    CheckReportOrder(order);
}

struct TPlan {
    bool Skip = false; // asks for too much search
    std::vector<std::string> Arguments;
    bool Calculates = false; // a calculation that runs with --jobs 1 and --jobs 3
    bool ShiftJis = false;
    cli::TOutputFormat Format = cli::TOutputFormat::Text;
    int32_t Limit = 6;
};

// What a parsed argument vector asks for; none when it does not parse.
std::optional<cli::TCliOptions> Parsed(const std::vector<std::string>& arguments) {
    try {
        return cli::ParseCommandLine(arguments);
    } catch (const cli::EUsageError&) {
        return std::nullopt;
    }
}

// Whether the run that the options ask for searches few enough variants and packs, found
// by the same start-up as the tool's; a start-up that fails is quick and runs.
bool SmallEnough(const cli::TCliOptions& options) {
    test::TDiscardingLogger none;
    TSession session;
    const TDataFiles files = LocateDataFiles(options.Catalogue);
    const TNamedPath catalogue = cli::MessagePath(files.Catalogue);
    try {
        if (options.Want) {
            session.StartWithWanted(none, catalogue,
                                    cli::SplitWantList(Utf8ToCp932(*options.Want)));
        } else {
            session.Start(
                none, catalogue,
                cli::MessagePath(options.Selection ? *options.Selection : files.Selection));
        }
    } catch (const std::exception&) {
        return true;
    }
    const int64_t variants = session.Request()->VariantCount();
    return ChannelCountOf(*session.Calc()) <= MaxChannels &&
           session.Calc()->PackCount() <= MaxPacks &&
           (variants <= MaxVariants || variants > std::numeric_limits<int32_t>::max());
}

TPlan PlanOf(uint8_t control, uint8_t control1, std::string_view argumentText) {
    TPlan plan;
    const std::string catalogue = (WorkFolder() / "morilo.txt").string();
    const std::string selection = (WorkFolder() / "sel.txt").string();
    if (control & 0x80) {
        const std::vector<std::string_view> parts = argumentText.empty()
                                                        ? std::vector<std::string_view>{}
                                                        : SplitAt(argumentText, "\n", 64);
        // A file named in the arguments: @C, @S, or a file of the work folder, never one
        // outside it (a device could block the run).
        const auto file = [&](const std::string& value) {
            return value == "@C"   ? catalogue
                   : value == "@S" ? selection
                                   : (WorkFolder() / ("x" + value)).string();
        };
        for (const std::string_view part : parts) {
            std::string argument(part);
            const bool path = !plan.Arguments.empty() && (plan.Arguments.back() == "--catalogue" ||
                                                          plan.Arguments.back() == "--selection");
            if (path || argument == "@C" || argument == "@S") {
                argument = file(argument);
            } else {
                for (const std::string option : {"--catalogue=", "--selection="}) {
                    if (argument.rfind(option, 0) == 0) {
                        argument = option + file(argument.substr(option.size()));
                    }
                }
            }
            plan.Arguments.push_back(std::move(argument));
        }
        const std::optional<cli::TCliOptions> options = Parsed(plan.Arguments);
        if (options && !options->Help && !options->Version && !options->Check &&
            !options->PackInfo && !SmallEnough(*options)) {
            plan.Skip = true;
        }
        return plan;
    }
    plan.Arguments = {"--catalogue", catalogue};
    const unsigned format = control & 3;
    const char* formats[] = {"text", "json", "csv", "text"};
    plan.Format = format == 1   ? cli::TOutputFormat::Json
                  : format == 2 ? cli::TOutputFormat::Csv
                                : cli::TOutputFormat::Text;
    plan.ShiftJis = format == 3;
    const std::string wanted(argumentText);
    switch ((control >> 2) & 3) {
    case 0:
        break; // sel.txt beside the catalogue
    case 1:
        plan.Arguments.insert(plan.Arguments.end(), {"--selection", selection});
        break;
    case 2:
        plan.Arguments.insert(plan.Arguments.end(), {"--want", wanted});
        break;
    default:
        plan.Arguments.insert(plan.Arguments.end(), {"--want", "-2147483648"});
        break;
    }
    const unsigned action = (control >> 4) & 3;
    if (action == 2) {
        plan.Arguments.push_back("--check");
    } else if (action == 3) {
        plan.Arguments.insert(plan.Arguments.end(), {"--pack-info", wanted});
    } else {
        plan.Arguments.insert(plan.Arguments.end(), {"--format", formats[format]});
        plan.Calculates = true;
        if (action == 1) {
            const char* limit = LimitTexts[control1 & 7];
            plan.Arguments.insert(plan.Arguments.end(), {"--limit", limit});
            try {
                plan.Limit = StrToInt(limit);
            } catch (const std::exception&) {
                plan.Calculates = false; // ends with the conversion error
            }
        }
    }
    if (plan.ShiftJis) {
        plan.Arguments.insert(plan.Arguments.end(), {"--encoding", "shift_jis"});
    }
    const std::optional<cli::TCliOptions> options = Parsed(plan.Arguments);
    if (!options) {
        plan.Calculates = false;
    } else if (plan.Calculates && !SmallEnough(*options)) {
        plan.Skip = true;
    }
    return plan;
}

struct TCliRun {
    int Status = -1;
    std::string Out;
    std::string Err;
};

TCliRun Run(const std::vector<std::string>& arguments, cli::TTerminals terminals) {
    std::ostringstream out;
    std::ostringstream err;
    TCliRun run;
    run.Status = cli::RunMoriloCli(arguments, out, err, terminals);
    run.Out = out.str();
    run.Err = err.str();
    return run;
}

} // namespace
} // namespace morilo::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace morilo;
    using namespace morilo::fuzz;
    if (size < 2 || size > MaxInputBytes) {
        return 0;
    }
    const uint8_t control = data[0];
    const uint8_t control1 = data[1];
    const std::vector<std::string_view> parts = SplitAt(AsText(data + 2, size - 2), Separator, 3);
    WriteFile(WorkFolder() / "morilo.txt", parts.size() > 1 ? parts[1] : "");
    WriteFile(WorkFolder() / "sel.txt", parts.size() > 2 ? parts[2] : "");

    const TPlan plan = PlanOf(control, control1, parts[0]);
    if (plan.Skip) {
        return 0;
    }
    const cli::TTerminals terminals{(control1 & 8) != 0, (control1 & 16) != 0};
    std::vector<std::string> arguments = plan.Arguments;
    if (plan.Calculates) {
        arguments.insert(arguments.end(), {"--jobs", "1"});
    }
    const TCliRun run = Run(arguments, terminals);
    if (std::getenv("MORILO_FUZZ_VERBOSE") != nullptr) {
        // For reproducing a finding: what ran and what it printed.
        for (const std::string& argument : arguments) {
            std::fprintf(stderr, "[%s] ", argument.c_str());
        }
        std::fprintf(stderr, "-> %d\n%s%s\n", run.Status, run.Out.c_str(), run.Err.c_str());
    }

    Require(run.Status == 0 || run.Status == 1 || run.Status == 2, "the exit status is 0, 1 or 2");
    if (run.Status == 2) {
        Require(run.Out.empty(), "a usage error prints nothing on standard output");
    }
    const std::optional<cli::TCliOptions> options = Parsed(arguments);
    const bool utf8 = options && !options->ShiftJisOutput;
    if (utf8) {
        // A usage error quotes the raw argument, whatever its bytes.
        Require(IsValidUtf8(run.Out), "UTF-8 output is valid UTF-8");
        Require(IsValidUtf8(run.Err), "UTF-8 messages are valid UTF-8");
    }
    const bool csv = options && options->Format == cli::TOutputFormat::Csv;
    if (terminals.Out) {
        Require(!HoldsTerminalControl(run.Out, csv), "a terminal gets no control bytes");
    }
    if (terminals.Err) {
        Require(!HoldsTerminalControl(run.Err, false), "a terminal gets no control bytes");
    }
    if (!plan.Calculates || run.Status != 0) {
        return 0;
    }
    switch (plan.Format) {
    case cli::TOutputFormat::Text:
        CheckTextReport(run.Out, plan.Limit);
        break;
    case cli::TOutputFormat::Json:
        CheckJson(run.Out, plan.Limit);
        break;
    case cli::TOutputFormat::Csv:
        CheckCsv(run.Out, plan.Limit);
        break;
    }
    arguments.back() = "3";
    const TCliRun threads = Run(arguments, terminals);
    Require(threads.Status == run.Status && MaskElapsed(threads.Out) == MaskElapsed(run.Out) &&
                MaskElapsed(threads.Err) == MaskElapsed(run.Err),
            "--jobs 1 and --jobs 3 print the same");
    return 0;
}

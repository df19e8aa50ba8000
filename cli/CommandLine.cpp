#include "CommandLine.h"

#include "text/Cp932.h"

#include <algorithm>
#include <string_view>

namespace morilo::cli {

namespace {

// The command line as given: the options that are taken as typed, and the values of those
// that ParseCommandLine converts.
struct TGiven : TCliOptions {
    std::optional<std::string> Encoding;
    std::optional<std::string> Format;
    std::optional<std::string> Jobs;
};

// The synopses of the help: a calculation, --check and --where. An option names those that
// show it.
enum TSynopsis : unsigned {
    Calculating = 1,
    Checking = 2,
    Locating = 4,
};

struct TOption {
    std::string_view Name = {};  // "--limit"
    std::string_view Value = {}; // the value's name in the help ("N"); empty: a flag
    std::optional<std::string> TGiven::*Text = nullptr; // where a value goes
    bool TGiven::*Flag = nullptr;                       // where a flag goes
    std::string_view Help = {};   // one paragraph, wrapped to the terminal's 80 columns
    unsigned ShownIn = 0;         // TSynopsis: the help's synopses that show it
    std::string_view Values = {}; // the values in the synopses, when not Value ("a|b")
    bool OrBefore = false;        // excludes the option before it: "[--a X | --b Y]"
    bool Ends = false;            // the rest of the command line is not read
    std::string_view Alias = {};  // a short name ("-h")
};

// Every option, in the order of the usage line and the help. A new option is one entry here
// and its field in TCliOptions (in TGiven when ParseCommandLine converts its value).
const TOption Options[] = {
    {.Name = "--catalogue",
     .Value = "FILE",
     .Text = &TGiven::Catalogue,
     .Help = "the catalogue (default: morilo.txt beside the program, else morilo/morilo.txt in "
             "the user's and then the system's data folders: $XDG_DATA_HOME, $XDG_DATA_DIRS)",
     .ShownIn = Calculating | Checking | Locating},
    {.Name = "--selection",
     .Value = "FILE",
     .Text = &TGiven::Selection,
     .Help = "the selection (default: sel.txt beside the given or portable catalogue, else the "
             "window's morilo/sel.txt in the user's data folder)",
     .ShownIn = Calculating | Checking | Locating},
    {.Name = "--want",
     .Value = "N[,N...]",
     .Text = &TGiven::Want,
     .Help = "catalogue numbers to want instead of a selection file",
     .ShownIn = Calculating | Checking,
     .OrBefore = true},
    {.Name = "--limit",
     .Value = "N",
     .Text = &TGiven::Limit,
     .Help = "how many results to report (default 6)",
     .ShownIn = Calculating},
    {.Name = "--pack-info",
     .Value = "N",
     .Text = &TGiven::PackInfo,
     .Help = "print the packs that carry channel N instead of calculating",
     .ShownIn = Calculating},
    {.Name = "--encoding",
     .Value = "E",
     .Text = &TGiven::Encoding,
     .Help = "utf-8 (default) or shift_jis for the printed text",
     .ShownIn = Calculating,
     .Values = "utf-8|shift_jis"},
    {.Name = "--format",
     .Value = "F",
     .Text = &TGiven::Format,
     .Help = "text (default), json or csv: how the results are printed; json and csv are UTF-8 "
             "and send the run's log lines to standard error",
     .ShownIn = Calculating,
     .Values = "text|json|csv"},
    {.Name = "--jobs",
     .Value = "N",
     .Text = &TGiven::Jobs,
     .Help = "threads that search the variants (default: one per core); the results do not "
             "depend on it",
     .ShownIn = Calculating},
    {.Name = "--plan",
     .Flag = &TGiven::Plan,
     .Help = "also the plan of the cheapest result: the yearly total, the savings, why it is "
             "cheapest, what each wanted channel costs and what one more would cost (text and "
             "json: after the report; csv: in place of the report)",
     .ShownIn = Calculating},
    {.Name = "--current-bill",
     .Value = "N",
     .Text = &TGiven::CurrentBill,
     .Help = "with --plan: what you pay today per month, to compare",
     .ShownIn = Calculating},
    {.Name = "--bom",
     .Flag = &TGiven::Bom,
     .Help = "csv with the UTF-8 byte-order mark first, for spreadsheets",
     .ShownIn = Calculating},
    {.Name = "--check",
     .Flag = &TGiven::Check,
     .Help = "only load the catalogue (and the selection, when one is given) and print the "
             "loader's messages; exit status 1 when there is one"},
    {.Name = "--where",
     .Flag = &TGiven::Where,
     .Help = "print the catalogue and the selection file that would be used, one per line, and "
             "do nothing else"},
    {.Name = "--help", .Flag = &TGiven::Help, .Help = "this text", .Ends = true, .Alias = "-h"},
    {.Name = "--version", .Flag = &TGiven::Version, .Help = "the program's version", .Ends = true},
};

// The synopses of the help, each led by the option that selects it.
struct TSynopsisLine {
    std::string_view Lead;
    TSynopsis Shows;
};
constexpr TSynopsisLine SynopsisLines[] = {
    {"", Calculating}, {"--check", Checking}, {"--where", Locating}};

constexpr std::string_view Program = "morilo-cli";
constexpr std::string_view UsageLead = "usage: ";
constexpr size_t TerminalWidth = 80;
// Where an option's help starts on its line.
constexpr size_t HelpColumn = 21;

const char* const Description =
    "Loads a Morilo catalogue and its selection as the window does, then prints the cheapest "
    "combinations (or which packs carry a channel). The start-up log goes to standard error.";

const TOption* FindOption(const std::string& argument) {
    for (const TOption& option : Options) {
        if (argument == option.Name || (!option.Alias.empty() && argument == option.Alias)) {
            return &option;
        }
    }
    return nullptr;
}

// "--limit N", "--encoding utf-8|shift_jis"
std::string SynopsisOf(const TOption& option) {
    const std::string_view value = option.Values.empty() ? option.Value : option.Values;
    std::string text(option.Name);
    if (!value.empty()) {
        text += ' ';
        text += value;
    }
    return text;
}

// The bracketed items of the options that shown lets through, alternatives in one bracket.
template <typename TShown> std::vector<std::string> SynopsisItems(TShown shown) {
    std::vector<std::string> items;
    bool previousShown = false;
    for (const TOption& option : Options) {
        const bool isShown = shown(option);
        if (isShown && option.OrBefore && previousShown) {
            items.back().insert(items.back().size() - 1, " | " + SynopsisOf(option));
        } else if (isShown) {
            items.push_back("[" + SynopsisOf(option) + "]");
        }
        previousShown = isShown;
    }
    return items;
}

// The words appended to start, the line broken before a word that would pass the terminal's
// width and each further line starting with indent blanks.
std::string Wrapped(std::string start, const std::vector<std::string>& words, size_t indent) {
    std::string text;
    std::string line = std::move(start);
    bool lineEmpty = true;
    for (const std::string& word : words) {
        if (!lineEmpty && line.size() + 1 + word.size() > TerminalWidth) {
            text += line + '\n';
            line.assign(indent, ' ');
            lineEmpty = true;
        }
        if (!lineEmpty) {
            line += ' ';
        }
        line += word;
        lineEmpty = false;
    }
    return text + line + '\n';
}

std::vector<std::string> Words(std::string_view text) {
    std::vector<std::string> words;
    size_t start = 0;
    while (start < text.size()) {
        const size_t blank = std::min(text.find(' ', start), text.size());
        words.emplace_back(text.substr(start, blank - start));
        start = blank + 1;
    }
    return words;
}

// "  --limit N          how many results..." with the help wrapped under itself.
std::string HelpLines(const TOption& option) {
    std::string label = "  ";
    if (!option.Alias.empty()) {
        label += std::string(option.Alias) + ", ";
    }
    label += option.Name;
    if (!option.Value.empty()) {
        label += " " + std::string(option.Value);
    }
    std::string text;
    if (label.size() + 2 > HelpColumn) {
        // Too long to share its line with the help.
        text = label + '\n';
        label.clear();
    }
    label.resize(HelpColumn, ' ');
    return text + Wrapped(label, Words(option.Help), HelpColumn);
}

void SetOnce(std::optional<std::string>& slot, const std::string& option,
             const std::string& value) {
    if (slot) {
        throw EUsageError("option " + option + " given twice");
    }
    slot = value;
}

// Decimal digits only, 1 to MaxJobs.
unsigned ParseJobs(const std::string& value) {
    unsigned jobs = 0;
    const bool digits = !value.empty() && value.size() <= 4 &&
                        value.find_first_not_of("0123456789") == std::string::npos;
    if (digits) {
        jobs = static_cast<unsigned>(std::stoul(value));
    }
    if (jobs < 1 || jobs > MaxJobs) {
        throw EUsageError("--jobs needs a whole number from 1 to " + std::to_string(MaxJobs));
    }
    return jobs;
}

TOutputFormat ParseFormat(const std::string& value) {
    if (value == "text") {
        return TOutputFormat::Text;
    }
    if (value == "json") {
        return TOutputFormat::Json;
    }
    if (value == "csv") {
        return TOutputFormat::Csv;
    }
    throw EUsageError("unknown format " + value + " (text, json or csv)");
}

// Reads the options up to the end or to one that ends the command line (--help, --version).
TGiven ReadArguments(const std::vector<std::string>& arguments) {
    TGiven given;
    for (size_t i = 0; i < arguments.size(); ++i) {
        // "--name=value" is "--name value".
        std::string argument = arguments[i];
        std::optional<std::string> attached;
        if (const size_t equals = argument.find('=');
            argument.starts_with("--") && equals != std::string::npos) {
            attached = argument.substr(equals + 1);
            argument.resize(equals);
        }
        const TOption* option = FindOption(argument);
        if (option == nullptr) {
            throw EUsageError(argument.size() > 1 && argument[0] == '-'
                                  ? "unknown option " + argument
                                  : "unexpected argument " + argument);
        }
        if (option->Flag != nullptr) {
            if (attached) {
                throw EUsageError("option " + argument + " takes no value");
            }
            given.*option->Flag = true;
            if (option->Ends) {
                return given;
            }
            continue;
        }
        if (!attached) {
            if (i + 1 >= arguments.size()) {
                throw EUsageError("option " + argument + " needs a value");
            }
            attached = arguments[++i];
        }
        SetOnce(given.*option->Text, argument, *attached);
    }
    return given;
}

} // namespace

TCliOptions ParseCommandLine(const std::vector<std::string>& arguments) {
    const TGiven given = ReadArguments(arguments);
    TCliOptions options = given;
    if (options.Help || options.Version) {
        return options;
    }
    if (options.Selection && options.Want) {
        throw EUsageError("--selection and --want exclude each other");
    }
    if (given.Encoding) {
        if (*given.Encoding == "shift_jis") {
            options.ShiftJisOutput = true;
        } else if (*given.Encoding != "utf-8") {
            throw EUsageError("unknown encoding " + *given.Encoding + " (utf-8 or shift_jis)");
        }
    }
    if (given.Format) {
        options.Format = ParseFormat(*given.Format);
    }
    if (given.Jobs) {
        options.Jobs = ParseJobs(*given.Jobs);
    }
    if (options.Check && options.PackInfo) {
        throw EUsageError("--check and --pack-info exclude each other");
    }
    if (options.CurrentBill && !options.Plan) {
        throw EUsageError("--current-bill needs --plan");
    }
    if (options.Bom && options.Format != TOutputFormat::Csv) {
        throw EUsageError("--bom applies to --format csv only");
    }
    if (options.Plan && (options.Check || options.PackInfo || options.Where)) {
        throw EUsageError(std::string("--plan cannot be combined with ") +
                          (options.Check      ? "--check"
                           : options.PackInfo ? "--pack-info"
                                              : "--where"));
    }
    if (options.Format != TOutputFormat::Text) {
        // JSON and CSV are made of a calculation's results, and are UTF-8 by definition.
        if (options.Check || options.PackInfo) {
            throw EUsageError("--format " + *given.Format + " cannot be combined with " +
                              (options.Check ? "--check" : "--pack-info"));
        }
        if (options.ShiftJisOutput) {
            throw EUsageError("--encoding shift_jis applies to --format text only");
        }
    }
    return options;
}

std::string UsageLine() {
    std::string line = std::string(UsageLead) + std::string(Program);
    for (const std::string& item : SynopsisItems([](const TOption&) { return true; })) {
        line += ' ' + item;
    }
    return line;
}

std::string HelpText() {
    std::string text;
    const size_t indent = UsageLead.size() + Program.size() + 1;
    for (const TSynopsisLine& synopsis : SynopsisLines) {
        std::string start =
            text.empty() ? std::string(UsageLead) : std::string(UsageLead.size(), ' ');
        start += std::string(Program) + ' ';
        if (!synopsis.Lead.empty()) {
            start += std::string(synopsis.Lead) + ' ';
        }
        const auto shown = [&](const TOption& option) {
            return (option.ShownIn & synopsis.Shows) != 0;
        };
        text += Wrapped(start, SynopsisItems(shown), indent);
    }
    text += Wrapped("", Words(Description), 0);
    for (const TOption& option : Options) {
        text += HelpLines(option);
    }
    return text;
}

std::string VersionText() {
    return std::string("morilo-cli ") + MORILO_VERSION + "\n";
}

std::vector<std::string> SplitWantList(const std::string& value) {
    std::vector<std::string> items;
    size_t start = 0;
    for (;;) {
        const size_t comma = value.find(',', start);
        if (comma == std::string::npos) {
            items.push_back(value.substr(start));
            return items;
        }
        items.push_back(value.substr(start, comma - start));
        start = comma + 1;
    }
}

TNamedPath MessagePath(const std::string& argument) {
    return TNamedPath(argument, Utf8ToCp932(argument));
}

} // namespace morilo::cli

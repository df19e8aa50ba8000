#include "CommandLine.h"

#include "text/Cp932.h"

namespace morilo::cli {

namespace {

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

} // namespace

TCliOptions ParseCommandLine(const std::vector<std::string>& arguments) {
    TCliOptions options;
    std::optional<std::string> encoding;
    std::optional<std::string> format;
    std::optional<std::string> jobs;
    for (size_t i = 0; i < arguments.size(); ++i) {
        // "--name=value" is "--name value".
        std::string argument = arguments[i];
        std::optional<std::string> attached;
        if (const size_t equals = argument.find('=');
            argument.starts_with("--") && equals != std::string::npos) {
            attached = argument.substr(equals + 1);
            argument.resize(equals);
        }
        const bool flag = argument == "--help" || argument == "-h" || argument == "--version" ||
                          argument == "--check" || argument == "--where";
        if (flag && attached) {
            throw EUsageError("option " + argument + " takes no value");
        }
        if (argument == "--help" || argument == "-h") {
            options.Help = true;
            return options;
        }
        if (argument == "--version") {
            options.Version = true;
            return options;
        }
        if (argument == "--check") {
            options.Check = true;
            continue;
        }
        if (argument == "--where") {
            options.Where = true;
            continue;
        }
        std::optional<std::string>* slot = nullptr;
        if (argument == "--catalogue") {
            slot = &options.Catalogue;
        } else if (argument == "--selection") {
            slot = &options.Selection;
        } else if (argument == "--want") {
            slot = &options.Want;
        } else if (argument == "--limit") {
            slot = &options.Limit;
        } else if (argument == "--pack-info") {
            slot = &options.PackInfo;
        } else if (argument == "--encoding") {
            slot = &encoding;
        } else if (argument == "--format") {
            slot = &format;
        } else if (argument == "--jobs") {
            slot = &jobs;
        } else if (argument.size() > 1 && argument[0] == '-') {
            throw EUsageError("unknown option " + argument);
        } else {
            throw EUsageError("unexpected argument " + argument);
        }
        if (!attached) {
            if (i + 1 >= arguments.size()) {
                throw EUsageError("option " + argument + " needs a value");
            }
            attached = arguments[++i];
        }
        SetOnce(*slot, argument, *attached);
    }
    if (options.Selection && options.Want) {
        throw EUsageError("--selection and --want exclude each other");
    }
    if (encoding) {
        if (*encoding == "shift_jis") {
            options.ShiftJisOutput = true;
        } else if (*encoding != "utf-8") {
            throw EUsageError("unknown encoding " + *encoding + " (utf-8 or shift_jis)");
        }
    }
    if (format) {
        options.Format = ParseFormat(*format);
    }
    if (jobs) {
        options.Jobs = ParseJobs(*jobs);
    }
    if (options.Check && options.PackInfo) {
        throw EUsageError("--check and --pack-info exclude each other");
    }
    if (options.Format != TOutputFormat::Text) {
        // JSON and CSV are made of a calculation's results, and are UTF-8 by definition.
        if (options.Check || options.PackInfo) {
            throw EUsageError("--format " + *format + " cannot be combined with " +
                              (options.Check ? "--check" : "--pack-info"));
        }
        if (options.ShiftJisOutput) {
            throw EUsageError("--encoding shift_jis applies to --format text only");
        }
    }
    return options;
}

std::string UsageLine() {
    return "usage: morilo-cli [--catalogue FILE] [--selection FILE | --want N[,N...]] "
           "[--limit N] [--pack-info N] [--encoding utf-8|shift_jis] [--format text|json|csv] "
           "[--jobs N] [--check] [--where] [--help] [--version]";
}

std::string HelpText() {
    return std::string(
               "usage: morilo-cli [--catalogue FILE] [--selection FILE | --want N[,N...]]\n") +
           "                  [--limit N] [--pack-info N] [--encoding utf-8|shift_jis]\n"
           "                  [--format text|json|csv] [--jobs N]\n"
           "       morilo-cli --check [--catalogue FILE] [--selection FILE | --want N[,N...]]\n"
           "       morilo-cli --where [--catalogue FILE] [--selection FILE]\n"
           "Loads a Morilo catalogue and its selection as the window does, then prints the\n"
           "cheapest combinations (or which packs carry a channel). The start-up log goes to\n"
           "standard error.\n"
           "  --catalogue FILE   the catalogue (default: morilo.txt beside the program, else\n"
           "                     morilo/morilo.txt in the user's and then the system's data\n"
           "                     folders: $XDG_DATA_HOME, $XDG_DATA_DIRS)\n"
           "  --selection FILE   the selection (default: sel.txt beside the given or portable\n"
           "                     catalogue, else the window's morilo/sel.txt in the user's\n"
           "                     data folder)\n"
           "  --want N[,N...]    catalogue numbers to want instead of a selection file\n"
           "  --limit N          how many results to report (default 6)\n"
           "  --pack-info N      print the packs that carry channel N instead of calculating\n"
           "  --encoding E       utf-8 (default) or shift_jis for the printed text\n"
           "  --format F         text (default), json or csv: how the results are printed;\n"
           "                     json and csv are UTF-8 and send the run's log lines to\n"
           "                     standard error\n"
           "  --jobs N           threads that search the variants (default: one per core);\n"
           "                     the results do not depend on it\n"
           "  --check            only load the catalogue (and the selection, when one is\n"
           "                     given) and print the loader's messages; exit status 1 when\n"
           "                     there is one\n"
           "  --where            print the catalogue and the selection file that would be\n"
           "                     used, one per line, and do nothing else\n"
           "  -h, --help         this text\n"
           "  --version          the program's version\n";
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

#pragma once
// The options of morilo-cli and their parsing.

#include "text/NamedPath.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace morilo::cli {

// How the results of a calculation are written on standard output.
enum class TOutputFormat {
    Text, // the window's log and report lines
    Json, // one JSON document (ReportJson.h)
    Csv,  // one row per item of a reported result (ReportCsv.h)
};

// The most threads that --jobs may ask for.
constexpr unsigned MaxJobs = 1024;

struct TCliOptions {
    std::optional<std::string> Catalogue;
    std::optional<std::string> Selection;
    std::optional<std::string> Want;
    std::optional<std::string> Limit;    // converted after the start-up
    std::optional<std::string> PackInfo; // converted after the start-up
    bool ShiftJisOutput = false;
    TOutputFormat Format = TOutputFormat::Text;
    std::optional<unsigned> Jobs;           // 1 to MaxJobs; none: one per core
    bool Plan = false;                      // the plan after the report (text, JSON), or as CSV
    std::optional<std::string> CurrentBill; // converted after the start-up; with Plan only
    bool Bom = false;                       // CSV with the UTF-8 byte-order mark first
    bool Check = false;                     // print the loader's messages only
    bool Where = false;                     // print the paths of the two files only
    bool Help = false;
    bool Version = false;
};

// A command line that names an unknown option, lacks a value or combines options that
// exclude each other.
class EUsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// arguments excludes the program name. Stops at --help (-h) or --version. A value follows
// its option as the next argument or after "=" ("--limit=3").
TCliOptions ParseCommandLine(const std::vector<std::string>& arguments);

// The one-line synopsis of a calculation, without a line break; usage errors end with it.
std::string UsageLine();
// The synopses and a line for each option, each line ending with LF.
std::string HelpText();
// "morilo-cli" and the version, ending with LF.
std::string VersionText();

// The items of a --want value: split at every comma, empty items kept.
std::vector<std::string> SplitWantList(const std::string& value);

// A path from the command line as a file to open, named in messages by its Shift-JIS form:
// the messages are Shift-JIS, while the argument is in the terminal's encoding (UTF-8).
// An ASCII path names itself unchanged.
TNamedPath MessagePath(const std::string& argument);

} // namespace morilo::cli

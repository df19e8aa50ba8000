#pragma once
// The options of morilo-cli and their parsing.

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace morilo::cli {

struct TCliOptions {
    std::optional<std::string> Catalogue;
    std::optional<std::string> Selection;
    std::optional<std::string> Want;
    std::optional<std::string> Limit;    // converted after the start-up
    std::optional<std::string> PackInfo; // converted after the start-up
    bool ShiftJisOutput = false;
    bool Help = false;
    bool Version = false;
};

// A command line that names an unknown option, lacks a value or combines options that
// exclude each other.
class EUsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// arguments excludes the program name. Stops at --help or --version.
TCliOptions ParseCommandLine(const std::vector<std::string>& arguments);

// The one-line synopsis, without a line break.
std::string UsageLine();
// The synopsis and a line for each option, each line ending with LF.
std::string HelpText();
// "morilo-cli" and the version, ending with LF.
std::string VersionText();

// The items of a --want value: split at every comma, empty items kept.
std::vector<std::string> SplitWantList(const std::string& value);

// The selection file beside the catalogue: "sel.txt" in the catalogue path's folder.
std::string DefaultSelectionPath(const std::string& cataloguePath);

} // namespace morilo::cli

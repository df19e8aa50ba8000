#pragma once
// The window program's command line, answered before any window opens: --help (-h) and
// --version print on standard output, FILE names the catalogue, and a missing display is
// explained instead of Qt's advice to reinstall.

#include "selection/DataFiles.h"

#include <optional>
#include <string>
#include <vector>

namespace morilo {

struct TWindowOptions {
    bool Help = false;
    bool Version = false;
    std::optional<std::string> Catalogue; // FILE, as its bytes
    std::string Error;                    // a usage error; empty when none
};

// arguments excludes the program name and the options that Qt took (-platform, -style, ...).
// Help and Version are set wherever they stand; Error tells the first other problem.
TWindowOptions ParseWindowCommandLine(const std::vector<std::string>& arguments);
// Whether the arguments ask for --help, -h or --version: answered before Qt starts, so that
// they work without a display.
bool AsksForHelpOrVersion(int argc, char** argv);

// The usage, the places looked in for the catalogue and which files are used.
std::string WindowHelpText(const TDataFiles& files);
std::string WindowVersionText();
std::string WindowUsageLine();
// What to do when no display can be opened, for standard error.
std::string NoDisplayText();

// Replaces Qt's fatal message about a platform plugin that could not be initialised with
// NoDisplayText(), ending the program with status 1; other messages go to Qt's own handler.
void ExplainMissingDisplay();

} // namespace morilo

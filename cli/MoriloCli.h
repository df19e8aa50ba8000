#pragma once
// The command-line tool: the window's start-up and calculation without a window.

#include <ostream>
#include <string>
#include <vector>

namespace morilo::cli {

// Exit statuses.
constexpr int ExitSuccess = 0;
constexpr int ExitFailure = 1; // start-up, conversion, nothing to calculate, run failed
constexpr int ExitUsage = 2;

// Runs the tool on the arguments (without the program name); returns the exit status.
int RunMoriloCli(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

} // namespace morilo::cli

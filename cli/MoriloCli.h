#pragma once
// The command-line tool: the window's start-up and calculation without a window.

#include <exception>
#include <ostream>
#include <string>
#include <vector>

namespace morilo::cli {

// Exit statuses.
constexpr int ExitSuccess = 0;
constexpr int ExitFailure = 1; // start-up, conversion, nothing to calculate, run failed
constexpr int ExitUsage = 2;

// The text of an error after "morilo-cli: ": the core's message (Shift-JIS), "out of memory"
// for exhausted memory, what() of the others.
std::string FailureText(const std::exception& error);

// Which of the two streams a terminal shows: text to a terminal never carries control bytes
// (TerminalSafe); text to a file or a pipe keeps every byte.
struct TTerminals {
    bool Out = false;
    bool Err = false;
};

// Runs the tool on the arguments (without the program name); returns the exit status.
int RunMoriloCli(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                 TTerminals terminals = {});

} // namespace morilo::cli

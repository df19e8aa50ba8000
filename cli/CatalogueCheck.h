#pragma once
// --check: the catalogue loaded, and the selection applied when one is given, for the
// loader's messages alone; nothing is calculated.

#include "CommandLine.h"
#include "ConsoleLines.h"

#include <string>

namespace morilo::cli {

// Writes each loader message to out. An error of the files ends the check with the error
// line on err, after the messages met before it. Answers the exit status: 0 when there was
// no message and no error, 1 otherwise.
int CheckCatalogue(const TNamedPath& catalogue, const TCliOptions& options, TConsoleLines& out,
                   TConsoleLines& err);

} // namespace morilo::cli

#pragma once
// The interface through which the core writes its message lines (loader warnings, a run's
// log): each program passes its own, the window its log memo, morilo-cli its console, the
// tests a recorder. It stands at the ground so that the catalogue, the report and the runs
// may all write to it.

#include <string>

namespace morilo {

// Receives message lines (Shift-JIS bytes), one call per line.
class ILogger {
public:
    virtual ~ILogger() = default;
    virtual void AddLine(const std::string& text) = 0;
};

} // namespace morilo

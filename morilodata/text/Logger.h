#pragma once

#include <string>

namespace morilo {

// Receives message lines (Shift-JIS bytes), one call per line.
class ILogger {
public:
    virtual ~ILogger() = default;
    virtual void AddLine(const std::string& text) = 0;
};

} // namespace morilo

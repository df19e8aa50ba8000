#pragma once
// Stopping a search from another thread. A run that may be cancelled hands the search a flag;
// the search looks at it often enough to end within a few milliseconds of it being set, and
// ends by raising ESearchStopped, so that no caller mistakes a stopped search for a finished
// one. A null flag means the search cannot be stopped.

#include <atomic>
#include <exception>

namespace morilo {

using TStopFlag = std::atomic<bool>;

class ESearchStopped : public std::exception {
public:
    const char* what() const noexcept override { return "search stopped"; }
};

// Raises ESearchStopped when stop is set.
inline void ThrowIfStopped(const TStopFlag* stop) {
    if (stop && stop->load(std::memory_order_relaxed))
        throw ESearchStopped();
}

} // namespace morilo

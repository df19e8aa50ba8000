#include "run/Clock.h"

#include <chrono>

namespace morilo {

uint32_t TSteadyClock::Milliseconds() {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
    // Only differences modulo 2^32 matter: keep the low 32 bits.
    return static_cast<uint32_t>(static_cast<uint64_t>(ms));
}

} // namespace morilo

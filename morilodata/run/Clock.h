#pragma once
// The millisecond clock of the calculation run.

#include <cstdint>

namespace morilo {

// An unsigned 32-bit count of milliseconds since some fixed moment; take differences modulo
// 2^32.
class IClock {
public:
    virtual ~IClock() = default;
    virtual uint32_t Milliseconds() = 0;
};

// The monotonic clock of the standard library.
class TSteadyClock final : public IClock {
public:
    uint32_t Milliseconds() override;
};

} // namespace morilo

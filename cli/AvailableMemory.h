#pragma once
// How much more memory this process can take, so that a run that would surely run out of it
// can say so before it starts rather than fail midway.

#include <cstdint>
#include <optional>

namespace morilo::cli {

// The bytes this process may still allocate: the smallest of the system's available memory
// (with free swap), the address-space and data limits left, and the control group's room;
// none when the platform tells nothing.
std::optional<uint64_t> AvailableMemoryBytes();

} // namespace morilo::cli

// The memory left to this process, read from the platform: /proc, the resource limits and the
// control group on Linux, the memory status on Windows.

#include "AvailableMemory.h"

#include <algorithm>
#include <fstream>
#include <string>

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#elif defined(__linux__)
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace morilo::cli {

namespace {

#if defined(__linux__)

// A "Name:   123 kB" line's value in bytes from /proc/meminfo.
std::optional<uint64_t> MemInfoBytes(const std::string& name) {
    std::ifstream file("/proc/meminfo");
    std::string key;
    uint64_t kilobytes = 0;
    std::string unit;
    while (file >> key >> kilobytes) {
        std::getline(file, unit);
        if (key == name + ":")
            return kilobytes * 1024;
    }
    return std::nullopt;
}

// Fields of /proc/self/statm in bytes: 0 the address space, 5 the data and stack.
std::optional<uint64_t> StatmBytes(int field) {
    std::ifstream file("/proc/self/statm");
    uint64_t pages = 0;
    for (int i = 0; i <= field; ++i)
        if (!(file >> pages))
            return std::nullopt;
    return pages * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
}

// What the soft limit leaves beside what is in use; none without a limit.
std::optional<uint64_t> RoomUnderLimit(int resource, int statmField) {
    rlimit limit{};
    if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return std::nullopt;
    const uint64_t used = StatmBytes(statmField).value_or(0);
    return limit.rlim_cur > used ? limit.rlim_cur - used : 0;
}

std::optional<uint64_t> FileNumber(const std::string& path) {
    std::ifstream file(path);
    uint64_t value = 0;
    if (file >> value)
        return value;
    return std::nullopt; // absent, or "max"
}

// The room left by the memory limit of the process's control group (version 2).
std::optional<uint64_t> RoomInControlGroup() {
    std::ifstream file("/proc/self/cgroup");
    std::string line;
    while (std::getline(file, line)) {
        if (line.rfind("0::", 0) != 0)
            continue;
        const std::string folder = "/sys/fs/cgroup" + line.substr(3);
        const std::optional<uint64_t> max = FileNumber(folder + "/memory.max");
        if (!max)
            return std::nullopt;
        const uint64_t current = FileNumber(folder + "/memory.current").value_or(0);
        return *max > current ? *max - current : 0;
    }
    return std::nullopt;
}

#endif

void KeepSmaller(std::optional<uint64_t>& room, std::optional<uint64_t> other) {
    if (other)
        room = room ? std::min(*room, *other) : *other;
}

} // namespace

std::optional<uint64_t> AvailableMemoryBytes() {
    std::optional<uint64_t> room;
#if defined(_WIN32)
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof(status);
    if (GlobalMemoryStatusEx(&status)) {
        KeepSmaller(room, status.ullAvailPageFile); // the commit charge left, swap included
        KeepSmaller(room, status.ullAvailVirtual);
    }
#elif defined(__linux__)
    if (const std::optional<uint64_t> available = MemInfoBytes("MemAvailable"))
        KeepSmaller(room, *available + MemInfoBytes("SwapFree").value_or(0));
    KeepSmaller(room, RoomUnderLimit(RLIMIT_AS, 0));
    KeepSmaller(room, RoomUnderLimit(RLIMIT_DATA, 5));
    KeepSmaller(room, RoomInControlGroup());
#endif
    return room;
}

} // namespace morilo::cli

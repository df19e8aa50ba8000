/*
 * Finds the running executable through the call that each platform offers, and joins folders with
 * file names. A failed lookup travels as an empty path, whose parent is empty too, and
 * ExecutableFolder turns that into ".".
 */
#include "text/ExecutableFolder.h"

#include "text/FilePath.h"

#include <filesystem>
#include <system_error>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#elif defined(__APPLE__)
#include <cstdint>
#include <mach-o/dyld.h>
#endif

namespace morilo {

namespace {

#if defined(_WIN32)
constexpr char Separator = '\\';
#else
constexpr char Separator = '/';
#endif

// The full path of the running executable; empty when the system does not tell.
std::filesystem::path ExecutablePath() {
#if defined(_WIN32)
    std::vector<wchar_t> buffer(MAX_PATH);
    // When the buffer is too small, the call cuts the path and returns the buffer's size, so only
    // a smaller length proves the path whole. The buffer doubles until then: 260, 520, 1040
    // characters.
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0)
            return {};
        if (length < buffer.size())
            return std::filesystem::path(std::wstring(buffer.data(), length));
        buffer.resize(buffer.size() * 2);
    }
#elif defined(__APPLE__)
    uint32_t size = 0;
    // With a size of 0 this call stores no path but sets size to the bytes needed.
    _NSGetExecutablePath(nullptr, &size);
    std::vector<char> buffer(size + 1);
    if (_NSGetExecutablePath(buffer.data(), &size) != 0)
        return {};
    std::error_code error;
    // Resolves symbolic links; if that fails, the path is used as the system gave it.
    auto path = std::filesystem::canonical(buffer.data(), error);
    return error ? std::filesystem::path(buffer.data()) : path;
#else
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : path;
#endif
}

} // namespace

std::string ExecutableFolder() {
    const auto folder = ExecutablePath().parent_path();
    if (folder.empty())
        return ".";
    return PathToString(folder);
}

std::string JoinPath(const std::string& folder, const std::string& name) {
    if (folder.empty())
        return name;
    // A second separator is avoided: "/" and "a" give "/a". On Windows a closing '/' counts as
    // well as a backslash.
    if (folder.back() == Separator || folder.back() == '/')
        return folder + name;
    return folder + Separator + name;
}

} // namespace morilo

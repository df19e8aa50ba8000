#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it when the
// object goes; for tests that read and write real files.

#include "text/FilePath.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace morilo::test {

class TScratchDir {
public:
    TScratchDir() {
        static std::atomic<int> counter{0};
        Path = std::filesystem::temp_directory_path() /
               ("morilo-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(Path);
        std::filesystem::create_directories(Path);
    }
    ~TScratchDir() {
        std::error_code error;
        std::filesystem::remove_all(Path, error);
    }
    TScratchDir(const TScratchDir&) = delete;
    TScratchDir& operator=(const TScratchDir&) = delete;

    // With forward slashes, which Windows takes too: a path then reads the same in the
    // Shift-JIS messages, where Windows' backslash shows as "¥".
    std::string File(const std::string& name) const {
        std::string path = PathToString(Path / PathFromString(name));
#if defined(_WIN32)
        std::replace(path.begin(), path.end(), '\\', '/');
#endif
        return path;
    }

    // Writes the bytes unchanged; answers the file's path.
    std::string Write(const std::string& name, const std::string& bytes) const {
        std::ofstream out(Path / PathFromString(name), std::ios::binary | std::ios::trunc);
        out << bytes;
        return File(name);
    }

    std::filesystem::path Path;
};

// The lines joined with CR LF after each, as the catalogue and selection files are written.
inline std::string CrLfText(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\r\n";
    }
    return text;
}

} // namespace morilo::test

/*
 * Converts between the program's byte string paths and the system's own form, with one set of
 * functions for Windows and one for the other systems. On Windows every path passes through
 * WideString or Utf8String; elsewhere the bytes go through unchanged.
 */
#include "text/FilePath.h"

#if defined(_WIN32)
#include "text/Unicode.h"

#include <cerrno>
#include <cwchar>
#include <system_error>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace morilo {

#if defined(_WIN32)

// wchar_t is UTF-16 on Windows.
std::wstring WideString(const std::string& utf8) {
    // The units are copied one for one, so a character beyond U+FFFF stays a surrogate pair.
    const std::u16string utf16 = Utf8ToUtf16(utf8);
    return std::wstring(utf16.begin(), utf16.end());
}

std::string Utf8String(const std::wstring& wide) {
    return Utf16ToUtf8(std::u16string(wide.begin(), wide.end()));
}

std::filesystem::path PathFromString(const std::string& path) {
    return std::filesystem::path(WideString(path));
}

std::string PathToString(const std::filesystem::path& path) {
    return Utf8String(path.native());
}

std::FILE* OpenFile(const std::string& path, const char* mode) {
    const std::wstring wide = WideString(path);
    std::FILE* file = _wfopen(wide.c_str(), WideString(mode).c_str());
    // Windows refuses to open a folder as a file with "Permission denied", which sends the
    // user to the wrong fault.
    if (file == nullptr && errno == EACCES) {
        // With an error_code the check does not throw; if it fails, the path counts as no folder
        // and errno is not replaced by EISDIR.
        std::error_code error;
        if (std::filesystem::is_directory(std::filesystem::path(wide), error)) {
            errno = EISDIR;
        }
    }
    return file;
}

bool IsStandardInput(const std::string&) {
    return false;
}

#else

std::filesystem::path PathFromString(const std::string& path) {
    return std::filesystem::path(path);
}

std::string PathToString(const std::filesystem::path& path) {
    return path.string();
}

std::FILE* OpenFile(const std::string& path, const char* mode) {
    return std::fopen(path.c_str(), mode);
}

bool IsStandardInput(const std::string& path) {
    struct stat named {};
    struct stat input {};
    // Device and inode number together identify a file, so different names for it compare equal.
    // stat follows links, which lets /dev/stdin match descriptor 0. If either call fails, the
    // answer is false.
    return ::stat(path.c_str(), &named) == 0 && ::fstat(STDIN_FILENO, &input) == 0 &&
           named.st_dev == input.st_dev && named.st_ino == input.st_ino;
}

#endif

} // namespace morilo

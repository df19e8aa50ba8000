#pragma once
// Paths inside the program are byte strings: on Linux the bytes that the system gives, on
// Windows UTF-8. Windows names files in UTF-16 and would read a byte string in its ANSI code
// page, where most characters are missing; these functions convert at that edge, so a path in
// any script opens. Every file that the core opens, and every std::filesystem::path made from
// one of its paths, goes through them.

#include <cstdio>
#include <filesystem>
#include <string>

namespace morilo {

std::filesystem::path PathFromString(const std::string& path);
std::string PathToString(const std::filesystem::path& path);

// std::fopen of the path; null with errno set when it fails.
std::FILE* OpenFile(const std::string& path, const char* mode);

// Whether the path names the file that the process's standard input is (as /dev/stdin and
// /proc/self/fd/0 do), whatever kind of file that is. Always false on Windows.
bool IsStandardInput(const std::string& path);

#if defined(_WIN32)
// A path or other text for a Windows API that takes UTF-16 (wchar_t), and back.
std::wstring WideString(const std::string& utf8);
std::string Utf8String(const std::wstring& wide);
#endif

} // namespace morilo

#pragma once
// Splitting a file's text into lines: a line ends at CR LF, a lone LF or a lone CR; a line end
// at the very end adds no empty line.

#include <string>
#include <string_view>
#include <vector>

namespace morilo {

std::vector<std::string> SplitTextLines(std::string_view text);

// The whole content of a file as bytes. Raises EFOpenError (path and system reason) when the
// file cannot be opened or read.
std::string ReadWholeFile(const std::string& path);

// ReadWholeFile split into lines.
std::vector<std::string> ReadTextFileLines(const std::string& path);

bool FileExists(const std::string& path);

} // namespace morilo

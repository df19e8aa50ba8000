#pragma once
// Splitting a file's text into lines: a line ends at CR LF, a lone LF or a lone CR; a line end
// at the very end adds no empty line.

#include "NamedPath.h"

#include <string>
#include <string_view>
#include <vector>

namespace morilo {

std::vector<std::string> SplitTextLines(std::string_view text);

// The whole content of a file as bytes. Raises EFOpenError (the file's name and the system's
// reason) when the file cannot be opened or read.
std::string ReadWholeFile(const TNamedPath& file);

// ReadWholeFile split into lines.
std::vector<std::string> ReadTextFileLines(const TNamedPath& file);

} // namespace morilo

#pragma once
// Splitting a file's text into lines: a line ends at CR LF, a lone LF or a lone CR; a line end
// at the very end adds no empty line.

#include "text/NamedPath.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace morilo {

std::vector<std::string> SplitTextLines(std::string_view text);

// The most bytes that a catalogue or selection file may hold: far beyond any real catalogue,
// and a bound on what an endless source (a device, a pipe that never ends) can make us hold.
inline constexpr size_t MaxFileBytes = size_t{256} * 1024 * 1024;

// The reason of the open error for a file of more than MaxFileBytes.
inline constexpr const char* FileTooLargeReason = "File too large (more than 256 MiB)";

// The whole content of a file as bytes. Raises EFOpenError (the file's name and the system's
// reason) when the file cannot be opened or read, and with FileTooLargeReason when it holds
// more than limit bytes: reading stops there. The one place where the core reads a file.
std::string ReadWholeFile(const TNamedPath& file, size_t limit = MaxFileBytes);

// ReadWholeFile split into lines.
std::vector<std::string> ReadTextFileLines(const TNamedPath& file);

} // namespace morilo

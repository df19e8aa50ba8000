#pragma once
// Splitting a file's text into lines: a line ends at CR LF, a lone LF or a lone CR; a line end
// at the very end adds no empty line.

#include "text/NamedPath.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace morilo {

// A source of lines handed out one at a time: a catalogue of millions of lines is walked
// without a string object per line.
class ILineSource {
public:
    virtual ~ILineSource() = default;
    // The next line, or false after the last one. The view stays valid until the next call.
    virtual bool Next(std::string_view& line) = 0;
};

// The lines of a text, as views into it (the text must outlive the source).
class TTextLineSource final : public ILineSource {
public:
    explicit TTextLineSource(std::string_view text) : Text(text) {}
    bool Next(std::string_view& line) override;

private:
    std::string_view Text;
    size_t Pos = 0;
};

// The lines of a list already split (tests and the fuzzers build catalogues so).
class TLineListSource final : public ILineSource {
public:
    explicit TLineListSource(const std::vector<std::string>& lines) : Lines(lines) {}
    bool Next(std::string_view& line) override;

private:
    const std::vector<std::string>& Lines;
    size_t Index = 0;
};

std::vector<std::string> SplitTextLines(std::string_view text);

// The most bytes that a catalogue or selection file may hold: far beyond any real catalogue,
// and a bound on what an endless source (a device, a pipe that never ends) can make us hold.
inline constexpr size_t MaxFileBytes = size_t{256} * 1024 * 1024;

// The reason of the open error for a file of more than MaxFileBytes.
inline constexpr const char* FileTooLargeReason = "File too large (more than 256 MiB)";

// The reasons of the open error for a file that is neither a regular file nor standard input:
// opening a named pipe waits for a writer, perhaps forever, and a device may never end.
inline constexpr const char* NamedPipeReason = "Not a regular file (a named pipe)";
inline constexpr const char* DeviceReason = "Not a regular file (a device)";
inline constexpr const char* SocketReason = "Not a regular file (a socket)";

// The whole content of a file as bytes. Raises EFOpenError (the file's name and the system's
// reason) when the file cannot be opened or read, with FileTooLargeReason when it holds more
// than limit bytes (reading stops there), and with one of the reasons above, before opening,
// for a named pipe, device or socket that is not the process's standard input (/dev/stdin,
// which scripts pipe into, is read to its end or the limit). The one place where the core
// reads a file.
std::string ReadWholeFile(const TNamedPath& file, size_t limit = MaxFileBytes);

// ReadWholeFile split into lines.
std::vector<std::string> ReadTextFileLines(const TNamedPath& file);

} // namespace morilo

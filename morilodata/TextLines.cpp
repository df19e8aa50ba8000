/*
 * Reads whole files as bytes and cuts text into lines, copying each line out of the text; failures
 * to open or read become EFOpenError.
 */
#include "TextLines.h"

#include "Errors.h"
#include "FilePath.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace morilo {

std::vector<std::string> SplitTextLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        const char c = text[pos];
        if (c == '\r' || c == '\n') {
            lines.emplace_back(text.substr(start, pos - start));
            ++pos;
            // Takes CR LF as one line end; otherwise "a\r\nb" would give an empty line between a
            // and b.
            if (c == '\r' && pos < text.size() && text[pos] == '\n')
                ++pos;
            start = pos;
        } else {
            ++pos;
        }
    }
    // Only a last line without a line end is left here: "a\n" gives one line, "a\n\n" gives a and
    // an empty one, and empty text gives none.
    if (start < text.size())
        lines.emplace_back(text.substr(start));
    return lines;
}

std::string ReadWholeFile(const TNamedPath& file) {
    struct TCloser {
        void operator()(std::FILE* handle) const { std::fclose(handle); }
    };
    // Cleared so that an error left by earlier work is not reported as this file's reason.
    errno = 0;
    std::unique_ptr<std::FILE, TCloser> stream(OpenFile(file.Path, "rb"));
    if (!stream)
        throw EFOpenError(file.Name, SystemErrorReason(errno));
    std::string content;
    char buffer[65536];
    for (;;) {
        const size_t got = std::fread(buffer, 1, sizeof buffer, stream.get());
        content.append(buffer, got);
        // A short read means end of file or an error, and only ferror tells them apart.
        if (got < sizeof buffer) {
            // A directory opens on some systems and fails on the first read.
            if (std::ferror(stream.get()))
                throw EFOpenError(file.Name, SystemErrorReason(errno != 0 ? errno : EIO));
            break;
        }
    }
    return content;
}

std::vector<std::string> ReadTextFileLines(const TNamedPath& file) {
    return SplitTextLines(ReadWholeFile(file));
}

bool FileExists(const std::string& path) {
    std::error_code error;
    const auto status = std::filesystem::status(PathFromString(path), error);
    return !error && std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

} // namespace morilo

#include "text/TextLines.h"

#include "text/Errors.h"
#include "text/FilePath.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace morilo {

bool TTextLineSource::Next(std::string_view& line) {
    if (Pos >= Text.size())
        return false;
    const size_t end = Text.find_first_of("\r\n", Pos);
    if (end == std::string_view::npos) {
        line = Text.substr(Pos);
        Pos = Text.size();
        return true;
    }
    line = Text.substr(Pos, end - Pos);
    Pos = end + 1;
    if (Text[end] == '\r' && Pos < Text.size() && Text[Pos] == '\n')
        ++Pos;
    return true;
}

bool TLineListSource::Next(std::string_view& line) {
    if (Index >= Lines.size())
        return false;
    line = Lines[Index++];
    return true;
}

std::vector<std::string> SplitTextLines(std::string_view text) {
    std::vector<std::string> lines;
    TTextLineSource source(text);
    std::string_view line;
    while (source.Next(line))
        lines.emplace_back(line);
    return lines;
}

namespace {

// A device or a pipe is read in blocks of this size, each byte stored once until its end is
// known: doubling one buffer would touch and copy the pages again and again.
constexpr size_t BlockBytes = size_t{1} << 20;

// The reason to refuse a file of this kind before opening it; null for a kind that is read.
const char* RefusedKindReason(std::filesystem::file_type type) {
    switch (type) {
    case std::filesystem::file_type::fifo:
        return NamedPipeReason;
    case std::filesystem::file_type::character:
    case std::filesystem::file_type::block:
        return DeviceReason;
    case std::filesystem::file_type::socket:
        return SocketReason;
    default:
        return nullptr;
    }
}

} // namespace

std::string ReadWholeFile(const TNamedPath& file, size_t limit) {
    struct TCloser {
        void operator()(std::FILE* handle) const { std::fclose(handle); }
    };
    // A regular file says its size: one that is too large is refused before any byte is
    // read, and the others are read in one block of their size and a byte more, which sees
    // the end in one read.
    std::error_code sizeError;
    const std::filesystem::path path = PathFromString(file.Path);
    const std::filesystem::file_status status = std::filesystem::status(path, sizeError);
    if (const char* reason = RefusedKindReason(status.type());
        reason != nullptr && !IsStandardInput(file.Path))
        throw EFOpenError(file.Name, reason);
    const bool regular = std::filesystem::is_regular_file(status);
    const std::uintmax_t size = regular ? std::filesystem::file_size(path, sizeError) : 0;
    if (regular && !sizeError && size > limit)
        throw EFOpenError(file.Name, FileTooLargeReason);
    errno = 0;
    std::unique_ptr<std::FILE, TCloser> stream(OpenFile(file.Path, "rb"));
    if (!stream)
        throw EFOpenError(file.Name, SystemErrorReason(errno));
    // The bytes are counted as they come (a file may also grow while it is read), and never
    // more than one byte beyond the limit is read.
    std::vector<std::string> blocks;
    size_t total = 0;
    size_t blockSize = regular && !sizeError ? static_cast<size_t>(size) + 1 : BlockBytes;
    for (;;) {
        std::string block(std::min(blockSize, limit - total + 1), '\0');
        const size_t got = std::fread(block.data(), 1, block.size(), stream.get());
        total += got;
        if (total > limit)
            throw EFOpenError(file.Name, FileTooLargeReason);
        const bool end = got < block.size();
        block.resize(got);
        blocks.push_back(std::move(block));
        if (end) {
            // A directory opens on some systems and fails on the first read.
            if (std::ferror(stream.get()))
                throw EFOpenError(file.Name, SystemErrorReason(errno != 0 ? errno : EIO));
            break;
        }
        blockSize = BlockBytes;
    }
    if (blocks.size() == 1)
        return std::move(blocks.front());
    std::string content;
    content.reserve(total);
    for (std::string& block : blocks) {
        content += block;
        std::string().swap(block); // so that the bytes are held twice one block at a time
    }
    return content;
}

std::vector<std::string> ReadTextFileLines(const TNamedPath& file) {
    return SplitTextLines(ReadWholeFile(file));
}

} // namespace morilo

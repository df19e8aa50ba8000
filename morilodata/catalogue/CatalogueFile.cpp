/*
 * Turns a catalogue file's bytes into code page 932 text and then lines, with the byte-order mark
 * alone deciding on conversion; IsUnmarkedUtf8 is a separate test that the reading functions here
 * do not call.
 */
#include "catalogue/CatalogueFile.h"

#include "text/Cp932.h"
#include "text/TextLines.h"
#include "text/Unicode.h"

namespace morilo {

namespace {

constexpr std::string_view Utf8ByteOrderMark = "\xEF\xBB\xBF";

} // namespace

std::string CatalogueText(std::string bytes) {
    // Bytes shorter than the mark compare unequal too and come back unchanged.
    if (bytes.compare(0, Utf8ByteOrderMark.size(), Utf8ByteOrderMark) != 0)
        return bytes;
    return Utf8ToCp932(std::string_view(bytes).substr(Utf8ByteOrderMark.size()));
}

bool IsUnmarkedUtf8(std::string_view bytes) {
    if (bytes.substr(0, Utf8ByteOrderMark.size()) == Utf8ByteOrderMark)
        return false;
    bool nonAscii = false;
    for (size_t at = 0; at < bytes.size();) {
        if (static_cast<unsigned char>(bytes[at]) < 0x80) {
            ++at;
            continue;
        }
        const TUtf8Char next = NextUtf8Char(bytes, at);
        if (!next.Valid)
            return false;
        nonAscii = true;
        at += next.Length;
    }
    // Pure ASCII gives false, since it offers no evidence of UTF-8.
    return nonAscii;
}

std::string ReadCatalogueText(const TNamedPath& file) {
    return CatalogueText(ReadWholeFile(file));
}

std::vector<std::string> ReadCatalogueFile(const TNamedPath& file) {
    return SplitTextLines(ReadCatalogueText(file));
}

} // namespace morilo

/*
 * Loads a catalogue file whole, turns it into CP932 if it opens with a UTF-8 byte order mark, and
 * splits the text into lines.
 */
#include "CatalogueFile.h"

#include "Cp932.h"
#include "TextLines.h"

namespace morilo {

namespace {

constexpr std::string_view Utf8ByteOrderMark = "\xEF\xBB\xBF";

} // namespace

std::string CatalogueText(std::string bytes) {
    // Input shorter than the mark, even empty, compares unequal without throwing and is returned
    // unchanged.
    if (bytes.compare(0, Utf8ByteOrderMark.size(), Utf8ByteOrderMark) != 0)
        return bytes;
    return Utf8ToCp932(std::string_view(bytes).substr(Utf8ByteOrderMark.size()));
}

std::string ReadCatalogueText(const TNamedPath& file) {
    return CatalogueText(ReadWholeFile(file));
}

std::vector<std::string> ReadCatalogueFile(const TNamedPath& file) {
    return SplitTextLines(ReadCatalogueText(file));
}

} // namespace morilo

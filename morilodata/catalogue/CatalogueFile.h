#pragma once
// The lines of a catalogue file. The file is Shift-JIS (code page 932) and its bytes are read
// unchanged, except that a file beginning with the UTF-8 byte-order mark (what many editors
// save) is read as UTF-8 and converted to code page 932 first: a character that the code page
// lacks becomes '?'. A file without the mark is never guessed at.

#include "text/NamedPath.h"

#include <string>
#include <string_view>
#include <vector>

namespace morilo {

// The catalogue text that the file's bytes hold, in code page 932.
std::string CatalogueText(std::string bytes);

// Whether bytes without the byte-order mark are nonetheless UTF-8 with some non-ASCII
// character: most likely a UTF-8 file saved without the mark, whose names the Shift-JIS
// reading garbles. Real Shift-JIS text with a double-byte character is hardly ever valid UTF-8.
bool IsUnmarkedUtf8(std::string_view bytes);

// The file read (bounded as every file read is) and converted by CatalogueText. Raises
// EFOpenError when the file cannot be read.
std::string ReadCatalogueText(const TNamedPath& file);

// ReadCatalogueText split into lines.
std::vector<std::string> ReadCatalogueFile(const TNamedPath& file);

} // namespace morilo

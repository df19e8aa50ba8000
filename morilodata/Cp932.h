#pragma once
// Conversion of Shift-JIS bytes (Windows code page 932, with the NEC and IBM extensions) to
// UTF-8 for display. The byte 0x5C becomes the yen sign U+00A5, as a Japanese reader sees it;
// bytes that do not decode become U+FFFD, so no text is dropped.

#include <string>
#include <string_view>

namespace morilo {

std::string Cp932ToUtf8(std::string_view sjis);

} // namespace morilo

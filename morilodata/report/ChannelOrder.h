#pragma once
// The orders of the channel list, one per column. Every order is ascending and is never
// reversed; ties fall through to the display number, then the catalogue number.

#include <cstdint>
#include <string_view>

namespace morilo {

class TChannel;

enum TChannelColumn : int32_t {
    ColumnNumber = 0,  // "ch"
    ColumnService = 1, // "サービス"
    ColumnGenre = 2,   // "ジャンル"
    ColumnName = 3,    // "チャンネル名"
    ColumnPrice = 4,   // "料金"
    ChannelColumnCount = 5
};

// Negative when a comes first, positive when b does, 0 when they tie. The texts are compared
// as Shift-JIS bytes (code order).
int CompareChannels(const TChannel& a, const TChannel& b, int32_t sortColumn);

// Byte-wise comparison: the first differing byte decides, then the length.
int CompareBytes(std::string_view a, std::string_view b);

} // namespace morilo

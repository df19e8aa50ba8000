#pragma once
// The text that tells which priced packs and sets carry a channel.

#include <string>

namespace morilo {

class TChannel;
class TMoriloCalc;

// Shift-JIS lines joined by CR LF, without a line break after the last one: the channel's
// name and service, then the packs with a price above 0 whose channel set holds the channel's
// catalogue number, each with its price. Empty when channel is none.
std::string PackInfoText(const TMoriloCalc& calc, const TChannel* channel);

} // namespace morilo

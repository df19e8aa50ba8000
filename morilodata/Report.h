#pragma once
// The result report: the cheapest results of a sorted result list written as Shift-JIS
// lines, the cheapest last.

#include "Logger.h"

#include <cstdint>
#include <vector>

namespace morilo {

class TChannel;
class TMoriloCalc;
class TRequest;
class TResult;
class TResultList;

// The channels that stand for the wanted names in the given variant, sorted ascending by
// catalogue Number (equal numbers keep name order).
std::vector<TChannel*> WantedChannelList(const TRequest& request, uint32_t variant);

// Writes at most limit results of the sorted list into out, from the limit-th cheapest up to
// the cheapest; results of equal Total share the rank of the first of them. A limit below 1
// writes nothing.
void WriteResults(const TMoriloCalc& calc, const TRequest& request, const TResultList& results,
                  int32_t limit, ILogger& out);

// Writes the lines of one result against its own variant's wanted channels (the heading, the
// basic fees, the packs, the singles and the closing empty line). rankIndex is the position of
// the first result of equal Total in the sorted list.
void WriteResult(const TMoriloCalc& calc, const TRequest& request, const TResult& result,
                 int64_t rankIndex, ILogger& out);

// The same with the wanted-channel list given (as WantedChannelList builds it).
void WriteResult(const TMoriloCalc& calc, const std::vector<TChannel*>& wantedChannels,
                 const TResult& result, int64_t rankIndex, ILogger& out);

} // namespace morilo

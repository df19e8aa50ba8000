#pragma once
// The ticks of a selection taken whole: what 元に戻す gives back after a Reset or after
// another catalogue was opened, and what the title's modified mark compares with (the ticks
// as last loaded or saved).

#include <vector>

namespace morilo {

class TMoriloCalc;
class TRequest;

struct TTickSnapshot {
    // One flag per channel, the services in catalogue order and each one's channels in
    // order; one per service.
    std::vector<bool> Channels;
    std::vector<bool> Services;
    bool Modified = false; // the selection's closing-question flag

    // The channel ticks alone: the services and the flag do not count.
    bool SameChannels(const TTickSnapshot& other) const { return Channels == other.Channels; }
};

TTickSnapshot TakeTicks(const TMoriloCalc& calc, const TRequest& request);

// Gives the ticks of snapshot back, the modified flag with them. A snapshot taken of another
// catalogue gives back only the flags that have a channel or service to go to.
void RestoreTicks(const TMoriloCalc& calc, TRequest& request, const TTickSnapshot& snapshot);

} // namespace morilo

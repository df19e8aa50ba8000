#pragma once
// A delivery service: basic fee, channel-number range and the channels it carries.

#include "catalogue/Channel.h"
#include "catalogue/FirstIndex.h"

#include <cstdint>
#include <deque>
#include <string>

namespace morilo {

class TService {
public:
    TService(std::string name, std::string shortName, int32_t basicFee);
    TService(const TService&) = delete;
    TService& operator=(const TService&) = delete;

    // Appends a channel of the name (whose list it joins) and makes it the one that lookups
    // by number in this service answer, unless an earlier channel has its number; by name
    // over the catalogue, when its service is the earliest to carry that name.
    TChannel* AddChannel(TChannelName* name, int32_t price, int32_t conditionalPrice,
                         int32_t number);
    int32_t ChannelCount() const { return static_cast<int32_t>(Channels.size()); }
    TChannel* GetChannel(int32_t index) const {
        return const_cast<TChannel*>(&Channels[static_cast<size_t>(index)]);
    }
    TChannel* FindChannel(int32_t number) const;
    bool InRange(int32_t number) const { return FirstNumber <= number && number <= LastNumber; }

    int32_t BasicFee;
    std::string Name;
    std::string ShortName;
    bool Wanted = true;
    int32_t FirstNumber = 0;
    int32_t LastNumber = 0;
    int32_t NumberOffset = 0;
    int32_t Index = -1; // position in the catalogue's service list

private:
    // In file order; a deque, so that channels stay where they are as more arrive and cost
    // no allocation each.
    std::deque<TChannel> Channels;
    TFirstIndex<int32_t> FirstByNumber; // the first channel of each number
};

} // namespace morilo

#pragma once
// A delivery service: basic fee, channel-number range and the channels it carries.

#include "catalogue/Channel.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace morilo {

class TService {
public:
    TService(std::string name, std::string shortName, int32_t basicFee);
    TService(const TService&) = delete;
    TService& operator=(const TService&) = delete;

    // Appends the channel; its name must be set. The channel becomes the one that lookups by
    // name over the catalogue answer when its service is the earliest to carry that name.
    void AddChannel(std::unique_ptr<TChannel> channel);
    int32_t ChannelCount() const { return static_cast<int32_t>(Channels.size()); }
    TChannel* GetChannel(int32_t index) const { return Channels[static_cast<size_t>(index)].get(); }
    TChannel* FindChannel(int32_t number) const;
    TChannel* FindChannelByName(const std::string& nameText) const;
    bool InRange(int32_t number) const { return FirstNumber <= number && number <= LastNumber; }

    int32_t BasicFee;
    std::string Name;
    std::string ShortName;
    std::vector<std::unique_ptr<TChannel>> Channels; // owned, in file order
    bool Wanted = true;
    int32_t FirstNumber = 0;
    int32_t LastNumber = 0;
    int32_t NumberOffset = 0;
    int32_t Index = -1; // position in the catalogue's service list

private:
    std::unordered_map<int32_t, TChannel*> FirstByNumber;   // the first channel of each number
    std::unordered_map<std::string, TChannel*> FirstByName; // the first channel of each name
};

} // namespace morilo

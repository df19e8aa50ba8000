#pragma once
// One channel identity by name, shared by every service that carries a channel of that name.

#include <cstdint>
#include <string>
#include <vector>

namespace morilo {

class TChannel;

class TChannelName {
public:
    explicit TChannelName(std::string name) : Name(std::move(name)) {}

    void AddChannel(TChannel* channel) { Channels.push_back(channel); }
    int32_t ChannelCount() const { return static_cast<int32_t>(Channels.size()); }
    TChannel* GetChannel(int32_t index) const { return Channels[static_cast<size_t>(index)]; }

    std::string Name;
    std::vector<TChannel*> Channels; // every channel of this name, in file order; not owned
    std::string Genre;               // the heading of the name's latest channel line
    int32_t Index = -1;              // position in the catalogue's name list
    // The first channel of this name in the earliest service that holds one: what
    // TMoriloCalc::FindChannelByName answers. Kept by TService::AddChannel, so a channel
    // counts only once its service holds it.
    TChannel* FirstInServices = nullptr;
};

} // namespace morilo

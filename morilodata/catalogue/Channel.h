#pragma once
// One channel as carried by one service.

#include "catalogue/PackItem.h"

#include <cstdint>
#include <string>

namespace morilo {

class TChannelName;

class TChannel final : public TPackItem {
public:
    TChannel(TChannelName* channelName, int32_t price, int32_t conditionalPrice, TService* service,
             int32_t number);
    TChannel(const TChannel&) = delete;
    TChannel& operator=(const TChannel&) = delete;

    const std::string& GetName() const override; // the text of its channel name
    bool UsesService(const TService* service) const override { return Service == service; }
    bool IsPack() const override { return false; }

    // Number less the service's offset: the number shown to the user (wraps, never traps).
    int32_t DisplayNumber() const;
    const std::string& Genre() const;
    std::string LogLabel() const; // ChannelLabel(Number, GetName())

    TChannelName* ChannelName;      // shared, not owned
    TService* Service;              // the owner
    TChannel* NextOfName = nullptr; // in the ring of its name's channels (TChannelName)
    int32_t Number;                 // catalogue number
    bool Wanted = false;            // the user's tick; written only through TRequest
    int32_t LinkNumber = 0;         // confirmed link, used by the loader's checks only
};

// "Ch" + number + '"' + name + '"': the subject of channel messages.
std::string ChannelLabel(int32_t number, const std::string& nameText);

} // namespace morilo

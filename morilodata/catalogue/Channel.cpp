/*
 * Answers a channel's name and genre from its shared channel name, and its displayed number from
 * its service's offset.
 */
#include "catalogue/Channel.h"

#include "catalogue/ChannelName.h"
#include "catalogue/Service.h"
#include "text/IntConv.h"

namespace morilo {

TChannel::TChannel(TChannelName* channelName, int32_t price, int32_t conditionalPrice,
                   TService* service, int32_t number)
    : TPackItem(price, conditionalPrice), ChannelName(channelName), Service(service),
      Number(number) {}

const std::string& TChannel::GetName() const {
    return ChannelName->Name;
}

// Number 1101 with offset 1000 shows as 101. Signed subtraction could overflow, which is
// undefined; unsigned arithmetic wraps instead.
int32_t TChannel::DisplayNumber() const {
    // Catalogue numbers and offsets are arbitrary 32-bit values: subtract modulo 2^32.
    return static_cast<int32_t>(static_cast<uint32_t>(Number) -
                                static_cast<uint32_t>(Service->NumberOffset));
}

const std::string& TChannel::Genre() const {
    return *ChannelName->Genre;
}

std::string TChannel::LogLabel() const {
    return ChannelLabel(Number, GetName());
}

// Takes plain values so that the loader can label a channel before it exists: 101 and ABC give
// Ch101"ABC".
std::string ChannelLabel(int32_t number, const std::string& nameText) {
    return "Ch" + IntToStr(number) + "\"" + nameText + "\"";
}

} // namespace morilo

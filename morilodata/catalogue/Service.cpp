/*
 * Stores a service's channels in arrival order and files each under its number and its name, so
 * FindChannel answers only for channels that came through AddChannel.
 */
#include "catalogue/Service.h"

#include "catalogue/ChannelName.h"

namespace morilo {

TService::TService(std::string name, std::string shortName, int32_t basicFee)
    : BasicFee(basicFee), Name(std::move(name)), ShortName(std::move(shortName)) {}

TChannel* TService::AddChannel(TChannelName* name, int32_t price, int32_t conditionalPrice,
                               int32_t number) {
    TChannel* added = &Channels.emplace_back(name, price, conditionalPrice, this, number);
    name->AddChannel(added);
    FirstByNumber.Insert(ChannelCount() - 1,
                         [this](int32_t position) { return GetChannel(position)->Number; });
    // Index must be set before channels arrive: left at -1, it would beat every placed service
    // here. The strict comparison keeps the name's first channel within one service.
    if (name->FirstInServices == nullptr || Index < name->FirstInServices->Service->Index)
        name->FirstInServices = added;
    return added;
}

TChannel* TService::FindChannel(int32_t number) const {
    const int32_t position =
        FirstByNumber.Find(number, [this](int32_t filed) { return GetChannel(filed)->Number; });
    return position < 0 ? nullptr : GetChannel(position);
}

} // namespace morilo

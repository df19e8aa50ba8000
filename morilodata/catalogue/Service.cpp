#include "catalogue/Service.h"

#include "catalogue/ChannelName.h"

namespace morilo {

TService::TService(std::string name, std::string shortName, int32_t basicFee)
    : BasicFee(basicFee), Name(std::move(name)), ShortName(std::move(shortName)) {}

void TService::AddChannel(std::unique_ptr<TChannel> channel) {
    TChannel* added = channel.get();
    Channels.push_back(std::move(channel));
    FirstByNumber.emplace(added->Number, added);
    FirstByName.emplace(added->GetName(), added);
    TChannelName* name = added->ChannelName;
    if (name->FirstInServices == nullptr || Index < name->FirstInServices->Service->Index)
        name->FirstInServices = added;
}

TChannel* TService::FindChannel(int32_t number) const {
    const auto it = FirstByNumber.find(number);
    return it == FirstByNumber.end() ? nullptr : it->second;
}

TChannel* TService::FindChannelByName(const std::string& nameText) const {
    const auto it = FirstByName.find(nameText);
    return it == FirstByName.end() ? nullptr : it->second;
}

} // namespace morilo

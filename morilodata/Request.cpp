/*
 * Keeps the user's selection as flags on the catalogue's own channels and services, and derives
 * counts and variants from them. A channel takes part only while its own flag and its service's
 * flag are both set, so switching a service off and on again leaves the channel ticks intact.
 * Nothing is cached: VariantCount and VariantChannel walk the names afresh in the same catalogue
 * order, so a variant number keeps its meaning only while the flags stay unchanged.
 */
#include "Request.h"

#include "Channel.h"
#include "ChannelName.h"
#include "MoriloCalc.h"
#include "Service.h"

#include <limits>

namespace morilo {

namespace {

bool IsWantedInstance(const TChannel* channel) {
    return channel->Wanted && channel->Service->Wanted;
}

} // namespace

std::unique_ptr<TRequest> TMoriloCalc::CreateRequest() {
    return std::make_unique<TRequest>(*this);
}

void TRequest::ClearChannels() {
    for (int32_t s = 0; s < Calc.ServiceCount(); ++s) {
        const TService* service = Calc.GetService(s);
        for (int32_t c = 0; c < service->ChannelCount(); ++c)
            SetChannelWanted(service->GetChannel(c), false);
    }
}

void TRequest::DisallowAllServices() {
    for (int32_t s = 0; s < Calc.ServiceCount(); ++s)
        SetServiceWanted(Calc.GetService(s), false);
}

void TRequest::AllowAllServices() {
    for (int32_t s = 0; s < Calc.ServiceCount(); ++s)
        SetServiceWanted(Calc.GetService(s), true);
}

void TRequest::SetChannelWanted(TChannel* channel, bool value) {
    if (channel->Wanted == value)
        return;
    // Reached only on a real change, so setting a flag to the value it already has does not mark
    // the request modified.
    channel->Wanted = value;
    IsModified = true;
}

void TRequest::SetServiceWanted(TService* service, bool value) {
    service->Wanted = value;
}

bool TRequest::ChannelWanted(const TChannel* channel) const {
    return channel->Wanted;
}

bool TRequest::ServiceWanted(const TService* service) const {
    return service->Wanted;
}

int32_t TRequest::WantedInstanceCount(const TChannelName* name) const {
    int32_t count = 0;
    for (const TChannel* channel : name->Channels)
        if (IsWantedInstance(channel))
            ++count;
    return count;
}

int32_t TRequest::WantedNameCount() const {
    int32_t count = 0;
    for (int32_t n = 0; n < Calc.ChannelNameCount(); ++n)
        if (WantedInstanceCount(Calc.GetChannelName(n)) > 0)
            ++count;
    return count;
}

int64_t TRequest::VariantCount() const {
    constexpr int64_t Saturated = std::numeric_limits<int64_t>::max();
    int64_t product = 1;
    // Tells the empty product, which would be 1, from a selection with nothing wanted, which must
    // give 0.
    bool any = false;
    for (int32_t n = 0; n < Calc.ChannelNameCount(); ++n) {
        const int64_t count = WantedInstanceCount(Calc.GetChannelName(n));
        if (count == 0)
            continue;
        any = true;
        // Dividing first tests for overflow without causing it; a saturated product stays
        // saturated for every later count.
        product = product > Saturated / count ? Saturated : product * count;
    }
    return any ? product : 0;
}

// Reads variant as a mixed-radix number whose fastest digit belongs to the first wanted name. With
// 2 and 3 wanted instances, variant 5 gives 5 % 2 = 1, the second instance of the first name, then
// 5 / 2 = 2 and 2 % 3 = 2, the third of the second name. Variant 6 wraps round to the choice of
// variant 0.
TChannel* TRequest::VariantChannel(uint32_t variant, int32_t nameIndex) const {
    if (nameIndex < 0)
        return nullptr;
    int32_t index = 0;
    for (int32_t n = 0; n < Calc.ChannelNameCount(); ++n) {
        const TChannelName* name = Calc.GetChannelName(n);
        const auto count = static_cast<uint32_t>(WantedInstanceCount(name));
        if (count == 0)
            continue;
        if (index == nameIndex) {
            uint32_t skip = variant % count;
            for (TChannel* channel : name->Channels) {
                if (!IsWantedInstance(channel))
                    continue;
                if (skip == 0)
                    return channel;
                --skip;
            }
            return nullptr; // not reached: the name has count wanted instances
        }
        variant /= count;
        ++index;
    }
    return nullptr;
}

} // namespace morilo

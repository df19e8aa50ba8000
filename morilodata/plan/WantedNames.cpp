// The snapshot of a selection's wanted names that the plan's searches vary (WantedNames.h).

#include "plan/WantedNames.h"

#include "catalogue/Channel.h"
#include "catalogue/ChannelName.h"
#include "catalogue/MoriloCalc.h"
#include "catalogue/Service.h"
#include "selection/Request.h"

#include <algorithm>
#include <limits>

namespace morilo {

// Keeps a channel only if both it and its service are wanted, and a name only if such a channel
// remains. Thus no entry has an empty Instances, which the divisions by its size in the variant
// methods rely on, and the entries follow catalogue name order.
TWantedNames TWantedNames::FromRequest(const TMoriloCalc& calc, const TRequest& request) {
    TWantedNames names;
    for (int32_t n = 0; n < calc.ChannelNameCount(); ++n) {
        TChannelName* name = calc.GetChannelName(n);
        TName entry{name, {}};
        for (TChannel* channel : name->Channels)
            if (request.ChannelWanted(channel) && request.ServiceWanted(channel->Service))
                entry.Instances.push_back(channel);
        if (!entry.Instances.empty())
            names.Names.push_back(std::move(entry));
    }
    return names;
}

// k must be below the number of names. The copy leaves this object untouched, so several search
// threads can derive from one base.
TWantedNames TWantedNames::Without(size_t k) const {
    TWantedNames names = *this;
    names.Names.erase(names.Names.begin() + static_cast<std::ptrdiff_t>(k));
    return names;
}

// Inserts before the first name with a higher Index, or at the end, which preserves the name order
// that Unwanted walks by. The name must not be held already, as nothing here checks for a
// duplicate.
TWantedNames TWantedNames::With(const TName& name) const {
    TWantedNames names = *this;
    const auto at = std::find_if(names.Names.begin(), names.Names.end(), [&](const TName& held) {
        return held.Name->Index > name.Name->Index;
    });
    names.Names.insert(at, name);
    return names;
}

std::vector<TWantedNames::TName> TWantedNames::Unwanted(const TMoriloCalc& calc,
                                                        const TRequest& request) const {
    std::vector<TName> unwanted;
    size_t held = 0; // Names is in name order: walk it beside the catalogue's names
    for (int32_t n = 0; n < calc.ChannelNameCount(); ++n) {
        TChannelName* name = calc.GetChannelName(n);
        // One step of held per match suffices because both sequences run in the same order; a name
        // out of place would stall held and let later wanted names through as unwanted.
        if (held < Names.size() && Names[held].Name == name) {
            ++held;
            continue;
        }
        TName entry{name, {}};
        for (TChannel* channel : name->Channels)
            if (request.ServiceWanted(channel->Service))
                entry.Instances.push_back(channel);
        if (!entry.Instances.empty())
            unwanted.push_back(std::move(entry));
    }
    return unwanted;
}

bool TWantedNames::Holds(const TChannelName* name) const {
    return std::any_of(Names.begin(), Names.end(),
                       [&](const TName& entry) { return entry.Name == name; });
}

uint64_t TWantedNames::VariantCount() const {
    constexpr uint64_t Saturated = std::numeric_limits<uint64_t>::max();
    uint64_t product = 1;
    for (const TName& name : Names) {
        const uint64_t count = name.Instances.size();
        // Divides before multiplying so that the product cannot wrap, and stays at the maximum
        // once it is reached. With no names the result is 1, the single empty variant.
        product = product > Saturated / count ? Saturated : product * count;
    }
    return product;
}

// Reads variant as a mixed-radix number, the first name being the fastest digit. With 2 and 3
// instances, variant 3 takes 3 % 2 = 1, then 3 / 2 = 1 and 1 % 3 = 1: the second instance of both.
// Variants 0 to 5 cover each pair once.
std::vector<TChannel*> TWantedNames::VariantChannels(uint64_t variant) const {
    std::vector<TChannel*> channels;
    channels.reserve(Names.size());
    for (const TName& name : Names) {
        const uint64_t count = name.Instances.size();
        channels.push_back(name.Instances[static_cast<size_t>(variant % count)]);
        variant /= count;
    }
    return channels;
}

} // namespace morilo

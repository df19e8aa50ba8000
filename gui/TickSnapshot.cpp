/*
 * Copies the wanted flags of a request into flat lists and puts them back. Both functions walk the
 * catalogue in the same order, services outside and channels inside, because a flag is tied to its
 * owner by position alone.
 */
#include "TickSnapshot.h"

#include "catalogue/Channel.h"
#include "catalogue/MoriloCalc.h"
#include "catalogue/Service.h"
#include "selection/Request.h"

#include <cstddef>
#include <cstdint>

namespace morilo {

TTickSnapshot TakeTicks(const TMoriloCalc& calc, const TRequest& request) {
    TTickSnapshot snapshot;
    for (int32_t i = 0; i < calc.ServiceCount(); ++i) {
        const TService* service = calc.GetService(i);
        snapshot.Services.push_back(request.ServiceWanted(service));
        for (int32_t j = 0; j < service->ChannelCount(); ++j) {
            snapshot.Channels.push_back(request.ChannelWanted(service->GetChannel(j)));
        }
    }
    snapshot.Modified = request.Modified();
    return snapshot;
}

void RestoreTicks(const TMoriloCalc& calc, TRequest& request, const TTickSnapshot& snapshot) {
    // Runs on across services: when the first has 3 channels, the second's first channel is flag
    // 3. It advances even past the snapshot's end.
    size_t channel = 0;
    for (int32_t i = 0; i < calc.ServiceCount(); ++i) {
        TService* service = calc.GetService(i);
        const auto serviceIndex = static_cast<size_t>(i);
        if (serviceIndex < snapshot.Services.size()) {
            request.SetServiceWanted(service, snapshot.Services[serviceIndex]);
        }
        for (int32_t j = 0; j < service->ChannelCount(); ++j, ++channel) {
            if (channel < snapshot.Channels.size()) {
                request.SetChannelWanted(service->GetChannel(j), snapshot.Channels[channel]);
            }
        }
    }
    // Comes last, so that the snapshot's flag stands whatever the setters above do to it.
    request.SetModified(snapshot.Modified);
}

} // namespace morilo

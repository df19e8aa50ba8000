/*
 * Turns the catalogue and the request into display rows and counts. Service rows follow the
 * catalogue, while channel rows are first gathered as pointers from the allowed services, then
 * sorted, and only then converted to UTF-8 texts. The sort thus compares the catalogue's own
 * Shift-JIS texts, and both the service rows and the totals take their wanted counts from one
 * helper.
 */
#include "report/ListRows.h"

#include "catalogue/Channel.h"
#include "catalogue/MoriloCalc.h"
#include "catalogue/Service.h"
#include "report/ChannelOrder.h"
#include "selection/Request.h"
#include "text/Cp932.h"
#include "text/IntConv.h"

#include <algorithm>
#include <string_view>

namespace morilo {
namespace {

// The yen sign of the price cells is the byte 0x5C of the Shift-JIS text.
std::string YenText(int32_t value) {
    return Cp932ToUtf8("\\" + IntToStr(value));
}

// Asks the request about each channel of the service and does not itself check whether the service
// is allowed; callers that need this check ServiceWanted.
int64_t WantedChannels(const TService& service, const TRequest& request) {
    int64_t wanted = 0;
    for (int32_t j = 0; j < service.ChannelCount(); ++j) {
        wanted += request.ChannelWanted(service.GetChannel(j)) ? 1 : 0;
    }
    return wanted;
}

TChannelRow ChannelRow(TChannel& channel, const TRequest& request) {
    // The values stand in the order of TChannelRow's fields. A price of 0 or below shows as パック in
    // place of an amount.
    return {&channel,
            IntToStr(channel.DisplayNumber()),
            Cp932ToUtf8(channel.Service->ShortName),
            Cp932ToUtf8(channel.Genre()),
            Cp932ToUtf8(channel.GetName()),
            channel.Price > 0 ? YenText(channel.Price) : std::string("パック"),
            request.ChannelWanted(&channel)};
}

} // namespace

std::string CountText(int64_t wanted, int64_t total) {
    return std::to_string(wanted) + "/" + std::to_string(total);
}

std::vector<TServiceRow> ServiceRows(const TMoriloCalc& calc, const TRequest& request) {
    std::vector<TServiceRow> rows;
    rows.reserve(static_cast<size_t>(calc.ServiceCount()));
    for (int32_t i = 0; i < calc.ServiceCount(); ++i) {
        TService* service = calc.GetService(i);
        rows.push_back({service, Cp932ToUtf8(service->Name), YenText(service->BasicFee),
                        CountText(WantedChannels(*service, request), service->ChannelCount()),
                        request.ServiceWanted(service)});
    }
    return rows;
}

std::vector<TChannelRow> ChannelRows(const TMoriloCalc& calc, const TRequest& request,
                                     int32_t sortColumn) {
    std::vector<TChannel*> channels;
    for (int32_t i = 0; i < calc.ServiceCount(); ++i) {
        const TService* service = calc.GetService(i);
        if (!request.ServiceWanted(service)) {
            continue;
        }
        for (int32_t j = 0; j < service->ChannelCount(); ++j) {
            channels.push_back(service->GetChannel(j));
        }
    }
    // A column of 9 becomes 4, the price, and -3 becomes 0, the number.
    const int32_t column = std::clamp(sortColumn, 0, ChannelColumnCount - 1);
    // Channels that tie even in their catalogue number stay in the order gathered above.
    std::stable_sort(channels.begin(), channels.end(), [&](const TChannel* a, const TChannel* b) {
        return CompareChannels(*a, *b, column) < 0;
    });
    std::vector<TChannelRow> rows;
    rows.reserve(channels.size());
    for (TChannel* channel : channels) {
        rows.push_back(ChannelRow(*channel, request));
    }
    return rows;
}

// With service A allowed at 2 of 10 channels and service B not allowed at 1 of 5, ByService is 2,
// 1, Wanted is 2 and Offered is 10.
TWantedCounts CountWanted(const TMoriloCalc& calc, const TRequest& request) {
    TWantedCounts counts;
    counts.ByService.reserve(static_cast<size_t>(calc.ServiceCount()));
    for (int32_t i = 0; i < calc.ServiceCount(); ++i) {
        const TService* service = calc.GetService(i);
        const int64_t wanted = WantedChannels(*service, request);
        // Added before the check for an allowed service, so that the index in ByService stays the
        // service's catalogue index.
        counts.ByService.push_back(wanted);
        if (request.ServiceWanted(service)) {
            counts.Wanted += wanted;
            counts.Offered += service->ChannelCount();
        }
    }
    return counts;
}

} // namespace morilo

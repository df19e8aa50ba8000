#pragma once
// The rows of the service and channel lists and the counts above them, as every front end
// shows them: built from the catalogue and the request, texts in UTF-8 (the byte 0x5C of a
// price as "¥"). The window and the page both list these, so that they cannot drift apart.

#include <cstdint>
#include <string>
#include <vector>

namespace morilo {

class TChannel;
class TMoriloCalc;
class TRequest;
class TService;

struct TServiceRow {
    TService* Service;
    std::string Name;
    std::string Fee;   // "¥" and the basic fee
    std::string Count; // "W/T": its wanted channels over all its channels
    bool Checked;      // the service is allowed
};

struct TChannelRow {
    TChannel* Channel;
    std::string Number;  // the display number
    std::string Service; // the service's short name
    std::string Genre;
    std::string Name;
    std::string Price; // "¥" and the price, or "パック" for a channel only packs carry
    bool Checked;      // the channel is wanted
};

// The services in catalogue order.
std::vector<TServiceRow> ServiceRows(const TMoriloCalc& calc, const TRequest& request);
// The channels of the allowed services in the order of sortColumn (TChannelColumn, clamped
// to the columns); ties keep catalogue order.
std::vector<TChannelRow> ChannelRows(const TMoriloCalc& calc, const TRequest& request,
                                     int32_t sortColumn);

struct TWantedCounts {
    std::vector<int64_t> ByService; // each service's wanted channels, catalogue order
    int64_t Wanted = 0;             // the wanted channels of the allowed services
    int64_t Offered = 0;            // all channels of the allowed services
};

TWantedCounts CountWanted(const TMoriloCalc& calc, const TRequest& request);
// "W/T"
std::string CountText(int64_t wanted, int64_t total);

} // namespace morilo

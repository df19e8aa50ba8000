#pragma once
// The user's selection over one catalogue: wanted channels, allowed services and the
// variants that pick one wanted channel per wanted name. The flags live in the catalogue's
// objects; this is the one place that reads and writes them.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace morilo {

class TChannel;
class TChannelName;
class TMoriloCalc;
class TService;

class TRequest {
public:
    explicit TRequest(TMoriloCalc& calc) : Calc(calc) {}

    void ClearChannels();
    void DisallowAllServices();
    void AllowAllServices();
    void SetChannelWanted(TChannel* channel, bool value);
    void SetServiceWanted(TService* service, bool value);
    bool ChannelWanted(const TChannel* channel) const;
    bool ServiceWanted(const TService* service) const;
    void SetModified(bool value) { IsModified = value; }
    bool Modified() const { return IsModified; }

    int32_t WantedInstanceCount(const TChannelName* name) const;
    // The names with a wanted instance (a wanted channel in an allowed service).
    int32_t WantedNameCount() const;
    // Counted in 64 bits so that a huge product is reported, not wrapped; saturates at
    // INT64_MAX. 0 when nothing is wanted.
    int64_t VariantCount() const;
    // The channel standing for wanted name k in variant v; none for a k out of range. The
    // variant is a mixed-radix number, name 0 its least significant digit, each name's digit
    // counting its wanted instances in catalogue order; digits beyond the count wrap. Constant
    // time: both this and WantedNameCount read a table built once per change of the
    // selection. Safe to call from several threads at once while the selection stays as it is.
    TChannel* VariantChannel(uint32_t variant, int32_t nameIndex) const;
    // The wanted instances of name k, in catalogue order (none for a k out of range): the
    // channels that VariantChannel hands out for it.
    int32_t NameInstanceCount(int32_t nameIndex) const;
    TChannel* NameInstance(int32_t nameIndex, int32_t instance) const;

    TMoriloCalc& Calc;

private:
    // The wanted instances of every wanted name, in name order.
    struct TVariantTable {
        std::vector<TChannel*> Instances;
        std::vector<size_t> NameBegin; // per wanted name, then the end: offsets into Instances
        // Per wanted name: the product of the instance counts of the names before it, capped
        // at 2^32 (above every variant number, so the digit is 0 from there on).
        std::vector<uint64_t> Stride;
    };
    const TVariantTable& VariantTable() const;
    void NoteChange();

    bool IsModified = false;
    mutable std::mutex TableLock;
    // The catalogue's SelectionChanges that Table was built for; none at first.
    mutable std::atomic<uint64_t> TableBuiltFor{UINT64_MAX};
    mutable TVariantTable Table;
};

} // namespace morilo

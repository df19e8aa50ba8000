#pragma once
// The user's selection over one catalogue: wanted channels, allowed services and the
// variants that pick one wanted channel per wanted name. The flags live in the catalogue's
// objects; this is the one place that reads and writes them.

#include <cstdint>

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
    int32_t WantedNameCount() const;
    // Counted in 64 bits so that a huge product is reported, not wrapped; saturates at
    // INT64_MAX. 0 when nothing is wanted.
    int64_t VariantCount() const;
    // The channel standing for wanted name k in variant v; none for a k out of range.
    TChannel* VariantChannel(uint32_t variant, int32_t nameIndex) const;

    TMoriloCalc& Calc;

private:
    bool IsModified = false;
};

} // namespace morilo

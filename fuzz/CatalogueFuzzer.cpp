// Arbitrary bytes as a catalogue file. Loading either succeeds, and then the catalogue keeps
// its structure, or ends with one of the program's errors; anything else is a finding.

#include "FuzzSupport.h"
#include "catalogue/Channel.h"
#include "catalogue/ChannelName.h"
#include "catalogue/MoriloCalc.h"
#include "catalogue/Service.h"
#include "report/PackInfo.h"
#include "selection/Request.h"

#include <algorithm>
#include <limits>

namespace morilo::fuzz {
namespace {

// Every channel wanted in every service: the counts of the selection follow from the names.
void CheckFullSelection(TMoriloCalc& calc) {
    auto request = calc.CreateRequest();
    request->AllowAllServices();
    int32_t namesWithChannels = 0;
    int64_t product = 1;
    for (int32_t n = 0; n < calc.ChannelNameCount(); ++n) {
        const int32_t count = calc.GetChannelName(n)->ChannelCount();
        if (count == 0)
            continue;
        ++namesWithChannels;
        product = product > std::numeric_limits<int64_t>::max() / count
                      ? std::numeric_limits<int64_t>::max()
                      : product * count;
        for (TChannel* channel : calc.GetChannelName(n)->Channels)
            request->SetChannelWanted(channel, true);
    }
    Require(request->WantedNameCount() == namesWithChannels, "every name with a channel is wanted");
    Require(request->VariantCount() == (namesWithChannels == 0 ? 0 : product),
            "the variant count is the product of the instance counts");
    // The last variant that 32 bits can number picks one channel of each wanted name.
    const auto last = static_cast<uint32_t>(
        std::min<int64_t>(request->VariantCount(), std::numeric_limits<uint32_t>::max()) - 1);
    const int32_t probed = std::min(namesWithChannels, 64);
    for (int32_t k = 0; k < probed; ++k) {
        for (const uint32_t variant : {uint32_t{0}, last}) {
            const TChannel* channel = request->VariantChannel(variant, k);
            Require(channel != nullptr && request->ChannelWanted(channel),
                    "a variant picks a wanted channel for every wanted name");
        }
    }
    Require(request->VariantChannel(0, namesWithChannels) == nullptr,
            "no channel for a name index beyond the wanted names");
}

} // namespace
} // namespace morilo::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace morilo;
    using namespace morilo::fuzz;
    TMessageCheck messages;
    const std::unique_ptr<TMoriloCalc> calc = LoadCatalogueText(AsText(data, size), messages);
    if (!calc)
        return 0;
    CheckCatalogue(*calc);
    for (int32_t s = 0; s < calc->ServiceCount(); ++s) {
        const TService* service = calc->GetService(s);
        for (int32_t c = 0; c < service->ChannelCount(); ++c)
            Require(!PackInfoText(*calc, service->GetChannel(c)).empty(),
                    "every channel has a pack membership text");
    }
    CheckFullSelection(*calc);
    return 0;
}

/*
 * Numbers, once per request, the bits that the memo keys of its variants share. The constructor
 * first packs an instance index per wanted name into bit fields, then walks the catalogue, testing
 * each priced pack against the instances just gathered. DigitOf later reads those positions to
 * turn a name's channel into a word and its bits.
 */
#include "search/SharedKeys.h"

#include "catalogue/Channel.h"
#include "catalogue/MoriloCalc.h"
#include "catalogue/Pack.h"
#include "selection/Request.h"

#include <bit>
#include <stdexcept>

namespace morilo {

TSharedKeys::TSharedKeys(const TMoriloCalc& calc, const TRequest& request) {
    const int32_t names = request.WantedNameCount();
    Names = names;
    Varying.assign(static_cast<size_t>(WordsFor(names)), 0);
    int32_t digitBits = 0;
    for (int32_t k = 0; k < names; ++k) {
        const int32_t count = request.NameInstanceCount(k);
        InstanceBegin.push_back(Instances.size());
        for (int32_t i = 0; i < count; ++i)
            Instances.push_back(request.NameInstance(k, i));
        DigitAt.push_back(digitBits);
        if (count <= 1)
            continue;
        SetBit(Varying.data(), k);
        // A digit never straddles two words.
        const auto width = static_cast<int32_t>(std::bit_width(static_cast<uint32_t>(count - 1)));
        // Five instances have indices 0 to 4 and take 3 bits; at bit 62 of a 64-bit word, 62 + 3
        // passes 64, so the digit starts at bit 64 instead.
        if (digitBits % WordBits + width > WordBits)
            digitBits += WordBits - digitBits % WordBits;
        DigitAt.back() = digitBits;
        digitBits += width;
    }
    // The closing end lets DigitOf read InstanceBegin[k + 1] for the last name too.
    InstanceBegin.push_back(Instances.size());
    DigitWords = WordsFor(digitBits);
    Bits.assign(static_cast<size_t>(calc.PackCount()), -1);
    int32_t bits = 0;
    for (int32_t i = 0; i < calc.PackCount(); ++i) {
        const TPack* pack = calc.GetPack(i);
        if (pack->Price == 0)
            continue;
        for (const TChannel* channel : Instances) {
            if (pack->HasChannel(channel->Number)) {
                // Bits run without gaps in catalogue order; the break keeps a pack with several
                // instances to one bit.
                Bits[static_cast<size_t>(i)] = bits++;
                break;
            }
        }
        // A variant's choice limit matters only through a pool that holds one of its wanted
        // channels without a single price (BoundedSearch.cpp, LimitNames).
        const TPack* choice = Bits[static_cast<size_t>(i)] >= 0 ? pack->FindChoicePack() : nullptr;
        for (const TChannel* channel : Instances)
            if (choice != nullptr && channel->Price == 0 && choice->HasChannel(channel->Number))
                LimitMayMatter = true;
    }
    Words = WordsFor(bits);
}

TSharedKeys::TDigit TSharedKeys::DigitOf(int32_t name, const TChannel& channel) const {
    const auto k = static_cast<size_t>(name);
    for (size_t i = InstanceBegin[k]; i < InstanceBegin[k + 1]; ++i) {
        // Compared by address: an equal copy of the channel ends in the throw below.
        if (Instances[i] != &channel)
            continue;
        const int32_t at = DigitAt[k];
        return {at / WordBits, static_cast<TWord>(i - InstanceBegin[k]) << (at % WordBits)};
    }
    throw std::logic_error("shared keys: a channel that is no instance of its name");
}

} // namespace morilo

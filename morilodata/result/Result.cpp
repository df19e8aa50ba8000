/*
 * Holds one combination of packs and singles with its total, and answers which packs, prices and
 * services apply in it. The questions about held packs, item prices and services are answered by
 * free functions over plain vectors, to which the methods of TResult pass their own lists.
 * Coverage is settled in two steps: a channel among the singles has no covering pack, and
 * otherwise the first pack in list order that has its number is taken. Packs and channels are held
 * as plain pointers that are never deleted here, so they must outlive the result.
 */
#include "result/Result.h"

#include "catalogue/Channel.h"
#include "catalogue/Pack.h"

#include <algorithm>
#include <unordered_set>

namespace morilo {

TResult::TResult(std::vector<TChannel*> singles, std::vector<TPack*> packs, int64_t total,
                 uint32_t variant)
    : Packs(std::move(packs)), Singles(std::move(singles)), Total(total), Variant(variant) {}

bool TResult::HoldsPack(const TPack* pack) const {
    return CombinationHoldsPack(Packs, pack);
}

int32_t TResult::ItemPrice(const TPackItem* item) const {
    return CombinationItemPrice(Packs, item);
}

bool TResult::UsesService(const TService* service) const {
    return CombinationUsesService(Packs, Singles, service);
}

// Null has two meanings here: the channel is a single, or no pack holds it. Singles are matched by
// pointer, packs by channel number.
TPack* TResult::PackCovering(const TChannel* channel) const {
    if (std::find(Singles.begin(), Singles.end(), channel) != Singles.end())
        return nullptr;
    return FirstPackHolding(channel);
}

// The answer has one entry per channel at the same index, null included, so callers can walk both
// lists together.
std::vector<TPack*> TResult::PacksCovering(const std::vector<TChannel*>& channels) const {
    const std::unordered_set<const TChannel*> singles(Singles.begin(), Singles.end());
    std::vector<TPack*> packs;
    packs.reserve(channels.size());
    for (const TChannel* channel : channels)
        packs.push_back(singles.count(channel) != 0 ? nullptr : FirstPackHolding(channel));
    return packs;
}

TPack* TResult::FirstPackHolding(const TChannel* channel) const {
    for (TPack* pack : Packs)
        if (pack->HasChannel(channel->Number))
            return pack;
    return nullptr;
}

// Compares instead of subtracting, since a 64-bit difference cut down to int could lose its sign.
int CompareTotal(const TResult& a, const TResult& b) {
    return a.Total < b.Total ? -1 : (a.Total > b.Total ? 1 : 0);
}

bool CombinationHoldsPack(const std::vector<TPack*>& packs, const TPack* pack) {
    if (pack == nullptr)
        return false;
    // A pack also counts as held when a held pack contains it, so a condition can be met through a
    // larger pack.
    return std::any_of(packs.begin(), packs.end(), [pack](const TPack* held) {
        return held == pack || held->ContainsPack(pack);
    });
}

// With a price of 500 and a conditional price of 300, the item costs 300 while its condition pack
// is held and 500 otherwise, also when it has no condition.
int32_t CombinationItemPrice(const std::vector<TPack*>& packs, const TPackItem* item) {
    if (item->ConditionPack != nullptr && CombinationHoldsPack(packs, item->ConditionPack))
        return item->ConditionalPrice;
    return item->Price;
}

bool CombinationUsesService(const std::vector<TPack*>& packs, const std::vector<TChannel*>& singles,
                            const TService* service) {
    for (const TPack* pack : packs)
        if (pack->UsesService(service))
            return true;
    for (const TChannel* channel : singles)
        if (channel->UsesService(service))
            return true;
    return false;
}

} // namespace morilo

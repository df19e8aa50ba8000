#pragma once
// One priced combination found by the search, and the ranking of two results.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace morilo {

class TChannel;
class TPack;
class TPackItem;
class TService;

class TResult {
public:
    TResult(std::vector<TChannel*> singles, std::vector<TPack*> packs, int64_t total,
            uint32_t variant);

    int32_t PackCount() const { return static_cast<int32_t>(Packs.size()); }
    TPack* PackAt(int32_t index) const { return Packs[static_cast<size_t>(index)]; }
    int32_t SingleCount() const { return static_cast<int32_t>(Singles.size()); }
    TChannel* SingleAt(int32_t index) const { return Singles[static_cast<size_t>(index)]; }

    bool HoldsPack(const TPack* pack) const;
    int32_t ItemPrice(const TPackItem* item) const;
    bool UsesService(const TService* service) const;
    // The pack that provides the channel; none when the channel itself is a single.
    TPack* PackCovering(const TChannel* channel) const;
    // PackCovering of each channel, in order, with one look at the singles for all of them
    // (a result may hold a hundred thousand).
    std::vector<TPack*> PacksCovering(const std::vector<TChannel*>& channels) const;

    std::vector<TPack*> Packs;
    std::vector<TChannel*> Singles;

    int64_t Total;    // a sum of 32-bit prices and fees: 64 bits never wrap
    uint32_t Variant; // the variant of the selection this result was found for

private:
    // The first pack whose set holds the channel's number.
    TPack* FirstPackHolding(const TChannel* channel) const;
};

// Negative, zero or positive as a's Total is smaller than, equal to or larger than b's.
int CompareTotal(const TResult& a, const TResult& b);

// The queries that a result and the search state share, over one combination's packs and
// singles.
bool CombinationHoldsPack(const std::vector<TPack*>& packs, const TPack* pack);
int32_t CombinationItemPrice(const std::vector<TPack*>& packs, const TPackItem* item);
bool CombinationUsesService(const std::vector<TPack*>& packs, const std::vector<TChannel*>& singles,
                            const TService* service);

} // namespace morilo

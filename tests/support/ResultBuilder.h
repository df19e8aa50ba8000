#pragma once
// One partial combination of the literal search (ReferenceSearch.h): the packs chosen so far
// and the wanted channels of the variant that none of them covers yet. It also prices its
// combination and turns it into a result. The programs never build one: their kernels walk
// and price combinations in search/SearchBranch.h.

#include "result/Result.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace morilo {

class TChannel;
class TMoriloCalc;
class TPack;
class TPackItem;
class TRequest;
class TService;

class TResultBuilder {
public:
    TResultBuilder(const TMoriloCalc& calc, uint32_t variant) : Calc(&calc), Variant(variant) {}

    // Singles := the variant's channel of every wanted name, in name order; Packs unchanged.
    void InitFromRequest(const TRequest& request);
    // Copies Calc, Variant, Packs and Singles; the two builders share nothing afterwards.
    void Assign(const TResultBuilder& source) { *this = source; }

    // Appends the pack; every channel of its set counts as covered.
    void AddPack(TPack* pack);
    // Appends the pack; only what it provides outside partial packs counts as covered.
    void AddPackExceptPartial(TPack* pack);
    void RemoveCoveredExceptPartial(const TPackItem* item);
    void RemoveChannelNumber(int32_t number);
    void RemoveCovered(const TPack* pack);
    // Appends a channel to Singles (the choice limit hands back what a pick leaves over).
    void AppendSingle(TChannel* channel) { Singles.push_back(channel); }

    int32_t PackCount() const { return static_cast<int32_t>(Packs.size()); }
    TPack* PackAt(int32_t index) const { return Packs[static_cast<size_t>(index)]; }
    int32_t SingleCount() const { return static_cast<int32_t>(Singles.size()); }
    TChannel* SingleAt(int32_t index) const { return Singles[static_cast<size_t>(index)]; }

    bool HoldsPack(const TPack* pack) const { return CombinationHoldsPack(Packs, pack); }
    bool HasPartialPack() const;
    // No chosen pack is nested, at any depth, inside pack.
    bool NoneChosenInside(const TPack* pack) const;
    // The first chosen pack whose ChoiceCount is at least 1.
    bool FirstChoicePack(TPack*& pack) const;
    bool UsesService(const TService* service) const {
        return CombinationUsesService(Packs, Singles, service);
    }
    // Every single can be bought on its own (a nonzero Price).
    bool AllSinglesPriced() const;
    // The pruning test: the pack provides a single without a price, or costs no more than
    // the singles it provides (plain prices, no conditional ones).
    bool WorthAdding(const TPack* pack) const;

    int32_t ItemPrice(const TPackItem* item) const { return CombinationItemPrice(Packs, item); }
    // Packs, singles and the basic fee of every service the combination uses, summed in 64
    // bits.
    int64_t TotalPrice() const;
    std::unique_ptr<TResult> MakeResult() const;

    const TMoriloCalc* Calc;
    uint32_t Variant;
    std::vector<TPack*> Packs;      // chosen packs in the order added; not owned
    std::vector<TChannel*> Singles; // wanted channels not covered yet; not owned
};

} // namespace morilo

#include "search/SearchTables.h"

#include "catalogue/Channel.h"
#include "catalogue/MoriloCalc.h"
#include "catalogue/Pack.h"
#include "catalogue/Service.h"
#include "search/CombinationSearch.h"
#include "selection/Request.h"

namespace morilo {

namespace {

std::vector<TChannel*> VariantChannels(const TRequest& request, uint32_t variant) {
    std::vector<TChannel*> wanted;
    const int32_t names = request.WantedNameCount();
    for (int32_t k = 0; k < names; ++k)
        wanted.push_back(request.VariantChannel(variant, k));
    return wanted;
}

} // namespace

TVariantTables::TVariantTables(const TMoriloCalc& calc, const TRequest& request, uint32_t variant,
                               int32_t containmentTableLimit) {
    Collect(calc, VariantChannels(request, variant), containmentTableLimit);
}

TVariantTables::TVariantTables(const TMoriloCalc& calc, const std::vector<TChannel*>& wanted,
                               int32_t containmentTableLimit) {
    Collect(calc, wanted, containmentTableLimit);
}

void TVariantTables::Collect(const TMoriloCalc& calc, const std::vector<TChannel*>& wanted,
                             int32_t containmentTableLimit) {
    CollectWanted(calc, wanted);
    CollectCandidates(calc);
    Tabled = CandidateCount <= containmentTableLimit;
    CollectExceptPartial(calc);
    CollectConditionSlots();
    CollectServicesAndSlots(calc);
    if (Tabled)
        CollectContainment(calc);
    CollectChoices();
}

void TVariantTables::CollectWanted(const TMoriloCalc& calc, const std::vector<TChannel*>& wanted) {
    NameCount = static_cast<int>(wanted.size());
    NameWords = WordsFor(NameCount);
    AllNames.assign(NameWords, 0);
    UnpricedNames.assign(NameWords, 0);
    ConditionalNames.assign(NameWords, 0);
    for (int k = 0; k < NameCount; ++k) {
        TChannel* channel = wanted[static_cast<size_t>(k)];
        Wanted.push_back(channel);
        SinglePrice.push_back(channel->Price);
        SetBit(AllNames.data(), k);
        if (channel->Price == 0)
            SetBit(UnpricedNames.data(), k);
        if (channel->ConditionPack != nullptr)
            SetBit(ConditionalNames.data(), k);
    }
    ServiceCount = calc.ServiceCount();
    ServiceNames.assign(static_cast<size_t>(ServiceCount) * NameWords, 0);
    for (int s = 0; s < ServiceCount; ++s) {
        const TService* service = calc.GetService(s);
        BasicFee.push_back(service->BasicFee);
        for (int k = 0; k < NameCount; ++k)
            if (Wanted[k]->UsesService(service))
                SetBit(&ServiceNames[static_cast<size_t>(s) * NameWords], k);
    }
}

std::vector<TWord> TVariantTables::NamesInSet(const TPack& pack) const {
    std::vector<TWord> mask(NameWords, 0);
    for (int k = 0; k < NameCount; ++k)
        if (pack.HasChannel(Wanted[k]->Number))
            SetBit(mask.data(), k);
    return mask;
}

void TVariantTables::CollectCandidates(const TMoriloCalc& calc) {
    for (int32_t i = 0; i < calc.PackCount(); ++i) {
        TPack* pack = calc.GetPack(i);
        if (pack->Price == 0)
            continue;
        const std::vector<TWord> mask = NamesInSet(*pack);
        if (std::all_of(mask.begin(), mask.end(), [](TWord w) { return w == 0; }))
            continue; // holds no wanted channel: never a candidate at any level
        Pack.push_back(pack);
        Price.push_back(pack->Price);
        ConditionalPrice.push_back(pack->ConditionalPrice);
        Partial.push_back(pack->IsPartial() ? 1 : 0);
        Mask.insert(Mask.end(), mask.begin(), mask.end());
    }
    CandidateCount = static_cast<int>(Pack.size());
    CandidateWords = WordsFor(CandidateCount);
}

std::vector<int32_t> TVariantTables::CandidateOfPack(const TMoriloCalc& calc) const {
    std::vector<int32_t> candidateOf(static_cast<size_t>(calc.PackCount()), -1);
    for (int c = 0; c < CandidateCount; ++c)
        candidateOf[static_cast<size_t>(Pack[c]->Index)] = c;
    return candidateOf;
}

void TVariantTables::CollectConditionSlots() {
    const auto slot = [this](const TPack* conditionPack) -> int32_t {
        if (conditionPack == nullptr)
            return -1;
        const auto [it, added] = SlotOf.try_emplace(conditionPack, ConditionSlotCount);
        if (added) {
            SlotPack.push_back(conditionPack);
            ++ConditionSlotCount;
        }
        return it->second;
    };
    for (int c = 0; c < CandidateCount; ++c)
        ConditionSlot.push_back(slot(Pack[c]->ConditionPack));
    for (int k = 0; k < NameCount; ++k) {
        NameConditionSlot.push_back(slot(Wanted[k]->ConditionPack));
        NameConditionalPrice.push_back(Wanted[k]->ConditionalPrice);
    }
    ServicesAndSlotsWords = WordsFor(ServiceCount + (Tabled ? ConditionSlotCount : 0));
}

void TVariantTables::CollectServicesAndSlots(const TMoriloCalc& calc) {
    ServicesAndSlots.assign(static_cast<size_t>(CandidateCount) * ServicesAndSlotsWords, 0);
    for (int c = 0; c < CandidateCount; ++c) {
        TWord* row = &ServicesAndSlots[static_cast<size_t>(c) * ServicesAndSlotsWords];
        for (int s = 0; s < ServiceCount; ++s)
            if (Pack[c]->UsesService(calc.GetService(s)))
                SetBit(row, s);
        if (!Tabled)
            continue;
        for (int32_t slot = 0; slot < ConditionSlotCount; ++slot)
            if (HoldsSlot(c, slot))
                SetBit(row, ServiceCount + slot);
    }
}

// From the packs nested in each candidate (Holds for every pair costs a lookup per pair, and
// a run of thousands of variants builds these tables once each); candidates stand in
// catalogue order, so the nested ones come out ascending.
void TVariantTables::CollectContainment(const TMoriloCalc& calc) {
    const std::vector<int32_t> candidateOf = CandidateOfPack(calc);
    ContainedBy.assign(static_cast<size_t>(CandidateCount) * CandidateWords, 0);
    NestedBegin.push_back(0);
    for (int c = 0; c < CandidateCount; ++c) {
        Pack[c]->ContainedPacks().ForEach([&](int32_t index) {
            const int32_t q =
                index < calc.PackCount() ? candidateOf[static_cast<size_t>(index)] : -1;
            if (q < 0 || q == c)
                return;
            SetBit(&ContainedBy[static_cast<size_t>(q) * CandidateWords], c);
            Nested.push_back(q);
        });
        NestedBegin.push_back(static_cast<int32_t>(Nested.size()));
    }
}

void TVariantTables::CollectChoices() {
    // Every name in stable order of single price: restricted to one choice pack's names it
    // is the stable sort that the choice limit asks for.
    std::vector<int32_t> byPrice(static_cast<size_t>(NameCount));
    for (int k = 0; k < NameCount; ++k)
        byPrice[k] = k;
    std::stable_sort(byPrice.begin(), byPrice.end(), [this](int32_t a, int32_t b) {
        return CompareSinglePrice(*Wanted[a], *Wanted[b]) < 0;
    });
    ChoiceRankBegin.push_back(0);
    for (int c = 0; c < CandidateCount; ++c) {
        const TPack* choicePack = Pack[c]->FindChoicePack();
        if (choicePack == nullptr) {
            Choice.push_back(-1);
            continue;
        }
        Choice.push_back(static_cast<int32_t>(ChoiceLimit.size()));
        ChoiceLimit.push_back(choicePack->ChoiceCount());
        const std::vector<TWord> mask = NamesInSet(*choicePack);
        ChoiceMask.insert(ChoiceMask.end(), mask.begin(), mask.end());
        for (const int32_t k : byPrice)
            if (TestBit(mask.data(), k))
                ChoiceRank.push_back(k);
        ChoiceRankBegin.push_back(static_cast<int32_t>(ChoiceRank.size()));
    }
}

void TVariantTables::CollectExceptPartial(const TMoriloCalc& calc) {
    // TResultBuilder's RemoveCoveredExceptPartial (tests/support) of a pack with partial
    // parts is the union over its items,
    // and nested packs stand before the packs that hold them: one pass down marks the packs
    // that candidates reach this way, one pass up computes their masks, with no recursion
    // however deep the nesting and one visit per pack however often it is shared.
    const auto packCount = static_cast<size_t>(calc.PackCount());
    std::vector<uint8_t> needed(packCount, 0);
    for (const TPack* pack : Pack)
        needed[static_cast<size_t>(pack->Index)] = 1;
    for (size_t i = packCount; i-- > 0;) {
        const TPack* pack = calc.GetPack(static_cast<int32_t>(i));
        if (!needed[i] || !pack->HasPartial)
            continue;
        for (const TPackItem* item : pack->Items)
            if (item->IsPack())
                needed[static_cast<size_t>(static_cast<const TPack*>(item)->Index)] = 1;
    }
    const std::vector<int32_t> candidateOf = CandidateOfPack(calc);
    std::vector<std::vector<TWord>> masks(packCount);
    for (size_t i = 0; i < packCount; ++i) {
        if (!needed[i])
            continue;
        const TPack* pack = calc.GetPack(static_cast<int32_t>(i));
        std::vector<TWord>& mask = masks[i];
        if (!pack->HasPartial) {
            if (pack->IsPartial())
                mask.assign(NameWords, 0);
            else if (const int32_t c = candidateOf[i]; c >= 0)
                mask.assign(MaskOf(c), MaskOf(c) + NameWords); // the names in its set
            else
                mask = NamesInSet(*pack);
            continue;
        }
        mask.assign(NameWords, 0);
        for (const TPackItem* item : pack->Items) {
            if (item->IsPack()) {
                const std::vector<TWord>& inner =
                    masks[static_cast<size_t>(static_cast<const TPack*>(item)->Index)];
                for (int w = 0; w < NameWords; ++w)
                    mask[w] |= inner[w];
            } else {
                const int32_t number = static_cast<const TChannel*>(item)->Number;
                for (int k = 0; k < NameCount; ++k)
                    if (Wanted[k]->Number == number)
                        SetBit(mask.data(), k);
            }
        }
    }
    for (const TPack* pack : Pack) {
        const std::vector<TWord>& mask = masks[static_cast<size_t>(pack->Index)];
        ExceptPartial.insert(ExceptPartial.end(), mask.begin(), mask.end());
    }
}

} // namespace morilo

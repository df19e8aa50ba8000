/*
 * Builds the tables that a combination search reads for one variant of the wanted channels. The
 * work has two stages: TTableSource puts its questions to the packs once for all instances of the
 * names, and TVariantTables then projects those answers onto one channel per name. The
 * constructors of TVariantTables all end in Collect, whose steps run in a fixed order because
 * later ones index by the candidate numbers, slot numbers and row widths that earlier ones set.
 * Bit matrices are flat vectors: row r starts at r times the words per row, and a name, service,
 * slot or candidate is a bit position within the row.
 */
#include "search/SearchTables.h"

#include "catalogue/Channel.h"
#include "catalogue/MoriloCalc.h"
#include "catalogue/Pack.h"
#include "catalogue/Service.h"
#include "search/CombinationSearch.h"
#include "selection/Request.h"

namespace morilo {

std::vector<TChannel*> VariantChannels(const TRequest& request, uint32_t variant) {
    std::vector<TChannel*> wanted;
    const int32_t names = request.WantedNameCount();
    for (int32_t k = 0; k < names; ++k)
        wanted.push_back(request.VariantChannel(variant, k));
    return wanted;
}

TTableSource::TTableSource(const TMoriloCalc& calc, const TRequest& request) : Calc(calc) {
    std::vector<std::vector<TChannel*>> names(static_cast<size_t>(request.WantedNameCount()));
    for (int32_t k = 0; k < request.WantedNameCount(); ++k)
        for (int32_t i = 0; i < request.NameInstanceCount(k); ++i)
            names[static_cast<size_t>(k)].push_back(request.NameInstance(k, i));
    Build(names);
}

// Each name has exactly one instance here, so Build puts every hit into the Fixed bits and leaves
// Varying empty. Projecting a pack is then a plain copy of its row.
TTableSource::TTableSource(const TMoriloCalc& calc, const std::vector<TChannel*>& wanted)
    : Calc(calc) {
    std::vector<std::vector<TChannel*>> names;
    for (TChannel* channel : wanted)
        names.push_back({channel});
    Build(names);
}

void TTableSource::Build(const std::vector<std::vector<TChannel*>>& names) {
    const auto nameCount = static_cast<int32_t>(names.size());
    // WordsFor gives at least 1, so a row has a word to point at even when no name is wanted.
    NameWords = WordsFor(nameCount);
    const auto packCount = static_cast<size_t>(Calc.PackCount());
    // Every instance, by channel number: a channel item of a pack with partial parts finds
    // its names by a search, not a pass over all of them (a set of every channel of a service
    // lists hundreds).
    struct TInstance {
        int32_t Number;
        int32_t Name;
        const TChannel* Channel;
        bool Only; // the name's one instance
    };
    std::vector<TInstance> instances;
    for (int32_t k = 0; k < nameCount; ++k)
        for (const TChannel* channel : names[static_cast<size_t>(k)])
            instances.push_back(
                {channel->Number, k, channel, names[static_cast<size_t>(k)].size() == 1});
    // Sorting by number puts the instances of one channel side by side for the lower_bound below.
    // A channel listed under two names keeps two entries, and both names are found.
    std::stable_sort(instances.begin(), instances.end(),
                     [](const TInstance& a, const TInstance& b) { return a.Number < b.Number; });
    // Records one instance as held by a pack. With NameWords 2, pack 3 and a single-instance name
    // 70, the bit goes to word 3 * 2 + 1 = 7, bit 6. An instance of a name with several is stored
    // as a pair, because only the variant's own choice can decide whether it counts. Pairs are
    // appended, so packs must be handled in ascending order, each closed by its end offset.
    const auto take = [&](TNameSets& sets, size_t pack, const TInstance& at) {
        if (at.Only)
            SetBit(&sets.Fixed[pack * NameWords], at.Name);
        else
            sets.Varying.emplace_back(at.Name, at.Channel);
    };
    InSet.Fixed.assign(packCount * NameWords, 0);
    // The leading 0 lets pack i read its pairs from VaryingBegin[i] up to VaryingBegin[i + 1],
    // with no special case for the first pack.
    InSet.VaryingBegin.push_back(0);
    for (size_t i = 0; i < packCount; ++i) {
        const TPack* pack = Calc.GetPack(static_cast<int32_t>(i));
        for (const TInstance& at : instances)
            if (pack->HasChannel(at.Number))
                take(InSet, i, at);
        InSet.VaryingBegin.push_back(InSet.Varying.size());
    }
    // TResultBuilder's RemoveCoveredExceptPartial (tests/support) of a pack with partial
    // parts is the union over its items; a pack without them covers its set, a partial one
    // nothing. Nested packs stand before the packs that hold them: one pass up, with no
    // recursion however deep the nesting.
    ExceptPartial.Fixed.assign(packCount * NameWords, 0);
    ExceptPartial.VaryingBegin.push_back(0);
    for (size_t i = 0; i < packCount; ++i) {
        const TPack* pack = Calc.GetPack(static_cast<int32_t>(i));
        TWord* fixed = &ExceptPartial.Fixed[i * NameWords];
        // Adds what pack from covers to the row of pack i. When from is read out of ExceptPartial
        // itself, its row and its end offset must already be complete, which holds because nested
        // packs come first. Two items that cover the same instance append its pair twice; Project
        // then just sets the same bit again.
        const auto takeFrom = [&](const TNameSets& sets, size_t from) {
            const TWord* row = &sets.Fixed[from * NameWords];
            for (int w = 0; w < NameWords; ++w)
                fixed[w] |= row[w];
            // Copied through an index: Varying may be the vector being appended to.
            for (size_t v = sets.VaryingBegin[from]; v < sets.VaryingBegin[from + 1]; ++v)
                ExceptPartial.Varying.push_back(sets.Varying[v]);
        };
        if (!pack->HasPartial) {
            if (!pack->IsPartial())
                takeFrom(InSet, i);
        } else {
            for (const TPackItem* item : pack->Items) {
                if (item->IsPack()) {
                    takeFrom(ExceptPartial,
                             static_cast<size_t>(static_cast<const TPack*>(item)->Index));
                } else {
                    const int32_t number = static_cast<const TChannel*>(item)->Number;
                    // Finds the first instance with this number or a higher one. For sorted
                    // numbers 3, 5, 5, 9 a search for 5 lands on the second entry and the loop
                    // takes two; a search for 4 lands there too, but the number differs and
                    // nothing is taken.
                    auto at = std::lower_bound(
                        instances.begin(), instances.end(), number,
                        [](const TInstance& a, int32_t n) { return a.Number < n; });
                    for (; at != instances.end() && at->Number == number; ++at)
                        take(ExceptPartial, i, *at);
                }
            }
        }
        ExceptPartial.VaryingBegin.push_back(ExceptPartial.Varying.size());
    }
}

// One variant's own channels: a source over every instance pays only across variants.
TVariantTables::TVariantTables(const TMoriloCalc& calc, const TRequest& request, uint32_t variant,
                               int32_t containmentTableLimit)
    : TVariantTables(calc, VariantChannels(request, variant), containmentTableLimit) {}

TVariantTables::TVariantTables(const TMoriloCalc& calc, const std::vector<TChannel*>& wanted,
                               int32_t containmentTableLimit) {
    // The temporary source lives until Collect returns. That is enough, since Collect copies the
    // masks out and keeps only pointers to packs and channels, not to the source.
    Collect(TTableSource(calc, wanted), wanted, containmentTableLimit);
}

TVariantTables::TVariantTables(const TTableSource& source, const std::vector<TChannel*>& wanted,
                               int32_t containmentTableLimit) {
    Collect(source, wanted, containmentTableLimit);
}

void TVariantTables::Collect(const TTableSource& source, const std::vector<TChannel*>& wanted,
                             int32_t containmentTableLimit) {
    CollectWanted(source.Calc, wanted);
    CollectCandidates(source);
    // Has to be settled before the condition slots and the service rows are collected: it decides
    // whether those rows have room for slot bits. A candidate count equal to the limit still gets
    // the tables.
    Tabled = CandidateCount <= containmentTableLimit;
    CollectExceptPartial(source);
    CollectConditionSlots();
    CollectServicesAndSlots(source.Calc);
    if (Tabled)
        CollectContainment(source.Calc);
    CollectChoices(source);
}

void TVariantTables::CollectWanted(const TMoriloCalc& calc, const std::vector<TChannel*>& wanted) {
    NameCount = static_cast<int>(wanted.size());
    NameWords = WordsFor(NameCount);
    AllNames.assign(NameWords, 0);
    UnpricedNames.assign(NameWords, 0);
    ConditionalNames.assign(NameWords, 0);
    // Position k in the wanted list becomes bit k in each name mask and index k in the per-name
    // vectors, so the order of the list must not change afterwards.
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

void TVariantTables::CollectCandidates(const TTableSource& source) {
    // One buffer serves all packs: NamesInSet overwrites each of its words, so no bits of the
    // previous pack remain.
    std::vector<TWord> mask(static_cast<size_t>(NameWords));
    for (int32_t i = 0; i < source.Calc.PackCount(); ++i) {
        TPack* pack = source.Calc.GetPack(i);
        // A pack without a price gets no candidate number. It can still act as a condition pack or
        // a choice pack, because those are reached by pointer or by catalogue index.
        if (pack->Price == 0)
            continue;
        source.NamesInSet(i, Wanted, mask.data());
        if (std::all_of(mask.begin(), mask.end(), [](TWord w) { return w == 0; }))
            continue; // holds no wanted channel: never a candidate at any level
        // These vectors run in parallel, with the candidate number as their common index, so each
        // accepted pack must append to all of them.
        Pack.push_back(pack);
        Price.push_back(pack->Price);
        ConditionalPrice.push_back(pack->ConditionalPrice);
        Partial.push_back(pack->IsPartial() ? 1 : 0);
        Mask.insert(Mask.end(), mask.begin(), mask.end());
    }
    CandidateCount = static_cast<int>(Pack.size());
    CandidateWords = WordsFor(CandidateCount);
}

// The inverse of Pack. If the candidates are catalogue packs 2, 5 and 6 out of 7, the result is
// -1, -1, 0, -1, -1, 1, 2.
std::vector<int32_t> TVariantTables::CandidateOfPack(const TMoriloCalc& calc) const {
    std::vector<int32_t> candidateOf(static_cast<size_t>(calc.PackCount()), -1);
    for (int c = 0; c < CandidateCount; ++c)
        candidateOf[static_cast<size_t>(Pack[c]->Index)] = c;
    return candidateOf;
}

void TVariantTables::CollectConditionSlots() {
    // Numbers condition packs in the order they are first named. Candidates with condition packs
    // A, none, A, B get slots 0, -1, 0, 1: try_emplace leaves an existing entry alone, and the
    // count rises only for a new one, so SlotPack[slot] always leads back to the pack.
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
    // Names draw on the same numbering as the candidates, so a name and a candidate that depend on
    // the same pack share a slot.
    for (int k = 0; k < NameCount; ++k) {
        NameConditionSlot.push_back(slot(Wanted[k]->ConditionPack));
        NameConditionalPrice.push_back(Wanted[k]->ConditionalPrice);
    }
    // Comes after both loops, when the slot count is final. With 60 services and 10 slots a row
    // takes 70 bits, so 2 words when Tabled, and 1 word otherwise.
    ServicesAndSlotsWords = WordsFor(ServiceCount + (Tabled ? ConditionSlotCount : 0));
}

void TVariantTables::CollectServicesAndSlots(const TMoriloCalc& calc) {
    ServicesAndSlots.assign(static_cast<size_t>(CandidateCount) * ServicesAndSlotsWords, 0);
    for (int c = 0; c < CandidateCount; ++c) {
        TWord* row = &ServicesAndSlots[static_cast<size_t>(c) * ServicesAndSlotsWords];
        for (int s = 0; s < ServiceCount; ++s)
            if (Pack[c]->UsesService(calc.GetService(s)))
                SetBit(row, s);
        // Without the tables the rows were sized for services only, and slot bits could run into
        // the next candidate's row.
        if (!Tabled)
            continue;
        // Slots follow the services in the row: with 60 services, slot 5 is bit 65, which is bit 1
        // of the second word.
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
        // Records each nested pair in both directions. If candidate 4 holds candidates 1 and 2,
        // bit 4 is set in rows 1 and 2 of ContainedBy, and Nested gains 1, 2 for candidate 4.
        // Packs that are not candidates, indices beyond the catalogue's count and the candidate
        // itself are left out.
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

void TVariantTables::CollectChoices(const TTableSource& source) {
    std::vector<TWord> pools(static_cast<size_t>(NameWords), 0); // every pool's names
    for (int c = 0; c < CandidateCount; ++c) {
        const TPack* choicePack = Pack[c]->FindChoicePack();
        if (choicePack == nullptr) {
            Choice.push_back(-1);
            continue;
        }
        // The choice number is taken before the limit is appended, so it is the index of that new
        // limit. Two candidates that share a choice pack get separate numbers with equal contents.
        Choice.push_back(static_cast<int32_t>(ChoiceLimit.size()));
        ChoiceLimit.push_back(choicePack->ChoiceCount());
        const size_t at = ChoiceMask.size();
        ChoiceMask.resize(at + static_cast<size_t>(NameWords));
        // The pointer into ChoiceMask is formed only after the resize, which may move the vector's
        // storage.
        source.NamesInSet(choicePack->Index, Wanted, &ChoiceMask[at]);
        for (int w = 0; w < NameWords; ++w)
            pools[w] |= ChoiceMask[at + static_cast<size_t>(w)];
    }
    // The pools' names in stable order of single price: restricted to one pool it is the
    // stable sort that the choice limit asks for (a stable sort keeps the order of any two
    // names whatever else it sorts; a run of thousands of variants sorts only these).
    std::vector<int32_t> byPrice;
    for (int k = 0; k < NameCount; ++k)
        if (TestBit(pools.data(), k))
            byPrice.push_back(k);
    std::stable_sort(byPrice.begin(), byPrice.end(), [this](int32_t a, int32_t b) {
        return CompareSinglePrice(*Wanted[a], *Wanted[b]) < 0;
    });
    ChoiceRankBegin.push_back(0);
    // Filters the common order once per pool. If byPrice is 4, 1, 3, a pool of names 1 and 4
    // yields 4, 1 and a pool of 1 and 3 yields 1, 3; ChoiceRank is then 4, 1, 1, 3 with offsets 0,
    // 2, 4.
    for (size_t choice = 0; choice < ChoiceLimit.size(); ++choice) {
        const TWord* mask = ChoiceMaskOf(static_cast<int>(choice));
        for (const int32_t k : byPrice)
            if (TestBit(mask, k))
                ChoiceRank.push_back(k);
        ChoiceRankBegin.push_back(static_cast<int32_t>(ChoiceRank.size()));
    }
}

void TVariantTables::CollectExceptPartial(const TTableSource& source) {
    ExceptPartial.assign(static_cast<size_t>(CandidateCount) * NameWords, 0);
    // The source is asked by catalogue index, while the row written is that of the candidate
    // number; the two differ as soon as a pack has been skipped.
    for (int c = 0; c < CandidateCount; ++c)
        source.NamesExceptPartial(Pack[c]->Index, Wanted,
                                  &ExceptPartial[static_cast<size_t>(c) * NameWords]);
}

} // namespace morilo

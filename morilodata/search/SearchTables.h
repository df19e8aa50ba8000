#pragma once
// What the combination searches know about one variant of the selection, built once per
// search: the wanted channels as bit positions (name index k), the candidate packs with the
// masks of the wanted channels in their sets, containment among candidates as a bit matrix,
// the services, the condition packs and the choice packs. Both kernels (step by step, and
// memoised with bounds) search over these tables. The packs' answers that every variant of a
// run shares are found once (TTableSource), so that a run of thousands of variants does not
// ask the packs again for each.

#include "catalogue/Pack.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace morilo {

class TChannel;
class TMoriloCalc;
class TRequest;

using TWord = uint64_t;
constexpr int WordBits = 64;

inline int WordsFor(int bits) {
    return std::max(1, (bits + WordBits - 1) / WordBits);
}

inline void SetBit(TWord* words, int bit) {
    words[bit / WordBits] |= TWord{1} << (bit % WordBits);
}

inline bool TestBit(const TWord* words, int bit) {
    return (words[bit / WordBits] >> (bit % WordBits)) & 1;
}

// Without a target that has a population-count instruction std::popcount is a library call;
// the masks here hold few bits.
inline int BitCount(TWord word) {
    int count = 0;
    for (; word != 0; word &= word - 1)
        ++count;
    return count;
}

// The wanted channel of each name in the variant, in name order.
std::vector<TChannel*> VariantChannels(const TRequest& request, uint32_t variant);

// What the tables of every variant of one request have in common, asked of the packs once:
// per catalogue pack, the wanted names in its set and in what it covers outside partial
// packs (TVariantTables::ExceptPartial), each as the bits of the names wanted once and the
// instances of the others that it holds. A run of thousands of variants then makes each
// variant's masks from these in a few steps per pack instead of a channel lookup per name.
class TTableSource {
public:
    // Every instance of every wanted name of the request.
    TTableSource(const TMoriloCalc& calc, const TRequest& request);
    // One channel per name, in name order.
    TTableSource(const TMoriloCalc& calc, const std::vector<TChannel*>& wanted);

    const TMoriloCalc& Calc;

    // Into mask (NameWords words, zeroed), the names whose channel in wanted is in the set of
    // pack, or in what it covers outside partial packs.
    void NamesInSet(int32_t pack, const std::vector<TChannel*>& wanted, TWord* mask) const {
        Project(InSet, pack, wanted, mask);
    }
    void NamesExceptPartial(int32_t pack, const std::vector<TChannel*>& wanted, TWord* mask) const {
        Project(ExceptPartial, pack, wanted, mask);
    }

private:
    // Per pack, the bits of the names with one instance and the (name, instance) pairs of
    // the others.
    struct TNameSets {
        std::vector<TWord> Fixed;         // rows of NameWords
        std::vector<size_t> VaryingBegin; // per pack, then the end
        std::vector<std::pair<int32_t, const TChannel*>> Varying;
    };
    void Build(const std::vector<std::vector<TChannel*>>& names);
    void Project(const TNameSets& sets, int32_t pack, const std::vector<TChannel*>& wanted,
                 TWord* mask) const {
        const TWord* fixed = &sets.Fixed[static_cast<size_t>(pack) * NameWords];
        std::copy(fixed, fixed + NameWords, mask);
        const auto p = static_cast<size_t>(pack);
        for (size_t i = sets.VaryingBegin[p]; i < sets.VaryingBegin[p + 1]; ++i) {
            const auto& [k, channel] = sets.Varying[i];
            if (wanted[static_cast<size_t>(k)] == channel)
                SetBit(mask, k);
        }
    }

    int NameWords = 1;
    TNameSets InSet;
    TNameSets ExceptPartial;
};

// What the search needs to know about one variant of the selection.
class TVariantTables {
public:
    TVariantTables(const TMoriloCalc& calc, const TRequest& request, uint32_t variant,
                   int32_t containmentTableLimit);
    // The same for a list of wanted channels, one per name, in name order: the plan's
    // searches of a request with one name less or more, which no TRequest holds.
    TVariantTables(const TMoriloCalc& calc, const std::vector<TChannel*>& wanted,
                   int32_t containmentTableLimit);
    // The same from what the variants of a run share: wanted holds one of source's
    // instances per name.
    TVariantTables(const TTableSource& source, const std::vector<TChannel*>& wanted,
                   int32_t containmentTableLimit);

    // The wanted channels, by name index k.
    int NameCount = 0;
    int NameWords = 1;
    std::vector<TChannel*> Wanted;
    std::vector<int32_t> SinglePrice;
    std::vector<TWord> AllNames;         // NameWords
    std::vector<TWord> UnpricedNames;    // NameWords: Price 0, not sold singly
    std::vector<TWord> ConditionalNames; // NameWords: names with a condition pack
    std::vector<int32_t> NameConditionSlot;
    std::vector<int32_t> NameConditionalPrice;

    // Services, and the names whose channel each one carries.
    int ServiceCount = 0;
    std::vector<int64_t> BasicFee;   // 64-bit: added straight into the 64-bit totals
    std::vector<TWord> ServiceNames; // ServiceCount rows of NameWords

    // Condition packs that some candidate or wanted channel names: held or not decides a
    // conditional price. A row of ServicesAndSlots: services 0..ServiceCount-1 used, then,
    // when Tabled, the condition slots held.
    int ConditionSlotCount = 0;
    std::vector<const TPack*> SlotPack;
    int ServicesAndSlotsWords = 1;

    // Candidates: the packs with a price that hold a wanted channel, in catalogue order.
    int CandidateCount = 0;
    int CandidateWords = 1;
    std::vector<TPack*> Pack;
    std::vector<int32_t> Price;
    std::vector<int32_t> ConditionSlot; // -1: the pack has no condition pack
    std::vector<int32_t> ConditionalPrice;
    std::vector<uint8_t> Partial;
    std::vector<int32_t> Choice;         // index into the choice tables, or -1
    std::vector<TWord> Mask;             // CandidateCount rows of NameWords
    std::vector<TWord> ExceptPartial;    // rows of NameWords: covered outside partial packs
    std::vector<TWord> ServicesAndSlots; // rows of ServicesAndSlotsWords
    // Containment among candidates, when Tabled: ContainedBy and Nested hold every nested
    // pair, and ServicesAndSlots the condition slots. Otherwise the packs answer.
    bool Tabled = false;
    std::vector<TWord> ContainedBy;   // rows of CandidateWords: bit c when c holds q
    std::vector<int32_t> NestedBegin; // CandidateCount + 1 offsets into Nested
    std::vector<int32_t> Nested;      // the candidates nested in c, ascending

    // The pack that the subscriber chooses from (FindChoicePack) of each candidate that has
    // one: its limit, the wanted names in its set, and those names cheapest first.
    std::vector<int32_t> ChoiceLimit;
    std::vector<TWord> ChoiceMask;        // rows of NameWords
    std::vector<int32_t> ChoiceRankBegin; // offsets into ChoiceRank
    std::vector<int32_t> ChoiceRank;

    const TWord* MaskOf(int c) const { return &Mask[static_cast<size_t>(c) * NameWords]; }
    const TWord* ExceptPartialOf(int c) const {
        return &ExceptPartial[static_cast<size_t>(c) * NameWords];
    }
    const TWord* ServicesAndSlotsOf(int c) const {
        return &ServicesAndSlots[static_cast<size_t>(c) * ServicesAndSlotsWords];
    }
    // Whether candidate c holds candidate q, at any depth, asked of the packs.
    bool Holds(int c, int q) const { return Pack[c]->ContainsPack(Pack[q]); }
    // Whether candidate c is or holds the condition pack of slot, asked of the packs.
    bool HoldsSlot(int c, int32_t slot) const {
        const TPack* conditionPack = SlotPack[static_cast<size_t>(slot)];
        return Pack[c] == conditionPack || Pack[c]->ContainsPack(conditionPack);
    }
    // The candidates that hold candidate q, at any depth (Tabled only).
    const TWord* ContainedByOf(int q) const {
        return &ContainedBy[static_cast<size_t>(q) * CandidateWords];
    }
    const TWord* ServiceNamesOf(int s) const {
        return &ServiceNames[static_cast<size_t>(s) * NameWords];
    }
    const TWord* ChoiceMaskOf(int choice) const {
        return &ChoiceMask[static_cast<size_t>(choice) * NameWords];
    }

private:
    void Collect(const TTableSource& source, const std::vector<TChannel*>& wanted,
                 int32_t containmentTableLimit);
    void CollectWanted(const TMoriloCalc& calc, const std::vector<TChannel*>& wanted);
    void CollectCandidates(const TTableSource& source);
    void CollectConditionSlots();
    void CollectServicesAndSlots(const TMoriloCalc& calc);
    void CollectContainment(const TMoriloCalc& calc);
    void CollectChoices(const TTableSource& source);
    // Per candidate, the names that RemoveCoveredExceptPartial of it (TResultBuilder, in
    // tests/support) removes from all wanted names.
    void CollectExceptPartial(const TTableSource& source);
    // Per catalogue pack, its candidate index or -1.
    std::vector<int32_t> CandidateOfPack(const TMoriloCalc& calc) const;

    std::unordered_map<const TPack*, int32_t> SlotOf;
};

} // namespace morilo

#include "CombinationSearch.h"

#include "Channel.h"
#include "MoriloCalc.h"
#include "Pack.h"
#include "Request.h"
#include "ResultList.h"
#include "SearchStats.h"
#include "Service.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <memory>
#include <unordered_map>
#include <vector>

// The search enumerates exactly the combinations of the straightforward recursive design
// (a builder copied at every step, candidate lists rebuilt from the parent's, pruning by
// WorthAdding and NotDominated, the choice limit applied when a combination is recorded), in
// the same order, with the same totals. What differs is the representation, built once per
// call: the wanted channels of the variant are bit positions (name index k), every candidate
// pack carries the mask of the wanted channels in its set, containment among candidates is a
// bit matrix, and the per-depth state (uncovered singles, running sums, services and held
// condition packs) lives in preallocated arrays. A step therefore allocates nothing and costs
// a few word operations per candidate of its parent list. A result is built only when the
// list would keep it. The containment tables (among candidates, and of the condition packs
// in candidates) grow with the square of the candidate count, so above a limit (a hostile
// catalogue, such as a chain of thousands of packs that each nest the previous one)
// containment is asked of the packs instead, one run lookup per question: NotDominated then
// walks the level's candidates as the straightforward design does, and a recorded
// combination asks its packs whether they hold a condition pack.

namespace morilo {

int CompareSinglePrice(const TChannel& a, const TChannel& b) {
    const auto effective = [](const TChannel& channel) {
        return channel.Price == 0 ? std::numeric_limits<int32_t>::max() : channel.Price;
    };
    const int32_t pa = effective(a);
    const int32_t pb = effective(b);
    return pa < pb ? -1 : (pa > pb ? 1 : 0);
}

namespace {

static_assert(std::has_single_bit(static_cast<uint64_t>(StopCheckInterval)),
              "the step counter is masked to find the stop checks");

using TWord = uint64_t;
constexpr int WordBits = 64;

int WordsFor(int bits) {
    return std::max(1, (bits + WordBits - 1) / WordBits);
}

void SetBit(TWord* words, int bit) {
    words[bit / WordBits] |= TWord{1} << (bit % WordBits);
}

bool TestBit(const TWord* words, int bit) {
    return (words[bit / WordBits] >> (bit % WordBits)) & 1;
}

// Without a target that has a population-count instruction std::popcount is a library call;
// the masks here hold few bits.
int BitCount(TWord word) {
    int count = 0;
    for (; word != 0; word &= word - 1)
        ++count;
    return count;
}

// What the search needs to know about one variant of the selection.
class TVariantTables {
public:
    TVariantTables(const TMoriloCalc& calc, const TRequest& request, uint32_t variant,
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
    // conditional price. Auxiliary bits: services 0..ServiceCount-1, then, when Tabled, the
    // condition slots.
    int ConditionSlotCount = 0;
    std::vector<const TPack*> SlotPack;
    int AuxWords = 1;

    // Candidates: the packs with a price that hold a wanted channel, in catalogue order.
    int CandidateCount = 0;
    int CandidateWords = 1;
    std::vector<TPack*> Pack;
    std::vector<int32_t> Price;
    std::vector<int32_t> ConditionSlot; // -1: the pack has no condition pack
    std::vector<int32_t> ConditionalPrice;
    std::vector<uint8_t> Partial;
    std::vector<int32_t> Choice;      // index into the choice tables, or -1
    std::vector<TWord> Mask;          // CandidateCount rows of NameWords
    std::vector<TWord> ExceptPartial; // rows of NameWords: covered outside partial packs
    std::vector<TWord> Aux;           // rows of AuxWords: services used, slots held
    // Containment among candidates, when Tabled: ContainedBy and Nested hold every nested
    // pair, and Aux the condition slots. Otherwise the packs answer.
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
    const TWord* AuxOf(int c) const { return &Aux[static_cast<size_t>(c) * AuxWords]; }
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
    void CollectWanted(const TMoriloCalc& calc, const TRequest& request, uint32_t variant);
    void CollectCandidates(const TMoriloCalc& calc);
    void CollectConditionSlots();
    void CollectReach(const TMoriloCalc& calc);
    void CollectContainment();
    void CollectChoices();
    // Per candidate, the names that RemoveCoveredExceptPartial of it removes from all
    // wanted names.
    void CollectExceptPartial(const TMoriloCalc& calc);
    std::vector<TWord> NamesInSet(const TPack& pack) const;

    std::unordered_map<const TPack*, int32_t> SlotOf;
};

TVariantTables::TVariantTables(const TMoriloCalc& calc, const TRequest& request, uint32_t variant,
                               int32_t containmentTableLimit) {
    CollectWanted(calc, request, variant);
    CollectCandidates(calc);
    Tabled = CandidateCount <= containmentTableLimit;
    CollectExceptPartial(calc);
    CollectConditionSlots();
    CollectReach(calc);
    if (Tabled)
        CollectContainment();
    CollectChoices();
}

void TVariantTables::CollectWanted(const TMoriloCalc& calc, const TRequest& request,
                                   uint32_t variant) {
    NameCount = request.WantedNameCount();
    NameWords = WordsFor(NameCount);
    AllNames.assign(NameWords, 0);
    UnpricedNames.assign(NameWords, 0);
    ConditionalNames.assign(NameWords, 0);
    for (int k = 0; k < NameCount; ++k) {
        TChannel* channel = request.VariantChannel(variant, k);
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
    AuxWords = WordsFor(ServiceCount + (Tabled ? ConditionSlotCount : 0));
}

void TVariantTables::CollectReach(const TMoriloCalc& calc) {
    Aux.assign(static_cast<size_t>(CandidateCount) * AuxWords, 0);
    for (int c = 0; c < CandidateCount; ++c) {
        TWord* row = &Aux[static_cast<size_t>(c) * AuxWords];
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

void TVariantTables::CollectContainment() {
    ContainedBy.assign(static_cast<size_t>(CandidateCount) * CandidateWords, 0);
    NestedBegin.push_back(0);
    for (int c = 0; c < CandidateCount; ++c) {
        for (int q = 0; q < CandidateCount; ++q) {
            if (q == c || !Holds(c, q))
                continue;
            SetBit(&ContainedBy[static_cast<size_t>(q) * CandidateWords], c);
            Nested.push_back(q);
        }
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
    // RemoveCoveredExceptPartial of a pack with partial parts is the union over its items,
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
    std::vector<std::vector<TWord>> masks(packCount);
    for (size_t i = 0; i < packCount; ++i) {
        if (!needed[i])
            continue;
        const TPack* pack = calc.GetPack(static_cast<int32_t>(i));
        std::vector<TWord>& mask = masks[i];
        if (!pack->HasPartial) {
            mask = pack->IsPartial() ? std::vector<TWord>(NameWords, 0) : NamesInSet(*pack);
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

// The recursive search over the tables. FixedWords is the number of words of a names mask
// when known at compile time (the common small selections), 0 for any other size; Tabled
// whether the tables hold the containment among candidates.
template <int FixedWords, bool Tabled> class TSearchKernel {
public:
    TSearchKernel(const TVariantTables& tables, TResultList& results, uint32_t variant,
                  const TStopFlag* stop)
        : Tables(tables), Results(results), Variant(variant), Stop(stop) {
        const int depths = std::min(Tables.NameCount, Tables.CandidateCount) + 1;
        Singles.assign(static_cast<size_t>(depths) * Words(), 0);
        Aux.assign(static_cast<size_t>(depths) * Tables.AuxWords, 0);
        SinglesSum.assign(depths, 0);
        PackSum.assign(depths, 0);
        HasPartial.assign(depths, 0);
        FirstChoice.assign(depths, -1);
        Chosen.assign(depths, -1);
        ConditionalCount.assign(depths, 0);
        ConditionalChosen.assign(depths, -1);
        Removed.assign(Words(), 0);
        if constexpr (Tabled)
            Stamp.assign(static_cast<size_t>(Tables.CandidateCount), 0);
        Scratch.assign(Words(), 0);
        Surplus.reserve(static_cast<size_t>(Tables.NameCount));
        Arena.reserve(
            std::min<size_t>(static_cast<size_t>(Tables.CandidateCount) * depths, 1 << 16));
    }

    void Run() {
        std::copy(Tables.AllNames.begin(), Tables.AllNames.end(), SinglesAt(0));
        int64_t sum = 0;
        for (const int32_t price : Tables.SinglePrice)
            sum += price;
        SinglesSum[0] = sum;
        if (AllPriced(0))
            Record(0);
        // The top level's parent list: every candidate, with what it covers of all names.
        for (int c = 0; c < Tables.CandidateCount; ++c) {
            TEntry entry{c, 0, false, false, 0};
            const TWord* mask = Tables.MaskOf(c);
            for (int w = 0; w < Words(); ++w) {
                entry.Unpriced |= (mask[w] & Tables.UnpricedNames[w]) != 0;
                for (TWord bits = mask[w]; bits != 0; bits &= bits - 1) {
                    ++entry.CoverCount;
                    entry.CoverSum += Tables.SinglePrice[w * WordBits + std::countr_zero(bits)];
                }
            }
            Arena.push_back(entry);
        }
        Extend(0, 0, Arena.size(), -1);
        Arena.clear();
    }

    int64_t Steps = 0;
    int64_t Recorded = 0;

private:
    // A candidate of one level, with what it covers of that level's singles: kept with the
    // entry, so that a child level only corrects it for the singles that its added pack
    // took away (mostly none).
    struct TEntry {
        int32_t Candidate;
        int32_t CoverCount; // singles covered
        bool Unpriced;      // one of them has no single price
        bool Worth;         // WorthAdding for this level's builder
        int64_t CoverSum;   // their plain prices
    };

    int Words() const {
        if constexpr (FixedWords > 0)
            return FixedWords;
        else
            return Tables.NameWords;
    }
    TWord* SinglesAt(int depth) { return &Singles[static_cast<size_t>(depth) * Words()]; }
    TWord* AuxAt(int depth) { return &Aux[static_cast<size_t>(depth) * Tables.AuxWords]; }

    bool AllPriced(int depth) {
        const TWord* singles = SinglesAt(depth);
        for (int w = 0; w < Words(); ++w)
            if (singles[w] & Tables.UnpricedNames[w])
                return false;
        return true;
    }

    // ExtendCombination for the builder at depth, over the parent list's entries
    // [parentBegin, parentEnd); added is the candidate that the builder added last (-1 at the
    // top), the only chosen pack the parent's list was not yet filtered against.
    void Extend(int depth, size_t parentBegin, size_t parentEnd, int added) {
        // The step counter doubles as the countdown to the next look at the stop flag.
        if ((++Steps & (StopCheckInterval - 1)) == 0)
            ThrowIfStopped(Stop);
        const TWord* singles = SinglesAt(depth);
        const bool excludePartial = HasPartial[depth] != 0;
        const TWord* containers = Tabled && added >= 0 ? Tables.ContainedByOf(added) : nullptr;
        TWord* removed = Removed.data();
        if (added >= 0) {
            const TWord* parentSingles = SinglesAt(depth - 1);
            for (int w = 0; w < Words(); ++w)
                removed[w] = parentSingles[w] & ~singles[w];
        } else {
            std::fill(Removed.begin(), Removed.end(), 0);
        }
        const uint64_t stamp = ++StampCounter;
        const size_t begin = Arena.size();
        for (size_t i = parentBegin; i < parentEnd; ++i) {
            TEntry entry = Arena[i];
            const int q = entry.Candidate;
            if (HoldsAdded(q, added, containers))
                continue; // NoneChosenInside: q holds the pack just added
            if (excludePartial && Tables.Partial[q])
                continue;
            const TWord* mask = Tables.MaskOf(q);
            TWord lost = 0;
            for (int w = 0; w < Words(); ++w)
                lost |= mask[w] & removed[w];
            if (lost != 0) {
                bool unpriced = false;
                for (int w = 0; w < Words(); ++w) {
                    unpriced |= (mask[w] & singles[w] & Tables.UnpricedNames[w]) != 0;
                    for (TWord bits = mask[w] & removed[w]; bits != 0; bits &= bits - 1) {
                        --entry.CoverCount;
                        entry.CoverSum -= Tables.SinglePrice[w * WordBits + std::countr_zero(bits)];
                    }
                }
                entry.Unpriced = unpriced;
            }
            if (entry.CoverCount == 0 || !NotDominated(q, singles, stamp, begin))
                continue;
            if constexpr (Tabled)
                Stamp[q] = stamp;
            entry.Worth = entry.Unpriced || Tables.Price[q] <= entry.CoverSum;
            Arena.push_back(entry);
        }
        const size_t end = Arena.size();
        for (size_t pos = begin; pos < end; ++pos) {
            const TEntry entry = Arena[pos];
            if (!entry.Worth)
                continue;
            Descend(depth, entry);
            Extend(depth + 1, pos + 1, end, entry.Candidate);
            if (AllPriced(depth + 1))
                Record(depth + 1);
        }
        Arena.resize(begin);
    }

    bool HoldsAdded(int q, int added, const TWord* containers) const {
        if constexpr (Tabled)
            return containers != nullptr && TestBit(containers, q);
        else
            return added >= 0 && Tables.Holds(q, added);
    }

    // A candidate is dropped when an earlier candidate of this level nested in it costs no
    // more and already provides every uncovered wanted channel that it provides. The level's
    // candidates so far are the entries from levelBegin on.
    bool NotDominated(int p, const TWord* singles, uint64_t stamp, size_t levelBegin) const {
        bool answer = true;
        const TWord* outer = Tables.MaskOf(p);
        size_t cursor = levelBegin;
        if constexpr (Tabled)
            cursor = static_cast<size_t>(Tables.NestedBegin[p]);
        for (int q; (q = NextNested(p, stamp, cursor)) >= 0;) {
            if (Tables.Price[p] < Tables.Price[q])
                break;
            answer = false;
            const TWord* inner = Tables.MaskOf(q);
            for (int w = 0; w < Words(); ++w)
                if (outer[w] & ~inner[w] & singles[w])
                    return true;
        }
        return answer;
    }

    // The next candidate of the level so far that is nested in p, in order, or -1. cursor
    // walks p's nested candidates when Tabled, else the level's entries.
    int NextNested(int p, uint64_t stamp, size_t& cursor) const {
        if constexpr (Tabled) {
            for (const auto last = static_cast<size_t>(Tables.NestedBegin[p + 1]); cursor < last;) {
                const int q = Tables.Nested[cursor++];
                if (Stamp[q] == stamp)
                    return q;
            }
        } else {
            while (cursor < Arena.size()) {
                const int q = Arena[cursor++].Candidate;
                if (Tables.Holds(p, q))
                    return q;
            }
        }
        return -1;
    }

    // The builder of depth + 1: the one of depth with the entry's candidate added.
    void Descend(int depth, const TEntry& entry) {
        const int q = entry.Candidate;
        Chosen[depth] = q;
        const TWord* singles = SinglesAt(depth);
        TWord* next = SinglesAt(depth + 1);
        const TWord* mask = Tables.MaskOf(q);
        for (int w = 0; w < Words(); ++w)
            next[w] = singles[w] & ~mask[w];
        const TWord* aux = AuxAt(depth);
        TWord* nextAux = AuxAt(depth + 1);
        const TWord* packAux = Tables.AuxOf(q);
        for (int w = 0; w < Tables.AuxWords; ++w)
            nextAux[w] = aux[w] | packAux[w];
        SinglesSum[depth + 1] = SinglesSum[depth] - entry.CoverSum;
        PackSum[depth + 1] = PackSum[depth] + Tables.Price[q];
        HasPartial[depth + 1] = HasPartial[depth] | Tables.Partial[q];
        FirstChoice[depth + 1] =
            FirstChoice[depth] >= 0 ? FirstChoice[depth] : (Tables.Choice[q] >= 0 ? q : -1);
        ConditionalCount[depth + 1] = ConditionalCount[depth];
        if (Tables.ConditionSlot[q] >= 0)
            ConditionalChosen[ConditionalCount[depth + 1]++] = q;
    }

    // Whether the builder of depth holds the condition pack of slot (none when -1); aux is
    // that builder's auxiliary row.
    bool Held(int depth, const TWord* aux, int32_t slot) const {
        if (slot < 0)
            return false;
        if constexpr (Tabled)
            return TestBit(aux, Tables.ServiceCount + slot);
        for (int i = 0; i < depth; ++i)
            if (Tables.HoldsSlot(Chosen[i], slot))
                return true;
        return false;
    }

    int32_t SingleItemPrice(int depth, const TWord* aux, int k) const {
        return Held(depth, aux, Tables.NameConditionSlot[k]) ? Tables.NameConditionalPrice[k]
                                                             : Tables.SinglePrice[k];
    }

    // The choice limit: the names that the first chosen choice pack leaves to be bought
    // singly, cheapest first, into Surplus. Empty when the limit moves nothing.
    void ApplyChoiceLimit(int depth) {
        Surplus.clear();
        const int first = FirstChoice[depth];
        if (first < 0)
            return;
        const int choice = Tables.Choice[first];
        const TWord* choiceMask = Tables.ChoiceMaskOf(choice);
        for (int w = 0; w < Words(); ++w)
            Scratch[w] = choiceMask[w];
        for (int i = 0; i < depth; ++i) {
            const TWord* covered = Tables.ExceptPartialOf(Chosen[i]);
            for (int w = 0; w < Words(); ++w)
                Scratch[w] &= ~covered[w];
        }
        int64_t count = 0;
        for (int w = 0; w < Words(); ++w)
            count += BitCount(Scratch[w]);
        const int64_t surplus = count - Tables.ChoiceLimit[choice];
        for (int32_t i = Tables.ChoiceRankBegin[choice];
             i < Tables.ChoiceRankBegin[choice + 1] &&
             static_cast<int64_t>(Surplus.size()) < surplus;
             ++i)
            if (TestBit(Scratch.data(), Tables.ChoiceRank[i]))
                Surplus.push_back(Tables.ChoiceRank[i]);
    }

    void Record(int depth) {
        ApplyChoiceLimit(depth);
        for (const int32_t k : Surplus)
            if (Tables.SinglePrice[k] == 0)
                return; // it would list a channel that cannot be bought singly
        ++Recorded;
        const TWord* singles = SinglesAt(depth);
        const TWord* aux = AuxAt(depth);
        // Sums of 32-bit prices and fees in 64 bits: a total never wraps.
        int64_t total = PackSum[depth] + SinglesSum[depth];
        for (int i = 0; i < ConditionalCount[depth]; ++i) {
            const int c = ConditionalChosen[i];
            if (Held(depth, aux, Tables.ConditionSlot[c]))
                total += int64_t{Tables.ConditionalPrice[c]} - Tables.Price[c];
        }
        for (int w = 0; w < Words(); ++w) {
            for (TWord bits = singles[w] & Tables.ConditionalNames[w]; bits != 0;
                 bits &= bits - 1) {
                const int k = w * WordBits + std::countr_zero(bits);
                total += int64_t{SingleItemPrice(depth, aux, k)} - Tables.SinglePrice[k];
            }
        }
        for (const int32_t k : Surplus)
            total += SingleItemPrice(depth, aux, k);
        for (int s = 0; s < Tables.ServiceCount; ++s)
            if (UsesService(s, singles, aux))
                total += Tables.BasicFee[s];
        if (!Results.WouldKeep(total)) {
            Results.CountDropped();
            return;
        }
        std::vector<TPack*> packs;
        packs.reserve(static_cast<size_t>(depth));
        for (int i = 0; i < depth; ++i)
            packs.push_back(Tables.Pack[Chosen[i]]);
        std::vector<TChannel*> channels;
        for (int w = 0; w < Words(); ++w)
            for (TWord bits = singles[w]; bits != 0; bits &= bits - 1)
                channels.push_back(Tables.Wanted[w * WordBits + std::countr_zero(bits)]);
        for (auto it = Surplus.rbegin(); it != Surplus.rend(); ++it)
            channels.push_back(Tables.Wanted[*it]);
        Results.Append(
            std::make_unique<TResult>(std::move(channels), std::move(packs), total, Variant));
    }

    bool UsesService(int s, const TWord* singles, const TWord* aux) const {
        if (TestBit(aux, s))
            return true;
        const TWord* names = Tables.ServiceNamesOf(s);
        for (int w = 0; w < Words(); ++w)
            if (singles[w] & names[w])
                return true;
        return std::any_of(Surplus.begin(), Surplus.end(),
                           [names](int32_t k) { return TestBit(names, k); });
    }

    const TVariantTables& Tables;
    TResultList& Results;
    uint32_t Variant;
    const TStopFlag* Stop;

    // Per depth (number of chosen packs): the builder's uncovered singles, its services and
    // held condition packs, the plain price sums, whether it holds a partial pack, its first
    // candidate with a choice pack, and the candidate chosen at that depth.
    std::vector<TWord> Singles;
    std::vector<TWord> Aux;
    std::vector<int64_t> SinglesSum;
    std::vector<int64_t> PackSum;
    std::vector<uint8_t> HasPartial;
    std::vector<int32_t> FirstChoice;
    std::vector<int32_t> Chosen;
    // The chosen packs with a condition pack, a stack along the branch: ConditionalCount[d]
    // of them belong to the builder of depth d.
    std::vector<int32_t> ConditionalCount;
    std::vector<int32_t> ConditionalChosen;
    std::vector<TWord> Removed; // the singles that the last added pack took away

    // The candidate lists of every level of the current branch, stacked.
    std::vector<TEntry> Arena;
    // Stamp[c] == the stamp of the level being built: c is already a candidate there
    // (Tabled only).
    std::vector<uint64_t> Stamp;
    uint64_t StampCounter = 0;
    std::vector<TWord> Scratch;
    std::vector<int32_t> Surplus;
};

template <int FixedWords, bool Tabled>
void RunKernel(const TVariantTables& tables, TResultList& results, uint32_t variant,
               TSearchStats* stats, const TStopFlag* stop) {
    TSearchKernel<FixedWords, Tabled> kernel(tables, results, variant, stop);
    struct TCountOnExit { // the counts of a search that an error ends midway count too
        TSearchKernel<FixedWords, Tabled>& Kernel;
        TSearchStats* Stats;
        ~TCountOnExit() {
            if (Stats != nullptr) {
                Stats->Steps += Kernel.Steps;
                Stats->Results += Kernel.Recorded;
            }
        }
    } countOnExit{kernel, stats};
    kernel.Run();
}

} // namespace

void SearchCombinations(const TMoriloCalc& calc, TResultList& results, const TRequest& request,
                        uint32_t variant, TSearchStats* stats, int32_t containmentTableLimit,
                        const TStopFlag* stop) {
    ThrowIfStopped(stop);
    const TVariantTables tables(calc, request, variant, containmentTableLimit);
    if (!tables.Tabled) {
        // Many candidates: the lookups outweigh what fixed mask sizes save.
        RunKernel<0, false>(tables, results, variant, stats, stop);
        return;
    }
    switch (tables.NameWords) {
    case 1:
        RunKernel<1, true>(tables, results, variant, stats, stop);
        break;
    case 2:
        RunKernel<2, true>(tables, results, variant, stats, stop);
        break;
    case 3:
        RunKernel<3, true>(tables, results, variant, stats, stop);
        break;
    case 4:
        RunKernel<4, true>(tables, results, variant, stats, stop);
        break;
    default:
        RunKernel<0, true>(tables, results, variant, stats, stop);
        break;
    }
}

void TMoriloCalc::Calculate(TResultList& results, const TRequest& request, uint32_t variant,
                            TSearchStats* stats, const TStopFlag* stop) const {
    SearchCombinations(*this, results, request, variant, stats, ContainmentTableLimit, stop);
}

} // namespace morilo

#pragma once
// The current branch of a combination search over a variant's tables, shared by both
// kernels (CombinationSearch.cpp step by step, BoundedSearch.cpp with memo and bounds): the
// builder of every depth (uncovered singles, services and held condition packs, the plain
// price sums, whether a partial pack is chosen, the first chosen pack with a choice pack,
// the chosen packs), the candidate lists of its levels, stacked, and the steps that the
// straightforward recursive design takes at each level: building a level's candidate list
// (BuildList, with NotDominated), adding a pack (Descend), the choice limit and recording
// (ApplyChoiceLimit, Record). A step allocates nothing; a result is built only when the list
// would keep it. That design is the tests' literal search (tests/support/ReferenceSearch and
// ResultBuilder), whose function names the comments here borrow.
//
// FixedWords is the number of words of a names mask when known at compile time (the common
// small selections), 0 for any other size; Tabled whether the tables hold the containment
// among candidates (otherwise the packs are asked, one run lookup per question).

#include "result/Result.h"
#include "result/ResultList.h"
#include "search/SearchTables.h"
#include "search/SearchTask.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace morilo {

// A candidate of one level, with what it covers of that level's singles: kept with the
// entry, so that a child level only corrects it for the singles that its added pack took
// away (mostly none).
struct TSearchEntry {
    int32_t Candidate;
    int32_t CoverCount; // singles covered
    bool Unpriced;      // one of them has no single price
    bool Worth;         // TResultBuilder::WorthAdding for this level's builder
    int64_t CoverSum;   // their plain prices
};

// The candidate lists of a branch, stacked: a vector whose pushes stay inline in the
// recursion (std::vector::push_back is not inlined there and costs 10 % more instructions)
// and whose shrinking never frees. Its room is left unwritten until an entry takes it: a run
// of thousands of variants reserves it once per variant, and zeroing it cost more than many
// a variant's search.
class TEntryStack {
public:
    size_t size() const { return Size; }
    void clear() { Size = 0; }
    void resize(size_t size) { Size = size; } // shrinks only
    void reserve(size_t count) {
        if (count <= Capacity)
            return;
        std::unique_ptr<TSearchEntry[]> larger(new TSearchEntry[count]); // not zeroed
        std::copy(Entries.get(), Entries.get() + Size, larger.get());
        Entries = std::move(larger);
        Capacity = count;
    }
    [[gnu::always_inline]] void push_back(const TSearchEntry& entry) {
        if (Size == Capacity)
            reserve(std::max<size_t>(16, Capacity * 2));
        Entries[Size++] = entry;
    }
    // Room for count more entries after the last one, for a loop that writes them in place
    // and then counts them in with Appended: one capacity check per list, not per entry.
    [[gnu::always_inline]] TSearchEntry* Room(size_t count) {
        if (Size + count > Capacity)
            reserve(std::max({size_t{16}, Size + count, Capacity * 2}));
        return Entries.get() + Size;
    }
    void Appended(size_t count) { Size += count; }
    TSearchEntry& operator[](size_t index) { return Entries[index]; }
    const TSearchEntry& operator[](size_t index) const { return Entries[index]; }
    const TSearchEntry* begin() const { return Entries.get(); }
    const TSearchEntry* end() const { return Entries.get() + Size; }

private:
    std::unique_ptr<TSearchEntry[]> Entries;
    size_t Capacity = 0;
    size_t Size = 0;
};

// Where the node of a replayed path stands: its parent list's entries in Arena and the
// candidate it added (-1 at the top).
struct TSearchNodeAt {
    size_t ParentBegin;
    size_t ParentEnd;
    int Added;
};

template <int FixedWords, bool Tabled> class TSearchBranch {
public:
    explicit TSearchBranch(const TVariantTables& tables) : Tables(tables) {
        const int depths = std::min(Tables.NameCount, Tables.CandidateCount) + 1;
        Singles.assign(static_cast<size_t>(depths) * Words(), 0);
        ServicesAndSlots.assign(static_cast<size_t>(depths) * Tables.ServicesAndSlotsWords, 0);
        SinglesSum.assign(depths, 0);
        PackSum.assign(depths, 0);
        HasPartial.assign(depths, 0);
        FirstChoice.assign(depths, -1);
        Chosen.assign(depths, -1);
        ConditionalCount.assign(depths, 0);
        ConditionalChosen.assign(depths, -1);
        Removed.assign(Words(), 0);
        Reach.assign(Words(), 0);
        if constexpr (Tabled)
            TabulateNesting();
        Scratch.assign(Words(), 0);
        Surplus.reserve(static_cast<size_t>(Tables.NameCount));
        Arena.reserve(
            std::min<size_t>(static_cast<size_t>(Tables.CandidateCount) * depths, 1 << 16));
    }

    int Words() const {
        if constexpr (FixedWords > 0)
            return FixedWords;
        else
            return Tables.NameWords;
    }
    TWord* SinglesAt(int depth) { return &Singles[static_cast<size_t>(depth) * Words()]; }
    const TWord* SinglesAt(int depth) const {
        return &Singles[static_cast<size_t>(depth) * Words()];
    }
    TWord* ServicesAndSlotsAt(int depth) {
        return &ServicesAndSlots[static_cast<size_t>(depth) * Tables.ServicesAndSlotsWords];
    }

    // The top builder (every wanted channel uncovered), and the top level's parent list in
    // Arena: every candidate, with what it covers of all names.
    void StartAtTheTop() {
        std::copy(Tables.AllNames.begin(), Tables.AllNames.end(), SinglesAt(0));
        int64_t sum = 0;
        for (const int32_t price : Tables.SinglePrice)
            sum += price;
        SinglesSum[0] = sum;
        Arena.clear();
        for (int c = 0; c < Tables.CandidateCount; ++c) {
            TSearchEntry entry{c, 0, false, false, 0};
            const TWord* mask = Tables.MaskOf(c);
            for (int w = 0; w < Words(); ++w) {
                entry.Unpriced |= (mask[w] & Tables.UnpricedNames[w]) != 0;
                for (TWord bits = mask[w]; bits != 0; bits &= bits - 1) {
                    ++entry.CoverCount;
                    entry.CoverSum += Tables.SinglePrice[w * WordBits + std::countr_zero(bits)];
                }
            }
            entry.Worth = entry.Unpriced || Tables.Price[c] <= entry.CoverSum;
            Arena.push_back(entry);
        }
    }

    // The steps of every visit are inlined into the kernels' recursion, as they were when
    // each kernel had them of its own: out of line they cost 13 % more instructions.
    [[gnu::always_inline]] bool AllPriced(int depth) const {
        const TWord* singles = SinglesAt(depth);
        for (int w = 0; w < Words(); ++w)
            if (singles[w] & Tables.UnpricedNames[w])
                return false;
        return true;
    }

    // From the top (StartAtTheTop), the candidate lists down path, built and descended with
    // the kernel's own buildList(depth, begin, end, added) and descend(depth, entry).
    template <typename TBuildList, typename TDescend>
    TSearchNodeAt ReplayPath(const std::vector<int32_t>& path, TBuildList&& buildList,
                             TDescend&& descend) {
        TSearchNodeAt at{0, Arena.size(), -1};
        for (int d = 0; d < static_cast<int>(path.size()); ++d) {
            const size_t begin = Arena.size();
            buildList(d, at.ParentBegin, at.ParentEnd, at.Added);
            size_t pos = begin;
            while (pos < Arena.size() && Arena[pos].Candidate != path[d])
                ++pos;
            if (pos == Arena.size())
                throw std::logic_error("search task: its path leaves the search");
            descend(d, Arena[pos]);
            at = {pos + 1, Arena.size(), path[d]};
        }
        return at;
    }

    // TReferenceSearch::ChildCandidates for the builder at depth, appended to Arena: the
    // parent list's entries [parentBegin, parentEnd) that pass the filters; added is the
    // candidate that the builder added last (-1 at the top), the only chosen pack the parent's
    // list was not yet filtered against. With Reaching, Reach receives the names that the
    // list covers, gathered while the masks are at hand.
    template <bool Reaching = false>
    [[gnu::always_inline]] void BuildList(int depth, size_t parentBegin, size_t parentEnd,
                                          int added) {
        const int words = Words();
        const TWord* singles = SinglesAt(depth);
        const bool excludePartial = HasPartial[depth] != 0;
        // Masks kept in registers where their width is known; the entries' stores could
        // otherwise alias them and force a reload per entry.
        constexpr int LocalWords = FixedWords > 0 ? FixedWords : 1;
        TWord localRemoved[LocalWords] = {};
        TWord localReach[LocalWords] = {};
        const TWord* removed = FixedWords > 0 ? localRemoved : Removed.data();
        TWord* reach = FixedWords > 0 ? localReach : Reach.data();
        // Removed as well, for Uncover; copied word by word: a copy of the vector's own
        // length was a library call per list.
        if (added >= 0) {
            const TWord* parentSingles = SinglesAt(depth - 1);
            for (int w = 0; w < words; ++w) {
                Removed[w] = parentSingles[w] & ~singles[w];
                if constexpr (FixedWords > 0)
                    localRemoved[w] = Removed[w];
            }
        } else {
            std::fill(Removed.begin(), Removed.end(), 0);
        }
        if constexpr (Reaching)
            std::fill(reach, reach + words, 0);
        if constexpr (Tabled) {
            // The holder test and the partial test in one bit: the candidates that hold the
            // pack just added, and the partial ones once a partial pack is chosen.
            const TWord* holders = added >= 0 ? Tables.ContainedByOf(added) : nullptr;
            for (int w = 0; w < Tables.CandidateWords; ++w) {
                Dropped[w] = (holders != nullptr ? holders[w] : 0) |
                             (excludePartial ? PartialCandidates[w] : 0);
                InLevel[w] = 0;
            }
        }
        // The list is at most the parent's; the parent's entries stay where they are.
        TSearchEntry* const first = Arena.Room(parentEnd - parentBegin);
        const TSearchEntry* const in = first - (Arena.size() - parentBegin);
        const size_t count = parentEnd - parentBegin;
        TSearchEntry* out = first;
        const TWord* const masks = Tables.Mask.data();
        [[maybe_unused]] const TWord* const dropped = Dropped.data();
        [[maybe_unused]] TWord* const inLevel = InLevel.data();
        [[maybe_unused]] const TCheapNested* const cheapNested = CheapNested.data();
        for (size_t i = 0; i < count; ++i) {
            const int q = in[i].Candidate;
            const auto bit = static_cast<uint32_t>(q);
            if constexpr (Tabled) {
                if ((dropped[bit / WordBits] >> (bit % WordBits)) & 1)
                    continue; // NoneChosenInside, or a second partial pack
            } else {
                if (added >= 0 && Tables.Holds(q, added))
                    continue; // TResultBuilder::NoneChosenInside: q holds the pack just added
                if (excludePartial && Tables.Partial[q])
                    continue;
            }
            const TWord* mask = masks + static_cast<size_t>(bit) * words;
            TWord lost = 0;
            for (int w = 0; w < words; ++w)
                lost |= mask[w] & removed[w];
            // Written in place, counted in below once it passes. Untouched by the pack just
            // added, the entry holds as its parent left it.
            *out = in[i];
            if (lost != 0)
                Uncover(*out, singles);
            if (out->CoverCount == 0)
                continue;
            if constexpr (Tabled) {
                // Mostly nothing nested in q that costs no more is in the level: then nothing
                // dominates q, and the walk is skipped.
                const TCheapNested cheap = cheapNested[bit];
                if (cheap.Word < 0) {
                    if (!NotDominated(q, singles, first, out))
                        continue;
                } else if (const TWord bits = cheap.Bits & inLevel[cheap.Word]; bits != 0) {
                    // When every nested candidate costs no more, the walk's first step
                    // mostly decides: the first of them has not every channel of q.
                    bool decided = false;
                    if (cheap.AllCheap) {
                        const TWord* inner = masks + static_cast<size_t>(cheap.Word * WordBits +
                                                                         std::countr_zero(bits)) *
                                                         words;
                        TWord extra = 0;
                        for (int w = 0; w < words; ++w)
                            extra |= mask[w] & ~inner[w] & singles[w];
                        decided = extra != 0;
                    }
                    if (!decided && !NotDominated(q, singles, first, out))
                        continue;
                }
                inLevel[bit / WordBits] |= TWord{1} << (bit % WordBits);
            } else {
                if (!NotDominated(q, singles, first, out))
                    continue;
            }
            if constexpr (Reaching)
                for (int w = 0; w < words; ++w)
                    reach[w] |= mask[w];
            ++out;
        }
        Arena.Appended(static_cast<size_t>(out - first));
        if constexpr (Reaching && FixedWords > 0)
            std::copy(reach, reach + words, Reach.begin());
    }

    // The builder of depth + 1: the one of depth with the entry's candidate added.
    [[gnu::always_inline]] void Descend(int depth, const TSearchEntry& entry) {
        const int q = entry.Candidate;
        Chosen[depth] = q;
        const TWord* singles = SinglesAt(depth);
        TWord* next = SinglesAt(depth + 1);
        const TWord* mask = Tables.MaskOf(q);
        for (int w = 0; w < Words(); ++w)
            next[w] = singles[w] & ~mask[w];
        const TWord* used = ServicesAndSlotsAt(depth);
        TWord* nextUsed = ServicesAndSlotsAt(depth + 1);
        const TWord* packUsed = Tables.ServicesAndSlotsOf(q);
        for (int w = 0; w < Tables.ServicesAndSlotsWords; ++w)
            nextUsed[w] = used[w] | packUsed[w];
        SinglesSum[depth + 1] = SinglesSum[depth] - entry.CoverSum;
        PackSum[depth + 1] = PackSum[depth] + Tables.Price[q];
        HasPartial[depth + 1] = HasPartial[depth] | Tables.Partial[q];
        FirstChoice[depth + 1] =
            FirstChoice[depth] >= 0 ? FirstChoice[depth] : (Tables.Choice[q] >= 0 ? q : -1);
        ConditionalCount[depth + 1] = ConditionalCount[depth];
        if (Tables.ConditionSlot[q] >= 0)
            ConditionalChosen[ConditionalCount[depth + 1]++] = q;
    }

    // The total of the combination of depth once the choice limit has run (its hand-backs
    // stay in Surplus for Record); none when the limit hands back a channel that cannot be
    // bought singly, which makes it no result.
    std::optional<int64_t> RecordTotal(int depth) {
        ApplyChoiceLimit(depth);
        for (const int32_t k : Surplus)
            if (Tables.SinglePrice[k] == 0)
                return std::nullopt; // it would list a channel that cannot be bought singly
        const TWord* singles = SinglesAt(depth);
        const TWord* used = ServicesAndSlotsAt(depth);
        // Sums of 32-bit prices and fees in 64 bits: a total never wraps.
        int64_t total = PackSum[depth] + SinglesSum[depth];
        for (int i = 0; i < ConditionalCount[depth]; ++i) {
            const int c = ConditionalChosen[i];
            if (Held(depth, used, Tables.ConditionSlot[c]))
                total += int64_t{Tables.ConditionalPrice[c]} - Tables.Price[c];
        }
        for (int w = 0; w < Words(); ++w) {
            for (TWord bits = singles[w] & Tables.ConditionalNames[w]; bits != 0;
                 bits &= bits - 1) {
                const int k = w * WordBits + std::countr_zero(bits);
                total += int64_t{SingleItemPrice(depth, used, k)} - Tables.SinglePrice[k];
            }
        }
        for (const int32_t k : Surplus)
            total += SingleItemPrice(depth, used, k);
        for (int s = 0; s < Tables.ServiceCount; ++s)
            if (UsesService(s, singles, used))
                total += Tables.BasicFee[s];
        return total;
    }

    // Records the combination of depth into results unless the choice limit hands back a
    // channel that cannot be bought singly; answers whether it was recorded. A result of
    // ceiling or more is counted but never kept.
    bool Record(int depth, TResultList& results, uint32_t variant,
                int64_t ceiling = std::numeric_limits<int64_t>::max()) {
        const std::optional<int64_t> recorded = RecordTotal(depth);
        if (!recorded)
            return false;
        const int64_t total = *recorded;
        const TWord* singles = SinglesAt(depth);
        if (total >= ceiling || !results.WouldKeep(total)) {
            results.CountDropped();
            return true;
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
        results.Append(
            std::make_unique<TResult>(std::move(channels), std::move(packs), total, variant));
        return true;
    }

    const TVariantTables& Tables;

    // Per depth (number of chosen packs): the builder's uncovered singles, its services and
    // held condition packs, the plain price sums, whether it holds a partial pack, its first
    // candidate with a choice pack, and the candidate chosen at that depth.
    std::vector<TWord> Singles;
    std::vector<TWord> ServicesAndSlots;
    std::vector<int64_t> SinglesSum;
    std::vector<int64_t> PackSum;
    std::vector<uint8_t> HasPartial;
    std::vector<int32_t> FirstChoice;
    std::vector<int32_t> Chosen;
    // The chosen packs with a condition pack, a stack along the branch: ConditionalCount[d]
    // of them belong to the builder of depth d.
    std::vector<int32_t> ConditionalCount;
    std::vector<int32_t> ConditionalChosen;

    // The candidate lists of every level of the current branch, stacked.
    TEntryStack Arena;
    // The names that the list built last covers (BuildList<true>).
    std::vector<TWord> Reach;

private:
    // Corrects entry for the singles that the pack just added took away from its mask
    // (Removed): rare, so kept out of the list's loop. Singles only go, so an entry without
    // an unpriced one keeps none.
    [[gnu::noinline]] void Uncover(TSearchEntry& entry, const TWord* singles) const {
        const TWord* mask = Tables.MaskOf(entry.Candidate);
        for (int w = 0; w < Words(); ++w)
            for (TWord bits = mask[w] & Removed[w]; bits != 0; bits &= bits - 1) {
                --entry.CoverCount;
                entry.CoverSum -= Tables.SinglePrice[w * WordBits + std::countr_zero(bits)];
            }
        if (entry.Unpriced) {
            bool unpriced = false;
            for (int w = 0; w < Words(); ++w)
                unpriced |= (mask[w] & singles[w] & Tables.UnpricedNames[w]) != 0;
            entry.Unpriced = unpriced;
        }
        entry.Worth = entry.Unpriced || Tables.Price[entry.Candidate] <= entry.CoverSum;
    }

    // A candidate is dropped when an earlier candidate of this level nested in it costs no
    // more and already provides every uncovered wanted channel that it provides. The level's
    // candidates so far are [levelBegin, levelEnd), and, when Tabled, the bits of InLevel.
    [[gnu::noinline]] bool NotDominated(int p, const TWord* singles, const TSearchEntry* levelBegin,
                                        const TSearchEntry* levelEnd) const {
        bool answer = true;
        const TWord* outer = Tables.MaskOf(p);
        // The level's candidates nested in p, in order (both walks ascend).
        const auto dominates = [&](int q) {
            if (Tables.Price[p] < Tables.Price[q])
                return std::optional<bool>(answer);
            answer = false;
            const TWord* inner = Tables.MaskOf(q);
            for (int w = 0; w < Words(); ++w)
                if (outer[w] & ~inner[w] & singles[w])
                    return std::optional<bool>(true);
            return std::optional<bool>();
        };
        if constexpr (Tabled) {
            // The bits of p's nested candidates that the level holds, where a walk of the
            // nested ones took a lookup each.
            const TWord* nested = &NestedCandidates[static_cast<size_t>(p) * Tables.CandidateWords];
            for (int w = 0; w < Tables.CandidateWords; ++w)
                for (TWord bits = nested[w] & InLevel[w]; bits != 0; bits &= bits - 1)
                    if (const std::optional<bool> decided =
                            dominates(w * WordBits + std::countr_zero(bits)))
                        return *decided;
        } else {
            for (const TSearchEntry* e = levelBegin; e < levelEnd; ++e)
                if (Tables.Holds(p, e->Candidate))
                    if (const std::optional<bool> decided = dominates(e->Candidate))
                        return *decided;
        }
        return answer;
    }

    // Per candidate, the candidates nested in it as bits, and the word of those that cost
    // no more (CheapNested); the partial candidates (Tabled only).
    void TabulateNesting() {
        const int candidateWords = Tables.CandidateWords;
        const auto candidates = static_cast<size_t>(Tables.CandidateCount);
        NestedCandidates.assign(candidates * candidateWords, 0);
        CheapNested.assign(candidates, {});
        PartialCandidates.assign(candidateWords, 0);
        Dropped.assign(candidateWords, 0);
        InLevel.assign(candidateWords, 0);
        for (int p = 0; p < Tables.CandidateCount; ++p) {
            TWord* row = &NestedCandidates[static_cast<size_t>(p) * candidateWords];
            TCheapNested& cheap = CheapNested[static_cast<size_t>(p)];
            bool anyCheap = false;
            for (int i = Tables.NestedBegin[p]; i < Tables.NestedBegin[p + 1]; ++i) {
                const int q = Tables.Nested[i];
                SetBit(row, q);
                if (Tables.Price[q] > Tables.Price[p]) {
                    cheap.AllCheap = false;
                    continue;
                }
                if (anyCheap && cheap.Word != q / WordBits)
                    cheap.Word = -1; // over several words: always walked
                else if (!anyCheap)
                    cheap.Word = q / WordBits;
                if (cheap.Word >= 0)
                    cheap.Bits |= TWord{1} << (q % WordBits);
                anyCheap = true;
            }
            if (Tables.Partial[p])
                SetBit(PartialCandidates.data(), p);
        }
    }

    // Whether the builder of depth holds the condition pack of slot (none when -1); used is
    // that builder's row of ServicesAndSlots.
    bool Held(int depth, const TWord* used, int32_t slot) const {
        if (slot < 0)
            return false;
        if constexpr (Tabled)
            return TestBit(used, Tables.ServiceCount + slot);
        for (int i = 0; i < depth; ++i)
            if (Tables.HoldsSlot(Chosen[i], slot))
                return true;
        return false;
    }

    int32_t SingleItemPrice(int depth, const TWord* used, int k) const {
        return Held(depth, used, Tables.NameConditionSlot[k]) ? Tables.NameConditionalPrice[k]
                                                              : Tables.SinglePrice[k];
    }

    // The choice limit: the names that the first chosen choice pack leaves to be bought
    // singly, cheapest first, into Surplus. Empty when the limit moves nothing.
    [[gnu::always_inline]] void ApplyChoiceLimit(int depth) {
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

    bool UsesService(int s, const TWord* singles, const TWord* used) const {
        if (TestBit(used, s))
            return true;
        const TWord* names = Tables.ServiceNamesOf(s);
        for (int w = 0; w < Words(); ++w)
            if (singles[w] & names[w])
                return true;
        return std::any_of(Surplus.begin(), Surplus.end(),
                           [names](int32_t k) { return TestBit(names, k); });
    }

    std::vector<TWord> Removed; // the singles that the last added pack took away, any width
    // Tabled only, in candidate bits: per candidate the ones nested in it, and the word of
    // those that cost no more (Word -1: they span several words); the partial candidates;
    // while a list is built, the candidates it drops outright and those it holds so far.
    struct TCheapNested {
        TWord Bits = 0;
        int32_t Word = 0;
        bool AllCheap = true; // every candidate nested in it costs no more
    };
    std::vector<TWord> NestedCandidates;
    std::vector<TCheapNested> CheapNested;
    std::vector<TWord> PartialCandidates;
    std::vector<TWord> Dropped;
    std::vector<TWord> InLevel;
    std::vector<TWord> Scratch;
    std::vector<int32_t> Surplus;
};

} // namespace morilo

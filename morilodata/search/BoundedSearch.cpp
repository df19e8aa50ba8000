// The default search of one variant. It appends, counts and orders exactly what the
// step-by-step search (CombinationSearch.cpp) does, but walks result by result only the
// sub-searches that can still place a result into the kept list, and counts each other one
// once per distinct state. The map of its rules, and where each one lives:
//
// The enumeration, as step by step (TBoundedKernel::Visit; the steps themselves are the
// step-by-step kernel's, in TSearchBranch, SearchBranch.h):
// - A node is a partial combination (the builder of one depth: uncovered singles, services,
//   sums; made by Descend). Its candidate list is the part of its parent's list after the
//   pack just added, filtered in BuildList: a pack that holds the pack just added goes (no
//   set over a chosen pack; the earlier chosen packs were filtered out above), so does a
//   partial pack once one is chosen, a pack that covers no uncovered wanted channel, and a
//   pack that an earlier candidate nested in it dominates (NotDominated: that candidate
//   costs no more and provides every uncovered channel it provides).
// - Visit adds each candidate that is worth adding (TSearchEntry::Worth: it provides an
//   uncovered channel without a single price, or costs no more than the singles it
//   replaces), in list order; the extensions come first, then the combination itself is
//   recorded when all its uncovered channels have a single price (AllPriced).
// - Record applies the choice limit of the first chosen pack with a choice pack
//   (ApplyChoiceLimit: the cheapest surplus of the wanted channels that only it provides go
//   back to the singles, in reverse), drops a combination whose surplus holds a channel
//   without a single price, prices it in 64 bits and builds the result only when the list
//   would keep it.
//
// The memo's state (MakeKey), and why it is exact. What happens below a node follows from
// its filtered list (a subset of the variant's candidates: one bit each) and the uncovered
// channels that list reaches: list filters, worth, domination and cover counts only ever look
// at uncovered channels inside the packs of the list. An uncovered channel outside its reach
// stays uncovered below, so only whether one of them has no single price matters: then
// nothing below is ever recorded (the dead-branch flag, Dead). Whether a partial pack is
// chosen needs no bit: then the list holds no partial pack, and without one it changes
// nothing. The choice limit hands the cheapest channels of its pool back to the singles, in
// the order of CompareSinglePrice, where a channel without a single price ties with one priced
// 2147483647 and ties keep name order; a record is dropped exactly when the handed-back part
// reaches a channel without a single price (LimitAllows, DropCount): when more of the pool's
// channels rank from its first unpriced one on than the limit. Only the pool's channels that
// rank last (LimitNames: unpriced or priced 2147483647, in a pool that holds an unpriced one)
// decide it, so its state is the limit with those channels (first choice pack chosen) or those
// channels that no chosen pack provides outside partial packs (none chosen yet); empty when no
// pool holds an unpriced channel, or when no record below can be dropped any more (the count
// only falls as packs are added). Prices, services and condition packs decide totals, never
// counts, so they are not in the key. Keys are whole bit strings that TSearchMemo compares
// word by word (their parts: TKeyLayout, SharedKeys.h, which leaves out the words that are
// always zero in a run): a hit is the count of the sub-search, steps and results.
//
// The bound (LowerBound), and why ties keep their order. Every result below a node costs at
// least: each chosen pack at its lowest price there; each uncovered channel at the lower of
// its lowest single price there and its smallest share (lowest price over the uncovered
// channels it covers) of a candidate that is or may become worth adding below; the basic fee
// of every service already used and of every service an uncovered channel forces (its own,
// when every candidate covering it uses it too); and every negative price that
// could still join (NegativeSlack). Every price the catalogue allows holds here, negative
// ones and both 32-bit ends included. Worth compares a pack's price with the single prices
// of the uncovered channels it covers; below, other packs take some of them away, which
// lowers that sum unless a taken one has a negative price. So a candidate not worth adding
// here joins the bound only when taking away all its negatively priced channels would make
// it worth adding (MayBecomeWorth); without negative single prices there is none.
// A conditional price is a lowest price only where a result below can hold its condition
// pack (PriceWithin): the node holds it (then it is the only price), or a candidate of the list
// that is or may become worth adding does, and for a single price one that does not sell the
// channel, since a result that buys the channel singly holds no pack that sells it
// (SingleWithin). Otherwise the plain price is the lowest: a discount that no result below
// can have does not loosen the bound.
// The shares then rise by what they leave of the packs' prices (RaiseToPackSlack): a channel
// that its single price does not cap takes, from each pack that covers it, that pack's unused
// price split among such channels of it; every pack then still covers at most its price, so
// the sum stays below every result (a pack of a dear channel and one that is cheaper singly
// lent the bound only the cheap single and the dear one's share, far below either way to
// buy them).
// When the kept list is full and the bound does not rank before its worst result (MayKeep),
// no result below is kept: they are appended after every result already kept, so an equal
// total ranks behind, and the worst kept total only falls as the search goes on. Such a
// sub-search (and every dead one) is counted, from the memo or by visiting its steps without
// building results, never walked: the kept results and their order are the full search's.
//
// The early cut-off (Scout). Before the exact pass, a first one walks the same nodes by
// branch and bound with nothing counted and no memo, each node's children in the order of
// their bounds, into a list of its own of the kept list's capacity; once that list is full,
// capacity real results of the variant cost no more than its worst, so a larger total is
// never kept and the exact pass starts with that ceiling: it walks little more than the
// sub-searches that hold the final results. Ties are untouched: a total equal to the worst
// one stays below the ceiling.
//
// Candidates never added (FindNeverAdded). A candidate not worth adding at the top, without a
// channel that has no single price or a negative one, is worth adding nowhere below (the
// singles it replaces only get fewer); nested only in such candidates, it takes part in no
// domination that matters, so the top list leaves it out. Steps and records are the same;
// memo keys get shorter (they number only the candidates that lists may hold) and far more
// of them repeat.
//
// Idle entries (DropIdle). The same holds at every node: an entry not worth adding there,
// without a negative single price among its uncovered channels, is worth adding nowhere below,
// and when no later entry of its list holds it, no list below pairs it with a holder for
// domination (a child's list keeps only later entries). Its only trace would be in the key,
// so the list leaves it out: nodes that differ only in such entries, or in the priced names
// that only they reach, share one memo entry. On bench-large with 200 wanted names this
// more than halves the distinct states.
//
// Looking ahead (VisitChildren, MakeAheadKey, AheadBound), on lists of many words of masks
// (TSearchOptions::AheadListWords). A child's list is the parent's entries after the chosen
// one, less those that hold it (and the partial ones once a partial pack is chosen), filtered
// by the child's uncovered names inside their masks: those candidates and the uncovered names
// that the parent's list after the entry reaches decide it, so they, with the dead flag of the
// names outside that reach and the choice limit's state, form an exact key of the child
// before its list is built (finer than the list's key, told apart by its tag). A counted
// child is looked up by it, and its list is built only when the memo does not hold it. A child
// of a walked node is first bounded before its list is built: chosen packs at PackLow, the
// uncovered names outside the reach at their lowest single price (no candidate of its list can
// cover them, as in LowerBound), the others at the lowest that LowerBound ever gives them
// (StaticLow), the used services' fees, NegativeSlack; no higher than LowerBound, so a child
// it rules out keeps nothing and is looked up as a counted one. The first pass orders such
// children by that bound and builds only the lists of those it walks, checking each one's
// LowerBound at its own node. With a thousand candidates of one channel each this makes the
// walked branch's n^2/2 children n^2/2 lookups instead of lists of up to n entries of n-bit
// masks. On short lists a lookup (a cache miss in a table far larger than the caches) costs
// more than the list it saves, so they build their lists as before.
//
// Variants that share (TVariantShare, SharedKeys.h). The variants of a run differ only in the
// channels of the names with more than one wanted instance. What happens below a node follows
// from its key's parts alone (the packs of its list, the names it holds, uncovered and reached
// or left to the choice limit, the dead flag, the limit) and from the channels of those names:
// the packs' masks on them, their single prices, whether they have one, the pools that hold
// them. So with the candidates numbered over the whole run and every varying name in a key
// carrying its instance, equal keys are equal sub-searches in any two variants: one memo
// serves every variant of the run, and each variant finds the states of the earlier ones.
//
// The memo (TSearchMemo) holds the counts of every finished node, walked or counted. It is
// capped in bytes (TSearchOptions::MemoBytes): at the cap it keeps its dearer half and fills on;
// when its hits stay rare, or an allocation fails, the counting visits every step it does
// not hold, as the step-by-step search does. The children of a counted node (VisitCounted)
// have their lists and keys made, and their slots prefetched, before the first of them is
// looked up, so that the memory misses of their lookups overlap; the lookups, inserts and
// counts still come one child after the other, as the memo's fill and pay-off need.
//
// Tasks (Split, Plan, Run(task)). The search cut into subtrees: each node at the cut is a task
// (its sub-search, then its record), each node above it a record of its own, in Visit's order;
// the nodes above are counted once, by Split. The cut follows the estimated size: a subtree
// grows about twofold per worth entry of its list, so a node is cut further while its list
// holds no more than a span fewer worth entries than the top's, down to a greatest depth (the
// first packs' subtrees hold most of the search). A task replays the lists down its path
// without counting them. Run in order into lists of their own and merged in order, the tasks
// append what the whole search appends; a task may also take a ceiling (Ceiling): a total from
// which on other parts of the run already hold enough better results (TaskedSearch.cpp).

#include "search/BoundedSearch.h"

#include "catalogue/Channel.h"
#include "catalogue/MoriloCalc.h"
#include "catalogue/Pack.h"
#include "result/ResultList.h"
#include "search/BestTotals.h"
#include "search/CombinationSearch.h"
#include "search/SearchBranch.h"
#include "search/SearchMemo.h"
#include "search/SearchStats.h"
#include "search/SearchTables.h"
#include "search/ShardedMemo.h"
#include "search/SharedKeys.h"
#include "selection/Request.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace morilo {

namespace {

// A total that no result reaches: the bound of a sub-search that records nothing.
constexpr int64_t Unreachable = std::numeric_limits<int64_t>::max() / 4;
// The tag's bits in its word (TKeyLayout, SharedKeys.h), the top two, which a word of names
// leaves free when the tag shares it: the dead flag, and the mark of a key derived before a
// child's list is built (MakeAheadKey), never a list's key. The choice limit's state takes
// the bits from 1 on in a tag word of its own.
constexpr TWord KeyDead = TWord{1} << 63;
constexpr TWord KeyAhead = TWord{1} << 62;

// The most per-name counters that the lists looked ahead of hold at once along a branch
// (StartLookingAhead): 64 MB. Past it a list builds its children's lists as a short one does.
constexpr size_t AheadCounterLimit = size_t{32} << 20;

template <int FixedWords> class TBoundedKernel : TSearchBranch<FixedWords, true> {
    using TBranch = TSearchBranch<FixedWords, true>;
    using TBranch::AllPriced;
    using TBranch::Arena;
    using TBranch::Chosen;
    using TBranch::ConditionalChosen;
    using TBranch::ConditionalCount;
    using TBranch::FirstChoice;
    using TBranch::HasPartial;
    using TBranch::Reach;
    using TBranch::ServicesAndSlotsAt;
    using TBranch::SinglesAt;
    using TBranch::Tables;
    using TBranch::Words;

public:
    TBoundedKernel(const TVariantTables& tables, TResultList& results, uint32_t variant,
                   TSearchMemo& memo, bool freshMemo, const TVariantShare& share,
                   const TStopFlag* stop);

    // The whole search of the variant.
    void Run();
    // The search cut into tasks (SplitSearch), counting the steps above the cut, in the order
    // in which Run appends their results.
    std::vector<TSearchTask> Split(int maxDepth, int span);
    // One task of Split.
    void Run(const TSearchTask& task);
    // The early cut-off: a first pass that finds up to capacity results of the variant by
    // branch and bound, children cheapest bound first, counting nothing; from the returned
    // total on no result is ever kept (the maximum when it found fewer).
    int64_t Scout(size_t capacity);

    // Results from this total on are never kept (none when null): other parts of the search
    // already hold enough better ones. Another thread may lower it at any time.
    const std::atomic<int64_t>* Ceiling = nullptr;
    // Whether the sub-searches that can keep nothing are counted. Without, they are skipped:
    // the search for the cheapest total alone.
    bool CountAll = true;
    // From this many words of masks in a list on, its children are bounded and looked up
    // before their lists are built (TSearchOptions::AheadListWords).
    size_t AheadListWords = DefaultAheadListWords;

    // Exact at any size: a memo hit adds the counts of a whole sub-search.
    TCount Steps;
    TCount Recorded;
    int64_t Visits = 0;
    int64_t MemoHits = 0;
    // The peak bytes of the memo it used.
    size_t MemoPeakBytes() const {
        return Threads != nullptr ? Threads->PeakBytes() : Memo.PeakBytes();
    }

private:
    using TEntry = TSearchEntry;

    TWord* LimitLeftAt(int depth) { return &LimitLeft[static_cast<size_t>(depth) * Words()]; }
    TWord* KeyAt(int depth) { return &Keys[static_cast<size_t>(depth) * KeyWords]; }
    TWord* ChildKeyAt(int depth) { return &ChildKeys[static_cast<size_t>(depth) * KeyWords]; }
    TWord* SuffixAt(int depth) { return &Suffix[static_cast<size_t>(depth) * KeyCandidateWords]; }

    void StartAtTheTop();
    void FindNeverAdded();
    bool Plan(int depth, size_t parentBegin, size_t parentEnd, int added, int maxDepth,
              std::vector<TSearchTask>& tasks);
    void Visit(int depth, size_t parentBegin, size_t parentEnd, int added, bool walk,
               const TWord* aheadKey = nullptr);
    void VisitBelow(int depth, size_t begin, size_t end, bool walk, const TWord* key,
                    const TWord* aheadKey);
    void VisitCounted(int depth, size_t begin, size_t end);
    void VisitChildren(int depth, size_t begin, size_t end, bool walk);
    void StartAheadBounds(int depth);
    struct TAheadBound {
        int64_t Static = 0;   // the parent's uncovered names at StaticLow
        int64_t Gap = 0;      // SingleLow - StaticLow of those outside the reach so far
        int64_t Unpriced = 0; // those outside it without a single price
    };
    void AddLeft(const TWord* singles, const TWord* left, TAheadBound& into) const;
    TWord* AheadLeftAt(int depth) { return &AheadLeft[static_cast<size_t>(depth) * Words()]; }
    void MoveAheadBounds(int depth, const TWord* reach);
    std::optional<int64_t> AheadBound(int depth, const TEntry& entry, const TWord* reach);
    bool MayLookAhead(size_t begin, size_t end) const;
    size_t StartLookingAhead(int depth, size_t begin, size_t end);
    const TWord* PassEntry(int depth, size_t counters, const TEntry& entry);
    TWord* AheadReachAt(int depth) { return &AheadReach[static_cast<size_t>(depth) * Words()]; }
    void MakeAheadKey(int depth, int added, const TWord* suffix, const TWord* suffixReach,
                      TWord* key);
    TWord LimitTag(int depth, TWord* limited) const;
    bool ScoutVisit(int depth, size_t parentBegin, size_t parentEnd, int added,
                    bool bounded = true);
    bool ScoutMayKeep(int64_t lowerBound) const;
    void ScoutRecord(int depth);
    void BuildList(int depth, size_t parentBegin, size_t parentEnd, int added);
    bool DropIdle(int depth, size_t begin);
    bool Dead(int depth) const;
    int64_t LowerBound(int depth, size_t begin, size_t end);
    bool MayKeep(int64_t lowerBound) const;
    void MakeKey(int depth, size_t begin, size_t end, bool dead, TWord* key);
    void AddInstances(TWord* names) const;
    // The memo of this search: its own, or the one the run's threads share (Threads).
    bool MemoOn() const { return Threads != nullptr || Memo.Enabled(); }
    bool MemoFind(const TWord* key);
    TShardedMemo::TProbe MemoProbe(const TWord* key) const;
    void MemoPrefetch(const TShardedMemo::TProbe& probe);
    bool MemoFind(const TWord* key, const TShardedMemo::TProbe& probe);
    void MemoInsert(const TWord* key, const TSearchMemo::TCounts& counts);
    bool MemoFindAhead(const TWord* key);
    bool TakeHit(const TSearchMemo::TCounts* counts);
    void MemoInsertAhead(const TWord* key, const TSearchMemo::TCounts& counts);
    void Descend(int depth, const TEntry& entry);
    bool MayBecomeWorth(const TEntry& entry, const TWord* singles) const;
    bool MayBeAdded(const TEntry& entry, const TWord* singles) const {
        return entry.Worth || (HasNegativeNames && MayBecomeWorth(entry, singles));
    }
    void FindSlotsWithin(int depth, size_t begin, size_t end);
    int64_t PriceWithin(int32_t plain, int32_t conditional, int32_t slot) const;
    int64_t SingleWithin(int k, const TWord* singles, size_t begin, size_t end) const;
    // The lowest price of candidate q below the node of the bound being taken.
    [[gnu::always_inline]] int64_t CandidateLow(int q, bool conditions) const {
        return conditions ? PriceWithin(Tables.Price[q], Tables.ConditionalPrice[q],
                                        Tables.ConditionSlot[q])
                          : PackLow[q];
    }
    void LowestSingles(const TWord* singles, size_t begin, size_t end, bool conditions,
                       std::vector<int64_t>& low) const;
    void RaiseToPackSlack(const TWord* singles, size_t begin, size_t end, bool conditions);
    int DropCount(const TWord* left, const TWord* pool, TWord* limited) const;
    bool LimitAllows(int depth);
    void Record(int depth);
    // A recorded combination that no kept list would take.
    void CountUnbuilt() {
        ++Recorded;
        Results.CountDropped();
    }

    TResultList& Results;
    uint32_t Variant;
    TSearchMemo& Memo;
    const TVariantShare Share;
    TShardedMemo* const Threads;
    TSearchMemo::TCounts Found; // the counts of the last hit
    const TStopFlag* Stop;

    // Per candidate and per name, for the bound and the choice-limit state.
    std::vector<int64_t> PackLow;     // the lowest price a chosen candidate can cost
    std::vector<int64_t> SingleLow;   // the lowest single price of a name, Unreachable if none
    std::vector<TWord> AlwaysNames;   // names that force their service's basic fee
    std::vector<TWord> LimitNames;    // the names that rank last in a pool with an unpriced one
    std::vector<TWord> NegativeNames; // names with a negative single price
    bool HasNegativeNames = false;
    bool LimitMatters = false;
    int64_t NegativeSlack = 0; // negative prices that could still join a combination
    TKeyLayout Layout{1, 0, false, 0};
    int KeyWords = 1; // Layout.Words

    // Per depth (number of chosen packs), beside the branch's builders: PackLowSum sums
    // PackLow of the chosen packs, LimitLeft holds the LimitNames that no chosen pack
    // provides outside partial packs, Keys the memo key of the depth's node.
    std::vector<TWord> LimitLeft;
    std::vector<int64_t> PackLowSum;
    std::vector<TWord> Keys;
    std::vector<int32_t> Path; // the chosen candidates, while Split plans
    int SplitSpan = 0;         // and SplitSearch's span;
    int SplitWorth = 0;        // a node of fewer worth entries is cut no further

    // The children of the counted nodes along the branch, stacked (VisitCounted): each one's
    // list in Arena, its key and where the memo looks it up.
    struct TSibling {
        size_t Pos; // its entry in the parent's list
        size_t ListBegin;
        size_t ListEnd;
        TShardedMemo::TProbe Probe;
        bool Leaf;    // no entry of its list is worth adding
        bool Counted; // the child's combination itself is a counted result
    };
    std::vector<TSibling> Siblings;
    std::vector<TWord> SiblingKeys;
    size_t SiblingCount = 0;

    // Children looked up before their lists are built (VisitChildren): for the lists looked
    // ahead of, per name how many of the entries after the current one cover it, stacked
    // along the branch (a list holds at most ContainmentTableLimit candidates), and per depth
    // the names they cover (StartLookingAhead, PassEntry).
    std::vector<uint16_t> AheadCounts;
    size_t AheadCountsSize = 0;
    std::vector<TWord> AheadReach;
    // The bound of a walked node's children before their lists are built (StartAheadBounds):
    // per name StaticLow; per depth the parent's part and the names that its list after the
    // current entry does not reach (AheadLeft).
    std::vector<int64_t> StaticLow;
    std::vector<TAheadBound> AheadBounds;
    std::vector<TWord> AheadLeft;
    std::vector<TWord> AheadMoved;
    // Per depth, the candidates of the parent's list after the entry being looked at (key
    // bits) and the key derived for the child being visited; per candidate, in key bits, the
    // candidates that hold it (only when some candidates are never added: else the tables'
    // own), and the partial candidates.
    std::vector<TWord> Suffix;
    std::vector<TWord> ChildKeys;
    std::vector<TWord> KeyHolders;
    std::vector<TWord> KeyPartial;

    std::vector<TWord> Later; // the candidates after an entry, while DropIdle looks at it
    std::vector<TWord> LimitScratch;
    std::vector<int64_t> ChannelLow;
    std::vector<int64_t> ChannelSingle; // the lowest single price of a name, in a bound
    std::vector<int64_t> ChannelRaise;
    std::vector<int64_t> EntrySlack; // per list entry, while the bound raises the names
    // While a bound is taken: the condition slots its node holds, and those that it holds or
    // a candidate of its list that may be added below holds (rows of ServicesAndSlots).
    const TWord* SlotsHeld = nullptr;
    std::vector<TWord> SlotsWithin;
    std::vector<uint8_t> NeverAdded;        // per candidate; empty when there is none
    std::vector<int32_t> KeyBit;            // per candidate, its bit in a memo key
    std::vector<TSharedKeys::TDigit> Digit; // per name, its instance in shared keys
    int KeyCandidateWords = 1;
    bool KeyBitIsIndex = true; // every candidate's key bit is its index

    // While Scout runs: its list of the best results found, its walked nodes, and per depth
    // the children to walk, (bound, list position) cheapest first.
    TBestTotals* ScoutTotals = nullptr;
    int64_t ScoutVisits = 0;
    // The first pass found that the top keeps nothing: the exact pass counts it without
    // bounding it again (the ceiling only falls in between).
    bool TopKeepsNothing = false;
    std::vector<std::vector<std::pair<int64_t, size_t>>> ScoutOrder;
};

template <int FixedWords>
TBoundedKernel<FixedWords>::TBoundedKernel(const TVariantTables& tables, TResultList& results,
                                           uint32_t variant, TSearchMemo& memo, bool freshMemo,
                                           const TVariantShare& share, const TStopFlag* stop)
    : TBranch(tables), Results(results), Variant(variant),
      Memo(share.Memo != nullptr ? *share.Memo : memo), Share(share), Threads(share.Threads),
      Stop(stop) {
    const int candidates = Tables.CandidateCount;
    for (int c = 0; c < candidates; ++c) {
        int64_t low = Tables.Price[c];
        if (Tables.ConditionSlot[c] >= 0)
            low = std::min<int64_t>(low, Tables.ConditionalPrice[c]);
        PackLow.push_back(low);
        NegativeSlack += std::min<int64_t>(0, low);
    }
    AlwaysNames.assign(Words(), 0);
    LimitNames.assign(Words(), 0);
    NegativeNames.assign(Words(), 0);
    // The names that CompareSinglePrice ranks with those without a single price.
    std::vector<TWord> rankLast(Tables.UnpricedNames);
    for (int k = 0; k < Tables.NameCount; ++k) {
        if (Tables.SinglePrice[k] == std::numeric_limits<int32_t>::max())
            SetBit(rankLast.data(), k);
        if (Tables.SinglePrice[k] < 0) {
            SetBit(NegativeNames.data(), k);
            HasNegativeNames = true;
        }
    }
    std::vector<int> ownService(static_cast<size_t>(Tables.NameCount));
    for (int k = 0; k < Tables.NameCount; ++k) {
        int64_t low = Tables.SinglePrice[k];
        if (Tables.NameConditionSlot[k] >= 0)
            low = std::min<int64_t>(low, Tables.NameConditionalPrice[k]);
        SingleLow.push_back(Tables.SinglePrice[k] == 0 ? Unreachable : low);
        // A single uses its own service; so does a covering pack that uses it.
        const int own = Tables.Wanted[k]->Service->Index;
        ownService[static_cast<size_t>(k)] = own;
        if (own >= 0 && own < Tables.ServiceCount)
            SetBit(AlwaysNames.data(), k);
    }
    // One pass over the candidates' masks rather than every candidate per name: this set-up
    // runs once per variant.
    for (int c = 0; c < candidates; ++c) {
        const TWord* mask = Tables.MaskOf(c);
        const TWord* used = Tables.ServicesAndSlotsOf(c);
        for (int w = 0; w < Words(); ++w)
            for (TWord bits = mask[w] & AlwaysNames[w]; bits != 0; bits &= bits - 1) {
                const int k = w * WordBits + std::countr_zero(bits);
                if (!TestBit(used, ownService[static_cast<size_t>(k)]))
                    AlwaysNames[w] &= ~(TWord{1} << (k % WordBits));
            }
    }
    for (size_t choice = 0; choice < Tables.ChoiceLimit.size(); ++choice) {
        const TWord* pool = Tables.ChoiceMaskOf(static_cast<int>(choice));
        bool unpriced = false;
        for (int w = 0; w < Words(); ++w)
            unpriced |= (pool[w] & Tables.UnpricedNames[w]) != 0;
        for (int w = 0; w < Words() && unpriced; ++w)
            LimitNames[w] |= pool[w] & rankLast[w];
        // A surplus channel with a negative price lowers a total.
        for (int k = 0; k < Tables.NameCount; ++k)
            if (TestBit(pool, k) && Tables.SinglePrice[k] != 0)
                NegativeSlack += std::min<int64_t>(0, SingleLow[k]);
    }
    LimitMatters = std::any_of(LimitNames.begin(), LimitNames.end(), [](TWord w) { return w; });
    FindNeverAdded();
    // Shared keys have the choice limit's words in every variant when some variant's limit may
    // matter (whether a pool holds a channel without a single price differs between them).
    Layout = Share.Keys != nullptr
                 ? Share.Keys->Layout()
                 : TKeyLayout(KeyCandidateWords, Tables.NameCount, LimitMatters, 0);
    KeyWords = Layout.Words;
    if ((Share.Keys != nullptr &&
         (Layout.NameWords != Words() || (LimitMatters && Layout.LimitWords == 0))) ||
        (Threads != nullptr && KeyWords != Threads->KeyWordCount()))
        throw std::logic_error("shared keys: the variant's keys have another length");

    const int depths = std::min(Tables.NameCount, candidates) + 1;
    LimitLeft.assign(static_cast<size_t>(depths) * Words(), 0);
    PackLowSum.assign(depths, 0);
    Keys.assign(static_cast<size_t>(depths) * KeyWords, 0);
    ChildKeys.assign(static_cast<size_t>(depths) * KeyWords, 0);
    Suffix.assign(static_cast<size_t>(depths) * KeyCandidateWords, 0);
    KeyPartial.assign(static_cast<size_t>(KeyCandidateWords), 0);
    AheadBounds.assign(static_cast<size_t>(depths), {});
    AheadLeft.assign(static_cast<size_t>(depths) * Words(), 0);
    AheadReach.assign(static_cast<size_t>(depths) * Words(), 0);
    AheadMoved.assign(Words(), 0);
    StaticLow.assign(SingleLow.begin(), SingleLow.end());
    for (int c = 0; c < candidates; ++c) {
        if (KeyBit[static_cast<size_t>(c)] < 0)
            continue; // never in a list
        const TWord* mask = Tables.MaskOf(c);
        int names = 0;
        for (int w = 0; w < Words(); ++w)
            names += BitCount(mask[w]);
        const int64_t share = std::max<int64_t>(0, PackLow[c]) / names;
        for (int w = 0; w < Words(); ++w)
            for (TWord bits = mask[w]; bits != 0; bits &= bits - 1) {
                int64_t& low = StaticLow[w * WordBits + std::countr_zero(bits)];
                low = std::min(low, share);
            }
    }
    // A name that no candidate covers and that has no single price lies outside every reach:
    // counted as dead, never at StaticLow.
    for (int64_t& low : StaticLow)
        if (low >= Unreachable)
            low = 0;
    for (int c = 0; c < candidates; ++c)
        if (Tables.Partial[c] && KeyBit[static_cast<size_t>(c)] >= 0)
            SetBit(KeyPartial.data(), KeyBit[static_cast<size_t>(c)]);
    Later.assign(static_cast<size_t>(Tables.CandidateWords), 0);
    LimitScratch.assign(Words(), 0);
    ChannelLow.assign(static_cast<size_t>(Tables.NameCount), 0);
    ChannelSingle.assign(static_cast<size_t>(Tables.NameCount), 0);
    ChannelRaise.assign(static_cast<size_t>(Tables.NameCount), 0);
    SlotsWithin.assign(static_cast<size_t>(Tables.ServicesAndSlotsWords), 0);
    if (Share.Keys != nullptr)
        for (int k = 0; k < Tables.NameCount; ++k)
            Digit.push_back(Share.Keys->DigitOf(k, *Tables.Wanted[static_cast<size_t>(k)]));
    if (Share.Memo != nullptr ? Memo.KeyWordCount() != KeyWords
                              : freshMemo && Share.Threads == nullptr)
        Memo.Reset(KeyWords); // a shared memo only for the run's first search
}

template <int FixedWords> void TBoundedKernel<FixedWords>::Run() {
    StartAtTheTop();
    if (AllPriced(0))
        Record(0);
    Visit(0, 0, Arena.size(), -1, !TopKeepsNothing);
    Arena.clear();
}

// The top builder and the top level's parent list, with the choice-limit state. The list
// leaves out the candidates that are never added (NeverAdded).
template <int FixedWords> void TBoundedKernel<FixedWords>::StartAtTheTop() {
    TBranch::StartAtTheTop();
    if (!NeverAdded.empty()) {
        size_t kept = 0;
        for (size_t pos = 0; pos < Arena.size(); ++pos)
            if (!NeverAdded[static_cast<size_t>(Arena[pos].Candidate)])
                Arena[kept++] = Arena[pos];
        Arena.resize(kept);
    }
    std::copy(LimitNames.begin(), LimitNames.end(), LimitLeftAt(0));
}

// The candidates that no list needs: not worth adding at the top, which they then never are
// (they cover ever fewer singles whose prices, none of them negative, only fall short of
// theirs more, and no single without a price), and nested only in candidates left out as
// well, so that they never take part in the domination of one that is added. Whether they
// stand in a list changes no step and no record, only the memo's keys; many of them, each
// carrying a channel that nothing else covers, would make nearly every key new. A holder
// stands after the packs it holds, so one pass from the last candidate down decides.
template <int FixedWords> void TBoundedKernel<FixedWords>::FindNeverAdded() {
    TBranch::StartAtTheTop();
    std::vector<uint8_t> never(static_cast<size_t>(Tables.CandidateCount), 0);
    std::vector<TWord> left(static_cast<size_t>(Tables.CandidateWords), 0); // never-added ones
    bool any = false;
    for (size_t pos = Arena.size(); pos-- > 0;) {
        const TEntry& entry = Arena[pos];
        const int q = entry.Candidate;
        if (entry.Unpriced || Tables.Price[q] <= entry.CoverSum)
            continue;
        const TWord* mask = Tables.MaskOf(q);
        bool negative = false;
        for (int w = 0; w < Words() && !negative; ++w)
            for (TWord bits = mask[w]; bits != 0 && !negative; bits &= bits - 1)
                negative = Tables.SinglePrice[w * WordBits + std::countr_zero(bits)] < 0;
        const TWord* holders = Tables.ContainedByOf(q);
        bool heldByAdded = false;
        for (int w = 0; w < Tables.CandidateWords && !heldByAdded; ++w)
            heldByAdded = (holders[w] & ~left[w]) != 0;
        if (!negative && !heldByAdded) {
            never[static_cast<size_t>(q)] = 1;
            SetBit(left.data(), q);
            any = true;
        }
    }
    Arena.clear();
    // The memo keys number the candidates that lists may hold.
    KeyBit.assign(static_cast<size_t>(Tables.CandidateCount), -1);
    if (Share.Keys != nullptr) {
        // The run's numbering, the same in every variant.
        for (int c = 0; c < Tables.CandidateCount; ++c)
            KeyBit[static_cast<size_t>(c)] = Share.Keys->BitOf(*Tables.Pack[c]);
        KeyCandidateWords = Share.Keys->CandidateWords();
    } else {
        int32_t bits = 0;
        for (int c = 0; c < Tables.CandidateCount; ++c)
            if (!never[static_cast<size_t>(c)])
                KeyBit[static_cast<size_t>(c)] = bits++;
        KeyCandidateWords = WordsFor(bits);
    }
    KeyBitIsIndex = Share.Keys == nullptr && !any;
    if (any)
        NeverAdded = std::move(never);
}

template <int FixedWords> int64_t TBoundedKernel<FixedWords>::Scout(size_t capacity) {
    TBestTotals found(capacity);
    ScoutTotals = &found;
    ScoutOrder.resize(PackLowSum.size());
    StartAtTheTop();
    if (AllPriced(0))
        ScoutRecord(0);
    // The top bounded first: in a run of many variants most tops already keep nothing under
    // the run's kept list, and their children need no lists.
    TopKeepsNothing = !ScoutVisit(0, 0, Arena.size(), -1, false);
    Arena.clear();
    ScoutTotals = nullptr;
    Visits += ScoutVisits;
    // capacity results of these totals or less exist: a larger total has them all before it.
    if (!found.Full() || capacity == 0)
        return std::numeric_limits<int64_t>::max();
    return found.Worst() + 1;
}

// A node of the first pass: every child worth adding is descended once for its bound (and
// recorded when it is a combination), then the children that may still place a result are
// walked in the order of their bounds, so that good results come early and the pass's own
// cut-off falls fast. The nodes and records are the exact pass's: only the order differs.
// Answers false when the node, bounded here (not bounded), keeps nothing by the exact pass's
// own test: it is a leaf, dead, or its bound does not rank before the kept list's worst.
template <int FixedWords>
bool TBoundedKernel<FixedWords>::ScoutVisit(int depth, size_t parentBegin, size_t parentEnd,
                                            int added, bool bounded) {
    if ((++ScoutVisits & (StopCheckInterval - 1)) == 0)
        ThrowIfStopped(Stop);
    const size_t begin = Arena.size();
    BuildList(depth, parentBegin, parentEnd, added);
    const size_t end = Arena.size();
    if (!bounded) {
        // Ordered by a bound taken before the list was built (or the top): LowerBound rules
        // out here what it would have ruled out in the parent.
        const bool leaf = std::none_of(Arena.begin() + static_cast<std::ptrdiff_t>(begin),
                                       Arena.end(), [](const TEntry& e) { return e.Worth; });
        if (leaf || Dead(depth)) {
            Arena.resize(begin);
            return false;
        }
        const int64_t bound = LowerBound(depth, begin, end);
        if (!ScoutMayKeep(bound)) {
            Arena.resize(begin);
            return MayKeep(bound);
        }
    }
    std::vector<std::pair<int64_t, size_t>>& order = ScoutOrder[static_cast<size_t>(depth)];
    order.clear();
    // On long lists the children are ordered by their bounds before their lists are built
    // (AheadBound), so that only the children walked build one.
    const bool ahead = MayLookAhead(begin, end);
    const size_t counters = ahead ? StartLookingAhead(depth, begin, end) : 0;
    if (ahead)
        StartAheadBounds(depth);
    for (size_t pos = begin; pos < end; ++pos) {
        const TEntry entry = Arena[pos];
        const TWord* reach = ahead ? PassEntry(depth, counters, entry) : nullptr;
        if (ahead)
            MoveAheadBounds(depth, reach);
        if (!entry.Worth)
            continue;
        Descend(depth, entry);
        if (AllPriced(depth + 1))
            ScoutRecord(depth + 1);
        if (ahead) {
            const std::optional<int64_t> bound = AheadBound(depth, entry, reach);
            if (bound && ScoutMayKeep(*bound))
                order.emplace_back(*bound, pos);
            continue;
        }
        const size_t childBegin = Arena.size();
        BuildList(depth + 1, pos + 1, end, entry.Candidate);
        const bool leaf = std::none_of(Arena.begin() + static_cast<std::ptrdiff_t>(childBegin),
                                       Arena.end(), [](const TEntry& e) { return e.Worth; });
        if (!leaf && !Dead(depth + 1)) {
            const int64_t bound = LowerBound(depth + 1, childBegin, Arena.size());
            if (ScoutMayKeep(bound))
                order.emplace_back(bound, pos);
        }
        Arena.resize(childBegin);
    }
    if (ahead)
        AheadCountsSize = counters;
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [bound, pos] : order) {
        if (!ScoutMayKeep(bound))
            break; // the rest are no cheaper
        const TEntry entry = Arena[pos];
        Descend(depth, entry);
        ScoutVisit(depth + 1, pos + 1, end, entry.Candidate, !ahead);
    }
    Arena.resize(begin);
    return true;
}

template <int FixedWords> bool TBoundedKernel<FixedWords>::ScoutMayKeep(int64_t lowerBound) const {
    return ScoutTotals->WouldKeep(lowerBound) && MayKeep(lowerBound);
}

template <int FixedWords> void TBoundedKernel<FixedWords>::ScoutRecord(int depth) {
    const int64_t ceiling = std::min(Ceiling != nullptr ? Ceiling->load(std::memory_order_relaxed)
                                                        : std::numeric_limits<int64_t>::max(),
                                     Results.KeepCeiling());
    const std::optional<int64_t> total = TBranch::RecordTotal(depth);
    if (total && *total < ceiling)
        ScoutTotals->Keep(*total);
}

template <int FixedWords>
std::vector<TSearchTask> TBoundedKernel<FixedWords>::Split(int maxDepth, int span) {
    std::vector<TSearchTask> tasks;
    SplitSpan = span;
    StartAtTheTop();
    if (AllPriced(0))
        tasks.push_back({{}, false});
    if (maxDepth > 0)
        Plan(0, 0, Arena.size(), -1, maxDepth, tasks);
    else
        tasks.push_back({{}, true});
    Arena.clear();
    return tasks;
}

// Visit's order above the cut: a node below the top whose list is small enough, or at
// maxDepth, is one task with its sub-search (false: the node is planned); a node above it is
// planned, its children in turn, and then recorded on its own.
template <int FixedWords>
bool TBoundedKernel<FixedWords>::Plan(int depth, size_t parentBegin, size_t parentEnd, int added,
                                      int maxDepth, std::vector<TSearchTask>& tasks) {
    const size_t begin = Arena.size();
    BuildList(depth, parentBegin, parentEnd, added);
    const size_t end = Arena.size();
    const auto worth =
        static_cast<int>(std::count_if(Arena.begin() + static_cast<std::ptrdiff_t>(begin),
                                       Arena.end(), [](const TEntry& e) { return e.Worth; }));
    if (depth == 0)
        SplitWorth = SplitSpan < worth ? worth - SplitSpan : 0;
    else if (depth == maxDepth || worth < SplitWorth) {
        Arena.resize(begin);
        tasks.push_back({Path, true});
        return true;
    }
    ++Steps;
    ++Visits;
    for (size_t pos = begin; pos < end; ++pos) {
        const TEntry entry = Arena[pos];
        if (!entry.Worth)
            continue;
        Descend(depth, entry);
        Path.push_back(entry.Candidate);
        if (!Plan(depth + 1, pos + 1, end, entry.Candidate, maxDepth, tasks) &&
            AllPriced(depth + 1))
            tasks.push_back({Path, false});
        Path.pop_back();
    }
    Arena.resize(begin);
    return false;
}

// Replays the lists down the task's path, uncounted, then searches below its node (when the
// task asks for it) and records the node (the top's record is a task of its own, first).
template <int FixedWords> void TBoundedKernel<FixedWords>::Run(const TSearchTask& task) {
    StartAtTheTop();
    const TSearchNodeAt at = this->ReplayPath(
        task.Path, [this](int d, size_t b, size_t e, int a) { BuildList(d, b, e, a); },
        [this](int d, const TEntry& entry) { Descend(d, entry); });
    const int depth = static_cast<int>(task.Path.size());
    if (task.Whole)
        Visit(depth, at.ParentBegin, at.ParentEnd, at.Added, true);
    if (depth > 0 || !task.Whole)
        if (AllPriced(depth))
            Record(depth);
    Arena.clear();
}

// One step: the node at depth, whose candidate list is built from the parent's entries
// [parentBegin, parentEnd) after added (-1 at the top) was chosen. walk: its results may
// still be kept, so they are built; otherwise only counted. aheadKey: the key its parent
// derived for it before its list was built (MakeAheadKey), to be given the node's counts.
template <int FixedWords>
void TBoundedKernel<FixedWords>::Visit(int depth, size_t parentBegin, size_t parentEnd, int added,
                                       bool walk, const TWord* aheadKey) {
    ++Steps;
    if ((++Visits & (StopCheckInterval - 1)) == 0)
        ThrowIfStopped(Stop);
    const size_t begin = Arena.size();
    BuildList(depth, parentBegin, parentEnd, added);
    const size_t end = Arena.size();
    if (!std::any_of(Arena.begin() + static_cast<std::ptrdiff_t>(begin), Arena.end(),
                     [](const TEntry& entry) { return entry.Worth; })) {
        Arena.resize(begin);
        if (aheadKey != nullptr)
            MemoInsertAhead(aheadKey, {1, 0});
        return; // a leaf
    }
    const bool dead = Dead(depth);
    if (walk && (dead || !MayKeep(LowerBound(depth, begin, end))))
        walk = false;
    if (!walk && !CountAll) {
        Arena.resize(begin);
        return;
    }
    TWord* key = nullptr;
    if (MemoOn()) {
        key = KeyAt(depth);
        MakeKey(depth, begin, end, dead, key);
        if (!walk) {
            if (MemoFind(key)) {
                Steps += Found.Steps - 1;
                Recorded += Found.Results;
                Results.CountDropped(Found.Results);
                if (aheadKey != nullptr)
                    MemoInsertAhead(aheadKey, Found);
                Arena.resize(begin);
                return;
            }
        }
    }
    VisitBelow(depth, begin, end, walk, key, aheadKey);
    Arena.resize(begin);
}

// The sub-search below the node of depth whose list [begin, end) is built and whose key (null
// without the memo) is not held, then its counts into the memo.
template <int FixedWords>
void TBoundedKernel<FixedWords>::VisitBelow(int depth, size_t begin, size_t end, bool walk,
                                            const TWord* key, const TWord* aheadKey) {
    // The counts before the sub-search, for the memo (the node's own step is in Steps).
    TCount stepsBefore;
    TCount recordedBefore;
    if (key != nullptr) {
        stepsBefore = Steps;
        recordedBefore = Recorded;
    }
    if (key != nullptr && MayLookAhead(begin, end)) {
        VisitChildren(depth, begin, end, walk);
    } else if (key != nullptr && !walk) {
        VisitCounted(depth, begin, end);
    } else {
        for (size_t pos = begin; pos < end; ++pos) {
            const TEntry entry = Arena[pos];
            if (!entry.Worth)
                continue;
            Descend(depth, entry);
            Visit(depth + 1, pos + 1, end, entry.Candidate, walk);
            if (AllPriced(depth + 1)) {
                if (walk)
                    Record(depth + 1);
                else if (LimitAllows(depth + 1))
                    CountUnbuilt();
            }
        }
    }
    if (key != nullptr) {
        const TSearchMemo::TCounts counts{Steps - stepsBefore + 1, Recorded - recordedBefore};
        MemoInsert(key, counts);
        if (aheadKey != nullptr)
            MemoInsertAhead(aheadKey, counts);
    }
}

// The children of a counted node of list [begin, end), each counted as Visit would, in the
// same order. A lookup in a memo far larger than the caches waits for memory, and most of
// these children are held: so their lists and keys are made first, all of their slots start
// loading, and only then are they looked up, one after the other, so that the misses overlap.
// A child that the memo does not hold is searched from the list and key made here: no step
// is paid twice. Lookups, inserts and counts come in the order of one child after the other,
// so the memo fills, pays off and starts over as it would.
template <int FixedWords>
void TBoundedKernel<FixedWords>::VisitCounted(int depth, size_t begin, size_t end) {
    const size_t first = SiblingCount;
    const size_t top = Arena.size(); // the children's lists stack from here
    for (size_t pos = begin; pos < end; ++pos) {
        const TEntry entry = Arena[pos];
        if (!entry.Worth)
            continue;
        Descend(depth, entry);
        if (SiblingCount == Siblings.size()) {
            Siblings.resize(std::max<size_t>(16, Siblings.size() * 2));
            SiblingKeys.resize(Siblings.size() * static_cast<size_t>(KeyWords));
        }
        TSibling& child = Siblings[SiblingCount];
        TWord* key = &SiblingKeys[SiblingCount * static_cast<size_t>(KeyWords)];
        ++SiblingCount;
        child.Pos = pos;
        child.ListBegin = Arena.size();
        BuildList(depth + 1, pos + 1, end, entry.Candidate);
        child.ListEnd = Arena.size();
        child.Leaf = std::none_of(Arena.begin() + static_cast<std::ptrdiff_t>(child.ListBegin),
                                  Arena.end(), [](const TEntry& e) { return e.Worth; });
        child.Counted = AllPriced(depth + 1) && LimitAllows(depth + 1);
        if (!child.Leaf) {
            MakeKey(depth + 1, child.ListBegin, child.ListEnd, Dead(depth + 1), key);
            child.Probe = MemoProbe(key);
        }
    }
    const size_t last = SiblingCount;
    // Back to back: a prefetch that misses the TLB holds up what follows it until its page
    // walk ends, so only prefetches close together overlap.
    for (size_t i = first; i < last; ++i)
        if (!Siblings[i].Leaf)
            MemoPrefetch(Siblings[i].Probe);
    size_t descended = last - 1; // the child whose builder depth + 1 holds
    for (size_t i = first; i < last; ++i) {
        const TSibling child = Siblings[i];
        ++Steps;
        if ((++Visits & (StopCheckInterval - 1)) == 0)
            ThrowIfStopped(Stop);
        const TWord* made = &SiblingKeys[i * static_cast<size_t>(KeyWords)];
        if (child.Leaf) {
            // one step, nothing below
        } else if (MemoOn() && MemoFind(made, child.Probe)) {
            Steps += Found.Steps - 1;
            Recorded += Found.Results;
            Results.CountDropped(Found.Results);
        } else {
            if (descended != i) {
                Descend(depth, Arena[child.Pos]);
                descended = i;
            }
            // Into the depth's own key: deeper children may move SiblingKeys.
            TWord* key = nullptr;
            if (MemoOn()) {
                key = KeyAt(depth + 1);
                std::copy(made, made + KeyWords, key);
            }
            VisitBelow(depth + 1, child.ListBegin, child.ListEnd, false, key, nullptr);
        }
        if (child.Counted)
            CountUnbuilt();
    }
    SiblingCount = first;
    Arena.resize(top);
}

// The children of a node with a long list [begin, end) and its key made. A child that is only
// counted (every child of a counted node; a child of a walked node whose bound before its
// list is built, AheadBound, already keeps nothing) is looked up by the key derived before
// its list is built (MakeAheadKey), and visited only when the memo does not hold it. That
// pays where building the children's lists costs more than a lookup: on long lists of wide
// masks (a thousand candidates of one channel each: a lookup per child, not a list of up
// to a thousand entries of 16-word masks), not on the short lists of bench-large, where each
// lookup is a miss in a table far larger than the caches.
template <int FixedWords>
void TBoundedKernel<FixedWords>::VisitChildren(int depth, size_t begin, size_t end, bool walk) {
    if (KeyHolders.empty() && !KeyBitIsIndex) {
        // Containment in key bits, among the candidates that lists may hold.
        KeyHolders.assign(static_cast<size_t>(Tables.CandidateCount) * KeyCandidateWords, 0);
        for (int q = 0; q < Tables.CandidateCount; ++q) {
            TWord* row = &KeyHolders[static_cast<size_t>(q) * KeyCandidateWords];
            const TWord* holders = Tables.ContainedByOf(q);
            for (int w = 0; w < Tables.CandidateWords; ++w)
                for (TWord bits = holders[w]; bits != 0; bits &= bits - 1) {
                    const int32_t bit =
                        KeyBit[static_cast<size_t>(w * WordBits + std::countr_zero(bits))];
                    if (bit >= 0)
                        SetBit(row, bit);
                }
        }
    }
    const size_t counters = StartLookingAhead(depth, begin, end);
    if (walk)
        StartAheadBounds(depth);
    TWord* suffix = SuffixAt(depth);
    std::copy(KeyAt(depth), KeyAt(depth) + KeyCandidateWords, suffix);
    for (size_t pos = begin; pos < end; ++pos) {
        const TEntry entry = Arena[pos];
        const TWord* reach = PassEntry(depth, counters, entry);
        const int32_t bit = KeyBit[static_cast<size_t>(entry.Candidate)];
        suffix[bit / WordBits] &= ~(TWord{1} << (bit % WordBits));
        if (walk)
            MoveAheadBounds(depth, reach);
        if (!entry.Worth)
            continue;
        Descend(depth, entry);
        TWord* childKey = nullptr;
        bool found = false;
        std::optional<int64_t> bound;
        if (walk)
            bound = AheadBound(depth, entry, reach);
        if (!walk || !bound || !MayKeep(*bound)) {
            childKey = ChildKeyAt(depth + 1);
            MakeAheadKey(depth + 1, entry.Candidate, suffix, reach, childKey);
            found = MemoFindAhead(childKey);
        }
        if (found) {
            Steps += Found.Steps;
            Recorded += Found.Results;
            Results.CountDropped(Found.Results);
        } else {
            Visit(depth + 1, pos + 1, end, entry.Candidate, walk, childKey);
        }
        if (AllPriced(depth + 1)) {
            if (walk)
                Record(depth + 1);
            else if (LimitAllows(depth + 1))
                CountUnbuilt();
        }
    }
    AheadCountsSize = counters;
}

// A bound of the children of a walked node taken before their lists are built, no higher
// than LowerBound of the child: each chosen pack at PackLow; an uncovered name that the
// parent's list after the child's entry does not reach at its SingleLow (LowerBound's own
// figure: no candidate of the child's list covers it); every other one at StaticLow, the
// lowest that LowerBound ever gives it (its single price, or a share of a candidate covering
// it over all of that candidate's names); the basic fees of the services used; NegativeSlack.
// A name without a single price outside that reach makes the child dead. The parent's part
// is summed once (StartAheadBounds) and moved along its list (MoveAheadBounds): the names
// that leave the reach only grow.
template <int FixedWords> void TBoundedKernel<FixedWords>::StartAheadBounds(int depth) {
    const TWord* singles = SinglesAt(depth);
    const TWord* reach = AheadReachAt(depth); // the whole list's, before any entry is passed
    TAheadBound& at = AheadBounds[static_cast<size_t>(depth)];
    at = {};
    TWord* left = AheadLeftAt(depth);
    for (int w = 0; w < Words(); ++w) {
        left[w] = ~reach[w];
        for (TWord bits = singles[w]; bits != 0; bits &= bits - 1)
            at.Static += StaticLow[w * WordBits + std::countr_zero(bits)];
    }
    AddLeft(singles, left, at);
}

// The names of the parent's singles in left, into gap and unpriced.
template <int FixedWords>
void TBoundedKernel<FixedWords>::AddLeft(const TWord* singles, const TWord* left,
                                         TAheadBound& into) const {
    for (int w = 0; w < Words(); ++w)
        for (TWord bits = singles[w] & left[w]; bits != 0; bits &= bits - 1) {
            const int k = w * WordBits + std::countr_zero(bits);
            if (Tables.SinglePrice[k] == 0)
                ++into.Unpriced;
            else
                into.Gap += SingleLow[k] - StaticLow[k];
        }
}

// Moves the parent's part to the entry whose later entries reach reach.
template <int FixedWords>
void TBoundedKernel<FixedWords>::MoveAheadBounds(int depth, const TWord* reach) {
    TWord* left = AheadLeftAt(depth);
    for (int w = 0; w < Words(); ++w) {
        AheadMoved[w] = ~reach[w] & ~left[w];
        left[w] |= AheadMoved[w];
    }
    AddLeft(SinglesAt(depth), AheadMoved.data(), AheadBounds[static_cast<size_t>(depth)]);
}

// The bound of StartAheadBounds of the child that entry was descended to (depth + 1), or
// none when that child is dead; reach: what the parent's list reaches after the entry.
template <int FixedWords>
std::optional<int64_t> TBoundedKernel<FixedWords>::AheadBound(int depth, const TEntry& entry,
                                                              const TWord* reach) {
    const TWord* singles = SinglesAt(depth);
    const TWord* mask = Tables.MaskOf(entry.Candidate);
    const TAheadBound& at = AheadBounds[static_cast<size_t>(depth)];
    int64_t staticSum = at.Static;
    int64_t gap = at.Gap;
    int64_t unpriced = at.Unpriced;
    for (int w = 0; w < Words(); ++w)
        for (TWord bits = singles[w] & mask[w]; bits != 0; bits &= bits - 1) {
            const int k = w * WordBits + std::countr_zero(bits);
            staticSum -= StaticLow[k];
            if (TestBit(reach, k))
                continue;
            if (Tables.SinglePrice[k] == 0)
                --unpriced;
            else
                gap -= SingleLow[k] - StaticLow[k];
        }
    if (unpriced > 0)
        return std::nullopt;
    int64_t bound = PackLowSum[depth + 1] + NegativeSlack + staticSum + gap;
    const TWord* used = ServicesAndSlotsAt(depth + 1);
    for (int s = 0; s < Tables.ServiceCount; ++s) {
        const int64_t fee = Tables.BasicFee[s];
        bound += TestBit(used, s) ? fee : std::min<int64_t>(0, fee);
    }
    return bound;
}

// Whether the children of the list [begin, end) are bounded and looked up before their lists
// are built: a long list (AheadListWords), while its counters fit AheadCounterLimit.
template <int FixedWords>
bool TBoundedKernel<FixedWords>::MayLookAhead(size_t begin, size_t end) const {
    return end > begin && (end - begin) * static_cast<size_t>(Words()) >= AheadListWords &&
           AheadCountsSize + static_cast<size_t>(Tables.NameCount) <= AheadCounterLimit;
}

// Stacks the counters of the list [begin, end) of depth: per name, how many of its entries
// cover it; AheadReachAt(depth) receives the names they cover. Answers where the counters
// begin (where the stack ends again once the list is done).
template <int FixedWords>
size_t TBoundedKernel<FixedWords>::StartLookingAhead(int depth, size_t begin, size_t end) {
    const size_t at = AheadCountsSize;
    AheadCountsSize += static_cast<size_t>(Tables.NameCount);
    if (AheadCountsSize > AheadCounts.size())
        AheadCounts.resize(std::max(AheadCountsSize, AheadCounts.size() * 2));
    uint16_t* counts = &AheadCounts[at];
    std::fill(counts, counts + Tables.NameCount, uint16_t{0});
    TWord* reach = AheadReachAt(depth);
    std::fill(reach, reach + Words(), 0);
    for (size_t pos = begin; pos < end; ++pos) {
        const TWord* mask = Tables.MaskOf(Arena[pos].Candidate);
        for (int w = 0; w < Words(); ++w) {
            reach[w] |= mask[w];
            for (TWord bits = mask[w]; bits != 0; bits &= bits - 1)
                ++counts[w * WordBits + std::countr_zero(bits)];
        }
    }
    return at;
}

// Takes entry, the list's next one, out of the counters of depth (at counters): answers the
// names that the entries after it cover.
template <int FixedWords>
const TWord* TBoundedKernel<FixedWords>::PassEntry(int depth, size_t counters,
                                                   const TEntry& entry) {
    uint16_t* counts = &AheadCounts[counters];
    TWord* reach = AheadReachAt(depth);
    const TWord* mask = Tables.MaskOf(entry.Candidate);
    for (int w = 0; w < Words(); ++w)
        for (TWord bits = mask[w]; bits != 0; bits &= bits - 1) {
            const int k = w * WordBits + std::countr_zero(bits);
            if (--counts[k] == 0)
                reach[w] &= ~(TWord{1} << (k % WordBits));
        }
    return reach;
}

// The key of the child at depth that added was chosen for, derived before its list is built.
// That list is the parent's entries after the chosen one (suffix, in key bits) less those that
// hold added and, once a partial pack is chosen, the partial ones, filtered by the child's
// uncovered names inside their masks alone: so these candidates and the uncovered names
// inside any reach of them (here: the whole suffix's) decide the list, and with it the list's
// own key. An uncovered name without a single price outside that reach makes the child dead;
// inside it, the candidates and names decide. The choice limit's part is the list key's.
// Finer than the list's key (it keeps candidates that the filters will drop, and names that
// only those cover), it is exact, and it repeats wherever the parent's suffix does.
template <int FixedWords>
void TBoundedKernel<FixedWords>::MakeAheadKey(int depth, int added, const TWord* suffix,
                                              const TWord* suffixReach, TWord* key) {
    const TWord* holders = KeyHolders.empty()
                               ? Tables.ContainedByOf(added)
                               : &KeyHolders[static_cast<size_t>(added) * KeyCandidateWords];
    std::fill(key, key + KeyWords, 0);
    const TWord partial = HasPartial[depth] != 0 ? ~TWord{0} : 0;
    for (int w = 0; w < KeyCandidateWords; ++w)
        key[w] = suffix[w] & ~holders[w] & ~(KeyPartial[w] & partial);
    TWord* names = key + KeyCandidateWords;
    const TWord* singles = SinglesAt(depth);
    TWord dead = 0;
    for (int w = 0; w < Words(); ++w) {
        names[w] = singles[w] & suffixReach[w];
        dead |= singles[w] & Tables.UnpricedNames[w] & ~suffixReach[w];
    }
    TWord tag = KeyAhead | (dead != 0 ? KeyDead : 0);
    if (LimitMatters && dead == 0)
        tag |= LimitTag(depth, names + Words());
    AddInstances(names);
    key[Layout.TagWord] |= tag;
}

// The node's candidate list, appended to Arena (TSearchBranch::BuildList); Reach receives
// the names it covers.
template <int FixedWords>
void TBoundedKernel<FixedWords>::BuildList(int depth, size_t parentBegin, size_t parentEnd,
                                           int added) {
    const size_t begin = Arena.size();
    TBranch::template BuildList<true>(depth, parentBegin, parentEnd, added);
    if (!DropIdle(depth, begin))
        return;
    std::fill(Reach.begin(), Reach.end(), 0);
    for (size_t pos = begin; pos < Arena.size(); ++pos) {
        const TWord* mask = Tables.MaskOf(Arena[pos].Candidate);
        for (int w = 0; w < Words(); ++w)
            Reach[w] |= mask[w];
    }
}

// Leaves out of the list [begin, end of Arena) the entries not worth adding that no later
// entry holds. Such an entry is worth adding nowhere below (it covers ever fewer singles, none
// of them without a price or with a negative one), and it is never one of a domination's pair
// below: a child's list keeps only later entries, none of which holds it. So it changes no
// step and no record; only the keys (its bit, and the priced names that it alone reaches)
// would tell apart states that count alike. Whether it left any out.
template <int FixedWords> bool TBoundedKernel<FixedWords>::DropIdle(int depth, size_t begin) {
    const size_t end = Arena.size();
    if (end - begin < 2 && (end == begin || Arena[begin].Worth))
        return false;
    const TWord* singles = SinglesAt(depth);
    const int candidateWords = Tables.CandidateWords;
    TWord* later = Later.data();
    bool any = false;
    for (size_t pos = end; pos-- > begin;) {
        TEntry& entry = Arena[pos];
        const int q = entry.Candidate;
        bool idle = !entry.Worth;
        if (idle && HasNegativeNames) {
            const TWord* mask = Tables.MaskOf(q);
            for (int w = 0; w < Words() && idle; ++w)
                idle = (mask[w] & singles[w] & NegativeNames[w]) == 0;
        }
        if (idle) {
            const TWord* holders = Tables.ContainedByOf(q);
            for (int w = 0; w < candidateWords && idle; ++w)
                idle = (holders[w] & later[w]) == 0;
        }
        if (idle) {
            entry.Candidate = -1;
            any = true;
        } else {
            SetBit(later, q);
        }
    }
    size_t kept = begin;
    for (size_t pos = begin; pos < end; ++pos) {
        const TEntry entry = Arena[pos];
        if (entry.Candidate < 0)
            continue;
        later[entry.Candidate / WordBits] = 0;
        if (any)
            Arena[kept] = entry;
        ++kept;
    }
    Arena.resize(kept);
    return any;
}

// Whether an uncovered channel without a single price lies outside the list's reach: then
// it stays uncovered below and nothing below is recorded.
template <int FixedWords> bool TBoundedKernel<FixedWords>::Dead(int depth) const {
    const TWord* singles = SinglesAt(depth);
    for (int w = 0; w < Words(); ++w)
        if (singles[w] & Tables.UnpricedNames[w] & ~Reach[w])
            return true;
    return false;
}

template <int FixedWords>
int64_t TBoundedKernel<FixedWords>::LowerBound(int depth, size_t begin, size_t end) {
    const TWord* singles = SinglesAt(depth);
    const bool conditions = Tables.Tabled && Tables.ConditionSlotCount > 0;
    if (conditions)
        FindSlotsWithin(depth, begin, end);
    LowestSingles(singles, begin, end, conditions, ChannelLow);
    int64_t bound = PackLowSum[depth] + NegativeSlack;
    if (conditions) {
        for (int i = 0; i < ConditionalCount[depth]; ++i) {
            const int c = ConditionalChosen[i];
            bound +=
                PriceWithin(Tables.Price[c], Tables.ConditionalPrice[c], Tables.ConditionSlot[c]) -
                PackLow[c];
        }
    }
    bool wide = false; // a candidate covers several names, whose shares may then rise
    for (size_t pos = begin; pos < end; ++pos) {
        const TEntry& entry = Arena[pos];
        if (!MayBeAdded(entry, singles))
            continue;
        wide = wide || entry.CoverCount > 1;
        const int q = entry.Candidate;
        const int64_t share = std::max<int64_t>(0, CandidateLow(q, conditions)) / entry.CoverCount;
        const TWord* mask = Tables.MaskOf(q);
        for (int w = 0; w < Words(); ++w)
            for (TWord bits = mask[w] & singles[w]; bits != 0; bits &= bits - 1) {
                int64_t& low = ChannelLow[w * WordBits + std::countr_zero(bits)];
                low = std::min(low, share);
            }
    }
    // With one name per candidate, each name's cheapest candidate has nothing left to lend.
    if (wide)
        RaiseToPackSlack(singles, begin, end, conditions);
    for (int w = 0; w < Words(); ++w)
        for (TWord bits = singles[w]; bits != 0; bits &= bits - 1) {
            const int64_t low = ChannelLow[w * WordBits + std::countr_zero(bits)];
            if (low >= Unreachable)
                return Unreachable;
            bound += low;
        }
    const TWord* used = ServicesAndSlotsAt(depth);
    for (int s = 0; s < Tables.ServiceCount; ++s) {
        const int64_t fee = Tables.BasicFee[s];
        bool charged = TestBit(used, s);
        const TWord* names = Tables.ServiceNamesOf(s);
        for (int w = 0; w < Words() && !charged; ++w)
            charged = (singles[w] & names[w] & AlwaysNames[w]) != 0;
        bound += charged ? fee : std::min<int64_t>(0, fee);
    }
    return bound;
}

// Per uncovered name, into low: its lowest single price below the node (SingleLow, or
// SingleWithin for a conditional one), Unreachable when it has none.
template <int FixedWords>
void TBoundedKernel<FixedWords>::LowestSingles(const TWord* singles, size_t begin, size_t end,
                                               bool conditions, std::vector<int64_t>& low) const {
    for (int w = 0; w < Words(); ++w)
        for (TWord bits = singles[w]; bits != 0; bits &= bits - 1) {
            const int k = w * WordBits + std::countr_zero(bits);
            low[k] = SingleLow[k];
        }
    if (!conditions)
        return;
    for (int w = 0; w < Words(); ++w)
        for (TWord bits = singles[w] & Tables.ConditionalNames[w]; bits != 0; bits &= bits - 1) {
            const int k = w * WordBits + std::countr_zero(bits);
            if (Tables.SinglePrice[k] != 0)
                low[k] = SingleWithin(k, singles, begin, end);
        }
}

// ChannelLow raised by the prices that the shares leave unused (the head of this file): each
// channel below its single price rises by the least, over the packs that cover it, of the
// pack's unused price split among its channels that may rise.
template <int FixedWords>
void TBoundedKernel<FixedWords>::RaiseToPackSlack(const TWord* singles, size_t begin, size_t end,
                                                  bool conditions) {
    LowestSingles(singles, begin, end, conditions, ChannelSingle);
    EntrySlack.resize(end - begin);
    bool any = false;
    for (size_t pos = begin; pos < end; ++pos) {
        const TEntry& entry = Arena[pos];
        int64_t& slack = EntrySlack[pos - begin];
        slack = -1;
        if (!MayBeAdded(entry, singles))
            continue;
        int64_t unused = std::max<int64_t>(0, CandidateLow(entry.Candidate, conditions));
        int64_t raisable = 0;
        const TWord* mask = Tables.MaskOf(entry.Candidate);
        for (int w = 0; w < Words(); ++w)
            for (TWord bits = mask[w] & singles[w]; bits != 0; bits &= bits - 1) {
                const int k = w * WordBits + std::countr_zero(bits);
                unused -= std::max<int64_t>(0, ChannelLow[k]);
                raisable += ChannelLow[k] < ChannelSingle[k] ? 1 : 0;
            }
        if (raisable > 0) {
            slack = unused / raisable;
            any = any || slack > 0;
        }
    }
    if (!any)
        return;
    for (int w = 0; w < Words(); ++w)
        for (TWord bits = singles[w]; bits != 0; bits &= bits - 1) {
            const int k = w * WordBits + std::countr_zero(bits);
            ChannelRaise[k] = ChannelSingle[k] - ChannelLow[k];
        }
    for (size_t pos = begin; pos < end; ++pos) {
        const int64_t slack = EntrySlack[pos - begin];
        if (slack < 0)
            continue;
        const TWord* mask = Tables.MaskOf(Arena[pos].Candidate);
        for (int w = 0; w < Words(); ++w)
            for (TWord bits = mask[w] & singles[w]; bits != 0; bits &= bits - 1) {
                int64_t& raise = ChannelRaise[w * WordBits + std::countr_zero(bits)];
                raise = std::min(raise, slack);
            }
    }
    for (int w = 0; w < Words(); ++w)
        for (TWord bits = singles[w]; bits != 0; bits &= bits - 1) {
            const int k = w * WordBits + std::countr_zero(bits);
            ChannelLow[k] += ChannelRaise[k];
        }
}

// The condition slots that a result below the node of depth can hold: its own, and those of
// the list's candidates that may be added below (only they are ever chosen there).
template <int FixedWords>
void TBoundedKernel<FixedWords>::FindSlotsWithin(int depth, size_t begin, size_t end) {
    const int words = Tables.ServicesAndSlotsWords;
    SlotsHeld = ServicesAndSlotsAt(depth);
    std::copy(SlotsHeld, SlotsHeld + words, SlotsWithin.begin());
    const TWord* singles = SinglesAt(depth);
    for (size_t pos = begin; pos < end; ++pos) {
        const TEntry& entry = Arena[pos];
        if (!MayBeAdded(entry, singles))
            continue;
        const TWord* row = Tables.ServicesAndSlotsOf(entry.Candidate);
        for (int w = 0; w < words; ++w)
            SlotsWithin[w] |= row[w];
    }
}

// The lowest price that a pack or single with this condition slot (-1: none) costs in a
// result below the node of the last FindSlotsWithin: the conditional one once the slot is
// held, the plain one when nothing below can hold it, else the lower of both.
template <int FixedWords>
int64_t TBoundedKernel<FixedWords>::PriceWithin(int32_t plain, int32_t conditional,
                                                int32_t slot) const {
    if (slot < 0)
        return plain;
    const int bit = Tables.ServiceCount + slot;
    if (TestBit(SlotsHeld, bit))
        return conditional;
    if (TestBit(SlotsWithin.data(), bit))
        return std::min(plain, conditional);
    return plain;
}

// PriceWithin for the uncovered name k bought singly: a result where it stays a single
// holds none of the packs that sell it, so only the others can hold its condition pack.
template <int FixedWords>
int64_t TBoundedKernel<FixedWords>::SingleWithin(int k, const TWord* singles, size_t begin,
                                                 size_t end) const {
    const int32_t plain = Tables.SinglePrice[k];
    const int32_t slot = Tables.NameConditionSlot[k];
    const int64_t low = PriceWithin(plain, Tables.NameConditionalPrice[k], slot);
    if (low == plain || TestBit(SlotsHeld, Tables.ServiceCount + slot))
        return low;
    for (size_t pos = begin; pos < end; ++pos) {
        const TEntry& entry = Arena[pos];
        if (!TestBit(Tables.MaskOf(entry.Candidate), k) &&
            TestBit(Tables.ServicesAndSlotsOf(entry.Candidate), Tables.ServiceCount + slot) &&
            MayBeAdded(entry, singles))
            return low;
    }
    return plain;
}

// Whether a result of at least lowerBound appended now could be kept.
template <int FixedWords> bool TBoundedKernel<FixedWords>::MayKeep(int64_t lowerBound) const {
    if (Ceiling != nullptr && lowerBound >= Ceiling->load(std::memory_order_relaxed))
        return false;
    return Results.WouldKeep(lowerBound);
}

template <int FixedWords> bool TBoundedKernel<FixedWords>::MemoFind(const TWord* key) {
    if (Threads == nullptr)
        return TakeHit(Memo.Find(key));
    if (!Threads->Find(key, Found))
        return false;
    ++MemoHits;
    return true;
}

// Where the memo looks key up, for MemoPrefetch and MemoFind(key, probe).
template <int FixedWords>
TShardedMemo::TProbe TBoundedKernel<FixedWords>::MemoProbe(const TWord* key) const {
    if (Threads != nullptr)
        return Threads->Probe(key);
    return {0, Memo.Hash(key)};
}

// Starts loading the memo's slot of a key, for its MemoFind soon after.
template <int FixedWords>
void TBoundedKernel<FixedWords>::MemoPrefetch(const TShardedMemo::TProbe& probe) {
    if (Threads != nullptr)
        Threads->Prefetch(probe);
    else
        Memo.Prefetch(probe.Hash);
}

template <int FixedWords>
bool TBoundedKernel<FixedWords>::MemoFind(const TWord* key, const TShardedMemo::TProbe& probe) {
    if (Threads == nullptr)
        return TakeHit(Memo.Find(key, probe.Hash));
    if (!Threads->Find(key, probe, Found))
        return false;
    ++MemoHits;
    return true;
}

// A hit of the one-thread memo into Found (its counts live only until its next lookup).
template <int FixedWords>
bool TBoundedKernel<FixedWords>::TakeHit(const TSearchMemo::TCounts* counts) {
    if (counts == nullptr)
        return false;
    Found.Steps = counts->Steps;
    Found.Results = counts->Results;
    ++MemoHits;
    return true;
}

template <int FixedWords>
void TBoundedKernel<FixedWords>::MemoInsert(const TWord* key, const TSearchMemo::TCounts& counts) {
    if (Threads != nullptr)
        Threads->Insert(key, counts);
    else
        Memo.Insert(key, counts);
}

// The same for the keys derived before a child's list is built (MakeAheadKey); the threads'
// shared memo takes them as any key.
template <int FixedWords> bool TBoundedKernel<FixedWords>::MemoFindAhead(const TWord* key) {
    if (Threads != nullptr)
        return MemoFind(key);
    return TakeHit(Memo.FindAhead(key));
}

template <int FixedWords>
void TBoundedKernel<FixedWords>::MemoInsertAhead(const TWord* key,
                                                 const TSearchMemo::TCounts& counts) {
    if (Threads != nullptr)
        Threads->Insert(key, counts);
    else
        Memo.InsertAhead(key, counts);
}

// The node's memo key. With shared keys every part of it is in the run's terms, and the
// names in it whose channel differs between variants carry their instance: the key then
// means the same state in every variant.
template <int FixedWords>
void TBoundedKernel<FixedWords>::MakeKey(int depth, size_t begin, size_t end, bool dead,
                                         TWord* key) {
    std::fill(key, key + KeyWords, 0);
    for (size_t pos = begin; pos < end; ++pos)
        SetBit(key, KeyBit[static_cast<size_t>(Arena[pos].Candidate)]);
    TWord* names = key + KeyCandidateWords;
    const TWord* singles = SinglesAt(depth);
    for (int w = 0; w < Words(); ++w)
        names[w] = singles[w] & Reach[w];
    // Whether a partial pack is chosen needs no bit: then the list holds no partial pack, and
    // without one in the list it changes nothing below.
    TWord tag = dead ? KeyDead : 0;
    if (LimitMatters && !dead)
        tag |= LimitTag(depth, names + Words());
    AddInstances(names);
    key[Layout.TagWord] |= tag;
}

// With shared keys, the instances of the varying names among a key's names (uncovered and
// reached, or left to the choice limit: the words from names on) into the key's instances.
template <int FixedWords> void TBoundedKernel<FixedWords>::AddInstances(TWord* names) const {
    if (Share.Keys == nullptr)
        return;
    const TWord* varying = Share.Keys->VariantNames();
    const TWord* limited = names + Words();
    const bool limit = Layout.LimitWords != 0;
    TWord* instances = names + Words() + Layout.LimitWords;
    for (int w = 0; w < Words(); ++w)
        for (TWord bits = (names[w] | (limit ? limited[w] : 0)) & varying[w]; bits != 0;
             bits &= bits - 1) {
            const TSharedKeys::TDigit& digit = Digit[w * WordBits + std::countr_zero(bits)];
            instances[digit.Word] |= digit.Bits;
        }
}

// The choice limit's part of a key into limited, and its bits of the key's tag.
template <int FixedWords>
TWord TBoundedKernel<FixedWords>::LimitTag(int depth, TWord* limited) const {
    const TWord* left = &LimitLeft[static_cast<size_t>(depth) * Words()];
    const int first = FirstChoice[depth];
    if (first < 0) {
        std::copy(left, left + Words(), limited);
        return TWord{1} << 1;
    }
    const int choice = Tables.Choice[first];
    if (DropCount(left, Tables.ChoiceMaskOf(choice), limited) > Tables.ChoiceLimit[choice])
        return static_cast<TWord>(Tables.ChoiceLimit[choice] + 2) << 1;
    std::fill(limited, limited + Words(), 0); // no record below is ever dropped
    return 0;
}

// The builder of depth + 1 (TSearchBranch::Descend), with the bound's and the choice
// limit's state.
template <int FixedWords> void TBoundedKernel<FixedWords>::Descend(int depth, const TEntry& entry) {
    TBranch::Descend(depth, entry);
    const int q = entry.Candidate;
    PackLowSum[depth + 1] = PackLowSum[depth] + PackLow[q];
    if (LimitMatters) {
        const TWord* left = LimitLeftAt(depth);
        TWord* nextLeft = LimitLeftAt(depth + 1);
        const TWord* covered = Tables.ExceptPartialOf(q);
        for (int w = 0; w < Words(); ++w)
            nextLeft[w] = left[w] & ~covered[w];
    }
}

// Whether the entry, not worth adding here, would be once the packs below took away every
// uncovered channel with a negative single price that it covers: the most its sum of
// replaced single prices can grow to.
template <int FixedWords>
bool TBoundedKernel<FixedWords>::MayBecomeWorth(const TEntry& entry, const TWord* singles) const {
    const TWord* mask = Tables.MaskOf(entry.Candidate);
    int64_t sum = entry.CoverSum;
    for (int w = 0; w < Words(); ++w)
        for (TWord bits = mask[w] & singles[w] & NegativeNames[w]; bits != 0; bits &= bits - 1)
            sum -= Tables.SinglePrice[w * WordBits + std::countr_zero(bits)];
    return Tables.Price[entry.Candidate] <= sum;
}

// The pool's LimitNames that are left into limited, and how many of them rank from the first
// one without a single price on: ranked last and tied, they keep name order, so the choice
// limit hands back one without a single price exactly when this count exceeds the limit.
template <int FixedWords>
int TBoundedKernel<FixedWords>::DropCount(const TWord* left, const TWord* pool,
                                          TWord* limited) const {
    int count = 0;
    bool reached = false;
    for (int w = 0; w < Words(); ++w) {
        limited[w] = left[w] & pool[w];
        TWord bits = limited[w];
        if (!reached) {
            const TWord unpriced = bits & Tables.UnpricedNames[w];
            if (unpriced == 0)
                continue;
            bits &= ~((unpriced & (~unpriced + 1)) - 1); // from the lowest unpriced bit on
            reached = true;
        }
        count += BitCount(bits);
    }
    return count;
}

// Whether the choice limit lets the combination of depth be recorded (DropCount).
template <int FixedWords> bool TBoundedKernel<FixedWords>::LimitAllows(int depth) {
    const int first = FirstChoice[depth];
    if (!LimitMatters || first < 0)
        return true;
    const int choice = Tables.Choice[first];
    return DropCount(LimitLeftAt(depth), Tables.ChoiceMaskOf(choice), LimitScratch.data()) <=
           Tables.ChoiceLimit[choice];
}

template <int FixedWords> void TBoundedKernel<FixedWords>::Record(int depth) {
    const int64_t ceiling = Ceiling != nullptr ? Ceiling->load(std::memory_order_relaxed)
                                               : std::numeric_limits<int64_t>::max();
    if (TBranch::Record(depth, Results, Variant, ceiling))
        ++Recorded;
}

} // namespace

namespace {

// Adds a kernel's counts to stats when it ends, also when an error ends it midway.
template <typename TKernel> struct TCountOnExit {
    const TKernel& Kernel;
    TSearchStats* Stats;
    ~TCountOnExit() {
        if (Stats == nullptr)
            return;
        Stats->Steps += Kernel.Steps;
        Stats->Results += Kernel.Recorded;
        Stats->Visits += Kernel.Visits;
        Stats->MemoHits += Kernel.MemoHits;
        Stats->MemoPeakBytes = std::max(Stats->MemoPeakBytes, Kernel.MemoPeakBytes());
    }
};

// Calls use with a kernel for the tables' mask width, fixed at compile time up to 4 words.
template <typename TUse>
void WithKernel(const TVariantTables& tables, TResultList& results, uint32_t variant,
                TSearchMemo& memo, bool freshMemo, const TVariantShare& share,
                const TStopFlag* stop, TSearchStats* stats, TUse&& use) {
    const auto run = [&](auto fixedWords) {
        TBoundedKernel<decltype(fixedWords)::value> kernel(tables, results, variant, memo,
                                                           freshMemo, share, stop);
        const TCountOnExit<decltype(kernel)> countOnExit{kernel, stats};
        use(kernel);
    };
    switch (tables.NameWords) {
    case 1:
        run(std::integral_constant<int, 1>{});
        break;
    case 2:
        run(std::integral_constant<int, 2>{});
        break;
    case 3:
        run(std::integral_constant<int, 3>{});
        break;
    case 4:
        run(std::integral_constant<int, 4>{});
        break;
    default:
        run(std::integral_constant<int, 0>{});
        break;
    }
}

} // namespace

void SearchBestCombinations(const TMoriloCalc& calc, TResultList& results, const TRequest& request,
                            uint32_t variant, TSearchStats* stats, const TSearchOptions& options) {
    ThrowIfStopped(options.Stop);
    const TVariantTables tables(calc, request, variant, ContainmentTableLimit);
    if (!tables.Tabled) {
        // Thousands of candidates: keys and bounds would be as long as the catalogue, and
        // such catalogues are chains that the step-by-step search handles in one pass.
        SearchCombinations(tables, results, variant, stats, options.Stop);
        return;
    }
    TSearchMemo memo(options.MemoBytes, options.BeforeMemoGrows);
    SearchBestCombinations(tables, results, variant, memo, {}, std::numeric_limits<int64_t>::max(),
                           stats, options.Stop, options.AheadListWords);
}

void SearchBestCombinations(const TVariantTables& tables, TResultList& results, uint32_t variant,
                            TSearchMemo& memo, const TVariantShare& share, int64_t ceiling,
                            TSearchStats* stats, const TStopFlag* stop, size_t aheadListWords) {
    WithKernel(tables, results, variant, memo, true, share, stop, stats, [&](auto& kernel) {
        kernel.AheadListWords = aheadListWords;
        std::atomic<int64_t> shared{ceiling};
        kernel.Ceiling = &shared;
        if (results.Capacity() <= ScoutCapacityLimit)
            shared = std::min(ceiling, kernel.Scout(results.Capacity()));
        kernel.Run();
    });
}

int64_t ScoutSearch(const TVariantTables& tables, size_t capacity,
                    const std::atomic<int64_t>* ceiling, const TStopFlag* stop,
                    TSearchStats* stats) {
    if (capacity > ScoutCapacityLimit)
        return std::numeric_limits<int64_t>::max();
    TResultList unused;
    TSearchMemo noMemo(0);
    int64_t found = std::numeric_limits<int64_t>::max();
    WithKernel(tables, unused, 0, noMemo, true, {}, stop, stats, [&](auto& kernel) {
        kernel.Ceiling = ceiling;
        found = kernel.Scout(capacity);
    });
    return found;
}

std::optional<int64_t> SearchCheapestTotal(const TVariantTables& tables,
                                           const std::atomic<int64_t>& ceiling,
                                           const TStopFlag* stop) {
    ThrowIfStopped(stop);
    TResultList best(1);
    if (tables.Tabled) {
        TSearchMemo noMemo(0);
        WithKernel(tables, best, 0, noMemo, true, {}, stop, nullptr, [&](auto& kernel) {
            kernel.Ceiling = &ceiling;
            kernel.CountAll = false;
            kernel.Run();
        });
    } else {
        SearchCombinations(tables, best, 0, nullptr, stop);
    }
    if (best.KeptCount() == 0 || best.At(0).Total >= ceiling.load(std::memory_order_relaxed))
        return std::nullopt;
    return best.At(0).Total;
}

std::vector<TSearchTask> SplitSearch(const TVariantTables& tables, int maxDepth, int span,
                                     TSearchStats* stats) {
    TResultList unused(0);
    TSearchMemo noMemo(0);
    std::vector<TSearchTask> tasks;
    WithKernel(tables, unused, 0, noMemo, true, {}, nullptr, stats,
               [&](auto& kernel) { tasks = kernel.Split(maxDepth, span); });
    return tasks;
}

void RunSearchTask(const TVariantTables& tables, const TSearchTask& task, TResultList& results,
                   uint32_t variant, TSearchMemo& memo, bool freshMemo, const TVariantShare& share,
                   const std::atomic<int64_t>* ceiling, const TStopFlag* stop,
                   TSearchStats* stats) {
    WithKernel(tables, results, variant, memo, freshMemo, share, stop, stats, [&](auto& kernel) {
        kernel.Ceiling = ceiling;
        kernel.Run(task);
    });
}

} // namespace morilo

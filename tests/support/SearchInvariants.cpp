/*
 * Checks search results against rules recomputed by walking the catalogue items, and collects each
 * breach as a line of text instead of stopping at the first. TResultCheck examines one result,
 * CheckRanking the order of a list, and CheckBoundedAgrees a bounded list against a full one.
 * CheckSearch searches, sorts and passes the list to CheckSearchedList, which combines these
 * checks and repeats the search without a bound when the count is small enough. Lists must be
 * sorted beforehand, and two compared lists must come from the same catalogue, because packs and
 * channels are compared by address.
 */
#include "SearchInvariants.h"

#include "catalogue/Channel.h"
#include "catalogue/MoriloCalc.h"
#include "catalogue/Pack.h"
#include "catalogue/Service.h"
#include "result/Result.h"
#include "result/ResultList.h"
#include "search/CombinationSearch.h"
#include "search/Search.h"
#include "selection/Request.h"

#include <algorithm>
#include <map>
#include <set>

namespace morilo::test {

namespace {

// What a pack reaches through its items at any depth, walked afresh from the items.
struct TReach {
    std::set<const TPack*> Packs; // nested at any depth, the pack itself not included
    std::set<const TService*> Services;
    std::set<int32_t> Numbers;
};

// Walks with an explicit stack. The seen set lets a pack nested in several places be opened only
// once, while the sets in the answer absorb the repeats.
TReach ReachOf(const TPack& pack) {
    TReach reach;
    std::vector<const TPack*> stack{&pack};
    std::set<const TPack*> seen{&pack};
    while (!stack.empty()) {
        const TPack* current = stack.back();
        stack.pop_back();
        for (const TPackItem* item : current->Items) {
            if (item->IsPack()) {
                const auto* nested = static_cast<const TPack*>(item);
                reach.Packs.insert(nested);
                if (seen.insert(nested).second)
                    stack.push_back(nested);
            } else {
                const auto* channel = static_cast<const TChannel*>(item);
                // Services come from the channels alone, wanted or not, so a pack counts as using
                // the service of each channel it reaches.
                reach.Services.insert(channel->Service);
                reach.Numbers.insert(channel->Number);
            }
        }
    }
    return reach;
}

// Whether the pack delivers the number outside its partial parts: a channel item of that
// number, a whole (not partial) pack holding it, or such an item inside a pack with partial
// parts, at any depth.
bool CoversExceptPartial(const TPack& pack, int32_t number) {
    std::vector<const TPack*> stack{&pack};
    std::set<const TPack*> seen{&pack};
    while (!stack.empty()) {
        const TPack* current = stack.back();
        stack.pop_back();
        // A pack without partial parts settles the matter itself: if it is partial it delivers
        // nothing for sure, otherwise everything it reaches counts. For a pack with partial parts
        // that holds channel 101 and a partial pack over 201 and 202, the answer is true for 101
        // and false for 201.
        if (!current->HasPartial) {
            if (!current->IsPartial() && ReachOf(*current).Numbers.count(number) != 0)
                return true;
            continue;
        }
        for (const TPackItem* item : current->Items) {
            if (!item->IsPack()) {
                if (static_cast<const TChannel*>(item)->Number == number)
                    return true;
            } else if (seen.insert(static_cast<const TPack*>(item)).second) {
                stack.push_back(static_cast<const TPack*>(item));
            }
        }
    }
    return false;
}

// The pack the subscriber chooses from: the pack itself when it has a choice, else the first
// answer of its nested packs in item order when it has partial parts.
const TPack* ChoicePackOf(const TPack& pack, std::map<const TPack*, const TPack*>& memo) {
    if (pack.ChoiceCount() > 0)
        return &pack;
    if (!pack.HasPartial)
        return nullptr;
    // A null answer is remembered as well, so a shared nested pack without a choice is not walked
    // again.
    const auto known = memo.find(&pack);
    if (known != memo.end())
        return known->second;
    const TPack* found = nullptr;
    for (const TPackItem* item : pack.Items) {
        if (item->IsPack())
            found = ChoicePackOf(*static_cast<const TPack*>(item), memo);
        if (found != nullptr)
            break;
    }
    memo[&pack] = found;
    return found;
}

// A price of 0 means the channel cannot be bought singly, so it ranks as the dearest and ties with
// a real price of 2147483647.
int32_t EffectiveSinglePrice(const TChannel& channel) {
    return channel.Price == 0 ? std::numeric_limits<int32_t>::max() : channel.Price;
}

// Being in the unnamed namespace, this does not clash with the function of the same signature in
// SearchFixtures.cpp.
std::string Describe(const TResult& result) {
    std::string text = "result of variant " + std::to_string(result.Variant) + " total " +
                       std::to_string(result.Total) + " packs";
    for (const TPack* pack : result.Packs)
        text += " [" + pack->Name + "]";
    text += " singles";
    for (const TChannel* channel : result.Singles)
        text += " " + std::to_string(channel->Number);
    return text;
}

// Checks a single result. It keeps references to the request and the result, so both must outlive
// it.
class TResultCheck {
public:
    TResultCheck(const TRequest& request, const TResult& result)
        : Request(request), Result(result) {
        // Filled in name order, which CheckCoverage relies on when it compares the start of the
        // singles.
        for (int32_t k = 0; k < request.WantedNameCount(); ++k)
            Wanted.push_back(request.VariantChannel(result.Variant, k));
        // Reach[i] belongs to Result.Packs[i]; the checks below index both lists together.
        for (const TPack* pack : result.Packs)
            Reach.push_back(ReachOf(*pack));
    }

    TFaults Run() {
        // The checks only read the result and append faults, so each one runs even when an earlier
        // one has found something.
        CheckPacks();
        CheckSingles();
        CheckCoverage();
        CheckChoiceLimit();
        CheckTotal();
        // Moves the list out, so a check object is good for one run.
        return std::move(Faults);
    }

private:
    void Fault(const std::string& what) { Faults.push_back(Describe(Result) + ": " + what); }

    // Compares addresses, not numbers, so a channel of the same name in another service does not
    // count.
    bool IsSingle(const TChannel* channel) const {
        return std::find(Result.Singles.begin(), Result.Singles.end(), channel) !=
               Result.Singles.end();
    }
    // Partial packs count here; CoveredExceptPartial is the stricter question.
    bool CoveredByPack(int32_t number) const {
        for (size_t i = 0; i < Reach.size(); ++i)
            if (Reach[i].Numbers.count(number) != 0)
                return true;
        return false;
    }
    bool CoveredExceptPartial(int32_t number) const {
        return std::any_of(Result.Packs.begin(), Result.Packs.end(), [number](const TPack* pack) {
            return CoversExceptPartial(*pack, number);
        });
    }
    bool Holds(const TPack* pack) const {
        for (size_t i = 0; i < Reach.size(); ++i)
            if (Result.Packs[i] == pack || Reach[i].Packs.count(pack) != 0)
                return true;
        return false;
    }
    // The conditional price applies when the condition pack is chosen or nested at any depth in a
    // chosen one. An item at 800 with a conditional price of 500 costs 500 then, and 800
    // otherwise.
    int32_t PriceOf(const TPackItem& item) const {
        return item.ConditionPack != nullptr && Holds(item.ConditionPack) ? item.ConditionalPrice
                                                                          : item.Price;
    }

    void CheckPacks() {
        int partial = 0;
        for (size_t i = 0; i < Result.Packs.size(); ++i) {
            const TPack* pack = Result.Packs[i];
            if (pack->Price == 0)
                Fault("pack " + pack->Name + " has no price of its own");
            if (pack->IsPartial())
                ++partial;
            // The order must be strictly ascending, so this also catches a pack that was chosen
            // twice.
            if (i > 0 && Result.Packs[i - 1]->Index >= pack->Index)
                Fault("packs are not in catalogue order");
            // Looks at each pair in both directions, since either pack could be the one that holds
            // the other.
            for (size_t j = 0; j < Result.Packs.size(); ++j)
                if (j != i && Reach[i].Packs.count(Result.Packs[j]) != 0)
                    Fault("pack " + pack->Name + " holds the chosen pack " + Result.Packs[j]->Name);
        }
        if (partial > 1)
            Fault("more than one partial pack");
    }

    void CheckSingles() {
        std::set<const TChannel*> seen;
        for (const TChannel* single : Result.Singles) {
            if (std::find(Wanted.begin(), Wanted.end(), single) == Wanted.end())
                Fault("single " + std::to_string(single->Number) + " is not wanted in the variant");
            if (!seen.insert(single).second)
                Fault("single " + std::to_string(single->Number) + " stands twice");
            if (single->Price == 0)
                Fault("single " + std::to_string(single->Number) + " has no price");
        }
    }

    void CheckCoverage() {
        // First the wanted channels that no pack provides, in name order; after them only
        // channels that a pack holds (those the choice limit handed back).
        std::vector<const TChannel*> uncovered;
        for (const TChannel* channel : Wanted) {
            if (!IsSingle(channel) && !CoveredByPack(channel->Number))
                Fault("wanted channel " + std::to_string(channel->Number) + " is not provided");
            if (!CoveredByPack(channel->Number))
                uncovered.push_back(channel);
        }
        // Taking the smaller size keeps the comparison inside both lists. With 101 and 205
        // uncovered and singles 101, 205 and 310, only the first two are compared. CheckSingles
        // makes sure that 310 is wanted and not a repeat, so it can only be a channel that a pack
        // holds.
        const size_t head = std::min(uncovered.size(), Result.Singles.size());
        if (!std::equal(uncovered.begin(), uncovered.begin() + static_cast<std::ptrdiff_t>(head),
                        Result.Singles.begin()))
            Fault("the singles do not start with the uncovered channels in name order");
    }

    void CheckChoiceLimit() {
        std::vector<const TChannel*> moved; // singles that a pack holds
        for (const TChannel* single : Result.Singles)
            if (CoveredByPack(single->Number))
                moved.push_back(single);
        std::map<const TPack*, const TPack*> memo;
        const TPack* choice = nullptr;
        // The first chosen pack that leads to a choice decides, and later ones are not asked, as
        // in ApplyChoiceLimit under its default rules.
        for (const TPack* pack : Result.Packs)
            if ((choice = ChoicePackOf(*pack, memo)) != nullptr)
                break;
        // Only the choice limit may put a pack's channel back among the singles, so without a
        // choice pack there must be none.
        if (choice == nullptr) {
            if (!moved.empty())
                Fault("a channel that a pack holds is bought singly without a choice pack");
            return;
        }
        const int32_t limit = choice->ChoiceCount();
        const std::set<int32_t> choiceNumbers = ReachOf(*choice).Numbers;
        // The channels the limit works on: the choice pack holds them and no chosen pack delivers
        // them outside its partial parts.
        const auto onlyByChoice = [&](const TChannel* channel) {
            return choiceNumbers.count(channel->Number) != 0 &&
                   !CoveredExceptPartial(channel->Number);
        };
        std::vector<const TChannel*> picked; // what the choice pack is taken to provide
        for (const TChannel* channel : Wanted)
            if (!IsSingle(channel) && onlyByChoice(channel))
                picked.push_back(channel);
        // With a limit of 5 and 8 wanted channels that only the choice provides, 5 may be picked
        // and the other 3 must be singles.
        if (static_cast<int64_t>(picked.size()) > limit)
            Fault("choice pack " + choice->Name + " provides " + std::to_string(picked.size()) +
                  " channels, more than its " + std::to_string(limit));
        for (const TChannel* single : moved)
            if (!onlyByChoice(single))
                Fault("single " + std::to_string(single->Number) +
                      " is held by a pack outside the choice");
        // With nothing handed back, fewer picked channels than the limit are in order, so the
        // exact count is required only below.
        if (moved.empty())
            return;
        // Too many picked were reported above, so this adds the opposite case: 4 picked and 4
        // handed back under a limit of 5 means one was handed back needlessly.
        if (static_cast<int64_t>(picked.size()) != limit)
            Fault("the choice limit handed back more channels than its surplus");
        // Comparing each handed-back single with each picked channel proves that the cheapest went
        // back, whatever order the lists are in. Equal prices pass, so the choice among ties is
        // left open.
        for (const TChannel* single : moved)
            for (const TChannel* kept : picked)
                if (CompareSinglePrice(*single, *kept) > 0)
                    Fault("single " + std::to_string(single->Number) +
                          " is dearer than the picked " + std::to_string(kept->Number));
        // Prices may stay level or fall along the handed-back singles: 300, 200, 100 passes, while
        // 100, 200 is a fault.
        for (size_t i = 1; i < moved.size(); ++i)
            if (EffectiveSinglePrice(*moved[i - 1]) < EffectiveSinglePrice(*moved[i]))
                Fault("the handed-back singles do not end with the cheapest");
    }

    void CheckTotal() {
        int64_t total = 0;
        for (const TPack* pack : Result.Packs)
            total += PriceOf(*pack);
        for (const TChannel* single : Result.Singles)
            total += PriceOf(*single);
        const TMoriloCalc& calc = Request.Calc;
        for (int32_t s = 0; s < calc.ServiceCount(); ++s) {
            const TService* service = calc.GetService(s);
            // A single or a channel reached by a pack is enough to use the service, and its fee is
            // added once. A pack at 500 and a single at 100 in one service with a fee of 400 come
            // to 1000.
            bool used = std::any_of(Result.Singles.begin(), Result.Singles.end(),
                                    [service](const TChannel* c) { return c->Service == service; });
            for (const TReach& reach : Reach)
                used = used || reach.Services.count(service) != 0;
            if (used)
                total += service->BasicFee;
        }
        if (total != Result.Total)
            Fault("the total recomputed from the items is " + std::to_string(total));
    }

    const TRequest& Request;
    const TResult& Result;
    std::vector<const TChannel*> Wanted;
    std::vector<TReach> Reach; // of each chosen pack
    TFaults Faults;
};

// Every variant of the request in order, then sorted: what a calculation run keeps.
void SearchSorted(const TMoriloCalc& calc, const TRequest& request, TResultList& results) {
    const int64_t variants = request.VariantCount();
    for (int64_t variant = 0; variant < variants; ++variant)
        SearchVariant(calc, results, request, static_cast<uint32_t>(variant));
    // Sorting waits until the last variant is in, because the ranking runs across variants.
    results.Sort();
}

void Append(TFaults& faults, TFaults more) {
    faults.insert(faults.end(), std::make_move_iterator(more.begin()),
                  std::make_move_iterator(more.end()));
}

} // namespace

TFaults CheckResult(const TRequest& request, const TResult& result) {
    return TResultCheck(request, result).Run();
}

// Expects a sorted list; with fewer than two results there is nothing to compare. Neighbours that
// share both total and variant may stand in either order.
TFaults CheckRanking(const TResultList& sorted) {
    TFaults faults;
    for (size_t i = 1; i < sorted.KeptCount(); ++i) {
        const TResult& before = sorted.At(i - 1);
        const TResult& after = sorted.At(i);
        if (before.Total > after.Total)
            faults.push_back("results " + std::to_string(i - 1) + " and " + std::to_string(i) +
                             " are not in ascending order of total");
        else if (before.Total == after.Total && before.Variant > after.Variant)
            faults.push_back("results " + std::to_string(i - 1) + " and " + std::to_string(i) +
                             " of equal total are not in variant order");
    }
    return faults;
}

TFaults CheckBoundedAgrees(const TResultList& bounded, const TResultList& full) {
    TFaults faults;
    // Count covers the results found, not just those kept, so it must agree even when the bounded
    // list dropped some.
    if (bounded.Count() != full.Count())
        faults.push_back("the bounded list counted " + bounded.Count().ToString() +
                         " results, the full search " + full.Count().ToString());
    // A full list that dropped results would be no yardstick for the bounded one, so that is
    // reported too.
    if (static_cast<int64_t>(full.KeptCount()) != full.Count())
        faults.push_back("the full search did not keep every result");
    // A capacity of 10 against 25 results expects 10 kept, against 7 results it expects 7.
    const size_t expected = std::min(bounded.Capacity(), full.KeptCount());
    if (bounded.KeptCount() != expected)
        faults.push_back("the bounded list kept " + std::to_string(bounded.KeptCount()) +
                         " results instead of " + std::to_string(expected));
    // Stops at the shorter list, so a wrong length, reported above, cannot lead to reading past
    // the end.
    for (size_t i = 0; i < std::min(bounded.KeptCount(), full.KeptCount()); ++i) {
        const TResult& a = bounded.At(i);
        const TResult& b = full.At(i);
        if (a.Packs != b.Packs || a.Singles != b.Singles || a.Total != b.Total ||
            a.Variant != b.Variant)
            faults.push_back("bounded " + Describe(a) + " differs from full " + Describe(b));
    }
    return faults;
}

TFaults CheckSearchedList(const TMoriloCalc& calc, const TRequest& request,
                          const TResultList& sorted, int64_t fullLimit) {
    TFaults faults = CheckRanking(sorted);
    for (size_t i = 0; i < sorted.KeptCount(); ++i)
        Append(faults, CheckResult(request, sorted.At(i)));
    // Past fullLimit a second search that keeps everything would cost too much, and an unbounded
    // list has nothing larger to be compared with.
    if (sorted.Count() > fullLimit || sorted.Capacity() == TResultList::Unbounded)
        return faults;
    TResultList full;
    SearchSorted(calc, request, full);
    // Starts behind the kept results: those were checked above, and CheckBoundedAgrees compares
    // them with the head of the full list.
    for (size_t i = sorted.KeptCount(); i < full.KeptCount(); ++i)
        Append(faults, CheckResult(request, full.At(i)));
    Append(faults, CheckRanking(full));
    Append(faults, CheckBoundedAgrees(sorted, full));
    return faults;
}

TFaults CheckSearch(const TMoriloCalc& calc, const TRequest& request, size_t capacity,
                    int64_t fullLimit) {
    // The capacity bounds only what is kept; every variant is still searched, whatever fullLimit
    // says.
    TResultList bounded(capacity);
    SearchSorted(calc, request, bounded);
    return CheckSearchedList(calc, request, bounded, fullLimit);
}

} // namespace morilo::test

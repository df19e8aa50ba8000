/*
 * Searches one variant depth first for sets of packs that provide the wanted channels. Calculate
 * fills a builder with the wanted singles and records the combination without packs;
 * ExtendCombination then draws candidates from its parent's list, adds one at a time and recurses
 * on those behind it, so a set is reached in one order only. Record applies the choice limit
 * before it appends a result. Calculate sets Results and Stats, which the other steps use, so one
 * object can run only one calculation at a time.
 */
#include "ReferenceSearch.h"

#include "ResultBuilder.h"
#include "catalogue/Channel.h"
#include "catalogue/MoriloCalc.h"
#include "catalogue/Pack.h"
#include "result/ResultList.h"
#include "search/CombinationSearch.h"
#include "search/SearchStats.h"
#include "text/Errors.h"

#include <algorithm>

namespace morilo::test {

void TReferenceSearch::Calculate(TResultList& results, uint32_t variant, TSearchStats* stats) {
    Results = &results;
    Stats = stats;
    TResultBuilder top(Calc, variant);
    top.InitFromRequest(Request);
    if (top.AllSinglesPriced()) {
        if (Stats != nullptr)
            ++Stats->Results;
        Results->Append(top.MakeResult());
    }
    std::vector<TPack*> packs;
    for (int32_t i = 0; i < Calc.PackCount(); ++i)
        packs.push_back(Calc.GetPack(i));
    // The range is inclusive: without packs, last is -1 and the loop over it does nothing.
    ExtendCombination(packs, 0, Calc.PackCount() - 1, top);
}

void TReferenceSearch::ExtendCombination(const std::vector<TPack*>& parent, int first, int last,
                                         const TResultBuilder& builder) {
    if (Stats != nullptr)
        ++Stats->Steps;
    const std::vector<TPack*> candidates = ChildCandidates(parent, first, last, builder);
    for (size_t pos = 0; pos < candidates.size(); ++pos) {
        TPack* pack = candidates[pos];
        if (!builder.WorthAdding(pack))
            continue;
        TResultBuilder combination(*builder.Calc, builder.Variant);
        // Each candidate starts from its own copy, so neither its pack nor the singles that the
        // limit appends reach the next candidate.
        combination.Assign(builder);
        combination.AddPack(pack);
        // Deeper sets go first: Record may append handed-back singles to combination, and the
        // recursion must still see only the uncovered ones.
        ExtendCombination(candidates, static_cast<int>(pos) + 1,
                          static_cast<int>(candidates.size()) - 1, combination);
        if (combination.AllSinglesPriced())
            Record(combination);
    }
}

std::vector<TPack*> TReferenceSearch::ChildCandidates(const std::vector<TPack*>& parent, int first,
                                                      int last,
                                                      const TResultBuilder& builder) const {
    const bool excludePartial = builder.HasPartialPack();
    std::vector<TPack*> candidates;
    for (int i = first; i <= last; ++i) {
        TPack* pack = parent[static_cast<size_t>(i)];
        if (!pack->IsSearchCandidate(excludePartial) || !builder.NoneChosenInside(pack))
            continue;
        bool holdsSingle = false;
        for (int32_t s = 0; s < builder.SingleCount(); ++s)
            holdsSingle = holdsSingle || pack->HasChannel(builder.SingleAt(s)->Number);
        // A pack dropped here is gone from the whole branch, because deeper levels draw from this
        // list.
        if (holdsSingle && NotDominated(candidates, pack, builder))
            candidates.push_back(pack);
    }
    return candidates;
}

bool TReferenceSearch::NotDominated(const std::vector<TPack*>& candidates, const TPack* pack,
                                    const TResultBuilder& builder) {
    if (candidates.empty())
        return true;
    // The order of candidates matters. A pack at 300 that adds no single over a nested one at 200
    // gets false, and a later nested one at 400 ends the loop with that answer; with the 400
    // first, the loop ends at once with true.
    bool answer = true;
    for (const TPack* nested : candidates) {
        if (!pack->ContainsPack(nested))
            continue;
        if (pack->Price < nested->Price)
            break;
        answer = false;
        for (int32_t s = 0; s < builder.SingleCount(); ++s) {
            const int32_t number = builder.SingleAt(s)->Number;
            if (pack->HasChannel(number) && !nested->HasChannel(number))
                return true;
        }
    }
    return answer;
}

void TReferenceSearch::ApplyChoiceLimit(TResultBuilder& combination) const {
    TPack* choicePack = nullptr;
    if (Rules.LimitNestedChoicePack) {
        for (TPack* pack : combination.Packs) {
            choicePack = pack->FindChoicePack();
            if (choicePack != nullptr)
                break;
        }
    } else {
        combination.FirstChoicePack(choicePack);
    }
    if (choicePack == nullptr)
        return;
    const int32_t limit = choicePack->ChoiceCount();
    if (!Rules.WholeSetWhenPickNotBelowCount && choicePack->Price != 0 &&
        choicePack->PickCount >= choicePack->ChannelCount)
        throw EAssertionFailed("pick count not below channel count");
    // Rebuilt from the request with partial packs covering nothing, so its singles are those that
    // only partial parts could provide, plus those that nothing provides.
    TResultBuilder fresh(*combination.Calc, combination.Variant);
    fresh.InitFromRequest(Request);
    for (TPack* pack : combination.Packs)
        fresh.AddPackExceptPartial(pack);
    std::vector<TChannel*> onlyChoice;
    for (TChannel* channel : fresh.Singles)
        if (choicePack->HasChannel(channel->Number))
            onlyChoice.push_back(channel);
    if (static_cast<int64_t>(onlyChoice.size()) <= limit)
        return;
    // Stable, so channels that compare equal keep their name order.
    std::stable_sort(
        onlyChoice.begin(), onlyChoice.end(),
        [](const TChannel* a, const TChannel* b) { return CompareSinglePrice(*a, *b) < 0; });
    // With 8 such channels and a limit of 5 the surplus is 3: indexes 2, 1 and 0 are appended, so
    // the first in sorted order comes last.
    const auto surplus = static_cast<int64_t>(onlyChoice.size()) - limit;
    for (int64_t i = surplus - 1; i >= 0; --i)
        combination.AppendSingle(onlyChoice[static_cast<size_t>(i)]);
}

void TReferenceSearch::Record(TResultBuilder& combination) {
    ApplyChoiceLimit(combination);
    if (Rules.RecordOnlyPricedSingles && !combination.AllSinglesPriced())
        return;
    if (Stats != nullptr)
        ++Stats->Results;
    Results->Append(combination.MakeResult());
}

} // namespace morilo::test

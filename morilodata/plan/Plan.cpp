// The plan of a finished run (Plan.h): figures read off the cheapest result, and the channel
// costs and additions from the plan's searches (PlanSearch.h).

#include "plan/Plan.h"

#include "catalogue/Channel.h"
#include "catalogue/ChannelName.h"
#include "catalogue/MoriloCalc.h"
#include "catalogue/Pack.h"
#include "catalogue/Service.h"
#include "result/Result.h"
#include "result/ResultList.h"
#include "selection/Request.h"

#include <algorithm>
#include <limits>

namespace morilo {

namespace {

// The cheapest total of buying every wanted channel singly, over the variants where each
// has a single price: the total of the search's all-singles result, which prices a single
// without any pack, so never at a conditional price.
std::optional<int64_t> SinglesTotal(const TMoriloCalc& calc, const TWantedNames& names) {
    // Stays empty when each variant has a channel without a single price.
    std::optional<int64_t> best;
    std::vector<uint8_t> used(static_cast<size_t>(calc.ServiceCount()));
    const uint64_t variants = names.VariantCount();
    for (uint64_t v = 0; v < variants; ++v) {
        const std::vector<TChannel*> channels = names.VariantChannels(v);
        // Price 0 means that the channel is not sold singly, not that it is free, so the whole
        // variant drops out instead of looking cheap.
        if (std::any_of(channels.begin(), channels.end(),
                        [](const TChannel* channel) { return channel->Price == 0; }))
            continue;
        // The flags are shared by all variants; without clearing, a later variant would pay the
        // fees of services that only an earlier one used.
        std::fill(used.begin(), used.end(), 0);
        int64_t total = 0;
        for (const TChannel* channel : channels) {
            total += channel->Price;
            used[static_cast<size_t>(channel->Service->Index)] = 1;
        }
        // The fee is due once per service, however many channels use it: channels at 300 and 200
        // in one service with a fee of 500 make 1000, not 1500.
        for (int32_t s = 0; s < calc.ServiceCount(); ++s)
            if (used[static_cast<size_t>(s)])
                total += calc.GetService(s)->BasicFee;
        if (!best || total < *best)
            best = total;
    }
    return best;
}

std::vector<TPlanPack> PackReasons(const TResult& result, std::vector<TChannel*> wanted) {
    // Sorting must precede PacksCovering, because covering[i] is matched with wanted[i] below. The
    // vector is a copy, so the caller's order is untouched.
    std::stable_sort(wanted.begin(), wanted.end(),
                     [](const TChannel* a, const TChannel* b) { return a->Number < b->Number; });
    const std::vector<TPack*> covering = result.PacksCovering(wanted);
    std::vector<TPlanPack> packs;
    for (const TPack* pack : result.Packs) {
        // The sum starts at 0, so a pack credited with no wanted channel is still listed, with an
        // empty Credited and a sum of 0.
        TPlanPack reason{pack->GetName(), result.ItemPrice(pack), {}, int64_t{0}};
        for (size_t i = 0; i < wanted.size(); ++i) {
            if (covering[i] != pack)
                continue;
            const TChannel* channel = wanted[i];
            reason.Credited.push_back(
                {channel->Number, channel->DisplayNumber(), channel->GetName(), channel->Price});
            // One channel without a single price clears the sum for good, since later prices are
            // added only while it has a value: 300, 0, 200 ends empty, not at 200.
            if (channel->Price == 0)
                reason.SinglesTotal.reset();
            else if (reason.SinglesTotal)
                *reason.SinglesTotal += channel->Price;
        }
        packs.push_back(std::move(reason));
    }
    return packs;
}

std::vector<TPlanConditional> Conditionals(const TResult& result) {
    std::vector<TPlanConditional> applied;
    const auto note = [&](const TPackItem& item, int32_t number) {
        // A conditional price counts as applied only when the result itself holds the pack it
        // depends on.
        if (item.ConditionPack != nullptr && result.HoldsPack(item.ConditionPack))
            applied.push_back({item.GetName(), number, item.ConditionPack->GetName(),
                               item.ConditionalPrice, item.Price});
    };
    // Packs have no channel number, so 0 is passed in its place.
    for (const TPack* pack : result.Packs)
        note(*pack, 0);
    for (const TChannel* single : result.Singles)
        note(*single, single->Number);
    return applied;
}

// The channel that stands for name in the given variant of names.
const TChannel* ChannelOf(const TWantedNames& names, uint64_t variant, const TChannelName* name) {
    for (const TChannel* channel : names.VariantChannels(variant))
        if (channel->ChannelName == name)
            return channel;
    return nullptr;
}

} // namespace

TPlanQueries MakePlanQueries(const TMoriloCalc& calc, const TRequest& request,
                             const TResultList& sortedResults, size_t additionPlaces) {
    TPlanQueries queries;
    // Additions and the variant numbers are both derived from Base, so it is built first.
    queries.Base = TWantedNames::FromRequest(calc, request);
    queries.Additions = queries.Base.Unwanted(calc, request);
    queries.AdditionPlaces = additionPlaces;
    if (sortedResults.KeptCount() > 0) {
        // The list must be sorted already: the first entry is taken as the cheapest without a
        // check.
        const TResult& cheapest = sortedResults.At(0);
        // One above the cheapest total, so that a total equal to it still lies below the hint:
        // 2500 gives 2501. At the largest int64_t the addition would overflow, so the hint is then
        // not set.
        if (cheapest.Total < std::numeric_limits<int64_t>::max())
            queries.WithoutHint = cheapest.Total + 1;
        // Names with at least one channel covered by a pack of the cheapest result move to the
        // front, and both groups keep their order. Search totals are matched to Additions by
        // position, so the order must not change after this.
        std::stable_partition(queries.Additions.begin(), queries.Additions.end(),
                              [&](const TWantedNames::TName& name) {
                                  return std::any_of(name.Instances.begin(), name.Instances.end(),
                                                     [&](const TChannel* channel) {
                                                         return cheapest.PackCovering(channel) !=
                                                                nullptr;
                                                     });
                              });
    }
    return queries;
}

std::optional<TPlan> MakePlanHead(const TMoriloCalc& calc, const TRequest& request,
                                  const TResultList& sortedResults,
                                  std::optional<int64_t> currentBill) {
    if (sortedResults.KeptCount() == 0)
        return std::nullopt;
    const TResult& cheapest = sortedResults.At(0);
    // The variant number stored in the result is decoded against these names, so the request must
    // be the one that the results were computed for.
    const TWantedNames names = TWantedNames::FromRequest(calc, request);
    TPlan plan;
    plan.Monthly = cheapest.Total;
    plan.Variant = cheapest.Variant;
    plan.SinglesTotal = SinglesTotal(calc, names);
    plan.CurrentBill = currentBill;
    plan.Packs = PackReasons(cheapest, names.VariantChannels(cheapest.Variant));
    plan.Conditionals = Conditionals(cheapest);
    return plan;
}

// Both vectors run parallel to the names of queries.Base. A name whose known flag is 0 is left
// out, while a known name without a total is listed with no TotalWithout and a saving of 0.
void SetChannelCosts(TPlan& plan, const TPlanQueries& queries,
                     const std::vector<std::optional<TPlanTotal>>& without,
                     const std::vector<uint8_t>& known) {
    const TWantedNames& base = queries.Base;
    const std::vector<TChannel*> chosen = base.VariantChannels(plan.Variant);
    // The list is rebuilt on each call, so repeated calls with more known names replace earlier
    // entries instead of doubling them.
    plan.ChannelCosts.clear();
    for (size_t k = 0; k < base.NameCount(); ++k) {
        if (!known[k])
            continue;
        TPlanChannelCost cost{base.NameAt(k).Name->Name, chosen[k]->Number,
                              chosen[k]->DisplayNumber(), std::nullopt, 0};
        if (without[k]) {
            cost.TotalWithout = without[k]->Total;
            // Positive when dropping the channel lowers the bill: 3000 now and 2600 without it
            // save 400.
            cost.Saving = plan.Monthly - without[k]->Total;
        }
        plan.ChannelCosts.push_back(std::move(cost));
    }
    // Largest saving first; equal savings stay in the order of the base names.
    std::stable_sort(
        plan.ChannelCosts.begin(), plan.ChannelCosts.end(),
        [](const TPlanChannelCost& a, const TPlanChannelCost& b) { return a.Saving > b.Saving; });
}

void AddPlanTotals(TPlan& plan, const TPlanQueries& queries, const TPlanTotals& totals) {
    const TWantedNames& base = queries.Base;
    SetChannelCosts(plan, queries, totals.Without, std::vector<uint8_t>(base.NameCount(), 1));

    // Holds positions instead of totals, because each one indexes both totals.With and
    // queries.Additions.
    std::vector<size_t> found;
    for (size_t a = 0; a < totals.With.size(); ++a)
        if (totals.With[a])
            found.push_back(a);
    // Equal totals in catalogue name order, whatever order the searches took.
    std::sort(found.begin(), found.end(), [&](size_t a, size_t b) {
        const int64_t totalA = totals.With[a]->Total;
        const int64_t totalB = totals.With[b]->Total;
        if (totalA != totalB)
            return totalA < totalB;
        return queries.Additions[a].Name->Index < queries.Additions[b].Name->Index;
    });
    // Cut only after sorting, so that the cheapest additions remain. Taking the minimum keeps
    // resize from growing the list with zeros, which would repeat addition 0: 3 found with 5
    // places stay 3.
    found.resize(std::min(found.size(), queries.AdditionPlaces));
    plan.Additions.clear();
    for (const size_t a : found) {
        const TWantedNames::TName& added = queries.Additions[a];
        const TPlanTotal& with = *totals.With[a];
        // The variant number refers to the base names extended by this addition, not to the base
        // alone, so the same extended list is rebuilt to decode it. ChannelOf returns null if no
        // channel of the name is there, and the result is used unchecked, so totals must come from
        // these queries.
        const TChannel* channel = ChannelOf(base.With(added), with.Variant, added.Name);
        // The last figure is the extra cost over the current plan: 3200 with the channel against
        // 3000 gives 200.
        plan.Additions.push_back({added.Name->Name, channel->Number, channel->DisplayNumber(),
                                  channel->Service->Name, with.Total, with.Total - plan.Monthly});
    }
    plan.Searched = true;
}

std::optional<TPlan> MakePlan(const TMoriloCalc& calc, const TRequest& request,
                              const TResultList& sortedResults, const TPlanOptions& options) {
    // The head comes first: it supplies the Monthly that savings and extra costs are measured
    // against, and without any kept result the searches are not started at all.
    std::optional<TPlan> plan = MakePlanHead(calc, request, sortedResults, options.CurrentBill);
    if (!plan)
        return plan;
    const TPlanQueries queries =
        MakePlanQueries(calc, request, sortedResults, options.AdditionPlaces);
    AddPlanTotals(*plan, queries, SearchPlanTotals(calc, queries, options.Jobs, options.Control));
    return plan;
}

} // namespace morilo

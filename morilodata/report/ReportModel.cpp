/*
 * Turns search results into report entries that hold plain names, numbers and prices.
 * ForEachReportEntry walks the sorted list from the limit-th result down to the cheapest, finds
 * each rank and the wanted channels of the result's variant, and hands MakeReportEntry's entry to
 * a callback; MakeReport collects these entries. Within an entry, one covering list decides
 * whether a wanted channel appears under a pack or as a single.
 */
#include "report/ReportModel.h"

#include "catalogue/Channel.h"
#include "catalogue/MoriloCalc.h"
#include "catalogue/Pack.h"
#include "catalogue/Service.h"
#include "report/IntSet.h"
#include "result/Result.h"
#include "result/ResultList.h"
#include "selection/Request.h"

#include <algorithm>
#include <unordered_map>

namespace morilo {

namespace {

// covering[k] is the pack that wanted[k] is credited to, none for a single.
TReportPack MakePack(const TPack& pack, const TResult& result, const std::vector<TChannel*>& wanted,
                     const std::vector<TPack*>& covering) {
    TReportPack line;
    line.Name = pack.GetName();
    line.Price = result.ItemPrice(&pack);
    // A count of 0 is never flagged below; a count of 3 with four credited channels is.
    line.ChoiceCount = pack.ChoiceCount();
    line.Partial = pack.IsPartial();

    // A partial pack does not deliver its whole set, so it has no further channels to show.
    TIntSet further;
    if (!line.Partial) {
        int32_t number = 0;
        while (pack.NextChannel(number)) {
            further.Add(number);
        }
    }
    // Two numberings are needed: the line shows display numbers, but the pack's set holds
    // catalogue numbers, so only these can be taken out of further.
    std::vector<int32_t> credited;
    for (size_t k = 0; k < wanted.size(); ++k) {
        if (covering[k] == &pack) {
            line.Credited.push_back(wanted[k]->DisplayNumber());
            credited.push_back(wanted[k]->Number);
        }
    }
    // A set of 10 11 12 13 with 11 and 13 credited leaves 10 and 12. For a partial pack the set is
    // empty and stays so.
    further.RemoveAll(std::move(credited));
    int32_t member = 0;
    if (further.First(member)) {
        do {
            line.Further.push_back(member);
        } while (further.Next(member));
    }
    // Compared in 64 bits: the credited count is a size.
    line.OverChoiceLimit = line.ChoiceCount > 0 && static_cast<int64_t>(line.ChoiceCount) <
                                                       static_cast<int64_t>(line.Credited.size());
    return line;
}

} // namespace

std::vector<TChannel*> WantedChannelList(const TRequest& request, uint32_t variant) {
    const int32_t nameCount = request.WantedNameCount();
    std::vector<TChannel*> channels;
    // A negative count would turn into a huge size in the cast.
    channels.reserve(static_cast<size_t>(std::max(nameCount, 0)));
    for (int32_t k = 0; k < nameCount; ++k) {
        // A name without a channel in this variant is left out, so positions in the list need not
        // match name numbers.
        if (TChannel* channel = request.VariantChannel(variant, k)) {
            channels.push_back(channel);
        }
    }
    // This order carries over to the credited channels of a pack and to the singles of an entry.
    std::stable_sort(channels.begin(), channels.end(),
                     [](const TChannel* a, const TChannel* b) { return a->Number < b->Number; });
    return channels;
}

TReportEntry MakeReportEntry(const TMoriloCalc& calc, const std::vector<TChannel*>& wantedChannels,
                             const TResult& result, int64_t rankIndex) {
    // Runs parallel to wantedChannels: both are read with the same k here and in MakePack.
    const std::vector<TPack*> covering = result.PacksCovering(wantedChannels);

    TReportEntry entry;
    // Ranks count from 1. Two results tied at positions 0 and 1 both have rank 1, and the next has
    // rank 3.
    entry.Rank = rankIndex + 1;
    entry.Total = result.Total;
    entry.Variant = result.Variant;

    for (int32_t i = 0; i < calc.ServiceCount(); ++i) {
        const TService* service = calc.GetService(i);
        if (result.UsesService(service)) {
            entry.BasicFees.push_back({service->Name, service->BasicFee});
        }
    }

    // The first pass takes the packs without a choice count, the second the choose-N packs; within
    // each pass the result's order stays.
    for (const bool choosePass : {false, true}) {
        for (int32_t i = 0; i < result.PackCount(); ++i) {
            const TPack* pack = result.PackAt(i);
            if ((pack->ChoiceCount() > 0) == choosePass) {
                entry.Packs.push_back(MakePack(*pack, result, wantedChannels, covering));
            }
        }
    }

    for (size_t k = 0; k < wantedChannels.size(); ++k) {
        if (covering[k] == nullptr) {
            const TChannel* channel = wantedChannels[k];
            entry.Singles.push_back({channel->Number, channel->DisplayNumber(), channel->GetName(),
                                     result.ItemPrice(channel)});
        }
    }
    return entry;
}

// Expects results in ascending order of Total, since equal totals are looked for only among
// neighbours. The entry passed to each is a temporary, so a callback that keeps it must copy it.
void ForEachReportEntry(const TMoriloCalc& calc, const TRequest& request,
                        const TResultList& results, int32_t limit,
                        const std::function<void(const TReportEntry&)>& each) {
    const size_t kept = results.KeptCount();
    if (limit < 1 || kept == 0) {
        return;
    }
    // Both values are at least 1 here, so the subtraction cannot wrap. A limit of 20 with 5 kept
    // results gives 4.
    const size_t last = std::min(kept, static_cast<size_t>(limit)) - 1;

    // Each variant's wanted-channel list is built once per report.
    std::unordered_map<uint32_t, std::vector<TChannel*>> wantedByVariant;

    // The rank index is the first position of the run of equal totals. Walking downwards, one
    // run start serves every result of its run, so the whole report scans each position once.
    size_t runStart = last + 1;
    // The test comes before the decrement, so the unsigned index runs from last to 0 and stops
    // without wrapping into the body.
    for (size_t i = last + 1; i-- > 0;) {
        const TResult& result = results.At(i);
        // With totals 100 200 200 300 and a limit of 3, i = 2 moves runStart to 1, i = 1 reuses it
        // and i = 0 starts a new run: ranks 2, 2, 1.
        if (i < runStart) {
            runStart = i;
            while (runStart > 0 && results.At(runStart - 1).Total == result.Total) {
                --runStart;
            }
        }
        // Looked up first, so that the list is not built again for a variant already met.
        auto found = wantedByVariant.find(result.Variant);
        if (found == wantedByVariant.end()) {
            found =
                wantedByVariant.emplace(result.Variant, WantedChannelList(request, result.Variant))
                    .first;
        }
        each(MakeReportEntry(calc, found->second, result, static_cast<int64_t>(runStart)));
    }
}

TReport MakeReport(const TMoriloCalc& calc, const TRequest& request, const TResultList& results,
                   int32_t limit) {
    TReport report;
    report.VariantCount = request.VariantCount();
    // The list's own count, which limit does not reduce; Entries may hold fewer.
    report.ResultCount = results.Count();
    ForEachReportEntry(calc, request, results, limit,
                       [&](const TReportEntry& entry) { report.Entries.push_back(entry); });
    return report;
}

} // namespace morilo

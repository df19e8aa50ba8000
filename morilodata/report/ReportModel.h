#pragma once
// What the result report shows, line by line, before it becomes text: the written results in
// report order, each with its rank, basic fees, packs (with the wanted channels credited to
// them) and singles. The text report, and the command-line tool's JSON and CSV, render it.
// Names stay Shift-JIS bytes, as in the catalogue.

#include "result/Count.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace morilo {

class TChannel;
class TMoriloCalc;
class TRequest;
class TResult;
class TResultList;

struct TReportFee {
    std::string ServiceName;
    int32_t Fee;
};

struct TReportPack {
    std::string Name;
    int32_t Price; // in this combination (a conditional price when its condition is held)
    // The wanted channels credited to this pack, as display numbers, in wanted-channel order.
    std::vector<int32_t> Credited;
    // The pack's other channels, as catalogue numbers, ascending; always empty for a partial
    // pack.
    std::vector<int32_t> Further;
    int32_t ChoiceCount; // above 0 for a choose-N pack
    bool Partial;
    // More wanted channels credited than the pack lets one choose: the "out of limit??" line.
    bool OverChoiceLimit;
};

struct TReportSingle {
    int32_t Number; // catalogue number
    int32_t DisplayNumber;
    std::string Name;
    int32_t Price; // in this combination
};

// One written result.
struct TReportEntry {
    int64_t Rank; // as the heading numbers it: results of equal Total share the first's rank
    int64_t Total;
    uint32_t Variant;
    std::vector<TReportFee> BasicFees; // services in catalogue order
    // Packs without a number of channels to choose first, then the choose-N packs, each group
    // in the result's order.
    std::vector<TReportPack> Packs;
    std::vector<TReportSingle> Singles; // in wanted-channel order
};

struct TReport {
    int64_t VariantCount;
    TCount ResultCount; // every result found, reported or not
    // In report order: from the limit-th cheapest up to the cheapest, which stands last.
    std::vector<TReportEntry> Entries;
};

// The channels that stand for the wanted names in the given variant, sorted ascending by
// catalogue Number (equal numbers keep name order).
std::vector<TChannel*> WantedChannelList(const TRequest& request, uint32_t variant);

// One result against the given wanted-channel list (as WantedChannelList builds it for the
// result's variant). rankIndex is the position of the first result of equal Total in the
// sorted list.
TReportEntry MakeReportEntry(const TMoriloCalc& calc, const std::vector<TChannel*>& wantedChannels,
                             const TResult& result, int64_t rankIndex);

// Hands at most limit results of the sorted list to each, in report order, each made against
// its own variant's wanted channels. A limit below 1 gives no entry. One entry at a time, so
// a long report never stands in memory whole.
void ForEachReportEntry(const TMoriloCalc& calc, const TRequest& request,
                        const TResultList& results, int32_t limit,
                        const std::function<void(const TReportEntry&)>& each);

// The whole report: ForEachReportEntry's entries with the counts.
TReport MakeReport(const TMoriloCalc& calc, const TRequest& request, const TResultList& results,
                   int32_t limit);

} // namespace morilo

#pragma once
// The plan: what the cheapest result of a finished run means to the subscriber, beside the
// report (whose text it never changes). The monthly and yearly totals, the saving against
// buying every wanted channel singly and against what the subscriber pays today, why each
// pack of the cheapest result is worth its price, what each wanted channel costs (the
// cheapest total without it) and what one more channel would cost (the cheapest totals with
// it). Names stay Shift-JIS bytes, as in the catalogue; PlanText renders the plan.

#include "plan/PlanSearch.h"
#include "plan/WantedNames.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace morilo {

class TChannel;
class TMoriloCalc;
class TRequest;
class TResult;
class TResultList;

constexpr int64_t MonthsPerYear = 12;

// A wanted channel credited to a pack of the cheapest result, with its single price (0: it
// is not sold singly).
struct TPlanCredit {
    int32_t Number; // catalogue number
    int32_t DisplayNumber;
    std::string Name;
    int32_t Price;
};

struct TPlanPack {
    std::string Name;
    int32_t Price; // in the cheapest result (a conditional price when its condition is held)
    std::vector<TPlanCredit> Credited; // in catalogue-number order, as the report credits them
    // The credited channels' single prices summed; none when one is not sold singly.
    std::optional<int64_t> SinglesTotal;
};

// A conditional price that applies in the cheapest result.
struct TPlanConditional {
    std::string ItemName; // a pack's or a single channel's name
    int32_t Number;       // the channel's catalogue number; 0 for a pack
    std::string ConditionName;
    int32_t Price;      // the conditional price paid
    int32_t PlainPrice; // the price without the condition
};

struct TPlanChannelCost {
    std::string Name;
    int32_t Number; // the catalogue number of the name's channel in the cheapest result
    int32_t DisplayNumber;
    // The cheapest total without every channel of the name; none when nothing is left that
    // can be bought (then Saving is 0).
    std::optional<int64_t> TotalWithout;
    int64_t Saving; // per month: the cheapest total less TotalWithout
};

struct TPlanAddition {
    std::string Name;
    int32_t Number; // the catalogue number of the channel that the cheapest total takes
    int32_t DisplayNumber;
    std::string ServiceName;
    int64_t Total; // the cheapest total with it
    int64_t Extra; // per month: Total less the cheapest total (0: it comes for nothing)
};

struct TPlan {
    int64_t Monthly;
    uint32_t Variant; // of the cheapest result
    // Every wanted channel bought singly with its service's basic fee, on the cheapest
    // variant where each has a single price; none when no variant allows it.
    std::optional<int64_t> SinglesTotal;
    std::optional<int64_t> CurrentBill; // what the subscriber pays today, when given
    std::vector<TPlanPack> Packs;       // in the cheapest result's order
    std::vector<TPlanConditional> Conditionals;
    // Per wanted name, the biggest saving first (equal savings in name order). Empty until
    // the plan's searches ran.
    std::vector<TPlanChannelCost> ChannelCosts;
    // The cheapest additions, cheapest first (equal totals in catalogue name order), at most
    // AdditionPlaces. Empty until the plan's searches ran.
    std::vector<TPlanAddition> Additions;
    bool Searched = false; // ChannelCosts and Additions are filled
};

inline int64_t Yearly(int64_t monthly) {
    return monthly * MonthsPerYear;
}

struct TPlanOptions {
    std::optional<int64_t> CurrentBill;
    unsigned Jobs = 1;
    size_t AdditionPlaces = 10;
    TPlanSearchControl Control;
};

// What the plan's searches need: the request's names and the names one tick could add, with
// the cheapest total as the hint for the searches without a name. The names that a pack of
// the cheapest result already carries come first: they tend to cost
// nothing more, so the places fill early with low totals and the ceiling prunes the other
// searches from the start. The order changes no figure.
TPlanQueries MakePlanQueries(const TMoriloCalc& calc, const TRequest& request,
                             const TResultList& sortedResults, size_t additionPlaces);

// The parts of the plan that need no further search, for the cheapest result of the sorted
// list; none when the list holds no result.
std::optional<TPlan> MakePlanHead(const TMoriloCalc& calc, const TRequest& request,
                                  const TResultList& sortedResults,
                                  std::optional<int64_t> currentBill);

// Fills the channel costs and additions from the searches' totals.
void AddPlanTotals(TPlan& plan, const TPlanQueries& queries, const TPlanTotals& totals);
// The channel costs of the names whose search has ended (known[k] set for name k), while the
// others still run: what a view shows as the totals arrive.
void SetChannelCosts(TPlan& plan, const TPlanQueries& queries,
                     const std::vector<std::optional<TPlanTotal>>& without,
                     const std::vector<uint8_t>& known);

// The whole plan: the head, then the searches on options.Jobs threads. Raises
// ESearchStopped when options.Control.Stop is set while it searches.
std::optional<TPlan> MakePlan(const TMoriloCalc& calc, const TRequest& request,
                              const TResultList& sortedResults, const TPlanOptions& options);

} // namespace morilo

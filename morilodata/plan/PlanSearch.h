#pragma once
// The searches behind the plan's channel costs and additions: the cheapest total of the
// request without each wanted name, and with each further channel, over every variant of
// each, on several threads. Each search is the cheapest-total one (SearchCheapestTotal,
// BoundedSearch.h): no count, no ranking, only the lowest total.

#include "plan/WantedNames.h"
#include "search/SearchStop.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace morilo {

class TMoriloCalc;

struct TPlanQueries {
    TWantedNames Base;
    // Names to add one at a time; none of them is in Base.
    std::vector<TWantedNames::TName> Additions;
    // A total that the requests without one name most likely stay below (the cheapest total
    // of the whole request, plus one): their searches start with it as their ceiling and
    // search again without one only when nothing lies below it. It changes no figure.
    std::optional<int64_t> WithoutHint;
    // How many of the cheapest additions must be exact. The others need only be known to be
    // dearer: an addition that cannot reach these places is not searched to its end.
    size_t AdditionPlaces = 10;
};

// The cheapest total of a request and the first of its variants that has it.
struct TPlanTotal {
    int64_t Total;
    uint64_t Variant;
};

struct TPlanTotals {
    // Per name of Base: the cheapest total without it; none when no variant has a result.
    std::vector<std::optional<TPlanTotal>> Without;
    // Per addition: the cheapest total with it, exact for every addition whose total ranks
    // among the AdditionPlaces cheapest (ties at the last place included); none for one that
    // has no result or was left off as dearer.
    std::vector<std::optional<TPlanTotal>> With;
};

struct TPlanSearchControl {
    // Set, the searches end soon and ESearchStopped is raised.
    const TStopFlag* Stop = nullptr;
    // Incremented once per finished name or addition (PlanSearchCount in all).
    std::atomic<size_t>* Finished = nullptr;
    // Called on the searching thread with each name's or addition's total as it ends: piece
    // k below Base.NameCount() is name k, the others the additions in order (an addition's
    // total is exact only as TPlanTotals::With says). Must be safe to call from several
    // threads at once.
    std::function<void(size_t piece, const std::optional<TPlanTotal>& total)> Answered;
};

// The number of names and additions the queries search.
size_t PlanSearchCount(const TPlanQueries& queries);

// Searches the names first, then the additions, on at most jobs threads (the calling one
// among them). An error of a search ends the others and is raised here once every thread has
// ended.
TPlanTotals SearchPlanTotals(const TMoriloCalc& calc, const TPlanQueries& queries, unsigned jobs,
                             const TPlanSearchControl& control = {});

} // namespace morilo

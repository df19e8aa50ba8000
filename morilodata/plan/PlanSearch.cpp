// The plan's searches on several threads (PlanSearch.h). Every name and every addition is
// one piece of work; the threads take them in order. The additions compete for a few places
// only: once that many are known, the total of the last place (plus one, so that ties stay
// exact) is the ceiling of every further addition's search, which then prunes from its
// first step.

#include "plan/PlanSearch.h"

#include "search/BoundedSearch.h"
#include "search/CombinationSearch.h"
#include "search/SearchTables.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <mutex>
#include <thread>

namespace morilo {

namespace {

constexpr int64_t NoCeiling = std::numeric_limits<int64_t>::max();

// The cheapest total below ceiling over every variant of names. A later variant must beat
// the best so far to count, so the variant found is the first with the cheapest total.
std::optional<TPlanTotal> CheapestOverVariants(const TMoriloCalc& calc, const TWantedNames& names,
                                               int64_t ceiling, const TStopFlag* stop) {
    std::optional<TPlanTotal> best;
    std::atomic<int64_t> bound{ceiling};
    const uint64_t variants = names.VariantCount();
    for (uint64_t v = 0; v < variants; ++v) {
        const TVariantTables tables(calc, names.VariantChannels(v), ContainmentTableLimit);
        if (const std::optional<int64_t> total = SearchCheapestTotal(tables, bound, stop)) {
            best = TPlanTotal{*total, v};
            bound.store(*total, std::memory_order_relaxed);
        }
    }
    return best;
}

class TPlanWork {
public:
    TPlanWork(const TMoriloCalc& calc, const TPlanQueries& queries,
              const TPlanSearchControl& control)
        : Calc(calc), Queries(queries), Control(control) {
        Totals.Without.resize(queries.Base.NameCount());
        Totals.With.resize(queries.Additions.size());
    }

    void Work() noexcept {
        const size_t names = Queries.Base.NameCount();
        const size_t count = names + Queries.Additions.size();
        while (!Failed.load(std::memory_order_relaxed)) {
            const size_t piece = Next.fetch_add(1);
            if (piece >= count)
                return;
            try {
                if (piece < names) {
                    const TWantedNames without = Queries.Base.Without(piece);
                    std::optional<TPlanTotal>& total = Totals.Without[piece];
                    if (Queries.WithoutHint)
                        total =
                            CheapestOverVariants(Calc, without, *Queries.WithoutHint, Control.Stop);
                    if (!total)
                        total = CheapestOverVariants(Calc, without, NoCeiling, Control.Stop);
                    if (Control.Answered)
                        Control.Answered(piece, Totals.Without[piece]);
                } else {
                    const size_t a = piece - names;
                    const std::optional<TPlanTotal> total =
                        CheapestOverVariants(Calc, Queries.Base.With(Queries.Additions[a]),
                                             Ceiling.load(std::memory_order_relaxed), Control.Stop);
                    Totals.With[a] = total;
                    if (total)
                        Place(total->Total);
                    if (Control.Answered)
                        Control.Answered(piece, total);
                }
            } catch (...) {
                const std::lock_guard<std::mutex> guard(Lock);
                if (!Error || piece < ErrorPiece) {
                    Error = std::current_exception();
                    ErrorPiece = piece;
                }
                Failed.store(true);
                return;
            }
            if (Control.Finished != nullptr)
                Control.Finished->fetch_add(1, std::memory_order_relaxed);
        }
    }

    TPlanTotals End() {
        if (Error)
            std::rethrow_exception(Error);
        return std::move(Totals);
    }

private:
    // Enters an addition's total into the places; the ceiling follows the last place.
    void Place(int64_t total) {
        const std::lock_guard<std::mutex> guard(Lock);
        const size_t places = Queries.AdditionPlaces;
        Best.insert(std::upper_bound(Best.begin(), Best.end(), total), total);
        if (Best.size() > places)
            Best.resize(places);
        if (places > 0 && Best.size() == places && Best.back() < NoCeiling)
            Ceiling.store(Best.back() + 1, std::memory_order_relaxed);
        else if (places == 0)
            Ceiling.store(std::numeric_limits<int64_t>::min(), std::memory_order_relaxed);
    }

    const TMoriloCalc& Calc;
    const TPlanQueries& Queries;
    const TPlanSearchControl Control;
    TPlanTotals Totals; // each slot written by the one thread that took its piece
    std::atomic<size_t> Next{0};
    std::atomic<bool> Failed{false};
    std::atomic<int64_t> Ceiling{NoCeiling};
    std::mutex Lock; // guards Best, Error and ErrorPiece
    std::vector<int64_t> Best;
    std::exception_ptr Error;
    size_t ErrorPiece = 0;
};

} // namespace

size_t PlanSearchCount(const TPlanQueries& queries) {
    return queries.Base.NameCount() + queries.Additions.size();
}

TPlanTotals SearchPlanTotals(const TMoriloCalc& calc, const TPlanQueries& queries, unsigned jobs,
                             const TPlanSearchControl& control) {
    TPlanWork work(calc, queries, control);
    const size_t helperCount =
        std::min<size_t>(std::max(1u, jobs), std::max<size_t>(1, PlanSearchCount(queries))) - 1;
    std::vector<std::thread> helpers;
    try {
        helpers.reserve(helperCount);
        for (size_t i = 0; i < helperCount; ++i)
            helpers.emplace_back([&work] { work.Work(); });
    } catch (const std::exception&) {
        // Out of threads: the ones running, this one included, share the work.
    }
    work.Work();
    for (std::thread& helper : helpers)
        helper.join();
    return work.End();
}

} // namespace morilo

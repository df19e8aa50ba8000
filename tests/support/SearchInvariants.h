#pragma once
// Invariants that every search result must keep, recomputed from the catalogue's items
// without the search's own tables and caches: coverage of the variant's wanted channels under
// the choice limit, priced singles, the total, the ranking, and the agreement of a bounded
// result list with a full search. Free of GoogleTest, so that the fuzz targets can use it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace morilo {
class TMoriloCalc;
class TRequest;
class TResult;
class TResultList;
} // namespace morilo

namespace morilo::test {

// Each fault found, as one readable text; empty when everything holds.
using TFaults = std::vector<std::string>;

// The faults of one result against its own variant of the request.
TFaults CheckResult(const TRequest& request, const TResult& result);

// A sorted list: totals ascending, equal totals in the order of their variants.
TFaults CheckRanking(const TResultList& sorted);

// Two sorted lists of one request: bounded holds exactly the head of full, and both counted
// the same results.
TFaults CheckBoundedAgrees(const TResultList& bounded, const TResultList& full);

// Everything at once for a request: a search with the given capacity, each kept result, the
// ranking, and, when the search counted at most fullLimit results, the agreement with a full
// search.
TFaults CheckSearch(const TMoriloCalc& calc, const TRequest& request, size_t capacity,
                    int64_t fullLimit);

// The same for a list that a calculation run already searched and sorted.
TFaults CheckSearchedList(const TMoriloCalc& calc, const TRequest& request,
                          const TResultList& sorted, int64_t fullLimit);

} // namespace morilo::test

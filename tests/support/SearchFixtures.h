#pragma once
// Small catalogues with a selection applied, and results written as comparable text, for
// the tests of the selection, the results and the search.

#include "TestSupport.h"
#include "catalogue/MoriloCalc.h"
#include "result/ResultList.h"
#include "search/SearchStats.h"
#include "selection/Request.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace morilo::test {

// A loaded catalogue with a selection made the way the selection file makes one: the
// numbered channels wanted and their services allowed (every service when none matched).
struct TSelection {
    TRecordingLogger Logger;
    std::unique_ptr<TMoriloCalc> Calc;
    std::unique_ptr<TRequest> Request;
};

std::unique_ptr<TSelection> Select(const std::vector<std::string>& catalogueLines,
                                   const std::vector<int32_t>& wantedNumbers);
// Changes the selection to exactly these channel numbers, with the same rules.
void Reselect(TSelection& selection, const std::vector<int32_t>& wantedNumbers);

// "v<variant> <pack>+<pack> | <single> <single> | <total>": packs by name, singles by
// catalogue number, both in the result's order.
std::string Describe(const TResult& result);
// Every kept result of the list, in its current order.
std::vector<std::string> Describe(const TResultList& results);

// Every variant of the selection through the optimised search, in order.
void SearchAllVariants(const TMoriloCalc& calc, const TRequest& request, TResultList& results,
                       TSearchStats* stats = nullptr);
std::vector<std::string> SearchAllVariants(const TSelection& selection);

} // namespace morilo::test

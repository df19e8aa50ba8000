#pragma once
// The report of a calculation as one JSON document (UTF-8, ending with LF):
//
//   {"variantCount": V, "resultCount": N, "results": [ ... ]}
//
// with the reported results in report order (the cheapest last, as the text report writes
// them), and "plan" after them when a plan is given (PlanJson.h). docs/cli-formats.md
// describes every field.

#include "report/ReportModel.h"

#include <optional>
#include <string>

namespace morilo {

struct TPlan;

// plan, when given, adds the "plan" key: the plan, or null when the run found no result.
std::string ReportJson(const TReport& report, const std::optional<TPlan>* plan = nullptr);

} // namespace morilo

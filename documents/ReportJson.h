#pragma once
// The report of a calculation as one JSON document (UTF-8, ending with LF):
//
//   {"variantCount": V, "resultCount": N, "results": [ ... ]}
//
// with the reported results in report order (the cheapest last, as the text report writes
// them). docs/cli-formats.md describes every field.

#include "ReportModel.h"

#include <string>

namespace morilo {

std::string ReportJson(const TReport& report);

} // namespace morilo

#pragma once
// The plan of a calculation (Plan.h) as CSV, what morilo-cli --format csv --plan writes in
// place of the report (RFC 4180 as the report's CSV: UTF-8, CR LF after every record, a
// header record): one record per figure of the plan, its section first, so that a
// spreadsheet can filter the channel costs or the additions. docs/cli-formats.md describes
// the columns.

#include <string>

namespace morilo {

struct TPlan;

// The header record alone when plan is null (the run found no result).
std::string PlanCsv(const TPlan* plan);

} // namespace morilo

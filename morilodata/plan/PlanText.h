#pragma once
// The plan as text lines (Shift-JIS, like the report's), for morilo-cli's text output and
// the window's and the page's plan view: plain, short Japanese sentences with amounts in
// yen grouped by thousands ("1,780円").

#include "text/Logger.h"

#include <cstdint>
#include <string>

namespace morilo {

struct TPlan;

// The digits of value grouped by thousands with commas: "-1,234,567".
std::string GroupedNumber(int64_t value);
// GroupedNumber and "円" (Shift-JIS).
std::string YenText(int64_t value);

// The plan's lines: the heading, the totals, the comparisons, why the cheapest result is
// cheapest, then the channel costs and the additions; while plan.Searched is false, the
// channel costs that have arrived and a line saying that the rest is being computed.
void WritePlan(const TPlan& plan, ILogger& out);

} // namespace morilo

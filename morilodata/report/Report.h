#pragma once
// The result report: the cheapest results of a sorted result list written as Shift-JIS
// lines, the cheapest last. The lines render the report model (ReportModel.h), which also
// declares the catalogue and result types used here.

#include "report/ReportModel.h"
#include "text/Logger.h"

#include <cstdint>
#include <vector>

namespace morilo {

// The lines of one result: the heading, the basic fees, the packs (each choose-N pack that is
// credited more than it lets one choose behind the warning line), the singles and the closing
// empty line.
void WriteReportEntry(const TReportEntry& entry, ILogger& out);

// Writes at most limit results of the sorted list into out, from the limit-th cheapest up to
// the cheapest; results of equal Total share the rank of the first of them. A limit below 1
// writes nothing.
void WriteResults(const TMoriloCalc& calc, const TRequest& request, const TResultList& results,
                  int32_t limit, ILogger& out);

// Writes the lines of one result against its own variant's wanted channels. rankIndex is the
// position of the first result of equal Total in the sorted list.
void WriteResult(const TMoriloCalc& calc, const TRequest& request, const TResult& result,
                 int64_t rankIndex, ILogger& out);

// The same with the wanted-channel list given (as WantedChannelList builds it).
void WriteResult(const TMoriloCalc& calc, const std::vector<TChannel*>& wantedChannels,
                 const TResult& result, int64_t rankIndex, ILogger& out);

} // namespace morilo

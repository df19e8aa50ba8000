#pragma once
// The report of a calculation as CSV (RFC 4180: UTF-8, CR LF after every record, a header
// record): one record per item of each reported result, in report order, the basic fees,
// packs and singles of a result in the order the text report lists them. docs/cli-formats.md
// describes the columns.

#include "report/ReportModel.h"

#include <string>
#include <string_view>

namespace morilo {

std::string ReportCsv(const TReport& report);

// The UTF-8 byte-order mark, which spreadsheet programs on Japanese Windows need to read a
// CSV file as UTF-8 rather than Shift-JIS: morilo-cli's --bom, the window's export.
constexpr std::string_view CsvByteOrderMark = "\xEF\xBB\xBF";

// A text field as a spreadsheet may open it: a text that begins with "=", "+", "-", "@", TAB
// or CR would be run as a formula, so it gets a leading "'", which spreadsheets read as "this
// is text". Only for text: a number, negative or not, stays a number.
std::string SpreadsheetText(std::string text);

// One field: quoted, with every quote doubled, when it holds a comma, a quote, CR or LF.
std::string CsvField(std::string_view text);

} // namespace morilo

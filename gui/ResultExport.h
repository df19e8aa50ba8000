#pragma once
// The results of the last run written to a file from the window: the same documents as
// morilo-cli prints with --format csv or json, the CSV with the UTF-8 byte-order mark that
// spreadsheets look for.

#include "report/ReportModel.h"

#include <string>

namespace morilo {

enum class TExportFormat { Csv, Json };

// The whole file's bytes.
std::string ExportDocument(const TReport& report, TExportFormat format);

// The format that a file name asks for: ".json" (in any case) for JSON, else CSV.
TExportFormat ExportFormatOf(const std::string& path);

// Writes bytes to path, all or nothing: an existing file is replaced only once every byte has
// been written. Raises EFCreateError (the path's Shift-JIS form and the system's reason).
void WriteExportFile(const std::string& path, const std::string& bytes);

} // namespace morilo

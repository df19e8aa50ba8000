#include "ReportCsv.h"

#include "Cp932.h"

#include <initializer_list>

namespace morilo {

namespace {

constexpr const char* RecordEnd = "\r\n";

const char* const Header = "result,rank,total,variant,item,name,price,number,display_number,"
                           "channels,further_channels,choice_count,partial,over_choice_limit";

// Numbers separated by single blanks.
std::string NumberList(const std::vector<int32_t>& numbers) {
    std::string text;
    for (const int32_t number : numbers) {
        if (!text.empty()) {
            text += ' ';
        }
        text += std::to_string(number);
    }
    return text;
}

const char* Flag(bool value) {
    return value ? "true" : "false";
}

void AddRecord(std::string& csv, std::initializer_list<std::string> fields) {
    bool first = true;
    for (const std::string& field : fields) {
        if (!first) {
            csv += ',';
        }
        first = false;
        csv += CsvField(field);
    }
    csv += RecordEnd;
}

} // namespace

std::string CsvField(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        return std::string(text);
    }
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"') {
            quoted += '"';
        }
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

std::string ReportCsv(const TReport& report) {
    std::string csv = Header;
    csv += RecordEnd;
    size_t position = 0;
    for (const TReportEntry& entry : report.Entries) {
        // The columns that every record of the result shares.
        const std::string result = std::to_string(++position);
        const std::string rank = std::to_string(entry.Rank);
        const std::string total = std::to_string(entry.Total);
        const std::string variant = std::to_string(entry.Variant);
        for (const TReportFee& fee : entry.BasicFees) {
            AddRecord(csv, {result, rank, total, variant, "basic_fee", Cp932ToUtf8(fee.ServiceName),
                            std::to_string(fee.Fee), "", "", "", "", "", "", ""});
        }
        for (const TReportPack& pack : entry.Packs) {
            AddRecord(csv, {result, rank, total, variant, "pack", Cp932ToUtf8(pack.Name),
                            std::to_string(pack.Price), "", "", NumberList(pack.Credited),
                            NumberList(pack.Further), std::to_string(pack.ChoiceCount),
                            Flag(pack.Partial), Flag(pack.OverChoiceLimit)});
        }
        for (const TReportSingle& single : entry.Singles) {
            AddRecord(csv, {result, rank, total, variant, "single", Cp932ToUtf8(single.Name),
                            std::to_string(single.Price), std::to_string(single.Number),
                            std::to_string(single.DisplayNumber), "", "", "", "", ""});
        }
    }
    return csv;
}

} // namespace morilo

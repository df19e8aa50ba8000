/*
 * Builds the CSV in one growing string: the header, then one record for each fee, pack and single
 * of each result in turn. ItemRecord fills the columns that all three kinds of item share,
 * ReportCsv adds those that belong to packs or singles, and the record writes its fields in column
 * order, escaping each on the way out. TColumn's values fix that order, as they index both the
 * name table and a record's fields. Catalogue text is converted to UTF-8, then guarded against
 * being read as a formula, and only then quoted.
 */
#include "ReportCsv.h"

#include "text/Cp932.h"

#include <array>
#include <string_view>

namespace morilo {

namespace {

constexpr const char* RecordEnd = "\r\n";

// The columns, in their order in every record.
enum class TColumn : size_t {
    Result,
    Rank,
    Total,
    Variant,
    Item,
    Name,
    Price,
    Number,
    DisplayNumber,
    Channels,
    FurtherChannels,
    ChoiceCount,
    Partial,
    OverChoiceLimit,
    // Not a column but the number of them, which sizes the name table and each record; it has to
    // stay last, and new columns go before it.
    Count
};

struct TColumnName {
    TColumn Column;
    std::string_view Name;
};

// The header record's names, each beside its column.
constexpr std::array<TColumnName, static_cast<size_t>(TColumn::Count)> ColumnNames = {{
    {TColumn::Result, "result"},
    {TColumn::Rank, "rank"},
    {TColumn::Total, "total"},
    {TColumn::Variant, "variant"},
    {TColumn::Item, "item"},
    {TColumn::Name, "name"},
    {TColumn::Price, "price"},
    {TColumn::Number, "number"},
    {TColumn::DisplayNumber, "display_number"},
    {TColumn::Channels, "channels"},
    {TColumn::FurtherChannels, "further_channels"},
    {TColumn::ChoiceCount, "choice_count"},
    {TColumn::Partial, "partial"},
    {TColumn::OverChoiceLimit, "over_choice_limit"},
}};

// Catches a column added without a name at compile time: the table's size follows Count, so the
// unfilled last entry has an empty name and the check fails. A swapped pair fails too, because
// each entry's column must equal its index.
constexpr bool EveryColumnNamedInOrder() {
    for (size_t i = 0; i < ColumnNames.size(); ++i) {
        if (static_cast<size_t>(ColumnNames[i].Column) != i || ColumnNames[i].Name.empty()) {
            return false;
        }
    }
    return true;
}
static_assert(EveryColumnNamedInOrder(), "ColumnNames lists every column, in TColumn's order");

// One record: its fields set by column, the others left empty.
class TRecord {
public:
    // The index is not checked, so column must be a real column and never Count.
    std::string& operator[](TColumn column) { return Fields[static_cast<size_t>(column)]; }

    void AppendTo(std::string& csv) const {
        for (size_t i = 0; i < Fields.size(); ++i) {
            if (i != 0) {
                csv += ',';
            }
            // An unset field adds nothing between its commas, so each record has the same 14
            // fields as the header.
            csv += CsvField(Fields[i]);
        }
        csv += RecordEnd;
    }

private:
    std::array<std::string, static_cast<size_t>(TColumn::Count)> Fields;
};

// Numbers separated by single blanks.
std::string NumberList(const std::vector<int32_t>& numbers) {
    // Blanks rather than commas keep the list in one field without quoting: 101 and 202 give "101
    // 202", and an empty list gives an empty field.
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

// Names are joined without CsvField, which works as long as none holds a comma, quote or line end.
// Testing for an empty header to place the commas relies on the first name not being empty.
std::string Header() {
    std::string header;
    for (const TColumnName& column : ColumnNames) {
        if (!header.empty()) {
            header += ',';
        }
        header += column.Name;
    }
    return header + RecordEnd;
}

// The record of an item of entry, the entry's columns filled in.
TRecord ItemRecord(size_t position, const TReportEntry& entry, const char* item,
                   const std::string& name, int32_t price) {
    TRecord record;
    // The entry's place in the report counted from 1, which is separate from its rank; all items
    // of one result repeat it, so their records can be grouped again.
    record[TColumn::Result] = std::to_string(position);
    record[TColumn::Rank] = std::to_string(entry.Rank);
    record[TColumn::Total] = std::to_string(entry.Total);
    record[TColumn::Variant] = std::to_string(entry.Variant);
    record[TColumn::Item] = item;
    record[TColumn::Name] = SpreadsheetText(Cp932ToUtf8(name));
    record[TColumn::Price] = std::to_string(price);
    return record;
}

} // namespace

std::string SpreadsheetText(std::string text) {
    // The empty test comes first because front() on an empty string is undefined.
    if (!text.empty() &&
        std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos) {
        text.insert(text.begin(), '\'');
    }
    return text;
}

std::string CsvField(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        return std::string(text);
    }
    // For example, the three characters a"b become "a""b" with the outer quotes included.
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
    std::string csv = Header();
    size_t position = 0;
    for (const TReportEntry& entry : report.Entries) {
        ++position;
        for (const TReportFee& fee : entry.BasicFees) {
            ItemRecord(position, entry, "basic_fee", fee.ServiceName, fee.Fee).AppendTo(csv);
        }
        for (const TReportPack& pack : entry.Packs) {
            TRecord record = ItemRecord(position, entry, "pack", pack.Name, pack.Price);
            // These five columns are filled for packs only, so an empty flag means the item is not
            // a pack, while "false" is an answer about a pack.
            record[TColumn::Channels] = NumberList(pack.Credited);
            record[TColumn::FurtherChannels] = NumberList(pack.Further);
            record[TColumn::ChoiceCount] = std::to_string(pack.ChoiceCount);
            record[TColumn::Partial] = Flag(pack.Partial);
            record[TColumn::OverChoiceLimit] = Flag(pack.OverChoiceLimit);
            record.AppendTo(csv);
        }
        for (const TReportSingle& single : entry.Singles) {
            TRecord record = ItemRecord(position, entry, "single", single.Name, single.Price);
            record[TColumn::Number] = std::to_string(single.Number);
            record[TColumn::DisplayNumber] = std::to_string(single.DisplayNumber);
            record.AppendTo(csv);
        }
    }
    return csv;
}

} // namespace morilo

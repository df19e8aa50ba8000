// The plan as CSV (PlanCsv.h). Each record is filled by column name and written in the
// header's order; a column a section does not use stays empty. The difference is always the
// record's total less its price, or less the cheapest monthly total where it has no price.

#include "PlanCsv.h"

#include "ReportCsv.h"
#include "plan/Plan.h"
#include "text/Cp932.h"

#include <array>
#include <optional>
#include <string_view>

namespace morilo {

namespace {

constexpr std::array<std::string_view, 11> Columns = {
    "section",   "name",  "number", "display_number",     "service",           "channels",
    "condition", "price", "total",  "monthly_difference", "yearly_difference",
};

class TPlanRecords {
public:
    TPlanRecords() { Write(Columns); }

    // Starts a record of the section; Set fills its columns, End writes it.
    TPlanRecords& Begin(std::string_view section) {
        Fields.fill({});
        return Set("section", std::string(section));
    }
    TPlanRecords& Set(std::string_view column, std::string value) {
        for (size_t i = 0; i < Columns.size(); ++i)
            if (Columns[i] == column)
                Fields[i] = std::move(value);
        return *this;
    }
    // Catalogue text, as the report's CSV writes it: never run as a spreadsheet formula.
    TPlanRecords& SetText(std::string_view column, const std::string& text) {
        return Set(column, SpreadsheetText(Cp932ToUtf8(text)));
    }
    TPlanRecords& Set(std::string_view column, int64_t value) {
        return Set(column, std::to_string(value));
    }
    // A monthly difference and its year.
    TPlanRecords& Difference(int64_t monthly) {
        return Set("monthly_difference", monthly).Set("yearly_difference", Yearly(monthly));
    }
    void End() { Write(Fields); }

    std::string Csv;

private:
    template <typename TFields> void Write(const TFields& fields) {
        for (size_t i = 0; i < fields.size(); ++i) {
            if (i > 0)
                Csv += ',';
            Csv += CsvField(fields[i]);
        }
        Csv += "\r\n";
    }

    std::array<std::string, Columns.size()> Fields;
};

// A total against the cheapest monthly total.
void Comparison(TPlanRecords& records, std::string_view section, std::optional<int64_t> total,
                int64_t cheapest) {
    if (total)
        records.Begin(section).Set("total", *total).Difference(*total - cheapest).End();
}

} // namespace

std::string PlanCsv(const TPlan* planOrNone) {
    TPlanRecords records;
    if (planOrNone == nullptr)
        return std::move(records.Csv);
    const TPlan& plan = *planOrNone;
    records.Begin("monthly").Set("total", plan.Monthly).End();
    Comparison(records, "singles", plan.SinglesTotal, plan.Monthly);
    Comparison(records, "current_bill", plan.CurrentBill, plan.Monthly);
    for (const TPlanPack& pack : plan.Packs) {
        std::string channels;
        for (const TPlanCredit& credit : pack.Credited)
            channels += (channels.empty() ? "" : " ") + std::to_string(credit.DisplayNumber);
        records.Begin("pack")
            .SetText("name", pack.Name)
            .Set("channels", channels)
            .Set("price", pack.Price);
        if (pack.SinglesTotal)
            records.Set("total", *pack.SinglesTotal).Difference(*pack.SinglesTotal - pack.Price);
        records.End();
    }
    for (const TPlanConditional& conditional : plan.Conditionals) {
        records.Begin("conditional_price")
            .SetText("name", conditional.ItemName)
            .SetText("condition", conditional.ConditionName)
            .Set("price", conditional.Price)
            .Set("total", conditional.PlainPrice)
            .Difference(int64_t{conditional.PlainPrice} - conditional.Price);
        if (conditional.Number != 0)
            records.Set("number", conditional.Number);
        records.End();
    }
    for (const TPlanChannelCost& cost : plan.ChannelCosts) {
        records.Begin("channel_cost")
            .SetText("name", cost.Name)
            .Set("number", cost.Number)
            .Set("display_number", cost.DisplayNumber);
        if (cost.TotalWithout)
            records.Set("total", *cost.TotalWithout).Difference(*cost.TotalWithout - plan.Monthly);
        records.End();
    }
    for (const TPlanAddition& addition : plan.Additions)
        records.Begin("addition")
            .SetText("name", addition.Name)
            .Set("number", addition.Number)
            .Set("display_number", addition.DisplayNumber)
            .SetText("service", addition.ServiceName)
            .Set("total", addition.Total)
            .Difference(addition.Extra)
            .End();
    return std::move(records.Csv);
}

} // namespace morilo

/*
 * Builds the whole report as a tree of JSON values and turns it into text once at the end.
 * EntryJson makes one object per result, with its fees, packs and singles as arrays; ReportJson
 * collects these in report order and puts the counts before them and the plan after them. Keys
 * come out in the order they are assigned, so moving an assignment changes the document.
 */
#include "ReportJson.h"

#include "PlanJson.h"
#include "plan/Plan.h"
#include "text/Cp932.h"

#include <nlohmann/json.hpp>

namespace morilo {

namespace {

// Keys stay in the documented order.
using TJson = nlohmann::ordered_json;

// Starting from an explicit array makes an empty list come out as [], where a default JSON value
// would be null.
TJson Numbers(const std::vector<int32_t>& numbers) {
    TJson array = TJson::array();
    for (const int32_t number : numbers) {
        array.push_back(number);
    }
    return array;
}

TJson EntryJson(const TReportEntry& entry) {
    TJson fees = TJson::array();
    for (const TReportFee& fee : entry.BasicFees) {
        TJson item = TJson::object();
        item["service"] = Cp932ToUtf8(fee.ServiceName);
        item["fee"] = fee.Fee;
        fees.push_back(std::move(item));
    }
    TJson packs = TJson::array();
    for (const TReportPack& pack : entry.Packs) {
        TJson item = TJson::object();
        item["name"] = Cp932ToUtf8(pack.Name);
        item["price"] = pack.Price;
        item["channels"] = Numbers(pack.Credited);
        item["furtherChannels"] = Numbers(pack.Further);
        item["choiceCount"] = pack.ChoiceCount;
        item["partial"] = pack.Partial;
        item["overChoiceLimit"] = pack.OverChoiceLimit;
        packs.push_back(std::move(item));
    }
    TJson singles = TJson::array();
    for (const TReportSingle& single : entry.Singles) {
        // The name is passed on unconverted because ChannelJson does the conversion to UTF-8.
        TJson item = ChannelJson(single.Number, single.DisplayNumber, single.Name);
        item["price"] = single.Price;
        singles.push_back(std::move(item));
    }
    TJson json = TJson::object();
    json["rank"] = entry.Rank;
    json["total"] = entry.Total;
    json["variant"] = entry.Variant;
    json["basicFees"] = std::move(fees);
    json["packs"] = std::move(packs);
    json["singles"] = std::move(singles);
    return json;
}

} // namespace

// The pointer to an optional tells three cases apart: a null pointer leaves the "plan" key out, an
// empty optional writes it as null, and a filled one writes the plan.
std::string ReportJson(const TReport& report, const std::optional<TPlan>* plan) {
    TJson results = TJson::array();
    for (const TReportEntry& entry : report.Entries) {
        results.push_back(EntryJson(entry));
    }
    TJson document = TJson::object();
    document["variantCount"] = report.VariantCount;
    // A number while every JSON reader holds it exactly (2^53, a double's whole integers),
    // all its digits as a string above.
    constexpr uint64_t ExactInDouble = uint64_t{1} << 53;
    // So 9007199254740992 is still written as a number and 9007199254740993 as a string; a reader
    // has to accept both types.
    if (report.ResultCount <= ExactInDouble)
        document["resultCount"] = report.ResultCount.LowWord();
    else
        document["resultCount"] = report.ResultCount.ToString();
    document["results"] = std::move(results);
    if (plan != nullptr)
        document["plan"] = *plan ? PlanJson(**plan) : TJson(nullptr);
    // The converted texts are valid UTF-8; replacing keeps the document whole should one not be.
    return document.dump(2, ' ', false, TJson::error_handler_t::replace) + "\n";
}

} // namespace morilo

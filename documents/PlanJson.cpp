// The plan as JSON (PlanJson.h): amounts per month with their year beside them, names in
// UTF-8, null for a figure that does not exist (no variant sold all singly, no bill given).

#include "PlanJson.h"

#include "plan/Plan.h"
#include "text/Cp932.h"

#include <optional>

namespace morilo {

namespace {

using TJson = nlohmann::ordered_json;

// A total and what paying the cheapest instead saves on it, per month and per year.
TJson Comparison(std::optional<int64_t> total, int64_t cheapest) {
    // A missing total becomes a plain null, not an object of nulls, so a reader tests the key's
    // value before reaching for its fields.
    if (!total)
        return nullptr;
    TJson json = TJson::object();
    json["monthly"] = *total;
    json["yearly"] = Yearly(*total);
    // Not clamped: a total of 5000 against a cheapest of 4200 gives 800, while a total below the
    // cheapest gives a negative saving.
    json["savingMonthly"] = *total - cheapest;
    json["savingYearly"] = Yearly(*total - cheapest);
    return json;
}

// Each credited channel takes its first three keys from ChannelJson and then gains its price; the
// ordered JSON type keeps keys as inserted, so the order of these assignments is the order in the
// output.
TJson Packs(const TPlan& plan) {
    TJson packs = TJson::array();
    for (const TPlanPack& pack : plan.Packs) {
        TJson channels = TJson::array();
        for (const TPlanCredit& credit : pack.Credited) {
            TJson channel = ChannelJson(credit.Number, credit.DisplayNumber, credit.Name);
            channel["price"] = credit.Price;
            channels.push_back(std::move(channel));
        }
        TJson json = TJson::object();
        json["name"] = Cp932ToUtf8(pack.Name);
        json["price"] = pack.Price;
        json["channels"] = std::move(channels);
        // Both arms are wrapped in TJson because a number and nullptr have no common type for the
        // conditional operator.
        json["singlesTotal"] = pack.SinglesTotal ? TJson(*pack.SinglesTotal) : TJson(nullptr);
        // Measured against the pack's own price, not the plan's monthly total: singles of 3000
        // against a price of 2500 save 500. It is null exactly when singlesTotal is.
        json["saving"] =
            pack.SinglesTotal ? TJson(*pack.SinglesTotal - pack.Price) : TJson(nullptr);
        packs.push_back(std::move(json));
    }
    return packs;
}

TJson Conditionals(const TPlan& plan) {
    TJson applied = TJson::array();
    for (const TPlanConditional& conditional : plan.Conditionals) {
        TJson json = TJson::object();
        json["name"] = Cp932ToUtf8(conditional.ItemName);
        // A number of 0 means the item has none, so it is written as null; PlanCsv leaves the
        // column empty in the same case.
        json["number"] = conditional.Number != 0 ? TJson(conditional.Number) : TJson(nullptr);
        json["condition"] = Cp932ToUtf8(conditional.ConditionName);
        json["price"] = conditional.Price;
        json["plainPrice"] = conditional.PlainPrice;
        applied.push_back(std::move(json));
    }
    return applied;
}

TJson ChannelCosts(const TPlan& plan) {
    TJson costs = TJson::array();
    for (const TPlanChannelCost& cost : plan.ChannelCosts) {
        TJson json = ChannelJson(cost.Number, cost.DisplayNumber, cost.Name);
        json["totalWithout"] = cost.TotalWithout ? TJson(*cost.TotalWithout) : TJson(nullptr);
        // Taken from the plan as it stands and written even when totalWithout is null, so a reader
        // has to look at totalWithout to see whether a total lies behind it.
        json["savingMonthly"] = cost.Saving;
        json["savingYearly"] = Yearly(cost.Saving);
        costs.push_back(std::move(json));
    }
    return costs;
}

TJson Additions(const TPlan& plan) {
    TJson additions = TJson::array();
    for (const TPlanAddition& addition : plan.Additions) {
        TJson json = ChannelJson(addition.Number, addition.DisplayNumber, addition.Name);
        json["service"] = Cp932ToUtf8(addition.ServiceName);
        json["total"] = addition.Total;
        json["extraMonthly"] = addition.Extra;
        json["extraYearly"] = Yearly(addition.Extra);
        additions.push_back(std::move(json));
    }
    return additions;
}

} // namespace

// The name must still be in Shift-JIS, since the conversion happens here and converting it twice
// would garble it. Callers append their own keys, such as price, after these three.
TJson ChannelJson(int32_t number, int32_t displayNumber, const std::string& sjisName) {
    TJson json = TJson::object();
    json["number"] = number;
    json["displayNumber"] = displayNumber;
    json["name"] = Cp932ToUtf8(sjisName);
    return json;
}

// Needs an existing plan; ReportJson writes null itself when there is none. The monthly total is
// also the base that the singles and the current bill are compared with.
TJson PlanJson(const TPlan& plan) {
    TJson json = TJson::object();
    json["monthly"] = plan.Monthly;
    json["yearly"] = Yearly(plan.Monthly);
    json["variant"] = plan.Variant;
    json["singles"] = Comparison(plan.SinglesTotal, plan.Monthly);
    json["currentBill"] = Comparison(plan.CurrentBill, plan.Monthly);
    json["packs"] = Packs(plan);
    json["conditionalPrices"] = Conditionals(plan);
    json["channelCosts"] = ChannelCosts(plan);
    json["additions"] = Additions(plan);
    return json;
}

} // namespace morilo

/*
 * Keeps the state of one combination and answers the search's questions about it. InitFromRequest
 * must fill Singles before packs are added, since covering works only by erasing from Singles,
 * matched by catalogue number. The tests and the price are worked out from Packs and Singles on
 * each call, with nothing cached, so they hold for the combination as it stands, and MakeResult
 * leaves it unchanged.
 */
#include "ResultBuilder.h"

#include "catalogue/Channel.h"
#include "catalogue/MoriloCalc.h"
#include "catalogue/Pack.h"
#include "catalogue/Service.h"
#include "selection/Request.h"

#include <algorithm>
#include <unordered_set>

namespace morilo {

void TResultBuilder::InitFromRequest(const TRequest& request) {
    const int32_t count = request.WantedNameCount();
    // Clearing first lets a used builder be refilled, but packs it already holds are not applied
    // to the new singles.
    Singles.clear();
    Singles.reserve(static_cast<size_t>(count));
    for (int32_t k = 0; k < count; ++k)
        Singles.push_back(request.VariantChannel(Variant, k));
}

void TResultBuilder::AddPack(TPack* pack) {
    Packs.push_back(pack);
    RemoveCovered(pack);
}

void TResultBuilder::AddPackExceptPartial(TPack* pack) {
    Packs.push_back(pack);
    RemoveCoveredExceptPartial(pack);
}

void TResultBuilder::RemoveCoveredExceptPartial(const TPackItem* item) {
    // Depth first through packs with partial parts, in item order, with an explicit stack so
    // that deep nesting cannot exhaust the call stack. Removing is idempotent, so a pack
    // shared by several items is walked once.
    std::vector<const TPackItem*> pending{item};
    std::unordered_set<const TPack*> walked;
    while (!pending.empty() && !Singles.empty()) {
        const TPackItem* next = pending.back();
        pending.pop_back();
        if (!next->IsPack()) {
            RemoveChannelNumber(static_cast<const TChannel*>(next)->Number);
            continue;
        }
        const auto* pack = static_cast<const TPack*>(next);
        // A pack with partial parts is opened item by item, a whole pack without any covers its
        // full set at once, and a partial pack without such parts covers nothing.
        if (pack->HasPartial) {
            // The items are pushed in reverse so that the first one is popped first.
            if (walked.insert(pack).second)
                pending.insert(pending.end(), pack->Items.rbegin(), pack->Items.rend());
        } else if (!pack->IsPartial()) {
            RemoveCovered(pack);
        }
    }
}

void TResultBuilder::RemoveChannelNumber(int32_t number) {
    std::erase_if(Singles, [number](const TChannel* channel) { return channel->Number == number; });
}

void TResultBuilder::RemoveCovered(const TPack* pack) {
    std::erase_if(Singles,
                  [pack](const TChannel* channel) { return pack->HasChannel(channel->Number); });
}

bool TResultBuilder::HasPartialPack() const {
    return std::any_of(Packs.begin(), Packs.end(),
                       [](const TPack* pack) { return pack->IsPartial(); });
}

bool TResultBuilder::NoneChosenInside(const TPack* pack) const {
    return std::none_of(Packs.begin(), Packs.end(),
                        [pack](const TPack* chosen) { return pack->ContainsPack(chosen); });
}

bool TResultBuilder::FirstChoicePack(TPack*& pack) const {
    for (TPack* chosen : Packs) {
        if (chosen->ChoiceCount() >= 1) {
            pack = chosen;
            return true;
        }
    }
    // Cleared on failure too: ApplyChoiceLimit ignores the return value and tests the pointer.
    pack = nullptr;
    return false;
}

bool TResultBuilder::AllSinglesPriced() const {
    // True for an empty list, so a combination whose packs cover everything can be recorded.
    return std::all_of(Singles.begin(), Singles.end(),
                       [](const TChannel* channel) { return channel->Price != 0; });
}

bool TResultBuilder::WorthAdding(const TPack* pack) const {
    if (Singles.empty())
        return false;
    // 64 bits: a sum of 32-bit prices cannot overflow it.
    int64_t sum = 0;
    for (const TChannel* channel : Singles) {
        if (!pack->HasChannel(channel->Number))
            continue;
        if (channel->Price == 0)
            return true;
        sum += channel->Price;
    }
    // A tie counts as worth adding. Singles at 100 and -30 sum to 70, so a pack at 70 passes and
    // one at 71 does not.
    return pack->Price <= sum;
}

int64_t TResultBuilder::TotalPrice() const {
    int64_t total = 0;
    for (const TPack* pack : Packs)
        total += ItemPrice(pack);
    for (const TChannel* channel : Singles)
        total += ItemPrice(channel);
    // Walking the services rather than the items charges each fee once, however many items use the
    // service.
    for (int32_t s = 0; s < Calc->ServiceCount(); ++s) {
        const TService* service = Calc->GetService(s);
        if (UsesService(service))
            total += service->BasicFee;
    }
    return total;
}

std::unique_ptr<TResult> TResultBuilder::MakeResult() const {
    return std::make_unique<TResult>(Singles, Packs, TotalPrice(), Variant);
}

} // namespace morilo

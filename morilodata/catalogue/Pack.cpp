#include "catalogue/Pack.h"

#include "catalogue/Channel.h"
#include "text/Errors.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <unordered_set>

namespace morilo {

namespace {

// ChannelCount may be driven past 32 bits by a line that repeats a big nested pack; it
// stops at the largest value instead of wrapping.
void AddToCount(int32_t& count, int64_t amount) {
    count = static_cast<int32_t>(
        std::min<int64_t>(std::numeric_limits<int32_t>::max(), int64_t{count} + amount));
}

void InsertService(std::vector<const TService*>& services, const TService* service) {
    const auto it =
        std::lower_bound(services.begin(), services.end(), service, std::less<const TService*>());
    if (it == services.end() || *it != service)
        services.insert(it, service);
}

void InsertServices(std::vector<const TService*>& services,
                    const std::vector<const TService*>& more) {
    // Nested packs mostly use services that the pack uses already.
    if (std::includes(services.begin(), services.end(), more.begin(), more.end(),
                      std::less<const TService*>()))
        return;
    std::vector<const TService*> merged;
    merged.reserve(services.size() + more.size());
    std::set_union(services.begin(), services.end(), more.begin(), more.end(),
                   std::back_inserter(merged), std::less<const TService*>());
    services = std::move(merged);
}

// Files channel in the open-addressing table unless it is there; true when filed.
bool FileChannel(std::vector<const TChannel*>& table, const TChannel* channel) {
    const size_t mask = table.size() - 1;
    // Fibonacci hashing of the address; the low bits of an address are mostly alike.
    auto slot =
        static_cast<size_t>((reinterpret_cast<uintptr_t>(channel) * 0x9e3779b97f4a7c15ULL) >> 32) &
        mask;
    for (; table[slot] != nullptr; slot = (slot + 1) & mask)
        if (table[slot] == channel)
            return false;
    table[slot] = channel;
    return true;
}

} // namespace

TPack::TPack(std::string name, int32_t price, int32_t conditionalPrice)
    : TPackItem(price, conditionalPrice), Name(std::move(name)) {}

bool TPack::UsesService(const TService* service) const {
    return std::binary_search(ServicesUsed.begin(), ServicesUsed.end(), service,
                              std::less<const TService*>());
}

void TPack::AddChannel(TChannel* channel) {
    if (DirectChannels == nullptr)
        DirectChannels = std::make_unique<std::vector<const TChannel*>>(16, nullptr);
    std::vector<const TChannel*>& table = *DirectChannels;
    // At most half full.
    if (2 * (size_t{DirectCount} + 1) > table.size()) {
        std::vector<const TChannel*> grown(2 * table.size(), nullptr);
        for (const TChannel* filed : table)
            if (filed != nullptr)
                FileChannel(grown, filed);
        table = std::move(grown);
    }
    if (!FileChannel(table, channel))
        return;
    ++DirectCount;
    Items.push_back(channel);
    AddToCount(ChannelCount, 1);
    InsertService(ServicesUsed, channel->Service);
}

void TPack::AddNestedPack(TPack* nested) {
    if (nested->Index < 0)
        throw EAssertionFailed("pack \"" + nested->Name +
                               "\" is nested before it is in the catalogue");
    int64_t newChannels = 0;
    if (Channels.Empty() && nested->MinNumber > 0) {
        // While the pack's own line is read its set is still empty, and every member of the
        // nested set is positive: all of them are new. Counting them one by one would make
        // a chain of growing packs quadratic.
        newChannels = nested->Channels.Size();
    } else {
        const TChannelSet::TMembers numbers = nested->PositiveChannels();
        newChannels = std::count_if(numbers.begin(), numbers.end(),
                                    [this](int32_t number) { return !HasChannel(number); });
    }
    AddToCount(ChannelCount, newChannels);
    Items.push_back(nested);
    if (nested->IsPartial())
        HasPartial = true;
    Contained.InsertAll(nested->Contained);
    Contained.Insert(nested->Index);
    InsertServices(ServicesUsed, nested->ServicesUsed);
}

void TPack::BuildChannelSet() {
    // The lowest number starts from the largest value, so that packs of numbers above 10000
    // get their true range.
    int32_t lowest = std::numeric_limits<int32_t>::max();
    int32_t highest = 0;
    std::vector<int32_t> numbers;
    std::vector<const TChannelSet*> nestedSets;
    for (const TPackItem* item : Items) {
        if (item->IsPack()) {
            // A nested pack's set is final, so its members stand for all of its items.
            const auto* nested = static_cast<const TPack*>(item);
            lowest = std::min(lowest, nested->MinNumber);
            highest = std::max(highest, nested->MaxNumber);
            nestedSets.push_back(&nested->Channels);
        } else {
            const int32_t number = static_cast<const TChannel*>(item)->Number;
            lowest = std::min(lowest, number);
            highest = std::max(highest, number);
            numbers.push_back(number);
        }
    }
    if (highest < lowest) {
        lowest = 0;
        highest = 0;
    }
    MinNumber = lowest;
    MaxNumber = highest;
    Channels.Assign(std::move(numbers), nestedSets);
    DirectChannels.reset();
    DirectCount = 0;
}

bool TPack::NextChannel(int32_t& number) const {
    // The smallest member above number. From 0 upwards this is the stepping through the
    // range; unlike a plain jump to MinNumber it never yields a number that is no member.
    return Channels.NextAbove(number, number);
}

bool TPack::Includes(const TPack& other) const {
    const TChannelSet::TMembers numbers = other.PositiveChannels();
    return std::all_of(numbers.begin(), numbers.end(),
                       [this](int32_t number) { return HasChannel(number); });
}

bool TPack::ContainsPack(const TPack* other) const {
    return other != nullptr && other->Index >= 0 && Contained.Contains(other->Index);
}

bool TPack::IsPartial() const {
    if (HasPartial || Price == 0)
        return true;
    return PickCount != 0 && PickCount < ChannelCount;
}

int32_t TPack::ChoiceCount() const {
    return Price != 0 ? PickCount : ChannelCount;
}

bool TPack::IsSearchCandidate(bool excludePartial) const {
    return Price != 0 && !(excludePartial && IsPartial());
}

TPack* TPack::FindChoicePack() const {
    return ChoicePackFixed ? FixedChoicePack : SearchChoicePack();
}

TPack* TPack::SearchChoicePack() const {
    // Depth first through the nested packs in item order, with an explicit stack: a pack
    // with a choice answers itself, a pack without partial parts answers none, any other
    // pack the first answer of its nested packs. A pack that answered none once is not
    // entered again, so shared nested packs cost one visit.
    std::unordered_set<const TPack*> fruitless;
    TPack* found = nullptr;
    const auto enter = [&](const TPack* pack) {
        if (pack->ChoicePackFixed) {
            found = pack->FixedChoicePack;
            return false;
        }
        if (pack->ChoiceCount() > 0) {
            found = const_cast<TPack*>(pack);
            return false;
        }
        found = nullptr;
        return pack->HasPartial && fruitless.count(pack) == 0;
    };
    if (!enter(this))
        return found;
    struct TFrame {
        const TPack* Pack;
        size_t Next;
    };
    std::vector<TFrame> stack{{this, 0}};
    while (!stack.empty()) {
        TFrame& top = stack.back();
        if (top.Next == top.Pack->Items.size()) {
            fruitless.insert(top.Pack);
            stack.pop_back();
            continue;
        }
        const TPackItem* item = top.Pack->Items[top.Next++];
        if (!item->IsPack())
            continue;
        const auto* nested = static_cast<const TPack*>(item);
        if (enter(nested))
            stack.push_back({nested, 0});
        else if (found != nullptr)
            return found;
    }
    return nullptr;
}

void TPack::RecomputeReach() {
    Contained.Clear();
    ServicesUsed.clear();
    for (const TPackItem* item : Items) {
        if (item->IsPack()) {
            const auto* nested = static_cast<const TPack*>(item);
            Contained.InsertAll(nested->Contained);
            Contained.Insert(nested->Index);
            InsertServices(ServicesUsed, nested->ServicesUsed);
        } else {
            InsertService(ServicesUsed, static_cast<const TChannel*>(item)->Service);
        }
    }
}

void TPack::AppendIncludedPack(TPack* nested) {
    Items.push_back(nested);
    if (nested->IsPartial())
        HasPartial = true;
    InsertServices(ServicesUsed, nested->ServicesUsed);
}

void TPack::AddReach(const std::vector<TPack*>& nested) {
    // From the last: a pack that a later one contains brings nothing that one does not.
    std::vector<int32_t> indexes;
    std::vector<const TIndexRuns*> sets;
    std::vector<const TPack*> taken;
    for (auto it = nested.rbegin(); it != nested.rend(); ++it) {
        const TPack* pack = *it;
        indexes.push_back(pack->Index);
        // A few of the latest taken ones suffice for chains of equal sets; looking at more
        // would cost more than the merge saves.
        const size_t look = std::min<size_t>(taken.size(), 4);
        if (std::any_of(taken.end() - static_cast<std::ptrdiff_t>(look), taken.end(),
                        [pack](const TPack* later) { return later->ContainsPack(pack); }))
            continue;
        taken.push_back(pack);
        sets.push_back(&pack->Contained);
    }
    Contained.InsertMany(indexes, sets);
}

void TPack::FixChoicePack() {
    FixedChoicePack = SearchChoicePack();
    ChoicePackFixed = true;
}

} // namespace morilo

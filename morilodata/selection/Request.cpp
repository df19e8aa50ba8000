/*
 * Holds the selection and turns it into numbered variants. The setters write flags in the
 * catalogue's objects and tell the catalogue of each real change; VariantTable compares the
 * catalogue's SelectionChanges with the value its table was built for and rebuilds it when they
 * differ. VariantChannel and the functions that count or hand out names and instances by index
 * read that table, while WantedInstanceCount and VariantCount read the flags afresh.
 */
#include "selection/Request.h"

#include "catalogue/Channel.h"
#include "catalogue/ChannelName.h"
#include "catalogue/MoriloCalc.h"
#include "catalogue/Service.h"

#include <algorithm>
#include <limits>

namespace morilo {

namespace {

// Both flags count, so disallowing a service takes its channels out of the variants while their
// own flags stay set.
bool IsWantedInstance(const TChannel* channel) {
    return channel->Wanted && channel->Service->Wanted;
}

} // namespace

// The request keeps a reference to this catalogue and must not outlive it.
std::unique_ptr<TRequest> TMoriloCalc::CreateRequest() {
    return std::make_unique<TRequest>(*this);
}

void TRequest::ClearChannels() {
    for (int32_t s = 0; s < Calc.ServiceCount(); ++s) {
        const TService* service = Calc.GetService(s);
        for (int32_t c = 0; c < service->ChannelCount(); ++c)
            SetChannelWanted(service->GetChannel(c), false);
    }
}

void TRequest::DisallowAllServices() {
    for (int32_t s = 0; s < Calc.ServiceCount(); ++s)
        SetServiceWanted(Calc.GetService(s), false);
}

void TRequest::AllowAllServices() {
    for (int32_t s = 0; s < Calc.ServiceCount(); ++s)
        SetServiceWanted(Calc.GetService(s), true);
}

void TRequest::NoteChange() {
    Calc.NoteSelectionChange();
}

void TRequest::SetChannelWanted(TChannel* channel, bool value) {
    // Setting the value a channel already has neither marks the selection modified nor causes the
    // table to be rebuilt.
    if (channel->Wanted == value)
        return;
    channel->Wanted = value;
    IsModified = true;
    NoteChange();
}

// Leaves IsModified alone, unlike SetChannelWanted: the selection file stores channel numbers
// only, so a service's flag does not alter its text.
void TRequest::SetServiceWanted(TService* service, bool value) {
    if (service->Wanted == value)
        return;
    service->Wanted = value;
    NoteChange();
}

bool TRequest::ChannelWanted(const TChannel* channel) const {
    return channel->Wanted;
}

bool TRequest::ServiceWanted(const TService* service) const {
    return service->Wanted;
}

int32_t TRequest::WantedInstanceCount(const TChannelName* name) const {
    int32_t count = 0;
    for (const TChannel* channel : name->Channels)
        if (IsWantedInstance(channel))
            ++count;
    return count;
}

int32_t TRequest::WantedNameCount() const {
    // Stride has one entry per wanted name; NameBegin has one more, for the end.
    return static_cast<int32_t>(VariantTable().Stride.size());
}

int64_t TRequest::VariantCount() const {
    constexpr int64_t Saturated = std::numeric_limits<int64_t>::max();
    int64_t product = 1;
    bool any = false;
    for (int32_t n = 0; n < Calc.ChannelNameCount(); ++n) {
        const int64_t count = WantedInstanceCount(Calc.GetChannelName(n));
        // A name without wanted instances takes no part; as a factor of 0 it would wipe out the
        // product.
        if (count == 0)
            continue;
        any = true;
        // Dividing first tells whether the multiplication would overflow. count is at least 1
        // here, and a product once saturated stays so.
        product = product > Saturated / count ? Saturated : product * count;
    }
    return any ? product : 0;
}

const TRequest::TVariantTable& TRequest::VariantTable() const {
    // Built by the first caller after a change; the searches of several variants then read
    // it side by side. The selection never changes while a search runs.
    const uint64_t changes = Calc.SelectionChanges();
    // The acquire pairs with the release store below: a thread that sees the current number also
    // sees the finished table.
    if (TableBuiltFor.load(std::memory_order_acquire) == changes)
        return Table;
    const std::lock_guard<std::mutex> guard(TableLock);
    // Another thread may have built the table while this one waited for the lock.
    if (TableBuiltFor.load(std::memory_order_relaxed) == changes)
        return Table;
    constexpr uint64_t StrideCap = uint64_t{1} << 32;
    TVariantTable table;
    uint64_t stride = 1;
    for (int32_t n = 0; n < Calc.ChannelNameCount(); ++n) {
        const size_t begin = table.Instances.size();
        for (TChannel* channel : Calc.GetChannelName(n)->Channels)
            if (IsWantedInstance(channel))
                table.Instances.push_back(channel);
        const size_t count = table.Instances.size() - begin;
        // Names left out here get no index, so a nameIndex counts wanted names, not the
        // catalogue's.
        if (count == 0)
            continue;
        table.NameBegin.push_back(begin);
        table.Stride.push_back(stride);
        stride = std::min<uint64_t>(stride * count, StrideCap); // stride <= 2^32: no overflow
    }
    // The closing end lets the last name's count be taken by the same subtraction as the others.
    table.NameBegin.push_back(table.Instances.size());
    Table = std::move(table);
    // Must come after the table is in place, because readers that see this number skip the lock.
    TableBuiltFor.store(changes, std::memory_order_release);
    return Table;
}

TChannel* TRequest::VariantChannel(uint32_t variant, int32_t nameIndex) const {
    const TVariantTable& table = VariantTable();
    if (nameIndex < 0 || static_cast<size_t>(nameIndex) >= table.Stride.size())
        return nullptr;
    const auto k = static_cast<size_t>(nameIndex);
    const size_t begin = table.NameBegin[k];
    const size_t count = table.NameBegin[k + 1] - begin;
    // With 2 and 3 instances the strides are 1 and 2: variant 5 gives the digits 5 / 1 % 2 = 1 and
    // 5 / 2 % 3 = 2, and variant 6 wraps to 0 and 0. count is never 0, as only names with
    // instances are in the table.
    return table.Instances[begin + static_cast<size_t>(variant / table.Stride[k] % count)];
}

int32_t TRequest::NameInstanceCount(int32_t nameIndex) const {
    const TVariantTable& table = VariantTable();
    if (nameIndex < 0 || static_cast<size_t>(nameIndex) >= table.Stride.size())
        return 0;
    const auto k = static_cast<size_t>(nameIndex);
    return static_cast<int32_t>(table.NameBegin[k + 1] - table.NameBegin[k]);
}

TChannel* TRequest::NameInstance(int32_t nameIndex, int32_t instance) const {
    // A nameIndex out of range has the count 0, so this test also guards the access to NameBegin
    // below.
    if (instance < 0 || instance >= NameInstanceCount(nameIndex))
        return nullptr;
    const TVariantTable& table = VariantTable();
    return table
        .Instances[table.NameBegin[static_cast<size_t>(nameIndex)] + static_cast<size_t>(instance)];
}

} // namespace morilo

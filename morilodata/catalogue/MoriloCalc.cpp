/*
 * Owns the services, channel names, packs and genre headings that the loader adds, and answers
 * lookups by name and by number. Name lookups go through indexes that store only positions and
 * read the names back from the owned lists, so an entry must be in its list before it is filed.
 * Number lookups use a map of disjoint pieces, in which an earlier service keeps the numbers it
 * shares with a later one. The loader fills all of this during construction, and a failed load
 * empties it again.
 */
#include "catalogue/MoriloCalc.h"

#include "catalogue/CatalogueLoader.h"
#include "catalogue/PackNester.h"
#include "text/TextLines.h"

#include <algorithm>

namespace morilo {

TMoriloCalc::TMoriloCalc(ILogger& logger, ILineSource& lines, const std::string& fileName) {
    Load(logger, lines, fileName);
}

TMoriloCalc::TMoriloCalc(ILogger& logger, const std::vector<std::string>& lines,
                         const std::string& fileName) {
    TLineListSource source(lines);
    Load(logger, source, fileName);
}

TMoriloCalc::~TMoriloCalc() {
    Release();
}

void TMoriloCalc::Release() {
    // The kinds go in the catalogue's order of destruction; within a kind no object frees or
    // reads another on destruction, so the order there does not matter.
    ChannelNames.clear();
    Packs.clear();
    Services.clear();
    Genres.clear();
    NameIndex.Clear();
    PackIndex.Clear();
    // The pieces hold plain pointers to the services freed above, so they must go as well.
    ServicePieces.clear();
}

void TMoriloCalc::Load(ILogger& logger, ILineSource& lines, const std::string& fileName) {
    // An error of the file frees everything built so far.
    try {
        TCatalogueLoader(*this, logger, fileName).Load(lines);
    } catch (...) {
        // A constructor that throws never reaches the destructor body, so the ordered release has
        // to be called here.
        Release();
        throw;
    }
}

void TMoriloCalc::AddService(std::unique_ptr<TService> service) {
    TService* added = service.get();
    added->Index = ServiceCount();
    Services.push_back(std::move(service));
    // Claim the numbers of the range that no earlier service holds; 64-bit so that a range
    // ending at the largest number ends the walk instead of wrapping.
    int64_t next = added->FirstNumber;
    const int64_t last = added->LastNumber;
    // A service with an empty range stays in the list but gets no piece, so no number leads to it.
    if (next > last)
        return;
    // Only the last piece starting at or before the range can cover its beginning, because pieces
    // are disjoint; the walk then starts behind that piece.
    auto it = ServicePieces.upper_bound(added->FirstNumber);
    if (it != ServicePieces.begin()) {
        const auto before = std::prev(it);
        next = std::max<int64_t>(next, int64_t{before->second.Last} + 1);
    }
    // Each round fills the gap before the next held piece and jumps past that piece. With 5-9
    // held, a new range 1-12 claims 1-4, goes on at 10 and claims 10-12. A piece starting exactly
    // at next leaves no gap, so nothing is added in that round.
    while (next <= last) {
        it = ServicePieces.lower_bound(static_cast<int32_t>(next));
        const int64_t gapEnd =
            it == ServicePieces.end() ? last : std::min<int64_t>(last, it->first - int64_t{1});
        if (gapEnd >= next)
            ServicePieces.emplace(static_cast<int32_t>(next),
                                  TServicePiece{static_cast<int32_t>(gapEnd), added});
        if (it == ServicePieces.end())
            break;
        next = int64_t{it->second.Last} + 1;
    }
}

void TMoriloCalc::AddPack(std::unique_ptr<TPack> pack) {
    TPack* added = pack.get();
    added->Index = PackCount();
    Packs.push_back(std::move(pack));
    // An earlier pack of the same name keeps the key.
    PackIndex.Insert(added->Index, [this](int32_t position) -> std::string_view {
        return GetPack(position)->Name;
    });
}

TChannelName* TMoriloCalc::FindChannelName(std::string_view nameText) const {
    const int32_t position = NameIndex.Find(nameText, [this](int32_t filed) -> std::string_view {
        return GetChannelName(filed)->Name;
    });
    return position < 0 ? nullptr : GetChannelName(position);
}

TChannelName* TMoriloCalc::FindOrAddChannelName(std::string_view nameText) {
    if (TChannelName* found = FindChannelName(nameText))
        return found;
    TChannelName& added = ChannelNames.emplace_back(std::string(nameText));
    // The index must be set and the name stored before filing, since the insert reads the key back
    // through this position.
    added.Index = ChannelNameCount() - 1;
    NameIndex.Insert(added.Index, [this](int32_t position) -> std::string_view {
        return GetChannelName(position)->Name;
    });
    return &added;
}

bool TMoriloCalc::FindChannelNameIndex(std::string_view nameText, int32_t& index) const {
    const TChannelName* found = FindChannelName(nameText);
    if (found == nullptr)
        return false;
    index = found->Index;
    return true;
}

const std::string* TMoriloCalc::AddGenre(std::string_view heading) {
    // Adding at the end of a deque leaves existing elements in place, so earlier returned pointers
    // stay valid until the release.
    return &Genres.emplace_back(heading);
}

TService* TMoriloCalc::FindServiceByNumber(int32_t number) const {
    // The last piece starting at or below the number is the only one that can hold it; its end
    // decides.
    auto it = ServicePieces.upper_bound(number);
    if (it == ServicePieces.begin())
        return nullptr;
    --it;
    return number <= it->second.Last ? it->second.Service : nullptr;
}

TChannel* TMoriloCalc::FindChannelByNumber(int32_t number) const {
    const TService* service = FindServiceByNumber(number);
    // Only the service owning the number's piece is asked, even if a later service's range covers
    // the number too.
    return service == nullptr ? nullptr : service->FindChannel(number);
}

TChannel* TMoriloCalc::FindChannelByName(std::string_view nameText) const {
    const TChannelName* found = FindChannelName(nameText);
    return found == nullptr ? nullptr : found->FirstInServices;
}

TPack* TMoriloCalc::FindPackByName(std::string_view nameText) const {
    // The index compares names through the packs themselves, and among packs of one name it finds
    // the first added.
    const int32_t position = PackIndex.Find(
        nameText, [this](int32_t filed) -> std::string_view { return GetPack(filed)->Name; });
    return position < 0 ? nullptr : GetPack(position);
}

void TMoriloCalc::NestIncludedPacks() {
    TPackNester(Packs).Run();
}

} // namespace morilo

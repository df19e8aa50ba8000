#pragma once
// The catalogue container: services, channel names and packs, built once from the lines of
// the catalogue file and never changed afterwards (except the users' ticks).

#include "catalogue/Channel.h"
#include "catalogue/ChannelName.h"
#include "catalogue/FirstIndex.h"
#include "catalogue/Pack.h"
#include "catalogue/Service.h"
#include "text/Logger.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace morilo {

class ILineSource;
class TRequest;

class TMoriloCalc {
public:
    // Loads the catalogue from the file's lines; fileName is used only inside messages.
    // An error of the file ends construction and everything built so far is freed.
    TMoriloCalc(ILogger& logger, ILineSource& lines, const std::string& fileName);
    TMoriloCalc(ILogger& logger, const std::vector<std::string>& lines,
                const std::string& fileName);
    ~TMoriloCalc(); // channel names, then packs, then services
    TMoriloCalc(const TMoriloCalc&) = delete;
    TMoriloCalc& operator=(const TMoriloCalc&) = delete;

    void AddService(std::unique_ptr<TService> service);
    void AddPack(std::unique_ptr<TPack> pack);
    TChannelName* FindOrAddChannelName(std::string_view nameText);
    bool FindChannelNameIndex(std::string_view nameText, int32_t& index) const;
    // Keeps a genre heading for the channel names that follow it.
    const std::string* AddGenre(std::string_view heading);
    TService* FindServiceByNumber(int32_t number) const;
    TChannel* FindChannelByNumber(int32_t number) const;
    TChannel* FindChannelByName(std::string_view nameText) const;
    TPack* FindPackByName(std::string_view nameText) const;

    int32_t ServiceCount() const { return static_cast<int32_t>(Services.size()); }
    TService* GetService(int32_t index) const { return Services[static_cast<size_t>(index)].get(); }
    int32_t ChannelNameCount() const { return static_cast<int32_t>(ChannelNames.size()); }
    TChannelName* GetChannelName(int32_t index) const {
        return const_cast<TChannelName*>(&ChannelNames[static_cast<size_t>(index)]);
    }
    int32_t PackCount() const { return static_cast<int32_t>(Packs.size()); }
    TPack* GetPack(int32_t index) const { return Packs[static_cast<size_t>(index)].get(); }
    const std::string& HeaderLine() const { return Header; }

    std::unique_ptr<TRequest> CreateRequest();
    // Counts the changes of the channels' and services' Wanted flags (a TRequest makes them),
    // so that what a request derives from the flags knows when to derive it again.
    uint64_t SelectionChanges() const { return SelectionChangeCount; }
    void NoteSelectionChange() { ++SelectionChangeCount; }

    // Nests every earlier pack into each later pack whose channel set includes it; the
    // packs are final afterwards.
    void NestIncludedPacks();

private:
    friend class TCatalogueLoader;
    void Load(ILogger& logger, ILineSource& lines, const std::string& fileName);
    void Release(); // frees channel names, packs and services, in that order
    TChannelName* FindChannelName(std::string_view nameText) const;

    std::vector<std::unique_ptr<TService>> Services;
    // A deque, so that names stay where they are as more arrive and cost no allocation each.
    std::deque<TChannelName> ChannelNames;
    std::vector<std::unique_ptr<TPack>> Packs;
    std::deque<std::string> Genres; // the headings, in file order
    std::string Header;
    uint64_t SelectionChangeCount = 0;
    // Lookup indexes: the first entry of each name, so that lookups keep first-match order.
    // Positions into ChannelNames and Packs, keyed by the entries' own names.
    TFirstIndex<std::string_view> NameIndex;
    TFirstIndex<std::string_view> PackIndex;
    // Disjoint pieces of the number line, each owned by the first service whose range
    // holds it, keyed by first number.
    struct TServicePiece {
        int32_t Last;
        TService* Service;
    };
    std::map<int32_t, TServicePiece> ServicePieces;
};

} // namespace morilo

#pragma once
// A priced pack or set of channels and nested packs, with its channel set and the
// predicates for packs that deliver only part of their set.

#include <cstdint>
#include <string>
#include <vector>

#include "ChannelSet.h"
#include "PackItem.h"

namespace morilo {

class TChannel;

class TPack final : public TPackItem {
public:
    TPack(std::string name, int32_t price, std::string conditionPackName,
          int32_t conditionalPrice);

    const std::string& GetName() const override { return Name; }
    bool UsesService(const TService* service) const override;
    bool IsPack() const override { return true; }

    void AddChannel(TChannel* channel);
    void AddNestedPack(TPack* nested);
    // Computes MinNumber, MaxNumber and the channel set from Items, once, at the end of the
    // pack's line.
    void BuildChannelSet();

    bool HasChannel(int32_t number) const;
    // Steps through the channel set in ascending order; start with number = 0.
    bool NextChannel(int32_t& number) const;
    bool Includes(const TPack& other) const;
    // Whether other is nested in this pack at any depth.
    bool ContainsPack(const TPack* other) const;
    bool IsPartial() const;
    int32_t ChoiceCount() const;
    bool IsSearchCandidate(bool excludePartial) const;
    TPack* FindChoicePack() const;

    // The members of the channel set, ascending.
    const std::vector<int32_t>& ChannelNumbers() const { return ChannelBits.SortedMembers(); }

    std::string Name;
    TChannelSet ChannelBits;
    int32_t MinNumber = 0;
    int32_t MaxNumber = 0;
    int32_t PickCount = 0;
    bool HasPartial = false;
    int32_t ChannelCount = 0;
    std::vector<TPackItem*> Items; // channels and nested packs, not owned
    int32_t Index = -1;            // position in the catalogue's pack list

private:
    friend class TMoriloCalc;
    // Packs nested at any depth, by catalogue index: kept by AddNestedPack so that
    // ContainsPack is one lookup and never recurses.
    std::vector<bool> Contained;
    std::vector<bool> ServicesUsed; // by service index, filled after loading
};

} // namespace morilo

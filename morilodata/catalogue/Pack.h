#pragma once
// A priced pack or set of channels and nested packs, with its channel set and the
// predicates for packs that deliver only part of their set.

#include "catalogue/ChannelSet.h"
#include "catalogue/IndexRuns.h"
#include "catalogue/PackItem.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace morilo {

class TChannel;

class TPack final : public TPackItem {
public:
    TPack(std::string name, int32_t price, int32_t conditionalPrice);

    const std::string& GetName() const override { return Name; }
    // Answered from a list kept while items are added, so that deep nesting costs no
    // recursion.
    bool UsesService(const TService* service) const override;
    bool IsPack() const override { return true; }

    // A channel that the pack holds already is not added again; only before BuildChannelSet.
    void AddChannel(TChannel* channel);
    // nested must already stand in a catalogue (its Index is set).
    void AddNestedPack(TPack* nested);
    // Computes MinNumber, MaxNumber and the channel set from Items, once, at the end of the
    // pack's line.
    void BuildChannelSet();

    // Every member lies between MinNumber and MaxNumber, so the set's own bounds suffice.
    bool HasChannel(int32_t number) const { return Channels.Contains(number); }
    // Steps through the channel set in ascending order; start with number = 0.
    bool NextChannel(int32_t& number) const;
    bool Includes(const TPack& other) const;
    // Whether other is nested in this pack at any depth.
    bool ContainsPack(const TPack* other) const;
    // The catalogue indexes of the packs nested in this one at any depth.
    const TIndexRuns& ContainedPacks() const { return Contained; }
    bool IsPartial() const;
    int32_t ChoiceCount() const;
    bool IsSearchCandidate(bool excludePartial) const;
    TPack* FindChoicePack() const;

    // The positive members of the channel set, ascending: the numbers that NextChannel
    // visits from 0.
    TChannelSet::TMembers PositiveChannels() const { return Channels.Above(0); }

    std::string Name;
    TChannelSet Channels;
    int32_t MinNumber = 0;
    int32_t MaxNumber = 0;
    int32_t PickCount = 0;
    bool HasPartial = false;
    int32_t ChannelCount = 0;
    std::vector<TPackItem*> Items; // channels and nested packs, not owned
    int32_t Index = -1;            // position in the catalogue's pack list

private:
    friend class TPackNester;
    // Rebuilds Contained and ServicesUsed from the current Items, whose nested packs must be
    // final: the nesting pass calls it at the start of each pack's row, so that a pack
    // nested at load time passes on what was nested into it afterwards.
    void RecomputeReach();
    // AddNestedPack for the nesting pass, whose nested pack's set lies in this one's (so the
    // count stays) and whose row completes the contained set once, by AddReach.
    void AppendIncludedPack(TPack* nested);
    // Adds the packs of a row, ascending, and every pack they contain to Contained.
    void AddReach(const std::vector<TPack*>& nested);
    // Fixes the answer of FindChoicePack once nothing changes any more; nested packs must
    // be fixed already.
    void FixChoicePack();
    TPack* SearchChoicePack() const;

    // Packs nested at any depth, by catalogue index, so that ContainsPack is one lookup.
    TIndexRuns Contained;
    // The channel items, for AddChannel while the pack's line is read: open addressing
    // (nullptr is a free slot), so that an item costs no allocation of its own.
    // BuildChannelSet frees it, so that a million packs do not keep a table each.
    std::unique_ptr<std::vector<const TChannel*>> DirectChannels;
    uint32_t DirectCount = 0;
    std::vector<const TService*> ServicesUsed; // ascending by address, unique
    TPack* FixedChoicePack = nullptr;
    bool ChoicePackFixed = false;
};

} // namespace morilo

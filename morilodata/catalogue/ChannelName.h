#pragma once
// One channel identity by name, shared by every service that carries a channel of that name.

#include "catalogue/Channel.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>

namespace morilo {

class TChannelName {
public:
    // The channels of one name in file order, linked through TChannel::NextOfName into a
    // ring that the name enters at its last channel: a name costs no list of its own, which
    // matters when millions of names have one channel each.
    class TChannels {
    public:
        class TIterator {
        public:
            using iterator_category = std::forward_iterator_tag;
            using value_type = TChannel*;
            using difference_type = std::ptrdiff_t;
            using pointer = TChannel* const*;
            using reference = TChannel* const&;

            TIterator() = default;
            TIterator(TChannel* channel, const TChannel* last) : Channel(channel), Last(last) {}
            reference operator*() const { return Channel; }
            TIterator& operator++() {
                Channel = Channel == Last ? nullptr : Channel->NextOfName;
                return *this;
            }
            TIterator operator++(int) {
                TIterator before = *this;
                ++*this;
                return before;
            }
            bool operator==(const TIterator& other) const { return Channel == other.Channel; }

        private:
            TChannel* Channel = nullptr;
            const TChannel* Last = nullptr;
        };

        TIterator begin() const {
            return Last == nullptr ? end() : TIterator(Last->NextOfName, Last);
        }
        TIterator end() const { return {}; }
        // Appends a channel that is in no name's list yet.
        void Append(TChannel* channel) {
            channel->NextOfName = Last == nullptr ? channel : Last->NextOfName;
            if (Last != nullptr)
                Last->NextOfName = channel;
            Last = channel;
        }

    private:
        TChannel* Last = nullptr;
    };

    explicit TChannelName(std::string name) : Name(std::move(name)) {}
    TChannelName(const TChannelName&) = delete;
    TChannelName& operator=(const TChannelName&) = delete;

    void AddChannel(TChannel* channel) {
        Channels.Append(channel);
        ++Count;
    }
    int32_t ChannelCount() const { return Count; }

    // The genre of a name without a heading.
    inline static const std::string NoGenre;

    std::string Name;
    TChannels Channels; // every channel of this name, in file order; not owned
    // The heading of the name's latest channel line: one of the catalogue's headings.
    const std::string* Genre = &NoGenre;
    // The first channel of this name in the earliest service that holds one: what
    // TMoriloCalc::FindChannelByName answers. Kept by TService::AddChannel, so a channel
    // counts only once its service holds it.
    TChannel* FirstInServices = nullptr;
    int32_t Index = -1; // position in the catalogue's name list

private:
    int32_t Count = 0; // of Channels
};

} // namespace morilo

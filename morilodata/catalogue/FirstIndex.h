#pragma once
// A lookup from a key to the first entry of a list that has it, for the catalogue's indexes
// by name and by number. It stores only a 32-bit position into the owner's list and 32 bits
// of the key's hash per entry, and asks the owner for an entry's key (open addressing, linear
// probing), so that an entry costs a few bytes instead of a hash node holding a copy of its
// key: a catalogue of millions of channels keeps its names once.

#include <cstdint>
#include <functional>
#include <vector>

namespace morilo {

template <class TKey> class TFirstIndex {
public:
    // The position of the first entry filed under key, or -1. keyOf(position) gives the key
    // of a filed entry.
    template <class TKeyOf> int32_t Find(const TKey& key, const TKeyOf& keyOf) const {
        if (Slots.empty())
            return -1;
        const uint64_t hash = Hash(key);
        for (size_t slot = Home(hash);; slot = (slot + 1) & Mask()) {
            const TSlot& filed = Slots[slot];
            if (filed.Position < 0)
                return -1;
            if (filed.Tag == Tag(hash) && keyOf(filed.Position) == key)
                return filed.Position;
        }
    }

    // Files position under keyOf(position) unless an entry with that key is filed already
    // (the first keeps the key); true when filed.
    template <class TKeyOf> bool Insert(int32_t position, const TKeyOf& keyOf) {
        // At most three quarters full, so that probes stay short and always meet an empty
        // slot.
        if (4 * (Used + 1) > 3 * Slots.size())
            Grow();
        const TKey key = keyOf(position);
        const uint64_t hash = Hash(key);
        size_t slot = Home(hash);
        for (; Slots[slot].Position >= 0; slot = (slot + 1) & Mask())
            if (Slots[slot].Tag == Tag(hash) && keyOf(Slots[slot].Position) == key)
                return false;
        Slots[slot] = {Tag(hash), position};
        ++Used;
        return true;
    }

    void Clear() {
        Slots = {};
        Used = 0;
    }

private:
    // A filed position with a part of its key's hash: most probes that meet another key are
    // told apart here, without reading the entry, and growing needs no key at all.
    struct TSlot {
        uint32_t Tag = 0;
        int32_t Position = -1; // -1 marks an empty slot
    };

    size_t Mask() const { return Slots.size() - 1; }

    static uint64_t Hash(const TKey& key) {
        // The standard hash of an integer is the integer itself: mixed, so that numbers with
        // equal low bits do not pile up in one run of slots.
        return static_cast<uint64_t>(std::hash<TKey>{}(key)) * uint64_t{0x9E3779B97F4A7C15};
    }
    // The tag is the high half of the hash, where the product is well mixed; its low bits
    // pick the slot, so that growing needs no key.
    static uint32_t Tag(uint64_t hash) { return static_cast<uint32_t>(hash >> 32); }
    size_t Home(uint64_t hash) const { return Tag(hash) & Mask(); }

    void Grow() {
        std::vector<TSlot> old(Slots.size() < 16 ? 16 : 2 * Slots.size());
        old.swap(Slots);
        for (const TSlot& filed : old) {
            if (filed.Position < 0)
                continue;
            size_t slot = filed.Tag & Mask();
            while (Slots[slot].Position >= 0)
                slot = (slot + 1) & Mask();
            Slots[slot] = filed;
        }
    }

    std::vector<TSlot> Slots; // a power of two of them
    size_t Used = 0;
};

} // namespace morilo

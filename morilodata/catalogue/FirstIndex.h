#pragma once
// A lookup from a key to the first entry of a list that has it, for the catalogue's indexes
// by name and by number. It stores only 32-bit positions into the owner's list and asks the
// owner for an entry's key (open addressing, linear probing), so that an entry costs a few
// bytes instead of a hash node holding a copy of its key: a catalogue of millions of
// channels keeps its names once.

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
        for (size_t slot = Home(key);; slot = (slot + 1) & Mask()) {
            const int32_t position = Slots[slot];
            if (position < 0 || keyOf(position) == key)
                return position;
        }
    }

    // Files position under keyOf(position) unless an entry with that key is filed already
    // (the first keeps the key); true when filed.
    template <class TKeyOf> bool Insert(int32_t position, const TKeyOf& keyOf) {
        // At most three quarters full, so that probes stay short and always meet an empty
        // slot.
        if (4 * (Used + 1) > 3 * Slots.size())
            Grow(keyOf);
        const TKey key = keyOf(position);
        size_t slot = Home(key);
        for (; Slots[slot] >= 0; slot = (slot + 1) & Mask())
            if (keyOf(Slots[slot]) == key)
                return false;
        Slots[slot] = position;
        ++Used;
        return true;
    }

    void Clear() {
        Slots = {};
        Used = 0;
    }

private:
    size_t Mask() const { return Slots.size() - 1; }

    size_t Home(const TKey& key) const {
        // The standard hash of an integer is the integer itself: mixed, so that numbers with
        // equal low bits do not pile up in one run of slots.
        const uint64_t mixed =
            static_cast<uint64_t>(std::hash<TKey>{}(key)) * uint64_t{0x9E3779B97F4A7C15};
        return static_cast<size_t>(mixed >> 32) & Mask();
    }

    template <class TKeyOf> void Grow(const TKeyOf& keyOf) {
        std::vector<int32_t> old(Slots.size() < 16 ? 16 : 2 * Slots.size(), -1);
        old.swap(Slots);
        for (const int32_t position : old) {
            if (position < 0)
                continue;
            size_t slot = Home(keyOf(position));
            while (Slots[slot] >= 0)
                slot = (slot + 1) & Mask();
            Slots[slot] = position;
        }
    }

    std::vector<int32_t> Slots; // a power of two of them; -1 marks an empty slot
    size_t Used = 0;
};

} // namespace morilo

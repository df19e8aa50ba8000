#pragma once
// The set of channel numbers of a pack. Dense packs (the normal case) keep one bit per number
// of their range, so a membership test is two comparisons and one bit lookup; packs whose
// numbers lie far apart keep only their sorted members, so memory follows the member count
// and not the distance between the numbers.

#include <cstdint>
#include <vector>

namespace morilo {

class TChannelSet {
public:
    TChannelSet() = default;

    // Replaces the content. numbers may be unsorted and hold duplicates.
    void Assign(std::vector<int32_t> numbers);

    bool Contains(int32_t number) const;
    // The smallest member greater than number; false when there is none.
    bool NextAbove(int32_t number, int32_t& next) const;

    const std::vector<int32_t>& SortedMembers() const { return Members; }

private:
    std::vector<int32_t> Members; // ascending, unique
    std::vector<uint64_t> Bits;   // one bit per number from Members.front(), when dense
    int32_t Base = 0;
    int64_t Span = 0; // number of bits in Bits (0 when sparse)
};

} // namespace morilo

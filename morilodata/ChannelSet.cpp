#include "ChannelSet.h"

#include <algorithm>

namespace morilo {

namespace {

// Bits pay off while the range is not much wider than the members: the bit words then cost
// no more than a few bytes per member, or a fixed small amount for tiny sets.
bool WorthBits(int64_t span, size_t memberCount) {
    return span <= std::max<int64_t>(4096, 64 * static_cast<int64_t>(memberCount));
}

} // namespace

void TChannelSet::Assign(std::vector<int32_t> numbers) {
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    Members = std::move(numbers);
    Bits.clear();
    Base = 0;
    Span = 0;
    if (Members.empty())
        return;
    const int64_t span = int64_t{Members.back()} - Members.front() + 1;
    if (!WorthBits(span, Members.size()))
        return;
    Base = Members.front();
    Span = span;
    Bits.assign(static_cast<size_t>((span + 63) / 64), 0);
    for (const int32_t number : Members) {
        const auto bit = static_cast<uint64_t>(int64_t{number} - Base);
        Bits[bit / 64] |= uint64_t{1} << (bit % 64);
    }
}

bool TChannelSet::Contains(int32_t number) const {
    if (Span > 0) {
        const int64_t bit = int64_t{number} - Base;
        if (bit < 0 || bit >= Span)
            return false;
        return (Bits[static_cast<size_t>(bit / 64)] >> (bit % 64)) & 1;
    }
    return std::binary_search(Members.begin(), Members.end(), number);
}

bool TChannelSet::NextAbove(int32_t number, int32_t& next) const {
    const auto it = std::upper_bound(Members.begin(), Members.end(), number);
    if (it == Members.end())
        return false;
    next = *it;
    return true;
}

} // namespace morilo

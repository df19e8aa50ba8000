#include "catalogue/ChannelSet.h"

#include <algorithm>
#include <bit>

namespace morilo {

namespace {

constexpr int64_t WordBits = 64;

// Bits pay off while the range is not much wider than the members: the bit words then cost
// no more than a few bytes per member, or a fixed small amount for tiny sets.
bool WorthBits(int64_t span, int64_t memberCount) {
    return span <= std::max<int64_t>(4096, 64 * memberCount);
}

} // namespace

void TChannelSet::Assign(std::vector<int32_t> numbers,
                         const std::vector<const TChannelSet*>& sets) {
    Members.clear();
    Bits.clear();
    Base = 0;
    Span = 0;
    Count = 0;
    // The bounds and an upper bound of the member count decide the form before any union is
    // built, so that a sparse set never allocates the bits of its range.
    int64_t lowest = 0;
    int64_t highest = -1;
    int64_t countBound = static_cast<int64_t>(numbers.size());
    const auto widen = [&](int64_t low, int64_t high) {
        if (highest < lowest) {
            lowest = low;
            highest = high;
        } else {
            lowest = std::min(lowest, low);
            highest = std::max(highest, high);
        }
    };
    if (!numbers.empty()) {
        const auto [low, high] = std::minmax_element(numbers.begin(), numbers.end());
        widen(*low, *high);
    }
    for (const TChannelSet* set : sets) {
        if (set->Empty())
            continue;
        widen(*set->begin(), set->Last());
        countBound += set->Count;
    }
    if (highest < lowest)
        return;
    const int64_t span = highest - lowest + 1;
    if (WorthBits(span, countBound)) {
        AssignBits(lowest, span, numbers, sets);
        for (const uint64_t word : Bits)
            Count += std::popcount(word);
        if (WorthBits(span, Count))
            return;
        // Duplicates made the bound too generous: the members are few after all.
        numbers.assign(this->begin(), this->end());
        Bits = {};
        Base = 0;
        Span = 0;
        Members = std::move(numbers);
        Members.shrink_to_fit();
        return;
    }
    numbers.reserve(static_cast<size_t>(countBound));
    for (const TChannelSet* set : sets)
        numbers.insert(numbers.end(), set->begin(), set->end());
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    numbers.shrink_to_fit();
    Members = std::move(numbers);
    Count = static_cast<int64_t>(Members.size());
}

void TChannelSet::AssignBits(int64_t base, int64_t span, const std::vector<int32_t>& numbers,
                             const std::vector<const TChannelSet*>& sets) {
    Base = static_cast<int32_t>(base);
    Span = span;
    Bits.assign(static_cast<size_t>((span + WordBits - 1) / WordBits), 0);
    const auto setBit = [this](int32_t number) {
        const auto bit = static_cast<uint64_t>(int64_t{number} - Base);
        Bits[bit / WordBits] |= uint64_t{1} << (bit % WordBits);
    };
    for (const int32_t number : numbers)
        setBit(number);
    for (const TChannelSet* set : sets) {
        if (set->Span == 0) {
            for (const int32_t number : set->Members)
                setBit(number);
            continue;
        }
        // A dense set is laid in word by word at its offset; its bits above its span are
        // clear, so nothing lands past this set's last word.
        const int64_t offset = int64_t{set->Base} - Base;
        const auto wordShift = static_cast<size_t>(offset / WordBits);
        const auto bitShift = static_cast<int>(offset % WordBits);
        for (size_t w = 0; w < set->Bits.size(); ++w) {
            const uint64_t word = set->Bits[w];
            Bits[wordShift + w] |= word << bitShift;
            if (bitShift != 0 && wordShift + w + 1 < Bits.size())
                Bits[wordShift + w + 1] |= word >> (WordBits - bitShift);
        }
    }
}

bool TChannelSet::SparseContains(int32_t number) const {
    return !Members.empty() && number >= Members.front() && number <= Members.back() &&
           std::binary_search(Members.begin(), Members.end(), number);
}

int64_t TChannelSet::NextBitInLaterWords(int64_t bit) const {
    if (bit >= Span)
        return Span;
    for (auto w = static_cast<size_t>(bit / WordBits) + 1; w < Bits.size(); ++w)
        if (Bits[w] != 0)
            return static_cast<int64_t>(w) * WordBits + std::countr_zero(Bits[w]);
    return Span;
}

int32_t TChannelSet::Last() const {
    return Span > 0 ? static_cast<int32_t>(Base + Span - 1) : Members.back();
}

TChannelSet::TMembers TChannelSet::Above(int32_t number) const {
    if (Span > 0) {
        const int64_t bit = int64_t{number} - Base + 1;
        return {{this, bit <= 0 ? 0 : NextBit(bit)}, end()};
    }
    const auto it = std::upper_bound(Members.begin(), Members.end(), number);
    return {{this, it - Members.begin()}, end()};
}

bool TChannelSet::NextAbove(int32_t number, int32_t& next) const {
    const TMembers above = Above(number);
    if (above.Empty())
        return false;
    next = *above.begin();
    return true;
}

} // namespace morilo

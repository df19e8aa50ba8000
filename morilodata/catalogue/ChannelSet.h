#pragma once
// The set of channel numbers of a pack. Dense packs (the normal case) keep only one bit per
// number of their range, so a membership test is one comparison and one bit lookup; packs
// whose numbers lie far apart keep only their sorted members, so memory follows the member
// count and not the distance between the numbers. Neither keeps both: along a chain of packs
// that each nest the previous one and add a channel, a member list beside the bits would cost
// 32 times the bits.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

namespace morilo {

class TChannelSet {
public:
    // Steps through the members in ascending order, without a list of them.
    class TIterator {
    public:
        using iterator_concept = std::forward_iterator_tag;
        using iterator_category = std::input_iterator_tag; // yields values, not references
        using value_type = int32_t;
        using difference_type = std::ptrdiff_t;
        using reference = int32_t;

        TIterator() = default;
        int32_t operator*() const {
            return Set->Span > 0 ? static_cast<int32_t>(Set->Base + Position)
                                 : Set->Members[static_cast<size_t>(Position)];
        }
        TIterator& operator++() {
            Position = Set->Span > 0 ? Set->NextBit(Position + 1) : Position + 1;
            return *this;
        }
        TIterator operator++(int) {
            TIterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const TIterator& other) const { return Position == other.Position; }

    private:
        friend class TChannelSet;
        TIterator(const TChannelSet* set, int64_t position) : Set(set), Position(position) {}

        const TChannelSet* Set = nullptr;
        int64_t Position = 0; // a bit index when dense, an index into Members when sparse
    };

    // A run of members, for range-for and the standard algorithms.
    class TMembers {
    public:
        TMembers(TIterator first, TIterator last) : First(first), Last(last) {}
        TIterator begin() const { return First; }
        TIterator end() const { return Last; }
        bool Empty() const { return First == Last; }

    private:
        TIterator First;
        TIterator Last;
    };

    TChannelSet() = default;

    // Replaces the content by the numbers (unsorted, duplicates allowed) and the members of
    // the given sets, none of which may be this set.
    void Assign(std::vector<int32_t> numbers, const std::vector<const TChannelSet*>& sets = {});

    bool Contains(int32_t number) const {
        // Numbers below Base wrap to large offsets, so one comparison bounds both ends.
        const auto offset = static_cast<uint64_t>(int64_t{number} - Base);
        if (offset < static_cast<uint64_t>(Span))
            return (Bits[offset / 64] >> (offset % 64)) & 1;
        return Span == 0 && SparseContains(number);
    }
    // The smallest member greater than number; false when there is none.
    bool NextAbove(int32_t number, int32_t& next) const;

    bool Empty() const { return Count == 0; }
    int64_t Size() const { return Count; }
    // The largest member; the set must not be empty.
    int32_t Last() const;

    TIterator begin() const { return {this, 0}; }
    TIterator end() const { return {this, EndPosition()}; }
    // The members greater than number, ascending.
    TMembers Above(int32_t number) const;

private:
    bool SparseContains(int32_t number) const;
    int64_t EndPosition() const { return Span > 0 ? Span : static_cast<int64_t>(Members.size()); }
    // The first set bit at or after bit, or Span. Inline for the common case of a later bit
    // in the same word.
    int64_t NextBit(int64_t bit) const {
        if (bit < Span) {
            const uint64_t word = Bits[static_cast<size_t>(bit / 64)] >> (bit % 64);
            if (word != 0)
                return bit + std::countr_zero(word);
        }
        return NextBitInLaterWords(bit);
    }
    int64_t NextBitInLaterWords(int64_t bit) const;
    void AssignBits(int64_t base, int64_t span, const std::vector<int32_t>& numbers,
                    const std::vector<const TChannelSet*>& sets);

    std::vector<int32_t> Members; // ascending, unique; empty when dense
    std::vector<uint64_t> Bits;   // one bit per number from Base, when dense
    int32_t Base = 0;             // the smallest member, when dense
    int64_t Span = 0;             // number of bits in Bits (0 when sparse); the top one is set
    int64_t Count = 0;            // members
};

} // namespace morilo

#pragma once
// An exact count of any size, never negative: the search's result and step counts, which the
// memo adds up far past 64 bits (n packs of one channel each give 2^n combinations, counted
// in n^2 steps). One word while the count fits it, and the words above it on the heap only
// once it does not, so that the search's counting stays a word's increment, addition or
// copy with one branch that is almost never taken, inlined into the search's steps (called
// out of line they cost 10 % on a selection of millions of results).

#include <compare>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace morilo {

class TCount {
public:
    TCount() = default;
    // Implicit: a count is read and compared as the number it holds.
    TCount(uint64_t value) : Low(value) {}
    [[gnu::always_inline]] TCount(const TCount& other) : Low(other.Low) {
        if (other.High)
            High = std::make_unique<std::vector<uint64_t>>(*other.High);
    }
    TCount(TCount&&) noexcept = default;
    [[gnu::always_inline]] TCount& operator=(const TCount& other) {
        if (other.High || High)
            return *this = TCount(other);
        Low = other.Low;
        return *this;
    }
    TCount& operator=(TCount&&) noexcept = default;
    [[gnu::always_inline]] TCount& operator=(uint64_t value) {
        Low = value;
        High.reset();
        return *this;
    }
    ~TCount() = default;

    [[gnu::always_inline]] TCount& operator++() {
        if (++Low == 0)
            Carry();
        return *this;
    }
    [[gnu::always_inline]] TCount& operator+=(const TCount& other) {
        const uint64_t sum = Low + other.Low;
        if (!High && !other.High && sum >= Low) {
            Low = sum;
            return *this;
        }
        return AddWide(other);
    }
    // Takes other away; other must not be larger.
    [[gnu::always_inline]] TCount& operator-=(const TCount& other) {
        if (!High && !other.High) {
            Low -= other.Low;
            return *this;
        }
        return SubtractWide(other);
    }
    [[gnu::always_inline]] friend TCount operator+(TCount a, const TCount& b) { return a += b; }
    [[gnu::always_inline]] friend TCount operator-(TCount a, const TCount& b) { return a -= b; }

    friend bool operator==(const TCount& a, const TCount& b) {
        return a.Low == b.Low && (a <=> b) == 0;
    }
    friend std::strong_ordering operator<=>(const TCount& a, const TCount& b);

    // Whether the count fits one 64-bit word, and that word (the count modulo 2^64).
    bool FitsWord() const { return !High; }
    uint64_t LowWord() const { return Low; }
    // The count, or 2^64 - 1 when it is larger.
    uint64_t Clamped() const { return High ? UINT64_MAX : Low; }
    double ToDouble() const;
    // In decimal, every digit.
    std::string ToString() const;

private:
    void Carry(); // Low wrapped to zero
    TCount& AddWide(const TCount& other);
    TCount& SubtractWide(const TCount& other);
    size_t WordCount() const { return 1 + (High ? High->size() : 0); }
    uint64_t Word(size_t w) const {
        return w == 0 ? Low : (w <= (High ? High->size() : 0) ? (*High)[w - 1] : 0);
    }

    uint64_t Low = 0;
    // The words above Low, least significant first, the last one nonzero; none while the
    // count fits Low.
    std::unique_ptr<std::vector<uint64_t>> High;
};

std::ostream& operator<<(std::ostream& out, const TCount& count);

} // namespace morilo

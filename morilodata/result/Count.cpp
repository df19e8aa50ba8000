// The arithmetic of counts past one word (Count.h), and their decimal text.

#include "result/Count.h"

#include <algorithm>
#include <ostream>

namespace morilo {

// Runs after Low has wrapped to zero and moves the one upward: each word that wraps as well passes
// it on, and the first that does not ends the loop. When all wrap, or there were none above Low, a
// new top word 1 is added, so 2^64 - 1 becomes Low 0 with High {1}.
void TCount::Carry() {
    if (!High)
        High = std::make_unique<std::vector<uint64_t>>();
    for (uint64_t& word : *High)
        if (++word != 0)
            return;
    High->push_back(1);
}

// The inline += comes here when either count has words above Low or the low words overflow. Either
// way the sum has at least two words, so High is never left empty.
TCount& TCount::AddWide(const TCount& other) {
    if (&other == this)
        return AddWide(TCount(other));
    const size_t words = std::max(WordCount(), other.WordCount());
    std::vector<uint64_t> sum(words);
    uint64_t carry = 0;
    for (size_t w = 0; w < words; ++w) {
        const uint64_t a = Word(w);
        const uint64_t partial = a + other.Word(w);
        sum[w] = partial + carry;
        // At most one of the two additions can wrap, so the carry stays 0 or 1: with both words
        // 2^64 - 1 and a carry of 1, partial wraps to 2^64 - 2 and adding the carry gives 2^64 - 1
        // without wrapping.
        carry = (partial < a ? 1 : 0) + (sum[w] < partial ? 1 : 0);
    }
    if (carry != 0)
        sum.push_back(carry);
    Low = sum[0];
    sum.erase(sum.begin());
    High = std::make_unique<std::vector<uint64_t>>(std::move(sum));
    return *this;
}

TCount& TCount::SubtractWide(const TCount& other) {
    const size_t words = WordCount();
    std::vector<uint64_t> difference(words);
    uint64_t borrow = 0;
    for (size_t w = 0; w < words; ++w) {
        const uint64_t a = Word(w);
        const uint64_t partial = a - other.Word(w);
        difference[w] = partial - borrow;
        // The second test catches a borrow that passes through equal words: 0 - 0 with a borrow of
        // 1 leaves 2^64 - 1 and borrows again.
        borrow = (a < other.Word(w) ? 1 : 0) + (partial < borrow ? 1 : 0);
    }
    // Zero words at the top must go, because the comparison takes the count with more words as the
    // larger, and FitsWord tests only whether High is there.
    while (difference.size() > 1 && difference.back() == 0)
        difference.pop_back();
    Low = difference[0];
    difference.erase(difference.begin());
    if (difference.empty())
        High.reset();
    else
        High = std::make_unique<std::vector<uint64_t>>(std::move(difference));
    return *this;
}

std::strong_ordering operator<=>(const TCount& a, const TCount& b) {
    if (a.WordCount() != b.WordCount())
        return a.WordCount() <=> b.WordCount();
    for (size_t w = a.WordCount(); w-- > 0;)
        if (a.Word(w) != b.Word(w))
            return a.Word(w) <=> b.Word(w);
    return std::strong_ordering::equal;
}

double TCount::ToDouble() const {
    double value = 0;
    for (size_t w = WordCount(); w-- > 0;)
        value = value * 18446744073709551616.0 + static_cast<double>(Word(w));
    return value;
}

std::string TCount::ToString() const {
    if (!High)
        return std::to_string(Low);
    // Halves of 32 bits, most significant first, divided by 10^9 until nothing is left.
    constexpr uint64_t Chunk = 1000000000;
    std::vector<uint64_t> halves;
    for (size_t w = WordCount(); w-- > 0;) {
        halves.push_back(Word(w) >> 32);
        halves.push_back(Word(w) & 0xFFFFFFFFu);
    }
    std::vector<uint32_t> chunks; // least significant first
    for (size_t first = 0; first < halves.size();) {
        uint64_t remainder = 0;
        for (size_t i = first; i < halves.size(); ++i) {
            // The remainder is below 10^9, so the shifted value fits 64 bits and its quotient fits
            // a half of 32 bits again.
            const uint64_t value = (remainder << 32) | halves[i];
            halves[i] = value / Chunk;
            remainder = value % Chunk;
        }
        chunks.push_back(static_cast<uint32_t>(remainder));
        while (first < halves.size() && halves[first] == 0)
            ++first;
    }
    // The top chunk is written without padding, the others with nine digits each: 2^64 gives the
    // chunks 709551616, 446744073 and 18, read backwards as 18446744073709551616.
    std::string text = std::to_string(chunks.back());
    for (size_t i = chunks.size() - 1; i-- > 0;) {
        const std::string part = std::to_string(chunks[i]);
        text += std::string(9 - part.size(), '0') + part;
    }
    return text;
}

std::ostream& operator<<(std::ostream& out, const TCount& count) {
    return out << count.ToString();
}

} // namespace morilo

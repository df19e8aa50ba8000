#pragma once
// What the memo keys of every variant of one request have in common, so that the counts of a
// sub-search found in one variant serve the others (BoundedSearch.cpp, "Variants that
// share"): candidates numbered over the whole run (every pack with a price that holds an
// instance of a wanted name, in catalogue order), and, for each name whose channel differs
// between variants, the bits that name its instance. A key that carries the instance of
// every such name it holds means the same state in every variant.

#include "search/SearchTables.h"

#include <cstdint>
#include <vector>

namespace morilo {

class TChannel;
class TMoriloCalc;

// The parts of a memo key, in words (BoundedSearch.cpp, MakeKey): the candidates, the names
// uncovered and reached, the choice limit's names, the instances of the varying names, then
// the tag (the dead flag, whether the key was derived ahead, the choice limit's state). Words
// that would always be zero are left out: the limit's part when no choice pool can hold a
// channel without a single price, the instances when no name varies. Without the limit's
// part the tag is two bits, kept in the top of the names' last word when the names leave
// them free: each word less is a slot of 8 bytes less, so more entries below the memo's cap.
struct TKeyLayout {
    TKeyLayout(int candidateWords, int names, bool limit, int instanceWords)
        : CandidateWords(candidateWords), NameWords(WordsFor(names)),
          LimitWords(limit ? NameWords : 0), InstanceWords(instanceWords) {
        const int parts = CandidateWords + NameWords + LimitWords + InstanceWords;
        const bool folded = !limit && names <= NameWords * WordBits - 2;
        TagWord = folded ? CandidateWords + NameWords - 1 : parts;
        Words = folded ? parts : parts + 1;
    }
    int CandidateWords;
    int NameWords;
    int LimitWords;
    int InstanceWords;
    int TagWord = 0; // the word that holds the tag
    int Words = 1;
};
class TPack;
class TRequest;

class TSharedKeys {
public:
    TSharedKeys(const TMoriloCalc& calc, const TRequest& request);

    // The key bit of a pack, -1 when it is a candidate of no variant.
    int32_t BitOf(const TPack& pack) const { return Bits[static_cast<size_t>(pack.Index)]; }
    int CandidateWords() const { return Words; }
    // NameWords words: the names with more than one wanted instance.
    const TWord* VariantNames() const { return Varying.data(); }

    // The instance of a name in a key: Bits at word Word of the instances' part (InstanceWords
    // words). The first instance, and every name with one, has no bits: the name's own bit in
    // the key tells it from a name that the key does not hold.
    struct TDigit {
        int32_t Word = 0;
        TWord Bits = 0;
    };
    int InstanceWords() const { return DigitWords; }
    // The layout of every shared key: the limit's part when the choice limit may matter in
    // some variant (a pool of some candidate holds an instance without a single price).
    TKeyLayout Layout() const { return {Words, Names, LimitMayMatter, DigitWords}; }
    int KeyWords() const { return Layout().Words; }
    // Channel is one of the name's wanted instances.
    TDigit DigitOf(int32_t name, const TChannel& channel) const;

private:
    std::vector<int32_t> Bits; // per catalogue pack
    int Words = 1;
    int32_t Names = 0;
    bool LimitMayMatter = false;
    std::vector<TWord> Varying;
    std::vector<const TChannel*> Instances; // every name's, in name order
    std::vector<size_t> InstanceBegin;      // per name, then the end
    std::vector<int32_t> DigitAt;           // per name: the first bit of its instance
    int DigitWords = 1;
};

} // namespace morilo

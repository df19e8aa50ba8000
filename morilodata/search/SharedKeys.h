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
    // The words of every shared key: candidates, names, the choice limit's names, instances
    // and the tag (BoundedSearch.cpp, MakeKey).
    int KeyWords() const { return Words + 2 * static_cast<int>(Varying.size()) + DigitWords + 1; }
    // Channel is one of the name's wanted instances.
    TDigit DigitOf(int32_t name, const TChannel& channel) const;

private:
    std::vector<int32_t> Bits; // per catalogue pack
    int Words = 1;
    std::vector<TWord> Varying;
    std::vector<const TChannel*> Instances; // every name's, in name order
    std::vector<size_t> InstanceBegin;      // per name, then the end
    std::vector<int32_t> DigitAt;           // per name: the first bit of its instance
    int DigitWords = 1;
};

} // namespace morilo

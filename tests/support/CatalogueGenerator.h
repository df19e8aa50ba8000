#pragma once
// Small catalogues drawn from a seed, with a selection, for the tests that compare the search
// with the literal one and that check the invariants of its results.

#include <cstdint>
#include <string>
#include <vector>

namespace morilo::test {

// A small catalogue drawn from a seed: up to three services with twins, prices of 0 and
// negative ones, conditional prices on packs, choose-N packs (some picking all they hold),
// packs without a price, nested packs; a selection of a few names, some with twins.
struct TRandomCase {
    std::vector<std::string> Lines;
    std::vector<int32_t> Wanted; // catalogue numbers
};

// The size of the drawn catalogues, and whether prices are big enough that the sums of two
// of them leave the 32-bit range.
struct TRandomShape {
    int ExtraPacks = 8;  // 3 to 2 + ExtraPacks packs
    int ExtraNames = 8;  // 4 to 3 + ExtraNames channel names
    int NestedPacks = 1; // a pack nests up to this many earlier packs
    bool HugePrices = false;
    int ChoicePercent = 30;  // choose-N packs
    int TopPricePercent = 0; // single prices of 2147483647, which tie with "no single price"
};

TRandomCase RandomCase(uint32_t seed);
TRandomCase RandomCase(uint32_t seed, const TRandomShape& shape);

// One service without a fee, every channel wanted: a big pack first over all channels but a
// dear one, which a pack of its own sells cheaply, then a chain of packs, each sharing a
// negatively priced channel with the next and costing a little more than its singles, so
// that it becomes worth adding only once the link before it took that channel away; a few
// packs of no plan. The search must find the chain below packs that are not worth adding.
TRandomCase NegativeSinglesCase(uint32_t seed);

// A selection of numbers wanted channels (at least 16): every channel of one big service,
// three of them twinned in a second service (eight variants), a channel in fifty of the first
// pack without a single price, a few conditional prices; twelve packs over consecutive channels,
// sets nesting pairs of them and a choose-5 pack.
TRandomCase LargeSelectionCase(int32_t numbers);

// One variant with 2^pairs results: names X<i> and Y<i> at 100 yen each and a pack of each
// pair at 150 yen, so that every set of the packs is worth adding. From about 30 pairs on
// its search does not end in practice; every channel is wanted.
TRandomCase PairPacksCase(int pairs);

// One variant with 2^channels results: channels at 100 yen, each in a pack of its own at 50,
// all wanted. Every node's list is the rest of the packs, so long lists of wide masks.
TRandomCase OwnPacksCase(int channels);

// 2^twins variants of very different costs, the cheap ones first: name X<i> costs 10 yen in
// service A and 100 yen in service B, where a pack of it with Z<i> (60 yen, in A) costs 150
// yen and is worth adding. The A channel is each name's first, so variant v adds a pack
// choice for every set bit: about 2^popcount(v) steps. Every channel is wanted.
TRandomCase GrowingVariantsCase(int twins);

} // namespace morilo::test

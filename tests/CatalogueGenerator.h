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

TRandomCase RandomCase(uint32_t seed);

// One variant with 2^pairs results: names X<i> and Y<i> at 100 yen each and a pack of each
// pair at 150 yen, so that every set of the packs is worth adding. From about 30 pairs on
// its search does not end in practice; every channel is wanted.
TRandomCase PairPacksCase(int pairs);

// 2^twins variants of very different costs, the cheap ones first: name X<i> costs 10 yen in
// service A and 100 yen in service B, where a pack of it with Z<i> (60 yen, in A) costs 150
// yen and is worth adding. The A channel is each name's first, so variant v adds a pack
// choice for every set bit: about 2^popcount(v) steps. Every channel is wanted.
TRandomCase GrowingVariantsCase(int twins);

} // namespace morilo::test

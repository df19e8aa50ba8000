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

} // namespace morilo::test

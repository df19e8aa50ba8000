#pragma once
// The combination search of one variant: every combination of packs that, with single
// channels, covers the variant's wanted channels under the pruning rules, recorded in search
// order. TMoriloCalc::Calculate delegates here.

#include <cstdint>

namespace morilo {

class TChannel;
class TMoriloCalc;
class TRequest;
class TResultList;
struct TSearchStats;

// Orders two channels by single price, ascending; a price of 0 (not sold singly) counts as
// the largest 32-bit price.
int CompareSinglePrice(const TChannel& a, const TChannel& b);

void SearchCombinations(const TMoriloCalc& calc, TResultList& results, const TRequest& request,
                        uint32_t variant, TSearchStats* stats);

} // namespace morilo

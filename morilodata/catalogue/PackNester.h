#pragma once
// The post-load pass that nests every earlier pack into each later pack whose channel set
// includes it (TMoriloCalc::NestIncludedPacks).

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace morilo {

class TPack;

class TPackNester {
public:
    explicit TPackNester(const std::vector<std::unique_ptr<TPack>>& packs) : Packs(packs) {}

    // Runs the pass over every pack and fixes the packs' answers afterwards.
    void Run();

private:
    // The pairs of pack i with the earlier packs, in ascending order of j.
    void NestRow(int32_t i);
    // Row i through the earlier packs that a includes by their first member only.
    void NestCandidates(TPack& a, std::vector<int32_t> candidates);
    bool TryNest(TPack& a, int32_t j);
    // Records pack j, whose row is done, for the rows after it.
    void Finish(int32_t j);

    // What a row needs to know of an earlier pack, side by side, so that a row can be
    // scanned without touching every pack's own data. Only positive members count, as in
    // TPack::Includes.
    struct TSummary {
        bool Partial;
        bool Empty;
        int32_t FirstMember;
        int32_t LastMember;
    };

    const std::vector<std::unique_ptr<TPack>>& Packs;
    std::vector<TSummary> Finished;
    // Finished packs by their first member, ascending; finished packs without members.
    std::unordered_map<int32_t, std::vector<int32_t>> ByFirstMember;
    std::vector<int32_t> EmptyPacks;
};

} // namespace morilo

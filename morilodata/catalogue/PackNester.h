#pragma once
// The post-load pass that nests every earlier pack into each later pack whose channel set
// includes it (TMoriloCalc::NestIncludedPacks).

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace morilo {

class TPack;

class TPackNester {
public:
    explicit TPackNester(const std::vector<std::unique_ptr<TPack>>& packs) : Packs(packs) {}

    // Runs the pass over every pack and fixes the packs' answers afterwards.
    void Run();

private:
    // Packs filed under a key (a member, a pair of members, a set's hash), sorted by key,
    // then size, then catalogue index, so that one key's packs are one run and those
    // smaller than a given size its start.
    struct TEntry {
        uint64_t Key;
        int32_t Size;
        int32_t Index;
        // Looked at without touching the pack: in ByFirst and ByPair its last member, in
        // BySet its EqualClass.
        int32_t Check;
    };
    // The run of entries of one key, found by hashing the key.
    class TRunTable {
    public:
        void Build(const std::vector<TEntry>& entries);
        // [begin, end) of key's entries; begin == end when none.
        std::pair<uint32_t, uint32_t> Find(uint64_t key) const;

    private:
        struct TSlot {
            uint64_t Key;
            uint32_t Begin;
            uint32_t End; // 0 for a free slot: a run is never empty
        };
        std::vector<TSlot> Slots;
        size_t Mask = 0;
    };

    // Files every pack in the tables below.
    void Index();
    // The pairs of pack i with the earlier packs, in ascending order of j.
    void NestRow(int32_t i);
    // Looks up the runs of the row's members; returns the work of CollectCandidates, to
    // weigh it against the walk of the whole row.
    int64_t PlanRow(int32_t i);
    // The earlier packs that may be included in pack i: every one that is, and others, in
    // no order.
    void CollectCandidates(int32_t i);
    // known: j's set is a's, so that the inclusion test may be left out.
    bool TryNest(TPack& a, int32_t j, bool known = false);

    // What a row needs to know of an earlier pack, side by side, so that a row can be
    // scanned without touching every pack's own data. Only positive members count, as in
    // TPack::Includes.
    struct TSummary {
        uint64_t Hash;
        int32_t Size;
        int32_t FirstMember;
        int32_t LastMember;
        // The first entry of BySet whose set this one's equals, or -1 (when its hash is
        // shared with another set).
        int32_t EqualClass;
    };

    const std::vector<std::unique_ptr<TPack>>& Packs;
    std::vector<TSummary> Summaries;
    std::vector<bool> Partial; // after the pack's own row; apart, so that it stays in cache
    // The row's pack: its positive members, ascending; the run of ByFirst of each and where
    // in it the packs of two members begin; the run of BySet of its hash; the candidates.
    std::vector<int32_t> Members;
    struct TMemberRun {
        uint32_t Begin;
        uint32_t Pairs;
        uint32_t End;
    };
    std::vector<TMemberRun> MemberRuns;
    std::pair<uint32_t, uint32_t> SetRun;
    std::vector<int64_t> Candidates; // 2 j, plus 1 when j's set is known to equal the row's
    std::vector<TPack*> Nested;      // in this row
    // Packs without members; packs by their first member (any size); packs of two members
    // or more by their first two; packs by the hash of their set.
    std::vector<int32_t> EmptyPacks;
    std::vector<TEntry> ByFirst, ByPair, BySet;
    int32_t SmallestSize = INT32_MAX; // of the packs with members
    TRunTable FirstRuns, PairRuns, SetRuns;
};

} // namespace morilo

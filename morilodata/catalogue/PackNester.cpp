#include "catalogue/PackNester.h"

#include "catalogue/Pack.h"

#include <algorithm>

namespace morilo {

void TPackNester::Run() {
    Finished.reserve(Packs.size());
    for (size_t i = 0; i < Packs.size(); ++i) {
        if (i > 0)
            NestRow(static_cast<int32_t>(i));
        Finish(static_cast<int32_t>(i));
    }
    for (const auto& pack : Packs)
        pack->FixChoicePack();
}

// Only a pack whose first member belongs to a can be included in a, so a row can be walked
// two ways with the same outcome: every earlier pack that a does not contain yet, or only
// the earlier packs filed under a member of a. The cheaper one is taken; both visit in
// ascending order and skip only pairs that the full test would skip.
void TPackNester::NestRow(int32_t i) {
    TPack& a = *Packs[static_cast<size_t>(i)];
    // The packs nested at load time have final rows by now.
    a.RecomputeReach();

    const int64_t unvisited = i - a.Contained.CountBelow(i);
    int64_t candidateCount = static_cast<int64_t>(EmptyPacks.size());
    const TChannelSet::TMembers members = a.PositiveChannels();
    for (auto it = members.begin(); it != members.end() && candidateCount < unvisited; ++it) {
        const auto bucket = ByFirstMember.find(*it);
        if (bucket != ByFirstMember.end())
            candidateCount += static_cast<int64_t>(bucket->second.size());
    }
    if (candidateCount < unvisited) {
        std::vector<int32_t> candidates = EmptyPacks;
        for (const int32_t member : members) {
            const auto bucket = ByFirstMember.find(member);
            if (bucket != ByFirstMember.end())
                candidates.insert(candidates.end(), bucket->second.begin(), bucket->second.end());
        }
        NestCandidates(a, std::move(candidates));
        return;
    }
    // Nesting pack j adds only indexes up to j to a's contained set, so the walk ahead
    // stays valid.
    for (int32_t j = a.Contained.FirstAbsentFrom(0); j < i; j = a.Contained.FirstAbsentFrom(j + 1))
        TryNest(a, j);
}

void TPackNester::NestCandidates(TPack& a, std::vector<int32_t> candidates) {
    std::sort(candidates.begin(), candidates.end());
    for (const int32_t j : candidates)
        if (!a.Contained.Contains(j))
            TryNest(a, j);
}

bool TPackNester::TryNest(TPack& a, int32_t j) {
    const TSummary& b = Finished[static_cast<size_t>(j)];
    if (a.IsPartial() && b.Partial)
        return false;
    // A quick rejection before the full inclusion test: both ends must be in a.
    if (!b.Empty && !(a.HasChannel(b.FirstMember) && a.HasChannel(b.LastMember)))
        return false;
    TPack* nested = Packs[static_cast<size_t>(j)].get();
    if (!a.Includes(*nested))
        return false;
    a.AddNestedPack(nested);
    return true;
}

void TPackNester::Finish(int32_t j) {
    const TPack& pack = *Packs[static_cast<size_t>(j)];
    const TChannelSet::TMembers members = pack.PositiveChannels();
    if (members.Empty()) {
        Finished.push_back({pack.IsPartial(), true, 0, 0});
        EmptyPacks.push_back(j);
    } else {
        const int32_t first = *members.begin();
        Finished.push_back({pack.IsPartial(), false, first, pack.Channels.Last()});
        ByFirstMember[first].push_back(j);
    }
}

} // namespace morilo

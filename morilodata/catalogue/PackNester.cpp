#include "catalogue/PackNester.h"

#include "catalogue/Pack.h"

#include <algorithm>
#include <bit>

namespace morilo {

namespace {

uint64_t Mix(uint64_t value) {
    // splitmix64's finaliser.
    value ^= value >> 30;
    value *= 0xbf58476d1ce4e5b9ULL;
    value ^= value >> 27;
    value *= 0x94d049bb133111ebULL;
    return value ^ (value >> 31);
}

uint64_t MemberKey(int32_t member) {
    return static_cast<uint32_t>(member);
}

uint64_t PairKey(int32_t first, int32_t second) {
    return (uint64_t{static_cast<uint32_t>(first)} << 32) | static_cast<uint32_t>(second);
}

} // namespace

void TPackNester::TRunTable::Build(const std::vector<TEntry>& entries) {
    size_t keys = 0;
    for (size_t e = 0; e < entries.size(); ++e)
        keys += e == 0 || entries[e].Key != entries[e - 1].Key;
    // At most three quarters full, so that probes stay short and always meet a free slot.
    Slots.assign(keys == 0 ? 0 : std::bit_ceil(keys + keys / 3 + 1), TSlot{0, 0, 0});
    Mask = Slots.empty() ? 0 : Slots.size() - 1;
    for (size_t begin = 0, end = 0; begin < entries.size(); begin = end) {
        for (end = begin + 1; end < entries.size() && entries[end].Key == entries[begin].Key;)
            ++end;
        size_t slot = Mix(entries[begin].Key) & Mask;
        while (Slots[slot].End != 0)
            slot = (slot + 1) & Mask;
        Slots[slot] = {entries[begin].Key, static_cast<uint32_t>(begin),
                       static_cast<uint32_t>(end)};
    }
}

std::pair<uint32_t, uint32_t> TPackNester::TRunTable::Find(uint64_t key) const {
    if (Slots.empty())
        return {0, 0};
    for (size_t slot = Mix(key) & Mask;; slot = (slot + 1) & Mask) {
        const TSlot& filed = Slots[slot];
        if (filed.End == 0)
            return {0, 0};
        if (filed.Key == key)
            return {filed.Begin, filed.End};
    }
}

void TPackNester::Run() {
    Index();
    for (size_t i = 0; i < Packs.size(); ++i) {
        if (i > 0)
            NestRow(static_cast<int32_t>(i));
        Partial[i] = Packs[i]->IsPartial();
    }
    for (const auto& pack : Packs)
        pack->FixChoicePack();
}

// A pack j can be included in a only when its size is at most a's, its first member (and,
// with two or more, its second) belongs to a, and, when the sizes are equal, the sets are
// equal. Each earlier pack is filed by those keys, so that a row looks only at packs that
// pass them instead of every pack that shares a member: a million packs over a thousand
// channels share a member with a hundredth of the others.
void TPackNester::Index() {
    const auto count = static_cast<int32_t>(Packs.size());
    Summaries.resize(Packs.size());
    Partial.assign(Packs.size(), false);
    for (int32_t j = 0; j < count; ++j) {
        const TPack& pack = *Packs[static_cast<size_t>(j)];
        TSummary& summary = Summaries[static_cast<size_t>(j)];
        summary = {0, 0, 0, 0, -1};
        int32_t second = 0;
        uint64_t hash = 0;
        for (const int32_t member : pack.PositiveChannels()) {
            if (summary.Size == 0)
                summary.FirstMember = member;
            else if (summary.Size == 1)
                second = member;
            summary.LastMember = member;
            hash = Mix(hash ^ static_cast<uint32_t>(member));
            ++summary.Size;
        }
        summary.Hash = hash;
        if (summary.Size > 0)
            SmallestSize = std::min(SmallestSize, summary.Size);
        if (summary.Size == 0) {
            EmptyPacks.push_back(j);
            continue;
        }
        ByFirst.push_back({MemberKey(summary.FirstMember), summary.Size, j, summary.LastMember});
        if (summary.Size >= 2)
            ByPair.push_back(
                {PairKey(summary.FirstMember, second), summary.Size, j, summary.LastMember});
        BySet.push_back({hash, summary.Size, j, -1});
    }
    for (auto* entries : {&ByFirst, &ByPair, &BySet})
        std::sort(entries->begin(), entries->end(), [](const TEntry& x, const TEntry& y) {
            if (x.Key != y.Key)
                return x.Key < y.Key;
            return x.Size != y.Size ? x.Size < y.Size : x.Index < y.Index;
        });
    FirstRuns.Build(ByFirst);
    PairRuns.Build(ByPair);
    SetRuns.Build(BySet);
    // Packs of one hash and size whose sets equal the first one's form a class: a row meets
    // the earlier packs of its class each, and their inclusion is then known.
    for (size_t begin = 0, end = 0; begin < BySet.size(); begin = end) {
        const TEntry& first = BySet[begin];
        const TPack& model = *Packs[static_cast<size_t>(first.Index)];
        for (end = begin;
             end < BySet.size() && BySet[end].Key == first.Key && BySet[end].Size == first.Size;
             ++end) {
            const TPack& pack = *Packs[static_cast<size_t>(BySet[end].Index)];
            const TChannelSet::TMembers members = pack.PositiveChannels();
            const TChannelSet::TMembers modelMembers = model.PositiveChannels();
            if (end == begin || std::equal(members.begin(), members.end(), modelMembers.begin(),
                                           modelMembers.end())) {
                BySet[end].Check = static_cast<int32_t>(begin);
                Summaries[static_cast<size_t>(BySet[end].Index)].EqualClass = BySet[end].Check;
            }
        }
    }
}

// A row can be walked two ways with the same outcome: every earlier pack that a does not
// contain yet, or only the candidates that the tables give, in ascending order. The cheaper
// one is taken; both skip only pairs that the full test would skip.
void TPackNester::NestRow(int32_t i) {
    TPack& a = *Packs[static_cast<size_t>(i)];
    // The packs nested at load time have final rows by now.
    a.RecomputeReach();

    // A pack nested in this row contains only packs before it, so the packs that a contains
    // through them never come up later in the row: a's contained set is completed once, at
    // its end, and until then holds what the packs nested at load time contain.
    Nested.clear();
    const int64_t unvisited = i - a.Contained.CountBelow(i);
    if (PlanRow(i) < unvisited) {
        CollectCandidates(i);
        // Often one run gave them all, in order already.
        if (!std::is_sorted(Candidates.begin(), Candidates.end()))
            std::sort(Candidates.begin(), Candidates.end());
        for (const int64_t candidate : Candidates) {
            const auto j = static_cast<int32_t>(candidate / 2);
            if (!a.Contained.Contains(j))
                TryNest(a, j, candidate % 2 != 0);
        }
    } else {
        for (int32_t j = a.Contained.FirstAbsentFrom(0); j < i;
             j = a.Contained.FirstAbsentFrom(j + 1))
            TryNest(a, j);
    }
    if (!Nested.empty())
        a.AddReach(Nested);
}

int64_t TPackNester::PlanRow(int32_t i) {
    const TPack& a = *Packs[static_cast<size_t>(i)];
    const TSummary& own = Summaries[static_cast<size_t>(i)];
    Members.clear();
    MemberRuns.clear();
    for (const int32_t member : a.PositiveChannels())
        Members.push_back(member);
    int64_t work = std::lower_bound(EmptyPacks.begin(), EmptyPacks.end(), i) - EmptyPacks.begin();
    SetRun = SetRuns.Find(own.Hash);
    work += SetRun.second - SetRun.first;
    const auto size = static_cast<int32_t>(Members.size());
    // Without a smaller set than a's, only equal sets can be included.
    if (size <= SmallestSize)
        return work;
    for (int32_t p = 0; p < size; ++p) {
        const auto [begin, end] = FirstRuns.Find(MemberKey(Members[static_cast<size_t>(p)]));
        // The packs of one member lead the run; a binary search for the end of the smaller
        // ones would cost a cache miss per step, and the scan stops there anyway.
        uint32_t pairs = begin;
        while (pairs < end && ByFirst[pairs].Size < 2)
            ++pairs;
        const TMemberRun run{begin, pairs, end};
        MemberRuns.push_back(run);
        // The pairs of this member with the later ones, or its whole run, whichever is less.
        work +=
            std::min<int64_t>(run.End - run.Begin, int64_t{run.Pairs} - run.Begin + (size - 1 - p));
    }
    return work;
}

void TPackNester::CollectCandidates(int32_t i) {
    Candidates.clear();
    const TPack& a = *Packs[static_cast<size_t>(i)];
    // A pack partial at the start of its row stays so, and skips every partial pack.
    const bool partial = a.IsPartial();
    const auto offer = [this, partial](int32_t j, bool equal) {
        if (!(partial && Partial[static_cast<size_t>(j)]))
            Candidates.push_back(int64_t{j} * 2 + (equal ? 1 : 0));
    };
    for (auto it = EmptyPacks.begin(); it != EmptyPacks.end() && *it < i; ++it)
        offer(*it, false);
    const auto size = static_cast<int32_t>(Members.size());
    // Their first member (and second) is a's; their last one must be too.
    const auto take = [i, &a, &offer](const std::vector<TEntry>& entries, uint32_t begin,
                                      uint32_t end, int32_t belowSize) {
        for (uint32_t e = begin; e < end && entries[e].Size < belowSize; ++e)
            if (entries[e].Index < i && a.HasChannel(entries[e].Check))
                offer(entries[e].Index, false);
    };
    // Equal sizes: equal sets only (a hash may be shared by others).
    const int32_t ownClass = Summaries[static_cast<size_t>(i)].EqualClass;
    for (uint32_t e = SetRun.first; e < SetRun.second && BySet[e].Size <= size; ++e) {
        const int32_t j = BySet[e].Index;
        if (BySet[e].Size < size)
            continue;
        if (j >= i)
            break; // the rest of the run comes after a
        offer(j, ownClass >= 0 && BySet[e].Check == ownClass);
    }
    for (int32_t p = 0; p < static_cast<int32_t>(MemberRuns.size()); ++p) {
        const TMemberRun& run = MemberRuns[static_cast<size_t>(p)];
        const int64_t later = size - 1 - p;
        if (run.End - run.Begin <= int64_t{run.Pairs} - run.Begin + later) {
            take(ByFirst, run.Begin, run.End, size);
            continue;
        }
        take(ByFirst, run.Begin, run.Pairs, size);
        for (int32_t q = p + 1; q < size; ++q) {
            const auto [begin, end] = PairRuns.Find(
                PairKey(Members[static_cast<size_t>(p)], Members[static_cast<size_t>(q)]));
            take(ByPair, begin, end, size);
        }
    }
}

bool TPackNester::TryNest(TPack& a, int32_t j, bool known) {
    if (a.IsPartial() && Partial[static_cast<size_t>(j)])
        return false;
    TPack* nested = Packs[static_cast<size_t>(j)].get();
    if (known) {
        a.AppendIncludedPack(nested);
        Nested.push_back(nested);
        return true;
    }
    const TSummary& b = Summaries[static_cast<size_t>(j)];
    // A quick rejection before the full inclusion test: both ends must be in a.
    if (b.Size != 0 && !(a.HasChannel(b.FirstMember) && a.HasChannel(b.LastMember)))
        return false;
    if (!a.Includes(*nested))
        return false;
    a.AppendIncludedPack(nested);
    Nested.push_back(nested);
    return true;
}

} // namespace morilo

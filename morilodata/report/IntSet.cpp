/*
 * Keeps the members sorted at the front of a vector and counts them apart from its length, so that
 * lookups are binary searches and a removal leaves a spare slot for a later insertion. Add and
 * Remove ask Find for the position and hand it to Insert or Delete.
 */
#include "report/IntSet.h"

#include <algorithm>

namespace morilo {

void TIntSet::Clear() {
    Values.clear();
    Values.shrink_to_fit();
    ValueCount = 0;
}

bool TIntSet::Find(int32_t value, int32_t& index) const {
    const auto begin = Values.begin();
    const auto end = begin + ValueCount;
    const auto at = std::lower_bound(begin, end, value);
    index = static_cast<int32_t>(at - begin);
    return at != end && *at == value;
}

// Only the range of index is checked: the order, and that value is not yet held, rest on the
// position coming from Find.
void TIntSet::Insert(int32_t index, int32_t value) {
    // An index outside the members' positions would break the storage, not just the order.
    if (index < 0 || index > ValueCount) {
        return;
    }
    if (Values.size() < static_cast<size_t>(ValueCount) + 1) {
        Values.resize(static_cast<size_t>(ValueCount) + 1);
    }
    // Taken after the resize, which may move the storage.
    const auto begin = Values.begin();
    // The ranges overlap, so the last member has to move first.
    std::move_backward(begin + index, begin + ValueCount, begin + ValueCount + 1);
    ++ValueCount;
    Values[static_cast<size_t>(index)] = value;
}

void TIntSet::Delete(int32_t index) {
    if (index < 0 || index >= ValueCount) {
        return;
    }
    const auto begin = Values.begin();
    std::move(begin + index + 1, begin + ValueCount, begin + index);
    --ValueCount;
}

void TIntSet::Add(int32_t value) {
    int32_t index = 0;
    if (!Find(value, index)) {
        Insert(index, value);
    }
}

void TIntSet::Remove(int32_t value) {
    int32_t index = 0;
    if (Find(value, index)) {
        Delete(index);
    }
}

// Members 1 3 5 7 without the values 7 3 become 1 5: with both sides ascending, next never has to
// go back, and kept never passes i, so no unread member is overwritten.
void TIntSet::RemoveAll(std::vector<int32_t> values) {
    std::sort(values.begin(), values.end());
    auto next = values.begin();
    int32_t kept = 0;
    for (int32_t i = 0; i < ValueCount; ++i) {
        const int32_t member = Values[static_cast<size_t>(i)];
        next = std::lower_bound(next, values.end(), member);
        if (next == values.end() || *next != member)
            Values[static_cast<size_t>(kept++)] = member;
    }
    ValueCount = kept;
}

bool TIntSet::First(int32_t& value) const {
    if (ValueCount == 0) {
        return false;
    }
    value = Values[0];
    return true;
}

// Passing the delivered value back in walks the set upwards.
bool TIntSet::Next(int32_t& value) const {
    const auto begin = Values.begin();
    const auto end = begin + ValueCount;
    const auto at = std::upper_bound(begin, end, value);
    if (at == end) {
        return false;
    }
    value = *at;
    return true;
}

} // namespace morilo

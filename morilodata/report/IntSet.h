#pragma once
// A small ordered set of integers: the report uses it to find the channels of a pack that
// were not asked for.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace morilo {

class TIntSet {
public:
    TIntSet() = default; // empty, without storage

    // Removes every member and releases the storage.
    void Clear();
    int32_t Count() const { return ValueCount; }
    bool IsEmpty() const { return ValueCount == 0; }
    // index becomes the position of the first member not less than value (Count() when there
    // is none); the answer is whether that member equals value.
    bool Find(int32_t value, int32_t& index) const;
    // Puts value at index (the position Find delivered), moving the later members up.
    void Insert(int32_t index, int32_t value);
    // Removes the member at index; an index out of range does nothing. The storage keeps
    // its length.
    void Delete(int32_t index);
    void Add(int32_t value);
    void Remove(int32_t value);
    // Removes every member that values holds, in one pass over the members: linear where a
    // Remove per value would shift the members once each. values may hold any integers.
    void RemoveAll(std::vector<int32_t> values);
    // The smallest member; false when the set is empty.
    bool First(int32_t& value) const;
    // The smallest member greater than value (value need not be a member); false, value
    // unchanged, when there is none.
    bool Next(int32_t& value) const;

    // Length of the storage array, which may exceed Count().
    size_t StorageLength() const { return Values.size(); }

private:
    std::vector<int32_t> Values; // the first ValueCount entries are the members, ascending
    int32_t ValueCount = 0;
};

} // namespace morilo

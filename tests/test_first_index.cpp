// The first-match lookup behind the catalogue's indexes: the first entry keeps its key, keys
// never filed are absent, and both survive the table's growth, also for keys that agree in
// their low bits.

#include "catalogue/FirstIndex.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

namespace morilo {
namespace {

TEST(FirstIndex, TheFirstEntryOfEachNumberKeepsItThroughGrowth) {
    // Keys that are multiples of 2^20 share their low bits; every key comes twice.
    std::vector<int32_t> keys;
    for (int32_t k = -1000; k < 1000; ++k)
        keys.push_back(k * (int32_t{1} << 20));
    for (int32_t k = -1000; k < 1000; ++k)
        keys.push_back(k * (int32_t{1} << 20));
    const auto keyOf = [&](int32_t position) { return keys[static_cast<size_t>(position)]; };
    TFirstIndex<int32_t> index;
    EXPECT_EQ(index.Find(0, keyOf), -1);
    for (int32_t position = 0; position < static_cast<int32_t>(keys.size()); ++position)
        EXPECT_EQ(index.Insert(position, keyOf), position < 2000) << position;
    for (int32_t k = -1000; k < 1000; ++k)
        EXPECT_EQ(index.Find(k * (int32_t{1} << 20), keyOf), k + 1000);
    EXPECT_EQ(index.Find(1, keyOf), -1);
    EXPECT_EQ(index.Find(INT32_MIN, keyOf), -1);
    index.Clear();
    EXPECT_EQ(index.Find(0, keyOf), -1);
}

TEST(FirstIndex, NamesAreFoundByTheirBytes) {
    // The byte 0x5C inside a Shift-JIS name and an empty name are keys like any other.
    const std::vector<std::string> names = {"\203\\", "", "a", "\203\\", "b", ""};
    const auto keyOf = [&](int32_t position) -> std::string_view {
        return names[static_cast<size_t>(position)];
    };
    TFirstIndex<std::string_view> index;
    std::vector<bool> filed;
    for (int32_t position = 0; position < static_cast<int32_t>(names.size()); ++position)
        filed.push_back(index.Insert(position, keyOf));
    EXPECT_EQ(filed, (std::vector<bool>{true, true, true, false, true, false}));
    EXPECT_EQ(index.Find(std::string_view("\203\\"), keyOf), 0);
    EXPECT_EQ(index.Find(std::string_view(""), keyOf), 1);
    EXPECT_EQ(index.Find(std::string_view("b"), keyOf), 4);
    EXPECT_EQ(index.Find(std::string_view("\203"), keyOf), -1);
}

} // namespace
} // namespace morilo

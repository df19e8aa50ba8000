// Counts of any size: sums and differences across word boundaries, the order, and every
// digit of the decimal text, held against values written out in full.

#include "CaseName.h"
#include "result/Count.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>

namespace morilo {
namespace {

// 2^k, built by doubling.
TCount PowerOfTwo(int k) {
    TCount count = 1;
    for (int i = 0; i < k; ++i)
        count += count;
    return count;
}

struct TPowerCase {
    const char* What;
    int Exponent;
    const char* Decimal;
};

class CountPowerTest : public testing::TestWithParam<TPowerCase> {};

TEST_P(CountPowerTest, PrintsEveryDigit) {
    const TPowerCase& c = GetParam();
    const TCount count = PowerOfTwo(c.Exponent);
    EXPECT_EQ(count.ToString(), c.Decimal);
    EXPECT_EQ(count.FitsWord(), c.Exponent < 64);
    // One less borrows through every word below the top one.
    const TCount less = count - 1;
    EXPECT_LT(less, count);
    EXPECT_EQ(less + 1, count);
    EXPECT_DOUBLE_EQ(count.ToDouble(), std::ldexp(1.0, c.Exponent));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CountPowerTest,
    testing::Values(TPowerCase{"one word", 62, "4611686018427387904"},
                    TPowerCase{"the top bit of a word", 63, "9223372036854775808"},
                    TPowerCase{"just past one word", 64, "18446744073709551616"},
                    TPowerCase{"two words", 66, "73786976294838206464"},
                    TPowerCase{"past two words", 128, "340282366920938463463374607431768211456"},
                    TPowerCase{"four words", 200,
                               "1606938044258990275541962092341162602522202993782792835301376"},
                    TPowerCase{"sixteen words", 1000,
                               "107150860718626732094842504906000181056140481170553360744375"
                               "038837035105112493612249319837881569585812759467291755314682"
                               "518714528569231404359845775746985748039345677748242309854210"
                               "746050623711418779541821530464749835819412673987675591655439"
                               "460770629145711964776865421676604298316526243868372056680693"
                               "76"}),
    test::TNameByWhat());

TEST(CountTest, CarriesAndBorrowsAcrossWords) {
    TCount count = UINT64_MAX;
    ++count;
    EXPECT_EQ(count.ToString(), "18446744073709551616");
    EXPECT_FALSE(count.FitsWord());
    EXPECT_EQ(count.Clamped(), UINT64_MAX);
    count -= 1;
    EXPECT_TRUE(count.FitsWord()); // back to one word: equal to the plain value
    EXPECT_EQ(count, TCount(UINT64_MAX));
    // A sum that carries out of its own top word, and back.
    const TCount big = PowerOfTwo(128) - 1; // two full words
    TCount sum = big;
    sum += big;
    EXPECT_EQ(sum.ToString(), "680564733841876926926749214863536422910");
    sum -= big;
    EXPECT_EQ(sum, big);
    sum -= big;
    EXPECT_EQ(sum, TCount());
    EXPECT_TRUE(sum.FitsWord());
}

TEST(CountTest, OrdersByValue) {
    EXPECT_LT(TCount(5), TCount(7));
    EXPECT_GT(PowerOfTwo(64), TCount(UINT64_MAX));
    EXPECT_LT(PowerOfTwo(200), PowerOfTwo(1000));
    EXPECT_GT(PowerOfTwo(129), PowerOfTwo(128) + PowerOfTwo(64)); // same length, top word decides
    EXPECT_LT(PowerOfTwo(128) + 1, PowerOfTwo(128) + 2);          // the low word decides
    EXPECT_EQ(PowerOfTwo(70) - PowerOfTwo(70), TCount(0));
}

} // namespace
} // namespace morilo

// Text-to-integer conversion: the accepted forms, the 32-bit limits and the error text.

#include "text/Errors.h"
#include "text/IntConv.h"

#include <gtest/gtest.h>
#include <optional>

namespace morilo {
namespace {

// A row without a Value runs the failure branch of the test; a row with one runs the success
// branch.
struct TConversionCase {
    const char* Text;
    std::optional<int32_t> Value; // none: the text does not convert
};

// Read together, the rows give one grammar: spaces, then at most one sign, then at most one
// hexadecimal prefix ($, x or 0x), then at least one digit up to the end. The sign applies to the
// finished number, so "-$10" is -(16) = -16, while "$-1" fails because the sign comes after the
// prefix.
const TConversionCase ConversionCases[] = {
    {"0", 0},
    {"12", 12},
    {"-0", 0},
    {"+5", 5},
    {" +5", 5},
    {"   -17", -17},
    {"007", 7},
    {"2147483647", 2147483647},
    {"-2147483648", INT32_MIN},
    {"2147483648", std::nullopt},
    {"-2147483649", std::nullopt},
    {"99999999999999999999", std::nullopt},
    {"$1F", 31},
    {"$1f", 31},
    {"0x1f", 31},
    {"0X1F", 31},
    {"x1F", 31},
    {"X1f", 31},
    {"-$10", -16},
    {"+0x10", 16},
    {"$7FFFFFFF", 2147483647},
    {"$80000000", std::nullopt}, // hexadecimal must fit as a value, no wrap to negative
    {"$FFFFFFFF", std::nullopt},
    {"$000000000000001", 1},
    {"", std::nullopt},
    {" ", std::nullopt},
    {"+", std::nullopt},
    {"-", std::nullopt},
    {"$", std::nullopt},
    {"x", std::nullopt},
    {"0x", std::nullopt},
    {"12 ", std::nullopt}, // nothing may follow, not even a blank
    {"1 2", std::nullopt},
    {"\t5", std::nullopt}, // only the space counts as a leading blank
    {"- 5", std::nullopt},
    {"--5", std::nullopt},
    {"1e3", std::nullopt},
    {"12a", std::nullopt},
    {"$G", std::nullopt},
    {"00x1F", std::nullopt},
    {"0$1F", std::nullopt},
    {"$-1", std::nullopt},
    {"\357\274\221", std::nullopt}, // a full-width digit is no digit
};

TEST(IntConv, ConvertsExactlyTheAcceptedForms) {
    for (const auto& c : ConversionCases) {
        SCOPED_TRACE(std::string("text '") + c.Text + "'");
        // No row expects 4242, so a write to the value by a failed conversion would show.
        int32_t value = 4242;
        const bool converted = TryStrToInt(c.Text, value);
        // The assertion ends the test at the first row that disagrees, so the branches below can
        // follow c.Value.
        ASSERT_EQ(converted, c.Value.has_value());
        if (c.Value) {
            EXPECT_EQ(value, *c.Value);
            EXPECT_EQ(StrToInt(c.Text), *c.Value);
            // No row converts to -1, so getting the default back here cannot pass for a result.
            EXPECT_EQ(StrToIntDef(c.Text, -1), *c.Value);
        } else {
            EXPECT_EQ(value, 4242) << "a failed conversion leaves the value alone";
            EXPECT_THROW(StrToInt(c.Text), EConvertError);
            EXPECT_EQ(StrToIntDef(c.Text, -99), -99);
        }
    }
}

TEST(IntConv, ErrorTextQuotesTheTextInShiftJis) {
    // "'%s' は整数ではありません"
    const std::string tail =
        "' \202\315\220\256\220\224\202\305\202\315\202\240\202\350\202\334\202\271\202\361";
    // The second byte of each character is plain ASCII (backslash, j, [), so handling that escaped
    // or cut at such bytes would damage the quoted name.
    const std::string sjisName = "\203\\\203j\201["; // ソニー
    for (const std::string& text : {std::string("12 "), std::string(), sjisName}) {
        try {
            StrToInt(text);
            // Without this, a call that returned normally would pass unnoticed.
            ADD_FAILURE() << "no error for '" << text << "'";
        } catch (const EConvertError& error) {
            EXPECT_EQ(std::string(error.what()), "'" + text + tail);
        }
    }
}

TEST(IntConv, IntToStrIsPlainSignedDecimal) {
    EXPECT_EQ(IntToStr(0), "0");
    EXPECT_EQ(IntToStr(-5), "-5");
    EXPECT_EQ(IntToStr(1000000), "1000000");
    EXPECT_EQ(IntToStr(INT32_MIN), "-2147483648");
    // Cut to 32 bits this value would be 0, so the row needs the full 64-bit argument.
    EXPECT_EQ(IntToStr(INT64_MIN), "-9223372036854775808");
}

} // namespace
} // namespace morilo

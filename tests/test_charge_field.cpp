// The price field forms, malformed ones included.

#include "catalogue/ChargeField.h"
#include "text/Errors.h"

#include <gtest/gtest.h>

namespace morilo {
namespace {

// Gives price field texts to the TChargeField constructor and checks what comes out. Texts in the
// first table must parse, and the three public members are compared; texts in the second must
// throw EConvertError, and the whole message is compared. Some malformed forms still parse, such
// as an unclosed quote or bracket, so those belong to the first table.
struct TChargeCase {
    const char* Text;
    int32_t Price;
    const char* Name;
    int32_t Conditional;
};

// Where no conditional price is read, Conditional repeats Price: "500(A/300" expects 500 twice,
// while "500(A/300)trailing" expects 500 and 300. "$100" is read as hexadecimal, hence 256.
const TChargeCase ChargeCases[] = {
    {"500", 500, "", 500},
    {"0", 0, "", 0},
    {"-30", -30, "", -30},
    {"$100", 256, "", 256},
    {"500(400)", 500, "", 400},
    {"600(NewsPack/400)", 600, "NewsPack", 400},
    {"1500(\"News Pack\"/1300)", 1500, "News Pack", 1300},
    {"1500(\"News Pack\"1300)", 1500, "News Pack", 1300},
    {"1500(\"A/B)C\"/1300)", 1500, "A/B)C", 1300},         // quotes let the name hold / and )
    {"1500(\"News\" Pack/1300)", 1500, "News Pack", 1300}, // text after the quote joins the name
    {"500(\"Alpha/300)", 500, "Alpha", 300},               // an unclosed quote contributes nothing
    {"500(", 500, "", 500},
    {"500(A/", 500, "A", 500}, // no ")": the conditional price stays
    {"500(A/300)trailing", 500, "A", 300},
    {"500(A/300", 500, "A", 500},
    {"500(\"\"/300)", 500, "", 300},
    {"500(/300)", 500, "", 300},
    {"500(A(B/300)", 500, "A(B", 300},
};

TEST(ChargeField, ReadsEveryForm) {
    for (const auto& c : ChargeCases) {
        SCOPED_TRACE(c.Text);
        const TChargeField charge(c.Text);
        EXPECT_EQ(charge.Price, c.Price);
        EXPECT_EQ(charge.ConditionPackName, c.Name);
        EXPECT_EQ(charge.ConditionalPrice, c.Conditional);
    }
}

TEST(ChargeField, MalformedIntegerPartsRaiseTheConversionError) {
    // "' は整数ではありません"
    const std::string tail =
        "' \202\315\220\256\220\224\202\305\202\315\202\240\202\350\202\334\202\271\202\361";
    // Offending is the exact piece that failed to convert, which the message quotes. In
    // "500(A/B/300)" the name ends at the first "/", so the piece is "B/300".
    const struct {
        const char* Text;
        const char* Offending;
    } cases[] = {
        {"", ""},
        {"abc", "abc"},
        {"500 ", "500 "},
        {"(400)", ""},
        {"x(400)", "x"},
        {"500()", ""},
        {"500(NewsPack)", "NewsPack"}, // an unquoted name needs its "/"
        {"500(A/B/300)", "B/300"},
        {"500(A/3O0)", "3O0"},
        {"500(\"Name\")", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        try {
            TChargeField charge(c.Text);
            // Reached only when the constructor returns; without it a text that parses would pass
            // unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const EConvertError& error) {
            EXPECT_EQ(std::string(error.what()), std::string("'") + c.Offending + tail);
        }
    }
}

} // namespace
} // namespace morilo

// Field splitting of catalogue lines.

#include "text/CommaText.h"

#include <gtest/gtest.h>

namespace morilo {
namespace {

using Fields = std::vector<std::string>;

struct TSplitCase {
    std::string Line;
    Fields Expected;
};

// Shift-JIS characters whose second byte would end a field if taken alone. 0x5C is the
// common case (ソ, 表); 0x22, 0x2C and 0x20 never occur as second bytes of valid text, but a
// lead byte takes any byte with it.
const std::string So = "\203\\";  // ソ (0x83 0x5C)
const std::string Hyo = "\225\\"; // 表 (0x95 0x5C)
const std::string LeadQuote = "\x81\x22";
const std::string LeadComma = "\x81\x2C";
const std::string LeadBlank = "\x81\x20";
const std::string WideBlank = "\201@"; // the full-width blank

const TSplitCase SplitCases[] = {
    {"", {}},
    {"   ", {}},
    {"\t\r\x01", {}},
    {"a", {"a"}},
    {"a,b,c", {"a", "b", "c"}},
    {"  a,b", {"a", "b"}},
    {"a , b", {"a", "b"}},
    {"a b", {"a", "b"}}, // a blank ends an unquoted field
    {"a\tb", {"a", "b"}},
    {"C,101,Two Words,500", {"C", "101", "Two", "Words", "500"}},
    {"a,", {"a", ""}}, // a comma that ends the line adds one empty field
    {"a, ", {"a"}},    // a comma followed only by blanks adds nothing
    {"a,\t \t", {"a"}},
    {"a,,b", {"a", "", "b"}},
    {"a, ,b", {"a", "", "b"}},
    {",a", {"", "a"}},
    {",", {"", ""}},
    {"a,,", {"a", "", ""}},
    {"\"Alpha Net\",390", {"Alpha Net", "390"}},
    {"\"say \"\"hi\"\"\",x", {"say \"hi\"", "x"}},
    {"\"\"", {""}},
    {"\"\"\"\"", {"\""}},
    {"\"a,b\"", {"a,b"}},
    {"\"unclosed, to the end", {"unclosed, to the end"}},
    {"\"unclosed \"\"", {"unclosed \""}},
    {"\"q\"text", {"q", "text"}}, // a quoted field directly followed by text: two fields
    {"\"q\" text", {"q", "text"}},
    {"ab\"c", {"ab\"c"}}, // a quote inside an unquoted field is ordinary
    {"\"1500(\"\"News Pack\"\"/1300)\",201", {"1500(\"News Pack\"/1300)", "201"}},
    {"; comment", {";", "comment"}},
    {std::string("a\0b,c", 5), {std::string("a\0b", 3), "c"}}, // NUL is an ordinary byte
    {"C," + So + "," + Hyo, {"C", So, Hyo}},
    {So + Hyo + "x", {So + Hyo + "x"}},
    {"a" + LeadQuote + "b,c", {"a" + LeadQuote + "b", "c"}},
    {"a" + LeadComma + "b,c", {"a" + LeadComma + "b", "c"}},
    {"a" + LeadBlank + "b c", {"a" + LeadBlank + "b", "c"}},
    {"\"a" + LeadQuote + "\",b", {"a" + LeadQuote, "b"}}, // also inside quotes
    {"\"" + So + "\"\"\"", {So + "\""}},
    {"a" + WideBlank + "b", {"a" + WideBlank + "b"}}, // the full-width blank is a character
    {"ab\x81", {"ab\x81"}},                           // a lead byte at the end stands alone
    {"\"ab\x81", {"ab\x81"}},
    {"\x81,b", {"\x81,b"}},
    {"\xA0,\xDF", {"\xA0", "\xDF"}}, // half-width katakana are single bytes
};

TEST(CommaText, SplitsFieldsByTheCatalogueRules) {
    for (const auto& c : SplitCases) {
        SCOPED_TRACE(::testing::PrintToString(c.Line));
        EXPECT_EQ(SplitCommaText(c.Line), c.Expected);
    }
}

// The loader splits every line into the same object: nothing of a longer line before may
// stay in the fields of the next.
TEST(CommaText, FieldsSplitAgainHoldOnlyTheNewLine) {
    TCommaFields fields;
    for (const std::string& before : {std::string("\"long,\"\"quoted\"\",x,y,z"), std::string()}) {
        for (const auto& c : SplitCases) {
            SCOPED_TRACE(::testing::PrintToString(c.Line));
            fields.Split(before);
            fields.Split(c.Line);
            Fields got;
            for (size_t i = 0; i < fields.Size(); ++i)
                got.emplace_back(fields[i]);
            EXPECT_EQ(got, c.Expected);
        }
    }
}

} // namespace
} // namespace morilo

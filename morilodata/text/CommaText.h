#pragma once
// Splitting one catalogue line into fields: double-quoted fields with doubled quotes, blanks
// and control characters (codes 1 to 32) end unquoted fields, Shift-JIS double-byte
// characters are stepped over whole.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace morilo {

// The fields of one line, kept as one buffer of their bytes and a span per field: a line of
// ten million commas costs eight bytes per field, not a string object each. Split again for
// every line, so the buffers are reused.
class TCommaFields {
public:
    void Split(std::string_view line);
    size_t Size() const { return Spans.size(); }
    std::string_view operator[](size_t index) const {
        const TSpan& span = Spans[index];
        return std::string_view(Bytes).substr(span.Start, span.Length);
    }

private:
    // A line is at most a file's 256 MiB, so 32 bits hold every offset.
    struct TSpan {
        uint32_t Start;
        uint32_t Length;
    };
    std::string Bytes;
    std::vector<TSpan> Spans;
};

std::vector<std::string> SplitCommaText(std::string_view line);

} // namespace morilo

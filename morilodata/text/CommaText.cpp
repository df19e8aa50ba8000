#include "text/CommaText.h"

#include "text/Cp932.h"

namespace morilo {

namespace {

// Codes 1 to 32 separate fields; NUL is an ordinary byte of a catalogue line.
bool IsBlank(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 1 && byte <= 32;
}

// The length of the character at pos: a lead byte takes the next byte with it, whatever
// that byte is, unless the lead byte ends the line.
size_t CharLength(std::string_view line, size_t pos) {
    return IsSjisLeadByte(static_cast<unsigned char>(line[pos])) && pos + 1 < line.size() ? 2 : 1;
}

} // namespace

std::vector<std::string> SplitCommaText(std::string_view line) {
    std::vector<std::string> fields;
    size_t pos = 0;
    const auto skipBlanks = [&] {
        while (pos < line.size() && IsBlank(line[pos]))
            ++pos;
    };
    skipBlanks();
    while (pos < line.size()) {
        // Each run of characters is appended whole: a field may be megabytes long.
        std::string field;
        if (line[pos] == '"') {
            ++pos;
            size_t run = pos; // the characters not yet appended start here
            bool closed = false;
            while (pos < line.size() && !closed) {
                if (line[pos] != '"') {
                    pos += CharLength(line, pos);
                    continue;
                }
                field.append(line.substr(run, pos - run));
                ++pos;
                if (pos < line.size() && line[pos] == '"') {
                    field += '"'; // a doubled quote
                    ++pos;
                    run = pos;
                } else {
                    closed = true;
                }
            }
            if (!closed)
                field.append(line.substr(run, pos - run));
        } else {
            const size_t run = pos;
            while (pos < line.size() && line[pos] != ',' && !IsBlank(line[pos]))
                pos += CharLength(line, pos);
            field.assign(line.substr(run, pos - run));
        }
        fields.push_back(std::move(field));
        skipBlanks();
        if (pos < line.size() && line[pos] == ',') {
            ++pos;
            if (pos == line.size()) {
                fields.emplace_back(); // a comma that ends the line leaves one empty field
                break;
            }
            skipBlanks();
        }
    }
    return fields;
}

} // namespace morilo

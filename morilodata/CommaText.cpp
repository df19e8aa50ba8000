#include "CommaText.h"

#include "Cp932.h"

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
        std::string field;
        if (line[pos] == '"') {
            ++pos;
            while (pos < line.size()) {
                if (line[pos] == '"') {
                    ++pos;
                    if (pos < line.size() && line[pos] == '"') {
                        field += '"';
                        ++pos;
                        continue;
                    }
                    break; // the closing quote
                }
                const size_t length = CharLength(line, pos);
                field.append(line.substr(pos, length));
                pos += length;
            }
        } else {
            while (pos < line.size() && line[pos] != ',' && !IsBlank(line[pos])) {
                const size_t length = CharLength(line, pos);
                field.append(line.substr(pos, length));
                pos += length;
            }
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

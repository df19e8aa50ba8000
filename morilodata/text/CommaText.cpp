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

void TCommaFields::Split(std::string_view line) {
    Bytes.clear();
    Spans.clear();
    // No field is longer than the line, and no unescaping makes one longer.
    Bytes.reserve(line.size());
    size_t pos = 0;
    const auto skipBlanks = [&] {
        while (pos < line.size() && IsBlank(line[pos]))
            ++pos;
    };
    const auto endField = [&](size_t start) {
        Spans.push_back(
            {static_cast<uint32_t>(start), static_cast<uint32_t>(Bytes.size() - start)});
    };
    skipBlanks();
    while (pos < line.size()) {
        // Each run of characters is appended whole: a field may be megabytes long.
        const size_t start = Bytes.size();
        if (line[pos] == '"') {
            ++pos;
            size_t run = pos; // the characters not yet appended start here
            bool closed = false;
            while (pos < line.size() && !closed) {
                if (line[pos] != '"') {
                    pos += CharLength(line, pos);
                    continue;
                }
                Bytes.append(line.substr(run, pos - run));
                ++pos;
                if (pos < line.size() && line[pos] == '"') {
                    Bytes += '"'; // a doubled quote
                    ++pos;
                    run = pos;
                } else {
                    closed = true;
                }
            }
            if (!closed)
                Bytes.append(line.substr(run, pos - run));
        } else {
            const size_t run = pos;
            while (pos < line.size() && line[pos] != ',' && !IsBlank(line[pos]))
                pos += CharLength(line, pos);
            Bytes.append(line.substr(run, pos - run));
        }
        endField(start);
        skipBlanks();
        if (pos < line.size() && line[pos] == ',') {
            ++pos;
            if (pos == line.size()) {
                endField(Bytes.size()); // a comma that ends the line leaves one empty field
                break;
            }
            skipBlanks();
        }
    }
}

std::vector<std::string> SplitCommaText(std::string_view line) {
    TCommaFields fields;
    fields.Split(line);
    std::vector<std::string> texts;
    texts.reserve(fields.Size());
    for (size_t i = 0; i < fields.Size(); ++i)
        texts.emplace_back(fields[i]);
    return texts;
}

} // namespace morilo

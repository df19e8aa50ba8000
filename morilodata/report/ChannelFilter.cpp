/*
 * Folds typed text and row texts with the same function, so that matching comes down to a plain
 * byte search. The constructor folds the pattern first and then splits it at blanks, so an
 * ideographic space separates terms too; Matches folds the fields of one row and looks for the
 * stored terms in them.
 */
#include "report/ChannelFilter.h"

#include <algorithm>

namespace morilo {

std::string FoldForFilter(std::string_view utf8) {
    std::string folded;
    folded.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte >= 'A' && byte <= 'Z') {
            folded += static_cast<char>(byte - 'A' + 'a');
            continue;
        }
        // A full-width form takes three bytes; too near the end, the byte is copied as it is.
        if (i + 2 < utf8.size()) {
            const auto second = static_cast<unsigned char>(utf8[i + 1]);
            const auto third = static_cast<unsigned char>(utf8[i + 2]);
            // U+FF01-U+FF3F is EF BC 81-BF, U+FF40-U+FF5E is EF BD 80-9E: ASCII 0x21-0x7E.
            int ascii = -1;
            if (byte == 0xEF && second == 0xBC && third >= 0x81 && third <= 0xBF) {
                // Full-width A is EF BC A1: 0xA1 - 0x81 + 0x21 = 0x41, which is then made small
                // below.
                ascii = third - 0x81 + 0x21;
            } else if (byte == 0xEF && second == 0xBD && third >= 0x80 && third <= 0x9E) {
                ascii = third - 0x80 + 0x60;
            } else if (byte == 0xE3 && second == 0x80 && third == 0x80) {
                ascii = ' ';
            }
            if (ascii >= 0) {
                if (ascii >= 'A' && ascii <= 'Z') {
                    ascii += 'a' - 'A';
                }
                folded += static_cast<char>(ascii);
                // The loop's own step passes the third byte.
                i += 2;
                continue;
            }
        }
        folded += static_cast<char>(byte);
    }
    return folded;
}

TChannelFilter::TChannelFilter(std::string_view utf8Pattern) {
    const std::string folded = FoldForFilter(utf8Pattern);
    size_t start = 0;
    while (start < folded.size()) {
        // Without a further blank, find gives npos, which min turns into the end of the text.
        const size_t end = std::min(folded.find(' ', start), folded.size());
        // Leading, trailing or doubled blanks give no term, so a pattern of blanks alone matches
        // every row.
        if (end > start) {
            Terms.push_back(folded.substr(start, end - start));
        }
        start = end + 1;
    }
}

bool TChannelFilter::Matches(std::initializer_list<std::string_view> fields) const {
    if (Terms.empty()) {
        return true;
    }
    // The fields are folded once here, not again for each term.
    std::vector<std::string> folded;
    folded.reserve(fields.size());
    for (std::string_view field : fields) {
        folded.push_back(FoldForFilter(field));
    }
    return std::all_of(Terms.begin(), Terms.end(), [&](const std::string& term) {
        return std::any_of(folded.begin(), folded.end(), [&](const std::string& field) {
            return field.find(term) != std::string::npos;
        });
    });
}

} // namespace morilo

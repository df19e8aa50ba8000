#pragma once
// The channel list's filter: which rows stay shown for what the user typed. It works on the
// displayed (UTF-8) texts of a row, so that any front end filters alike. The full-width forms
// of ASCII characters (as a Japanese input method types them) match their ASCII forms, the
// ideographic space is a space, and ASCII letters match in either case. Blanks split the
// typed text into terms; a row is shown when each term is found in one of its texts.

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace morilo {

// text with the full-width ASCII forms U+FF01-U+FF5E made ASCII, U+3000 made a space and
// ASCII capitals made small; every other character unchanged.
std::string FoldForFilter(std::string_view utf8);

class TChannelFilter {
public:
    explicit TChannelFilter(std::string_view utf8Pattern);

    // No term: every row is shown.
    bool MatchesEverything() const { return Terms.empty(); }
    // fields: a row's texts (number, service short name, genre, name) in UTF-8.
    bool Matches(std::initializer_list<std::string_view> fields) const;

private:
    std::vector<std::string> Terms; // folded
};

} // namespace morilo

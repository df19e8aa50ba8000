#pragma once
// Reads the lines of a catalogue file into a TMoriloCalc: services, channels with their link
// checks, genre headings and packs, then resolves condition packs and nests the packs.
// Problems of cross-reference go to the logger as one line each; malformed numbers and
// missing fields raise an error that ends the load and knows its line (EMoriloError::Line).

#include "text/CommaText.h"

#include <string>
#include <string_view>
#include <vector>

namespace morilo {

class ILineSource;
class ILogger;
class TMoriloCalc;
class TPackItem;

class TCatalogueLoader {
public:
    TCatalogueLoader(TMoriloCalc& calc, ILogger& logger, const std::string& fileName);

    void Load(ILineSource& lines);

private:
    // One line that is neither empty nor a comment.
    void ReadLine(std::string_view line);
    // Field k of the current line; raises EListError(k) when the line is shorter.
    std::string_view Field(size_t index) const;
    void ReportProblem(const std::string& subject, const std::string& message);
    void ReadServiceLine();
    void ReadChannelLine();
    void ReadPackLine();
    void ResolveConditionPacks();

    TMoriloCalc& Calc;
    ILogger& Logger;
    const std::string& FileName;
    TCommaFields Fields; // of the current line
    size_t LineIndex = 0;
    const std::string* CurrentGenre = nullptr; // the latest heading, kept by the catalogue
    // Items whose condition pack is still a name, with the line that names it.
    struct TPendingItem {
        TPackItem* Item;
        std::string ConditionPackName;
        size_t LineIndex;
    };
    std::vector<TPendingItem> PendingItems;
};

} // namespace morilo

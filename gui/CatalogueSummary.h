#pragma once
// What the title and the status bar say about the open catalogue: its file name in the title
// (with Qt's place for the modified mark), its header line and counts, and where the
// selection will be saved.

#include <QString>
#include <string>

namespace morilo {

class TMoriloCalc;

// "モリロ計算機 — morilo.txt[*]"; just the application title when no catalogue is named.
QString WindowTitleFor(const std::string& cataloguePath);

// "サービス 4、チャンネル 1526、パック 150"
QString CatalogueCountsText(const TMoriloCalc& calc);

// "選択の保存先: /home/user/.local/share/morilo/sel.txt"
QString SelectionPlaceText(const std::string& selectionPath);

} // namespace morilo

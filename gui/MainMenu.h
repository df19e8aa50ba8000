#pragma once
// The main window's menu bar and its actions: ファイル (open a catalogue, the recent ones,
// save the selection, export the results, quit), 編集 (undo, reset) and ヘルプ (the user
// guide, about Morilo, about Qt). The window connects the actions to its handlers.

#include <functional>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace morilo {

class TMainMenu {
public:
    // The bar and its actions, owned by window; the actions' shortcuts work in all of it.
    explicit TMainMenu(QWidget* window);

    // One entry per path (its file name, the path as the tip), newest first; choosing one
    // calls open with its path. No path: the menu is disabled.
    void SetRecentCatalogues(const std::vector<std::string>& paths,
                             const std::function<void(const std::string&)>& open);

    QMenuBar* Bar;
    QMenu* FileMenu;
    QAction* OpenCatalogue;
    QMenu* RecentMenu;
    QAction* SaveSelection;
    QAction* ExportResults;
    QAction* Quit;
    QMenu* EditMenu;
    QAction* Undo;
    QAction* Reset;
    QMenu* HelpMenu;
    QAction* UserGuide;
    QAction* About;
    QAction* AboutQt;
};

} // namespace morilo

/*
 * Builds the menu bar once, in the constructor, and hands its actions to the window as well.
 * Handlers are not connected here, except for the recent catalogues, whose entries
 * SetRecentCatalogues makes anew from the list it gets on each call.
 */
#include "MainMenu.h"

#include <QAction>
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

namespace morilo {
namespace {

QAction* AddAction(QMenu* menu, const QString& text, const QString& name,
                   const QKeySequence& shortcut = {}) {
    QAction* action = menu->addAction(text);
    action->setObjectName(name);
    // The default, an empty key sequence, leaves the action without a shortcut.
    action->setShortcut(shortcut);
    return action;
}

} // namespace

TMainMenu::TMainMenu(QWidget* window) : Bar(new QMenuBar(window)) {
    Bar->setObjectName(QStringLiteral("MenuBar"));

    FileMenu = Bar->addMenu(QStringLiteral("ファイル(&F)"));
    OpenCatalogue = AddAction(FileMenu, QStringLiteral("カタログを開く(&O)…"),
                              QStringLiteral("OpenCatalogueAction"), QKeySequence::Open);
    RecentMenu = FileMenu->addMenu(QStringLiteral("最近使ったカタログ(&R)"));
    RecentMenu->setObjectName(QStringLiteral("RecentMenu"));
    FileMenu->addSeparator();
    SaveSelection = AddAction(FileMenu, QStringLiteral("選択を保存(&S)"),
                              QStringLiteral("SaveSelectionAction"), QKeySequence::Save);
    ExportResults = AddAction(FileMenu, QStringLiteral("結果を書き出す(&E)…"),
                              QStringLiteral("ExportResultsAction"));
    FileMenu->addSeparator();
    // Ctrl+Q everywhere: Windows' standard key for quitting is none.
    Quit = AddAction(FileMenu, QStringLiteral("終了(&Q)"), QStringLiteral("QuitAction"),
                     QKeySequence(Qt::CTRL | Qt::Key_Q));
    // The role is set outright because Qt otherwise guesses it from the caption's text, which
    // these captions need not match. On macOS it decides which actions move to the application
    // menu.
    Quit->setMenuRole(QAction::QuitRole);

    EditMenu = Bar->addMenu(QStringLiteral("編集(&E)"));
    Undo = AddAction(EditMenu, QStringLiteral("元に戻す(&U)"), QStringLiteral("UndoAction"),
                     QKeySequence::Undo);
    EditMenu->addSeparator();
    Reset = AddAction(EditMenu, QStringLiteral("リセット(&R)"), QStringLiteral("ResetAction"));

    HelpMenu = Bar->addMenu(QStringLiteral("ヘルプ(&H)"));
    UserGuide = AddAction(HelpMenu, QStringLiteral("使い方(&H)"), QStringLiteral("UserGuideAction"),
                          QKeySequence::HelpContents);
    HelpMenu->addSeparator();
    About =
        AddAction(HelpMenu, QStringLiteral("Morilo について(&A)"), QStringLiteral("AboutAction"));
    About->setMenuRole(QAction::AboutRole);
    AboutQt = AddAction(HelpMenu, QStringLiteral("Qt について"), QStringLiteral("AboutQtAction"));
    AboutQt->setMenuRole(QAction::AboutQtRole);

    // The shortcuts work wherever the keyboard is in the window, the menu closed.
    for (QAction* action : {OpenCatalogue, SaveSelection, ExportResults, Quit, Undo, Reset,
                            UserGuide, About, AboutQt}) {
        // These are the same action objects as in the menus, so disabling one turns off its entry
        // and its shortcut together.
        window->addAction(action);
    }
}

void TMainMenu::SetRecentCatalogues(const std::vector<std::string>& paths,
                                    const std::function<void(const std::string&)>& open) {
    // The menu owns its entries, so clearing it deletes them along with their connections and
    // their copies of the previous open.
    RecentMenu->clear();
    for (size_t i = 0; i < paths.size(); ++i) {
        const QString path = QFile::decodeName(QByteArray::fromStdString(paths[i]));
        // "&1 morilo.txt": the digit picks the entry from the keyboard.
        QString name = QFileInfo(path).fileName();
        // A single & would mark a shortcut letter: "R&B.txt" is stored as "R&&B.txt" and shown as
        // "R&B.txt".
        name.replace(QStringLiteral("&"), QStringLiteral("&&"));
        // The name goes in last, so that a file called "%1.txt" does not have the number put into
        // it.
        QAction* action = RecentMenu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(name));
        action->setToolTip(path);
        action->setStatusTip(path);
        const std::string bytes = paths[i];
        // Both are captured by value, since the entry outlives this call, and open gets the path's
        // original bytes, not the decoded name turned back.
        QObject::connect(action, &QAction::triggered, RecentMenu, [open, bytes] { open(bytes); });
    }
    RecentMenu->setToolTipsVisible(true);
    RecentMenu->setEnabled(!paths.empty());
}

} // namespace morilo

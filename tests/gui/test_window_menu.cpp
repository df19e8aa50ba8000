// The menu's commands and what the window shows about its catalogue: the keys of the
// commands, saving the ticks now, the title's modified mark, the status bar, opening another
// catalogue (and one that fails), the recent list, undoing a Reset or a change of catalogue,
// exporting the results as morilo-cli's documents, the error box's details, help and about.

#include "AboutBox.h"
#include "FileDialogs.h"
#include "GuiTestSupport.h"
#include "HelpWindow.h"
#include "MoriloCli.h"
#include "RecentCatalogues.h"
#include "TestSupport.h"
#include "selection/Request.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <deque>
#include <gtest/gtest.h>
#include <sstream>

namespace morilo::test {
namespace {

const std::string ListsCatalogue = GuiFixturePath("lists.txt");

// File dialogs that answer as the test says, and count the questions.
class TScriptedFileDialogs final : public IFileDialogs {
public:
    std::string AskCatalogue(QWidget*, const std::string&) override { return Next(Catalogues); }
    std::string AskExportFile(QWidget*, const std::string&) override { return Next(Exports); }

    std::deque<std::string> Catalogues;
    std::deque<std::string> Exports;
    int Asked = 0;

private:
    std::string Next(std::deque<std::string>& answers) {
        ++Asked;
        if (answers.empty()) {
            return {};
        }
        std::string answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

class WindowMenuTest : public ::testing::Test, public TFormFixture {
protected:
    void OpenForm(const std::string& catalogue, const std::string* selection = nullptr) {
        Open(catalogue, selection);
        Form->SetFileDialogs(Dialogs);
        QApplication::setActiveWindow(Form.get());
    }
    // Another catalogue in a folder of its own, named name, with sel.txt beside it.
    std::string OtherCatalogue(const std::string& source, const std::string& name,
                               const std::string& selection) {
        Other.CopyIn(source, name);
        Other.Write("sel.txt", selection);
        return Other.FilePath(name);
    }
    void Tick(int32_t number, bool ticked = true) {
        SetChecked(Form->ChannelList, ChannelRow(*Form, number), ticked);
    }

    TScriptedFileDialogs Dialogs;
    TDataFolder Other{QStringLiteral("morilo-gui-other")};
};

// Each key reaches its command from anywhere in the window.
TEST_F(WindowMenuTest, KeysReachTheirCommands) {
    OpenForm(ListsCatalogue);
    Form->ChannelList->setFocus();
    Tick(101);
    QTest::keySequence(Form.get(), QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_EQ(Folder.Read("sel.txt"), "101\r\n");
    QTest::keySequence(Form.get(), QKeySequence(Qt::CTRL | Qt::Key_O));
    EXPECT_EQ(Dialogs.Asked, 1);
    Form->UntickChannels();
    EXPECT_FALSE(ChannelChecked(*Form, 101));
    QTest::keySequence(Form.get(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    EXPECT_TRUE(ChannelChecked(*Form, 101));
    // No user guide beside the test program: F1 says where it looked.
    QTest::keySequence(Form.get(), QKeySequence(Qt::Key_F1));
    ASSERT_EQ(Boxes.Errors.size(), 1u);
    EXPECT_TRUE(Boxes.Errors[0].contains(QStringLiteral("user-guide.md")));
    // Ctrl+Q closes as the close box does, with the closing question (the tick was saved).
    QTest::keySequence(Form.get(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    EXPECT_FALSE(Form->isVisible());
    EXPECT_EQ(Boxes.Questions, 0);
}

// The title names the catalogue; its mark says whether the ticks differ from those last
// loaded or saved. Saving now clears it, and closing then asks nothing.
TEST_F(WindowMenuTest, TitleMarksTicksUntilTheyAreSaved) {
    OpenForm(ListsCatalogue);
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("モリロ計算機 — morilo.txt[*]"));
    EXPECT_FALSE(Form->isWindowModified());
    Tick(101);
    EXPECT_TRUE(Form->isWindowModified());
    Tick(101, false);
    EXPECT_FALSE(Form->isWindowModified());
    // Ticked and unticked still counts as a change for the closing question.
    EXPECT_TRUE(Form->Request()->Modified());
    Tick(104);
    Form->Menu.SaveSelection->trigger();
    EXPECT_EQ(Folder.Read("sel.txt"), "104\r\n");
    EXPECT_FALSE(Form->isWindowModified());
    EXPECT_TRUE(Close());
    EXPECT_EQ(Boxes.Questions, 0);
}

TEST_F(WindowMenuTest, StatusBarShowsTheCatalogueAndWhereTheSelectionGoes) {
    OpenForm(ListsCatalogue);
    EXPECT_EQ(Form->HeaderStatus->text(),
              QStringLiteral("; GUI test catalogue: two services with channels, three without; "
                             "ties in every column"));
    EXPECT_EQ(Form->CountsStatus->text(), QStringLiteral("サービス 5、チャンネル 8、パック 4"));
    EXPECT_EQ(Form->SelectionStatus->text(),
              QStringLiteral("選択の保存先: ") +
                  QString::fromStdString(Folder.FilePath("sel.txt")));
}

// Another catalogue: the changed ticks are offered for saving first (Cancel keeps all as it
// was), then it replaces the lists with its own selection applied; Ctrl+Z brings the first
// catalogue back with the ticks it had.
TEST_F(WindowMenuTest, OpeningACatalogueOffersTheTicksFirstAndCanBeUndone) {
    OpenForm(ListsCatalogue);
    Tick(104);
    const std::string example =
        OtherCatalogue(FixturePath("example.txt"), "example.txt", "202\r\n");

    Boxes.Answers = {TSaveAnswer::Cancel};
    EXPECT_FALSE(Form->OpenCatalogue(example));
    EXPECT_EQ(Form->Files().Catalogue, Folder.FilePath("morilo.txt"));
    EXPECT_TRUE(ChannelChecked(*Form, 104));

    Boxes.Answers = {TSaveAnswer::No};
    Dialogs.Catalogues = {example};
    Form->Menu.OpenCatalogue->trigger();
    EXPECT_EQ(Boxes.Questions, 2);
    EXPECT_EQ(Form->Files().Catalogue, example);
    EXPECT_EQ(Form->Files().Selection, Other.FilePath("sel.txt"));
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("モリロ計算機 — example.txt[*]"));
    EXPECT_TRUE(ChannelChecked(*Form, 202));
    EXPECT_FALSE(Form->isWindowModified());
    EXPECT_EQ(MemoLines(Form->ResultView).value(0), QStringLiteral("read start."));
    EXPECT_EQ(Form->RecentCatalogues().front(), example);
    EXPECT_FALSE(Folder.Exists("sel.txt")); // "No" saved nothing

    Form->Menu.Undo->trigger();
    EXPECT_EQ(Form->Files().Catalogue, Folder.FilePath("morilo.txt"));
    EXPECT_TRUE(ChannelChecked(*Form, 104));
    EXPECT_TRUE(Form->Request()->Modified());
    EXPECT_TRUE(Form->isWindowModified());
    EXPECT_FALSE(Form->CanUndo());
}

// A catalogue that fails to load leaves the open one; the box names the file and the line.
TEST_F(WindowMenuTest, CatalogueThatFailsToLoadLeavesTheOpenOne) {
    OpenForm(ListsCatalogue);
    const QStringList services = ServiceCaptions(*Form);
    Other.Write("bad.txt", "; bad\r\nS,100,999,0,A,390,A\r\nC,1x1,x,100\r\n");
    EXPECT_FALSE(Form->OpenCatalogue(Other.FilePath("bad.txt")));
    ASSERT_EQ(Boxes.Errors.size(), 1u);
    EXPECT_EQ(Boxes.Errors[0], QStringLiteral("'1x1' は整数ではありません"));
    EXPECT_EQ(Boxes.Details[0], QString::fromStdString(Other.FilePath("bad.txt")) +
                                    QStringLiteral("(3): '1x1' は整数ではありません"));
    EXPECT_EQ(Form->Files().Catalogue, Folder.FilePath("morilo.txt"));
    EXPECT_EQ(ServiceCaptions(*Form), services);
    EXPECT_TRUE(Form->Ready());
}

// At start-up too: the catalogue's line, or the selection file's once the catalogue loaded.
TEST_F(WindowMenuTest, StartUpErrorNamesTheFileAndLine) {
    Folder.Write("morilo.txt", "; bad\r\nS,100,999,0,A,390,A\r\nC,1x1,x,100\r\n");
    OpenForm("");
    ASSERT_EQ(Boxes.Details.size(), 1u);
    EXPECT_EQ(Boxes.Details[0], QString::fromStdString(Folder.FilePath("morilo.txt")) +
                                    QStringLiteral("(3): '1x1' は整数ではありません"));
    const std::string selection = "101\r\nx\r\n";
    OpenForm(ListsCatalogue, &selection);
    ASSERT_EQ(Boxes.Details.size(), 2u);
    EXPECT_EQ(Boxes.Details[1], QString::fromStdString(Folder.FilePath("sel.txt")) +
                                    QStringLiteral("(2): 'x' は整数ではありません"));
}

// Reset, then 元に戻す: the ticks and the closing-question flag as they were.
TEST_F(WindowMenuTest, UndoGivesBackTheTicksBeforeReset) {
    const std::string selection = "101\r\n1103\r\n";
    OpenForm(ListsCatalogue, &selection);
    EXPECT_FALSE(Form->Menu.Undo->isEnabled());
    Form->Menu.Reset->trigger();
    EXPECT_FALSE(ChannelChecked(*Form, 101));
    EXPECT_TRUE(Form->isWindowModified());
    EXPECT_TRUE(Form->Menu.Undo->isEnabled());
    Form->Menu.Undo->trigger();
    EXPECT_TRUE(ChannelChecked(*Form, 101));
    EXPECT_TRUE(ChannelChecked(*Form, 1103));
    EXPECT_FALSE(Form->Request()->Modified());
    EXPECT_FALSE(Form->isWindowModified());
    EXPECT_FALSE(Form->Menu.Undo->isEnabled());
}

// The recent list keeps the last five, newest first, across starts; a file that is gone is
// taken off with a message.
TEST_F(WindowMenuTest, RecentCataloguesAreKeptAndAMissingOneIsRemoved) {
    OpenForm(ListsCatalogue);
    std::vector<std::string> paths;
    for (int i = 0; i < 6; ++i) {
        paths.push_back(OtherCatalogue(ListsCatalogue, "c" + std::to_string(i) + ".txt", ""));
        ASSERT_TRUE(Form->OpenCatalogue(paths.back()));
    }
    const std::vector<std::string> expected{paths[5], paths[4], paths[3], paths[2], paths[1]};
    EXPECT_EQ(Form->RecentCatalogues(), expected);
    ASSERT_TRUE(Close());
    Reopen();
    Form->SetFileDialogs(Dialogs);
    // The start-up's own catalogue comes first, the kept ones after it.
    EXPECT_EQ(Form->RecentCatalogues().front(), Folder.FilePath("morilo.txt"));
    EXPECT_EQ(Form->RecentCatalogues().at(1), paths[5]);
    EXPECT_EQ(Form->Menu.RecentMenu->actions().size(), 5);

    QFile::remove(QString::fromStdString(paths[5]));
    Form->Menu.RecentMenu->actions().at(1)->trigger();
    ASSERT_EQ(Boxes.Errors.size(), 1u);
    EXPECT_TRUE(Boxes.Errors[0].contains(QString::fromStdString(paths[5])));
    EXPECT_EQ(Form->RecentCatalogues().size(), 4u);
    EXPECT_EQ(Form->Files().Catalogue, Folder.FilePath("morilo.txt"));
    Form->Menu.RecentMenu->actions().at(1)->trigger();
    EXPECT_EQ(Form->Files().Catalogue, paths[4]);
}

TEST(RecentCatalogueList, NewestFirstOnceEachAtMostFive) {
    using TList = std::vector<std::string>;
    const struct {
        const char* What;
        TList Before;
        std::string Path;
        TList After;
    } cases[] = {
        {"into an empty list", {}, "a", {"a"}},
        {"an old one moves to the front", {"a", "b", "c"}, "c", {"c", "a", "b"}},
        {"the oldest goes past five", {"a", "b", "c", "d", "e"}, "f", {"f", "a", "b", "c", "d"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_EQ(WithRecentCatalogue(c.Before, c.Path), c.After);
    }
}

// The export: the documents morilo-cli prints for the same catalogue, selection and limit,
// the CSV with the byte-order mark first (--bom).
TEST_F(WindowMenuTest, ExportWritesMoriloClisDocuments) {
    Folder.CopyIn(FixturePath("sample-sel-4-variants.txt"), "sel.txt");
    OpenForm(DataPath("morilo.txt"));
    EXPECT_FALSE(Form->Menu.ExportResults->isEnabled()); // nothing calculated yet
    Form->LimitSpin->setValue(4);
    QTest::mouseClick(Form->CalcButton, Qt::LeftButton);
    ASSERT_TRUE(Form->Menu.ExportResults->isEnabled());
    for (const std::string format : {"csv", "json"}) {
        SCOPED_TRACE(format);
        const std::string file = Folder.FilePath("results." + format);
        Dialogs.Exports = {file};
        Form->Menu.ExportResults->trigger();
        std::ostringstream out;
        std::ostringstream err;
        std::vector<std::string> args{"--catalogue", Folder.FilePath("morilo.txt"),
                                      "--selection", Folder.FilePath("sel.txt"),
                                      "--limit",     "4",
                                      "--format",    format};
        if (format == "csv") {
            args.push_back("--bom");
        }
        ASSERT_EQ(cli::RunMoriloCli(args, out, err), 0);
        EXPECT_EQ(Folder.Read("results." + format), out.str());
    }
}

TEST(UserGuide, InstalledGuideBeforeTheOneBesideTheProgram) {
    TDataFolder folder(QStringLiteral("morilo-gui-guide"));
    const std::string bin = folder.FilePath("bin");
    QDir().mkpath(QString::fromStdString(bin));
    EXPECT_EQ(FindUserGuide(bin), "");
    folder.Write("bin/user-guide.md", "# Beside\n");
    EXPECT_EQ(FindUserGuide(bin), bin + "/user-guide.md");
    QDir().mkpath(QString::fromStdString(folder.FilePath("share/doc/morilo")));
    folder.Write("share/doc/morilo/user-guide.md", "# Installed guide\n\nText.\n");
    const std::string installed = FindUserGuide(bin);
    EXPECT_EQ(installed, bin + "/../share/doc/morilo/user-guide.md");
    const THelpWindow help(installed);
    EXPECT_TRUE(help.toPlainText().startsWith(QStringLiteral("Installed guide")));
}

TEST_F(WindowMenuTest, AboutBoxShowsVersionAndLicence) {
    OpenForm(ListsCatalogue);
    Form->Menu.About->trigger();
    auto* box = Form->findChild<QMessageBox*>(QStringLiteral("AboutBox"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->text().contains(QStringLiteral(MORILO_TEST_VERSION)));
    EXPECT_TRUE(box->text().contains(QStringLiteral("MIT")));
    EXPECT_TRUE(box->text().contains(QStringLiteral("catalogue-format.md")));
    box->close();
}

// Docks and task bars match the window to its desktop entry by the window's class, which
// the application's name makes.
TEST(DesktopEntry, NamesTheWindowsClass) {
    QSettings entry(QString::fromStdString(DataPath("io.github.morilo.Morilo.desktop")),
                    QSettings::IniFormat);
    EXPECT_EQ(entry.value(QStringLiteral("Desktop Entry/StartupWMClass")).toString(),
              QCoreApplication::applicationName());
}

} // namespace
} // namespace morilo::test

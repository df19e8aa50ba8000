// A data folder whose name holds Japanese characters: the window reads its files there and
// names them correctly in the log and in the error boxes.

#include "DisplayText.h"
#include "GuiTestSupport.h"
#include "TestSupport.h"
#include "catalogue/MoriloCalc.h"
#include "selection/Request.h"
#include "text/TextLines.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QTreeView>
#include <gtest/gtest.h>

namespace morilo::test {
namespace {

// Each test puts the data folder into one state, opens the window on it and compares the text
// shown with a path built from the same folder. SetUp opens nothing, because the tests need
// different files in place before the window reads them. A directory called sel.txt stands in for
// a file that cannot be opened or written.
const std::string ListsCatalogue = GuiFixturePath("lists.txt");
const QString FolderName = QStringLiteral("モリロ試験");

class FolderNameTest : public ::testing::Test, public TFormFixture {
protected:
    FolderNameTest() : TFormFixture(FolderName) {}

    void SetUp() override {
        // Without the Japanese name in the path, the tests below could pass without testing it.
        ASSERT_TRUE(QString::fromStdString(Folder.Path()).contains(FolderName));
    }

    QString ShownPath(const std::string& name) const {
        return QString::fromStdString(Folder.FilePath(name));
    }

    // The single error box shown so far starts with the file error for name.
    void ExpectFileError(const QString& format, const std::string& name) {
        // The index below needs one entry; a failure here leaves only this helper, and the calling
        // test goes on.
        ASSERT_EQ(Boxes.Errors.size(), 1u);
        const QString prefix = format.arg(ShownPath(name));
        EXPECT_TRUE(Boxes.Errors[0].startsWith(prefix)) << Boxes.Errors[0].toStdString();
        EXPECT_GT(Boxes.Errors[0].size(), prefix.size()); // the system's reason follows
        // A replacement character would mean that some bytes of the path or reason were decoded in
        // the wrong encoding.
        EXPECT_FALSE(Boxes.Errors[0].contains(QChar::ReplacementCharacter));
    }
};

TEST_F(FolderNameTest, LoaderMessageStartsWithTheCataloguePath) {
    // A channel outside every service's range gives a loader message.
    const std::string catalogue = ReadBytes(ListsCatalogue) + "C,7777,Lost,100\r\n";
    Folder.Write("morilo.txt", catalogue);
    Reopen();
    TRecordingLogger logger;
    // Loading the same lines separately gives the message to expect after the path, so its wording
    // is not repeated here.
    TMoriloCalc unnamed(logger, SplitTextLines(catalogue), "");
    ASSERT_EQ(logger.Lines.size(), 1u);

    const QStringList lines = MemoLines(Form->ResultView);
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[1], ShownPath("morilo.txt") + SjisToDisplay(logger.Lines[0]));
    EXPECT_TRUE(Form->Ready());
    EXPECT_TRUE(Boxes.Errors.empty());
}

TEST_F(FolderNameTest, MissingCatalogueIsNamedInTheErrorBox) {
    Open("");
    ExpectFileError(QStringLiteral("ファイル \"%1\" は開けません。"), "morilo.txt");
    EXPECT_EQ(Form->Calc(), nullptr);
}

TEST_F(FolderNameTest, UnreadableSelectionFileIsNamedInTheErrorBox) {
    ASSERT_TRUE(QDir(QString::fromStdString(Folder.Path())).mkdir(QStringLiteral("sel.txt")));
    Open(ListsCatalogue);
    ExpectFileError(QStringLiteral("ファイル \"%1\" は開けません。"), "sel.txt");
    EXPECT_FALSE(Form->Ready());
}

TEST_F(FolderNameTest, FailedSaveIsNamedInTheErrorBoxAndSavingThereWorks) {
    Open(ListsCatalogue);
    SetChecked(Form->ChannelList, ChannelRow(*Form, 101), true);
    QDir folder(QString::fromStdString(Folder.Path()));
    // Made only after Open, so that loading succeeds and just the save fails.
    ASSERT_TRUE(folder.mkdir(QStringLiteral("sel.txt")));
    Boxes.Answers = {TSaveAnswer::Yes};
    EXPECT_FALSE(Close());
    ExpectFileError(QStringLiteral("ファイル \"%1\" を作成できません。"), "sel.txt");
    // The request stays modified, so the second Close has something to save.
    EXPECT_TRUE(Form->Request()->Modified());

    ASSERT_TRUE(folder.rmdir(QStringLiteral("sel.txt")));
    Boxes.Answers = {TSaveAnswer::Yes};
    EXPECT_TRUE(Close());
    // The one ticked channel, 101, gives one line ending in CR LF.
    EXPECT_EQ(Folder.Read("sel.txt"), "101\r\n");
}

} // namespace
} // namespace morilo::test

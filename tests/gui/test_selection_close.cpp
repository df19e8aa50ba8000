// Closing the window: the question about saving a changed selection, its three answers, and a
// save that fails.

#include "GuiTestSupport.h"
#include "catalogue/MoriloCalc.h"
#include "selection/Request.h"

#include <QDir>
#include <QFileInfo>
#include <QTreeView>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace morilo::test {
namespace {

const std::string ListsCatalogue = GuiFixturePath("lists.txt");

class SelectionCloseTest : public ::testing::Test, public TFormFixture {
protected:
    // Ticks 1103 and 101 (in that order) in a window over a folder without "sel.txt".
    void OpenWithTicks() {
        Open(ListsCatalogue);
        SetChecked(Form->ChannelList, ChannelRow(*Form, 1103), true);
        SetChecked(Form->ChannelList, ChannelRow(*Form, 101), true);
    }
};

TEST_F(SelectionCloseTest, YesWritesTheWantedChannelsInCatalogueOrder) {
    OpenWithTicks();
    Boxes.Answers = {TSaveAnswer::Yes};
    EXPECT_TRUE(Close());
    EXPECT_EQ(Boxes.Questions, 1);
    EXPECT_EQ(Folder.Read("sel.txt"), "101\r\n1103\r\n");
    EXPECT_FALSE(Form->Request()->Modified());

    // The next start ticks them again and allows only their services.
    Reopen();
    EXPECT_TRUE(ChannelChecked(*Form, 101));
    EXPECT_TRUE(ChannelChecked(*Form, 1103));
    EXPECT_EQ(Form->ChannelModel->RowCount(), 8);
    EXPECT_TRUE(Close());
    EXPECT_EQ(Boxes.Questions, 1);
}

TEST_F(SelectionCloseTest, YesSavesTheWantedChannelsOfDisallowedServicesToo) {
    OpenWithTicks();
    SetChecked(Form->ServiceList, ServiceRow(*Form, QStringLiteral("ミカ衛星")), false);
    Form->UntickChannels();
    Boxes.Answers = {TSaveAnswer::Yes};
    EXPECT_TRUE(Close());
    EXPECT_EQ(Folder.Read("sel.txt"), "1103\r\n");

    // Nothing wanted at all: an empty file.
    Reopen();
    SetChecked(Form->ChannelList, ChannelRow(*Form, 1103), false);
    Boxes.Answers = {TSaveAnswer::Yes};
    EXPECT_TRUE(Close());
    EXPECT_EQ(Folder.Read("sel.txt"), "");
}

TEST_F(SelectionCloseTest, NoClosesWithoutWriting) {
    const std::string old = "104\r\n";
    Open(ListsCatalogue, &old);
    SetChecked(Form->ChannelList, ChannelRow(*Form, 101), true);
    Boxes.Answers = {TSaveAnswer::No};
    EXPECT_TRUE(Close());
    EXPECT_EQ(Boxes.Questions, 1);
    EXPECT_EQ(Folder.Read("sel.txt"), old);
    EXPECT_TRUE(Form->Request()->Modified());
}

TEST_F(SelectionCloseTest, CancelKeepsTheWindowOpenAndAsksAgain) {
    OpenWithTicks();
    Boxes.Answers = {TSaveAnswer::Cancel, TSaveAnswer::Yes};
    EXPECT_FALSE(Close());
    EXPECT_TRUE(Form->isVisible());
    EXPECT_FALSE(Folder.Exists("sel.txt"));
    EXPECT_TRUE(Form->Request()->Modified());
    EXPECT_TRUE(Close());
    EXPECT_EQ(Boxes.Questions, 2);
    EXPECT_EQ(Folder.Read("sel.txt"), "101\r\n1103\r\n");
}

TEST_F(SelectionCloseTest, OnlyChangesOfChannelTicksAreAskedAbout) {
    // A tick set and cleared again counts as a change; service ticks alone do not.
    Open(ListsCatalogue);
    SetChecked(Form->ServiceList, ServiceRow(*Form, QStringLiteral("ミカ衛星")), false);
    EXPECT_TRUE(Close());
    EXPECT_EQ(Boxes.Questions, 0);

    Reopen();
    SetChecked(Form->ChannelList, ChannelRow(*Form, 102), true);
    SetChecked(Form->ChannelList, ChannelRow(*Form, 102), false);
    Boxes.Answers = {TSaveAnswer::No};
    EXPECT_TRUE(Close());
    EXPECT_EQ(Boxes.Questions, 1);
}

// Limits the size of files that this process may write, while it lives.
class TFileSizeLimit {
public:
    explicit TFileSizeLimit(rlim_t bytes) {
        std::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails instead of killing
        getrlimit(RLIMIT_FSIZE, &Old);
        rlimit limit = Old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~TFileSizeLimit() { setrlimit(RLIMIT_FSIZE, &Old); }

private:
    rlimit Old{};
};

TEST_F(SelectionCloseTest, FailedSaveKeepsTheOldFileAndTheWindow) {
    const std::string old = "104\r\n1102\r\n";
    Open(ListsCatalogue, &old);
    SetChecked(Form->ChannelList, ChannelRow(*Form, 101), true);
    SetChecked(Form->ChannelList, ChannelRow(*Form, 1103), true);
    const QString prefix = QStringLiteral("ファイル \"%1\" を作成できません。")
                               .arg(QString::fromStdString(Folder.FilePath("sel.txt")));
    {
        // The new text (22 bytes) cannot be written whole.
        TFileSizeLimit limit(4);
        Boxes.Answers = {TSaveAnswer::Yes};
        EXPECT_FALSE(Close());
    }
    ASSERT_EQ(Boxes.Errors.size(), 1u);
    EXPECT_TRUE(Boxes.Errors[0].startsWith(prefix)) << Boxes.Errors[0].toStdString();
    EXPECT_GT(Boxes.Errors[0].size(), prefix.size()); // the system's reason follows
    EXPECT_TRUE(Form->isVisible());
    EXPECT_TRUE(Form->Request()->Modified());
    EXPECT_EQ(Folder.Read("sel.txt"), old);

    // Asked again next time; now the save succeeds.
    Boxes.Answers = {TSaveAnswer::Yes};
    EXPECT_TRUE(Close());
    EXPECT_EQ(Boxes.Questions, 2);
    EXPECT_EQ(Folder.Read("sel.txt"), "101\r\n104\r\n1102\r\n1103\r\n");
}

TEST_F(SelectionCloseTest, SaveOverAFolderFails) {
    OpenWithTicks();
    ASSERT_TRUE(QDir(QString::fromStdString(Folder.Path())).mkdir(QStringLiteral("sel.txt")));
    Boxes.Answers = {TSaveAnswer::Yes};
    EXPECT_FALSE(Close());
    ASSERT_EQ(Boxes.Errors.size(), 1u);
    EXPECT_TRUE(Boxes.Errors[0].contains(QStringLiteral("を作成できません。")));
    EXPECT_TRUE(QFileInfo(QString::fromStdString(Folder.FilePath("sel.txt"))).isDir());
    EXPECT_TRUE(Form->Request()->Modified());
}

} // namespace
} // namespace morilo::test

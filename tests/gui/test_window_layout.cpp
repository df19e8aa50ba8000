// The window between runs and at any size: the layout kept in the user's configuration
// folder and restored on the screen, the minimum size, the 件 field at every value, and Tab
// in the two memos.

#include "CompactSpinStyle.h"
#include "GuiTestSupport.h"
#include "Translations.h"
#include "WindowLayout.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTest>
#include <QTranslator>
#include <QTreeView>
#include <gtest/gtest.h>

namespace morilo::test {
namespace {

const std::string ListsCatalogue = GuiFixturePath("lists.txt");

class WindowLayoutTest : public ::testing::Test, public TFormFixture {
protected:
    QString SettingsPath() const {
        return QString::fromStdString(Folder.FilePath("config/morilo/morilo.ini"));
    }

    // The layout that the first test keeps, and that saved-layout.ini holds.
    static void ExpectKeptLayout(const TMoriloForm& form) {
        EXPECT_EQ(form.geometry(), QRect(300, 200, 900, 650));
        EXPECT_EQ(form.ListPane->width(), 400);
        EXPECT_EQ(form.ServiceList->height(), 120);
        EXPECT_EQ(form.PackMemo->height(), 150);
        EXPECT_EQ(form.ServiceList->header()->sectionSize(0), 150);
        EXPECT_EQ(form.ChannelList->header()->sectionSize(3), 180);
        EXPECT_EQ(form.SortColumn(), 3);
        EXPECT_EQ(form.LimitSpin->value(), 12);
    }
};

TEST_F(WindowLayoutTest, LayoutIsKeptInTheConfigurationFolderAndRestored) {
    Open(ListsCatalogue);
    EXPECT_EQ(WindowLayoutPath(), SettingsPath());
    TMoriloForm& form = *Form;
    form.setGeometry(300, 200, 900, 650);
    QApplication::processEvents();
    form.BodySplitter->setSizes({400, 900 - 400 - 8});
    form.ListSplitter->setSizes({120, 650 - 41 - 120 - 7});
    form.MemoSplitter->setSizes({650 - 41 - 150 - 8, 150});
    form.ServiceList->header()->resizeSection(0, 150);
    form.ChannelList->header()->resizeSection(3, 180);
    ClickHeader(form.ChannelList, 3);
    form.LimitSpin->setValue(12);
    ASSERT_TRUE(Close());
    EXPECT_TRUE(QFile::exists(SettingsPath()));

    Reopen();
    TMoriloForm& again = *Form;
    ExpectKeptLayout(again);
    EXPECT_EQ(again.ChannelList->header()->sectionSize(4), 52);
    EXPECT_EQ(ListedChannelNumbers(again),
              (std::vector<int32_t>{1102, 105, 102, 1101, 101, 1103, 103, 104}));

    // A window destroyed without closing (a crash, a test) keeps what was kept before.
    again.LimitSpin->setValue(3);
    Reopen();
    EXPECT_EQ(Form->LimitSpin->value(), 12);
}

// saved-layout.ini was kept by the window of the designer's control names (ListView1,
// Splitter1 to 3...): the file knows the splitters by place, so the renamed controls take
// the same sizes.
TEST_F(WindowLayoutTest, LayoutKeptBeforeTheControlsWereRenamedIsRestored) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(SettingsPath()).absolutePath()));
    ASSERT_TRUE(
        QFile::copy(QString::fromStdString(GuiFixturePath("saved-layout.ini")), SettingsPath()));
    Open(ListsCatalogue);
    ExpectKeptLayout(*Form);
}

// A service list kept lower than the catalogue's services need (kept with a catalogue of
// fewer services) grows at the next start until every service is in view, as it does when the
// catalogue is opened from the menu; a list kept higher stays as it was kept.
TEST_F(WindowLayoutTest, KeptServiceListGrowsAtStartToShowEveryService) {
    Open(ListsCatalogue);
    const int rows = Form->ServiceList->model()->rowCount();
    ASSERT_GE(rows, 4);
    const auto everyServiceShown = [rows](const TMoriloForm& form) {
        const QRect last =
            form.ServiceList->visualRect(form.ServiceList->model()->index(rows - 1, 0));
        return form.ServiceList->viewport()->rect().contains(last);
    };
    for (const int kept : {40, Form->ServiceList->HeightForRows(rows) + 30}) {
        SCOPED_TRACE(kept);
        const QList<int> lists = Form->ListSplitter->sizes();
        Form->ListSplitter->setSizes({kept, lists[0] + lists[1] - kept});
        QApplication::processEvents();
        ASSERT_TRUE(Close());
        Reopen();
        EXPECT_TRUE(everyServiceShown(*Form));
        EXPECT_EQ(Form->ServiceList->height(),
                  std::max(kept, Form->ServiceList->HeightForRows(rows)));
    }
}

TEST_F(WindowLayoutTest, ValuesOutOfRangeKeepTheDesignsAndTheWindowStaysOnScreen) {
    {
        QSettings settings(SettingsPath(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("channels/sortColumn"), 9);
        settings.setValue(QStringLiteral("calculation/limit"), QStringLiteral("abc"));
        settings.setValue(QStringLiteral("channels/columnWidths"),
                          QStringList{"10", "-5", "10", "10", "10"});
        settings.setValue(QStringLiteral("services/columnWidths"), QStringList{"1", "2"});
        settings.setValue(QStringLiteral("window/splitter1"), QByteArray("rubbish"));
        settings.setValue(QStringLiteral("window/geometry"), QByteArray("rubbish"));
    }
    Open(ListsCatalogue);
    TMoriloForm& form = *Form;
    EXPECT_EQ(form.SortColumn(), 0);
    EXPECT_EQ(form.LimitSpin->value(), 6);
    EXPECT_EQ(form.ChannelList->header()->sectionSize(1),
              std::max(40, form.ChannelList->header()->sectionSizeHint(1)));
    EXPECT_EQ(form.ServiceList->header()->sectionSize(0), 190);
    EXPECT_EQ(form.PackMemo->height(), 117);
    const int bars = form.Menu.Bar->height() + form.StatusBar->height();
    EXPECT_EQ(form.geometry(), QRect(185, 102, 809, 568 + bars));

    // A window left partly off the screen (another monitor, a larger screen) comes back onto
    // this one.
    const QRect screen = form.screen()->availableGeometry();
    form.setGeometry(screen.right() - 100, screen.bottom() - 50, 809, 568 + bars);
    ASSERT_TRUE(Close());
    Reopen();
    EXPECT_TRUE(screen.contains(Form->geometry())) << Form->geometry().x();
    EXPECT_EQ(Form->size(), QSize(809, 568 + bars));
}

TEST(FitInsideTest, MovesAndShrinksIntoTheAvailableArea) {
    const QRect screen(0, 0, 800, 600);
    EXPECT_EQ(FitInside(QRect(185, 102, 500, 400), screen), QRect(185, 102, 500, 400));
    EXPECT_EQ(FitInside(QRect(185, 102, 809, 568), screen), QRect(0, 32, 800, 568));
    EXPECT_EQ(FitInside(QRect(-50, -20, 300, 200), screen), QRect(0, 0, 300, 200));
    EXPECT_EQ(FitInside(QRect(100, 100, 1000, 700), screen), screen);
    EXPECT_EQ(FitInside(QRect(900, 50, 100, 100), QRect(800, 0, 640, 400)),
              QRect(900, 50, 100, 100)); // a second screen's area
}

TEST_F(WindowLayoutTest, MinimumSizeKeepsTheCommandStripVisible) {
    Open(ListsCatalogue);
    TMoriloForm& form = *Form;
    form.resize(300, 200);
    QApplication::processEvents();
    EXPECT_GE(form.width(), TMoriloForm::MinimumFormWidth);
    EXPECT_GE(form.height(), TMoriloForm::MinimumFormHeight);
    for (QWidget* control :
         std::initializer_list<QWidget*>{form.HintLabel, form.ResetButton, form.LimitSpin,
                                         form.LimitUnitLabel, form.CalcButton}) {
        const QRect inForm(control->mapTo(&form, QPoint(0, 0)), control->size());
        EXPECT_TRUE(form.rect().contains(inForm)) << control->objectName().toStdString();
    }
    EXPECT_GT(form.ChannelList->height(), 0);
    EXPECT_GT(form.ResultView->height(), 0);
}

// The field keeps the design's 41 pixels: every value from 1 to 100 fits beside the arrows,
// with the text cursor after it.
TEST_F(WindowLayoutTest, LimitFieldShowsEveryValueInFull) {
    Open(ListsCatalogue);
    QSpinBox& spin = *Form->LimitSpin;
    EXPECT_EQ(spin.width(), 41);
    QApplication::setActiveWindow(Form.get());
    spin.setFocus();
    QLineEdit& edit = *spin.findChild<QLineEdit*>();
    for (int value = 1; value <= 100; ++value) {
        spin.setValue(value);
        const int room = edit.contentsRect().width() - TCompactSpinStyle::LineEditAllowance;
        ASSERT_GE(room, edit.fontMetrics().horizontalAdvance(spin.text())) << value;
    }
    // The arrows keep room beside the text.
    EXPECT_LE(edit.geometry().right(), spin.width() - 1 - TCompactSpinStyle::MinimumArrowWidth);
}

// The limit is the field's value: a locale with other digits shows them, and the run still
// reads the number.
TEST_F(WindowLayoutTest, LimitIsTheValueWhateverDigitsTheLocaleShows) {
    Open(ListsCatalogue);
    QSpinBox& spin = *Form->LimitSpin;
    spin.setLocale(QLocale(QLocale::Arabic, QLocale::Egypt));
    spin.setValue(16);
    ASSERT_NE(spin.text(), QStringLiteral("16"));
    EXPECT_EQ(Form->LimitText(), "16");
    EXPECT_EQ(ReadLimit(*Form), 16);
}

TEST_F(WindowLayoutTest, TabLeavesBothMemosTheLogReadOnlyThePackMemoEditable) {
    Open(ListsCatalogue);
    TMoriloForm& form = *Form;
    QApplication::setActiveWindow(&form);
    const QString log = form.ResultView->toPlainText();
    form.ResultView->setFocus();
    QTest::keyClick(form.ResultView, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form.PackMemo);
    QTest::keyClick(form.PackMemo, Qt::Key_Tab);
    // Round to the first control of the tab order (CalcButton is disabled: nothing is ticked).
    EXPECT_EQ(QApplication::focusWidget(), form.LimitSpin);
    form.PackMemo->setFocus();
    QTest::keyClick(form.PackMemo, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), form.ResultView);
    QTest::keyClick(form.ResultView, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), form.ChannelList);
    EXPECT_EQ(form.ResultView->toPlainText(), log);
    EXPECT_TRUE(form.PackMemo->toPlainText().isEmpty());
    // Typing edits the pack memo, never the log; Ctrl+Z there takes none of its lines away.
    form.PackMemo->setFocus();
    QTest::keyClicks(form.PackMemo, QStringLiteral("memo"));
    EXPECT_EQ(form.PackMemo->toPlainText(), QStringLiteral("memo"));
    form.ResultView->setFocus();
    QTest::keyClicks(form.ResultView, QStringLiteral("memo"));
    QTest::keyClick(form.ResultView, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(form.ResultView->toPlainText(), log);
}

// Qt's own texts follow the user's language: the memo's context menu in Japanese.
TEST_F(WindowLayoutTest, QtsOwnTextsFollowTheLocale) {
    QTranslator* translator =
        InstallQtTranslations(*QCoreApplication::instance(), QLocale(QLocale::Japanese));
    if (translator == nullptr) {
        GTEST_SKIP() << "needs Qt's Japanese translation (qt6-translations-l10n)";
    }
    Open(ListsCatalogue);
    const std::unique_ptr<QMenu> menu(Form->ResultView->createStandardContextMenu());
    QStringList texts;
    for (const QAction* action : menu->actions()) {
        if (!action->isSeparator()) {
            texts.append(action->text());
        }
    }
    QCoreApplication::removeTranslator(translator);
    delete translator;
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_FALSE(texts.contains(QStringLiteral("&Undo"))) << texts.join(' ').toStdString();
    EXPECT_FALSE(texts.contains(QStringLiteral("&Copy")));
    // A language Qt has no translation for keeps Qt's English.
    EXPECT_EQ(InstallQtTranslations(*QCoreApplication::instance(), QLocale(QLocale::Zulu)),
              nullptr);
}

} // namespace
} // namespace morilo::test

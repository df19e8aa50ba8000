// The main window: its layout, the start-up with and without a usable selection file or
// catalogue, the two lists with their counts, orders, reset, pack memo and tooltip.

#include "CheckListModel.h"
#include "DisplayText.h"
#include "GuiTestSupport.h"
#include "TestSupport.h"
#include "catalogue/MoriloCalc.h"
#include "selection/Request.h"
#include "text/TextLines.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextDocument>
#include <QTreeView>
#include <gtest/gtest.h>

namespace morilo::test {
namespace {

const std::string ListsCatalogue = GuiFixturePath("lists.txt");
const QString Nana = QStringLiteral("ナナ衛星");
const QString Mika = QStringLiteral("ミカ衛星");

class MoriloFormTest : public ::testing::Test, public TFormFixture {};

TEST_F(MoriloFormTest, LayoutFollowsTheDesign) {
    Open(ListsCatalogue);
    TMoriloForm& form = *Form;
    // The application's icon, the rendering of data/icons/morilo.svg built into the program.
    EXPECT_EQ(form.windowIcon().availableSizes(), QList<QSize>{QSize(256, 256)});
    // The menu bar above and the status bar below come on top of the design's client area.
    const int menu = form.Menu.Bar->height();
    const int status = form.StatusBar->height();
    EXPECT_GT(menu, 0);
    EXPECT_GT(status, 0);
    EXPECT_EQ(form.geometry(), QRect(185, 102, 809, 568 + menu + status));
    EXPECT_EQ(form.CommandStrip->geometry(), QRect(0, menu, 809, 41));
    EXPECT_EQ(form.StatusBar->geometry(), QRect(0, menu + 568, 809, status));
    EXPECT_EQ(form.HintLabel->pos(), QPoint(8, 8));
    EXPECT_EQ(form.HintLabel->text(),
              QStringLiteral("見たいチャンネル全部チェックして計算押すんじゃ"));
    EXPECT_EQ(form.ResetButton->geometry(), QRect(8, 24, 51, 17));
    EXPECT_EQ(form.ResetButton->text(), QStringLiteral("&Reset"));
    EXPECT_EQ(form.ChannelCountLabel->pos(), QPoint(64, 26));
    EXPECT_EQ(form.LimitSpin->pos(), QPoint(280, 8));
    EXPECT_EQ(form.LimitSpin->width(), 41);
    EXPECT_EQ(form.LimitSpin->minimum(), 1);
    EXPECT_EQ(form.LimitSpin->maximum(), 100);
    EXPECT_EQ(form.LimitSpin->value(), 6);
    EXPECT_EQ(form.LimitUnitLabel->pos(), QPoint(328, 16));
    EXPECT_EQ(form.LimitUnitLabel->text(), QStringLiteral("件"));
    EXPECT_EQ(form.CalcButton->geometry(), QRect(360, 8, 75, 25));
    EXPECT_EQ(form.CalcButton->text(), QStringLiteral("計算"));
    EXPECT_TRUE(form.CalcButton->isDefault());

    // The list pane is the design's 345 wide, or as wide as the channel columns need; the
    // service list the design's 72 high, or as high as its five services need.
    const int listPane = form.ListPane->width();
    const int services = form.ServiceList->height();
    EXPECT_GE(listPane, 345);
    EXPECT_GE(services, 72);
    EXPECT_EQ(form.ListPane->height(), 568 - 41);
    EXPECT_EQ(form.ListSplitter->handleWidth(), 7);
    // The channel list gives up the filter row's height.
    EXPECT_EQ(form.ChannelPane->y(), services + 7);
    EXPECT_EQ(form.FilterEdit->y(), 0);
    EXPECT_EQ(form.ChannelList->y(), form.FilterEdit->height());
    EXPECT_EQ(form.ChannelList->y() + form.ChannelList->height(), form.ChannelPane->height());
    EXPECT_EQ(form.FilterEdit->placeholderText(), QStringLiteral("絞り込み"));
    EXPECT_EQ(form.CheckedOnlyBox->text(), QStringLiteral("チェックのみ"));
    EXPECT_EQ(form.BodySplitter->handleWidth(), 8);
    EXPECT_EQ(form.MemoPane->x(), listPane + 8);
    EXPECT_EQ(form.MemoPane->width(), 809 - listPane - 8);
    EXPECT_EQ(form.PackMemo->height(), 117);
    EXPECT_EQ(form.MemoSplitter->handleWidth(), 8);
    // The report memo shares its place with the plan, in tabs.
    EXPECT_EQ(form.MemoTabs->height(), 568 - 41 - 117 - 8);
    EXPECT_EQ(form.ResultView->height(),
              form.MemoTabs->height() - form.MemoTabs->tabBar()->height());
    // The log is the program's (no undo takes its lines away); the pack memo stays editable.
    EXPECT_TRUE(form.ResultView->isReadOnly());
    EXPECT_FALSE(form.PackMemo->isReadOnly());

    // The regions follow the window's size through their alignment.
    form.resize(1009, 668 + menu + status);
    QApplication::processEvents();
    EXPECT_EQ(form.ListPane->width(), listPane);
    EXPECT_EQ(form.ServiceList->height(), services);
    EXPECT_EQ(form.PackMemo->height(), 117);
    EXPECT_EQ(form.MemoTabs->height(), 668 - 41 - 117 - 8);

    EXPECT_EQ(form.font().families().value(0), QStringLiteral("ＭＳ Ｐゴシック"));
    EXPECT_EQ(form.font().pixelSize(), 12);
    EXPECT_EQ(form.ChannelList->font().pixelSize(), 12);
}

TEST_F(MoriloFormTest, TabOrderAndKeys) {
    Open(ListsCatalogue);
    TMoriloForm& form = *Form;
    SetChecked(form.ChannelList, ChannelRow(form, 101), true);
    QApplication::setActiveWindow(&form);
    form.CalcButton->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form.LimitSpin);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form.ResetButton);

    // Enter presses the default button from the spin field and from the lists.
    QSignalSpy calcClicks(form.CalcButton, &QPushButton::clicked);
    form.LimitSpin->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(calcClicks.count(), 1);
    form.ChannelList->setFocus();
    QTest::keyClick(form.ChannelList, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(calcClicks.count(), 2);
    // The memos take Enter as a line break.
    form.PackMemo->setFocus();
    QTest::keyClick(form.PackMemo, Qt::Key_Return);
    EXPECT_EQ(calcClicks.count(), 2);
    EXPECT_EQ(form.PackMemo->toPlainText(), QStringLiteral("\n"));

    // Alt+R presses the reset button.
    QSignalSpy resetClicks(form.ResetButton, &QPushButton::clicked);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_R, Qt::AltModifier);
    // The access key animates the click before it happens.
    EXPECT_TRUE(QTest::qWaitFor([&] { return resetClicks.count() == 1; }));
    EXPECT_FALSE(ChannelChecked(form, 101));
}

// Where "ＭＳ Ｐゴシック" is missing, the window draws with the gothic face that the set-up
// installs.
TEST_F(MoriloFormTest, WithoutTheWindowsFontTheInstalledGothicFaceIsUsed) {
    if (QFontDatabase::hasFamily(QStringLiteral("ＭＳ Ｐゴシック")) ||
        !QFontDatabase::hasFamily(QStringLiteral("IPAPGothic"))) {
        GTEST_SKIP() << "needs IPAPGothic (fonts-ipafont-gothic) without ＭＳ Ｐゴシック";
    }
    Open(ListsCatalogue);
    EXPECT_EQ(QFontInfo(Form->font()).family(), QStringLiteral("IPAPGothic"));
    EXPECT_EQ(QFontInfo(Form->ChannelList->font()).family(), QStringLiteral("IPAPGothic"));
}

// Enter on a focused button presses that button, not the window's default one.
TEST_F(MoriloFormTest, EnterOnTheFocusedResetButtonResets) {
    Open(ListsCatalogue);
    TMoriloForm& form = *Form;
    SetChecked(form.ChannelList, ChannelRow(form, 101), true);
    QApplication::setActiveWindow(&form);
    QSignalSpy calcClicks(form.CalcButton, &QPushButton::clicked);
    form.ResetButton->setFocus();
    QTest::keyClick(form.ResetButton, Qt::Key_Return);
    EXPECT_FALSE(ChannelChecked(form, 101));
    EXPECT_EQ(calcClicks.count(), 0);
}

TEST_F(MoriloFormTest, NormalStartLogsTheLoaderMessagesBetweenItsOwnLines) {
    // A channel outside every service's range gives a loader message.
    std::string catalogue = ReadBytes(ListsCatalogue) + "C,7777,Lost,100\r\n";
    Folder.Write("morilo.txt", catalogue);
    Reopen();
    const std::string path = Folder.FilePath("morilo.txt");
    TRecordingLogger logger;
    TMoriloCalc expected(logger, SplitTextLines(catalogue), path);
    ASSERT_EQ(logger.Lines.size(), 1u);

    QStringList lines{QStringLiteral("read start."), SjisToDisplay(logger.Lines[0]),
                      QStringLiteral("; GUI test catalogue: two services with channels, three "
                                     "without; ties in every column"),
                      QStringLiteral("done."), QStringLiteral("ready.")};
    EXPECT_EQ(MemoLines(Form->ResultView), lines);
    EXPECT_TRUE(Form->Ready());
    EXPECT_TRUE(Boxes.Errors.empty());
}

TEST_F(MoriloFormTest, WithoutSelectionFileEveryServiceIsAllowedAndNothingTicked) {
    const std::string noMatch = "7\r\n99999\r\n4100\r\n";
    for (const std::string* selection : {static_cast<const std::string*>(nullptr), &noMatch}) {
        SCOPED_TRACE(selection == nullptr ? "no sel.txt" : "sel.txt naming no channel");
        TFormFixture fixture;
        fixture.Open(ListsCatalogue, selection);
        const TMoriloForm& form = *fixture.Form;
        EXPECT_EQ(MemoLines(form.ResultView).size(), 4u);
        EXPECT_TRUE(form.Ready());
        EXPECT_FALSE(form.Request()->Modified());
        for (int row = 0; row < form.ServiceModel->RowCount(); ++row) {
            EXPECT_TRUE(form.ServiceModel->Row(row).Checked);
        }
        EXPECT_EQ(form.ChannelModel->RowCount(), 8);
        for (int row = 0; row < form.ChannelModel->RowCount(); ++row) {
            EXPECT_FALSE(form.ChannelModel->Row(row).Checked);
        }
        EXPECT_EQ(form.ChannelCountLabel->text(), QStringLiteral("0/8"));
        EXPECT_FALSE(form.CalcButton->isEnabled());
        EXPECT_TRUE(form.ResetButton->isEnabled());
        EXPECT_TRUE(fixture.Close());
        EXPECT_EQ(fixture.Boxes.Questions, 0);
        EXPECT_EQ(fixture.Folder.Exists("sel.txt"), selection != nullptr);
    }
}

TEST_F(MoriloFormTest, SelectionFileAllowsOnlyTheServicesOfItsChannels) {
    // LF only and no final line break read like the program's own file.
    const std::string selection = "1103\n101";
    Open(ListsCatalogue, &selection);
    TMoriloForm& form = *Form;
    EXPECT_TRUE(form.Ready());
    EXPECT_FALSE(form.Request()->Modified());
    for (const QString& name : ServiceCaptions(form)) {
        EXPECT_EQ(form.ServiceModel->Row(ServiceRow(form, name)).Checked,
                  name == Nana || name == Mika)
            << name.toStdString();
    }
    EXPECT_TRUE(ChannelChecked(form, 101));
    EXPECT_TRUE(ChannelChecked(form, 1103));
    EXPECT_FALSE(ChannelChecked(form, 1101));
    EXPECT_EQ(form.ChannelCountLabel->text(), QStringLiteral("2/8"));
    EXPECT_TRUE(form.CalcButton->isEnabled());
    EXPECT_TRUE(Close());
    EXPECT_EQ(Boxes.Questions, 0);
}

TEST_F(MoriloFormTest, BadSelectionLineEndsTheStartUp) {
    const std::string selection = "101\r\n1101 \r\n1103\r\n";
    Open(ListsCatalogue, &selection);
    TMoriloForm& form = *Form;
    ASSERT_EQ(Boxes.Errors.size(), 1u);
    EXPECT_EQ(Boxes.Errors[0], QStringLiteral("'1101 ' は整数ではありません"));
    EXPECT_FALSE(form.Ready());
    EXPECT_EQ(MemoLines(form.ResultView).last(), QStringLiteral("done."));
    // The lines before the bad one are applied; the lists stay empty.
    EXPECT_TRUE(form.Request()->ChannelWanted(form.Calc()->FindChannelByNumber(101)));
    EXPECT_FALSE(form.Request()->ChannelWanted(form.Calc()->FindChannelByNumber(1103)));
    EXPECT_EQ(form.ServiceModel->RowCount(), 0);
    EXPECT_EQ(form.ChannelModel->RowCount(), 0);
    EXPECT_EQ(form.ChannelCountLabel->text(), QStringLiteral("SelCountLabel"));
    EXPECT_TRUE(form.CalcButton->isEnabled());
    EXPECT_TRUE(Close());
    EXPECT_EQ(Boxes.Questions, 0);
    EXPECT_EQ(Folder.Read("sel.txt"), selection);
}

TEST_F(MoriloFormTest, MissingCatalogueLeavesAnEmptyDisabledWindow) {
    Open("");
    TMoriloForm& form = *Form;
    ASSERT_EQ(Boxes.Errors.size(), 1u);
    const QString prefix = QStringLiteral("ファイル \"%1\" は開けません。")
                               .arg(QString::fromStdString(Folder.FilePath("morilo.txt")));
    EXPECT_TRUE(Boxes.Errors[0].startsWith(prefix)) << Boxes.Errors[0].toStdString();
    EXPECT_GT(Boxes.Errors[0].size(), prefix.size()); // the system's reason follows
    EXPECT_EQ(MemoLines(form.ResultView), QStringList{QStringLiteral("read start.")});
    EXPECT_EQ(form.Calc(), nullptr);
    EXPECT_EQ(form.ServiceModel->RowCount(), 0);
    EXPECT_EQ(form.ChannelModel->RowCount(), 0);
    EXPECT_FALSE(form.CalcButton->isEnabled());
    EXPECT_FALSE(form.ResetButton->isEnabled());
    EXPECT_TRUE(Close());
    EXPECT_EQ(Boxes.Questions, 0);
    Form.reset();
    EXPECT_EQ(Boxes.Errors.size(), 1u);
    EXPECT_FALSE(Folder.Exists("sel.txt"));
}

TEST_F(MoriloFormTest, ListsShowTheirColumnsAndCells) {
    Open(ListsCatalogue);
    const TMoriloForm& form = *Form;
    const struct {
        const TCheckListModel* Model;
        const QTreeView* View;
        std::vector<TListColumn> Columns;
    } lists[] = {
        {form.ServiceModel,
         form.ServiceList,
         {{QStringLiteral("サービス名"), Qt::AlignLeft, 190},
          {QStringLiteral("基本料金"), Qt::AlignRight, 60},
          {QStringLiteral("総数"), Qt::AlignRight, 50}}},
        {form.ChannelModel,
         form.ChannelList,
         {{QStringLiteral("ch"), Qt::AlignLeft, 48},
          {QStringLiteral("サービス"), Qt::AlignLeft, 40},
          {QStringLiteral("ジャンル"), Qt::AlignLeft, 48},
          {QStringLiteral("チャンネル名"), Qt::AlignLeft, 135},
          {QStringLiteral("料金"), Qt::AlignRight, 52}}},
    };
    for (const auto& list : lists) {
        ASSERT_EQ(list.Model->columnCount(), static_cast<int>(list.Columns.size()));
        for (int column = 0; column < list.Model->columnCount(); ++column) {
            EXPECT_EQ(list.Model->headerData(column, Qt::Horizontal).toString(),
                      list.Columns[column].Header);
            // The design's width, or wider where a cell or the header would be cut.
            const int width = list.View->header()->sectionSize(column);
            EXPECT_GE(width, list.Columns[column].Width);
            EXPECT_GE(width,
                      static_cast<const QAbstractItemView*>(list.View)->sizeHintForColumn(column));
            EXPECT_GE(width, list.View->header()->sectionSizeHint(column));
            const auto alignment =
                list.Model->index(0, column).data(Qt::TextAlignmentRole).value<Qt::Alignment>();
            EXPECT_EQ(alignment & Qt::AlignHorizontal_Mask, list.Columns[column].Alignment);
        }
        EXPECT_FALSE(list.View->header()->isSortIndicatorShown());
        EXPECT_EQ(list.View->selectionMode(), QAbstractItemView::SingleSelection);
        EXPECT_EQ(list.View->editTriggers(), QAbstractItemView::NoEditTriggers);
    }

    const auto cells = [&](int32_t number) {
        const int row = ChannelRow(form, number);
        QStringList texts;
        for (int column = 0; column < 5; ++column) {
            texts.append(form.ChannelModel->index(row, column).data().toString());
        }
        return texts;
    };
    EXPECT_EQ(cells(101), (QStringList{"101", "Nana", "ニュース", "あ局", "¥500"}));
    EXPECT_EQ(cells(102), (QStringList{"102", "Nana", "ニュース", "Ａ局", "パック"}));
    EXPECT_EQ(cells(1103), (QStringList{"103", "Mika", "映画", "い局", "¥800"}));
    EXPECT_EQ(ServiceCell(form, Mika, 1), QStringLiteral("¥420"));
    EXPECT_EQ(ServiceCell(form, Mika, 2), QStringLiteral("0/3"));
}

// A price of 0 or below is no single price: the cell says "パック".
TEST_F(MoriloFormTest, PriceCellOfAChannelPricedBelowZeroSaysPack) {
    Folder.Write("morilo.txt", "; prices\r\nS,100,999,0,One,100,O\r\nC,101,Minus,-5\r\n"
                               "C,102,Zero,0\r\nC,103,One,1\r\n");
    Reopen();
    const auto price = [&](int32_t number) {
        return Form->ChannelModel->index(ChannelRow(*Form, number), 4).data().toString();
    };
    EXPECT_EQ(price(101), QStringLiteral("パック"));
    EXPECT_EQ(price(102), QStringLiteral("パック"));
    EXPECT_EQ(price(103), QStringLiteral("¥1"));
}

TEST_F(MoriloFormTest, ServiceListIsSortedByLocaleAwareCaseSensitiveCollation) {
    Open(ListsCatalogue);
    // File order: ナナ衛星, ミカ衛星, Beta, alpha, beta. Byte order would put "Beta" before
    // "alpha"; a case-blind order would keep "Beta" before "beta" as in the file.
    EXPECT_EQ(ServiceCaptions(*Form),
              (QStringList{"alpha", "beta", "Beta", "ナナ衛星", "ミカ衛星"}));
    // Its headers do not sort.
    ClickHeader(Form->ServiceList, 0);
    EXPECT_EQ(ServiceCaptions(*Form).first(), QStringLiteral("alpha"));
}

// Unticking a service refills the channel list; a column width that the user dragged stays.
TEST_F(MoriloFormTest, DraggedColumnWidthsSurviveARefill) {
    Open(ListsCatalogue);
    TMoriloForm& form = *Form;
    form.ChannelList->header()->resizeSection(3, 200);
    SetChecked(form.ServiceList, ServiceRow(form, Mika), false);
    EXPECT_EQ(form.ChannelModel->RowCount(), 5);
    EXPECT_EQ(form.ChannelList->header()->sectionSize(3), 200);
    EXPECT_EQ(form.ChannelList->header()->sectionSize(4), 52);
}

TEST_F(MoriloFormTest, TickingUpdatesTheCountsAndTheCalcButton) {
    Open(ListsCatalogue);
    TMoriloForm& form = *Form;
    SetChecked(form.ChannelList, ChannelRow(form, 101), true);
    SetChecked(form.ChannelList, ChannelRow(form, 1101), true);
    EXPECT_TRUE(form.Request()->ChannelWanted(form.Calc()->FindChannelByNumber(1101)));
    EXPECT_EQ(ServiceCell(form, Nana, 2), QStringLiteral("1/5"));
    EXPECT_EQ(ServiceCell(form, Mika, 2), QStringLiteral("1/3"));
    EXPECT_EQ(form.ChannelCountLabel->text(), QStringLiteral("2/8"));
    EXPECT_TRUE(form.CalcButton->isEnabled());
    EXPECT_TRUE(form.Request()->Modified());

    // The keyboard's space bar ticks the current row like a click on its box.
    form.ChannelList->setFocus();
    form.ChannelList->setCurrentIndex(form.ChannelModel->index(ChannelRow(form, 101), 0));
    QTest::keyClick(form.ChannelList, Qt::Key_Space);
    EXPECT_FALSE(ChannelChecked(form, 101));
    SetChecked(form.ChannelList, ChannelRow(form, 1101), false);
    EXPECT_EQ(form.ChannelCountLabel->text(), QStringLiteral("0/8"));
    EXPECT_EQ(ServiceCell(form, Nana, 2), QStringLiteral("0/5"));
    EXPECT_FALSE(form.CalcButton->isEnabled());
}

TEST_F(MoriloFormTest, UntickingAServiceHidesItsChannelsAndKeepsTheirTicks) {
    Open(ListsCatalogue);
    TMoriloForm& form = *Form;
    SetChecked(form.ChannelList, ChannelRow(form, 1101), true);
    SetChecked(form.ServiceList, ServiceRow(form, Mika), false);
    EXPECT_EQ(ListedChannelNumbers(form), (std::vector<int32_t>{101, 102, 103, 104, 105}));
    EXPECT_TRUE(form.Request()->ChannelWanted(form.Calc()->FindChannelByNumber(1101)));
    // The service's own count still counts its wanted channel; the label does not.
    EXPECT_EQ(ServiceCell(form, Mika, 2), QStringLiteral("1/3"));
    EXPECT_EQ(form.ChannelCountLabel->text(), QStringLiteral("0/5"));
    EXPECT_FALSE(form.CalcButton->isEnabled());

    SetChecked(form.ServiceList, ServiceRow(form, Mika), true);
    EXPECT_EQ(form.ChannelModel->RowCount(), 8);
    EXPECT_TRUE(ChannelChecked(form, 1101));
    EXPECT_EQ(form.ChannelCountLabel->text(), QStringLiteral("1/8"));
    EXPECT_TRUE(form.CalcButton->isEnabled());
}

TEST_F(MoriloFormTest, EachColumnOrdersTheChannelsWithItsTieRules) {
    Open(ListsCatalogue);
    TMoriloForm& form = *Form;
    const struct {
        int Column;
        std::vector<int32_t> Order;
    } cases[] = {
        // display number, then catalogue number
        {0, {101, 1101, 102, 1102, 103, 1103, 104, 105}},
        // short name bytes ("Mika" < "Nana"), then catalogue number
        {1, {1101, 1102, 1103, 101, 102, 103, 104, 105}},
        // genre bytes, then name bytes (ASCII, then "Ａ" 0x8260, then "あ" 0x82A0), then number
        {2, {1102, 105, 102, 101, 1101, 103, 1103, 104}},
        // name bytes, then short name: the twin of "Mika" before the one of "Nana"
        {3, {1102, 105, 102, 1101, 101, 1103, 103, 104}},
        // price ("パック" first), then display number, then catalogue number
        {4, {102, 101, 1102, 105, 1101, 103, 1103, 104}},
    };
    EXPECT_EQ(form.SortColumn(), 0);
    EXPECT_EQ(ListedChannelNumbers(form), cases[0].Order);
    for (int index : {1, 2, 3, 4, 0}) {
        const auto& sortCase = cases[index];
        SCOPED_TRACE(sortCase.Column);
        ClickHeader(form.ChannelList, sortCase.Column);
        EXPECT_EQ(form.SortColumn(), sortCase.Column);
        EXPECT_EQ(ListedChannelNumbers(form), sortCase.Order);
        // A second click on the same header changes nothing; the order is never reversed.
        ClickHeader(form.ChannelList, sortCase.Column);
        EXPECT_EQ(ListedChannelNumbers(form), sortCase.Order);
    }
    ClickHeader(form.ChannelList, 4);
    // A rebuild of the list keeps the ordering column.
    SetChecked(form.ServiceList, ServiceRow(form, Mika), false);
    SetChecked(form.ServiceList, ServiceRow(form, Mika), true);
    EXPECT_EQ(ListedChannelNumbers(form), cases[4].Order);
}

TEST_F(MoriloFormTest, SortingKeepsTheSelectedRowAndTheTicks) {
    Open(ListsCatalogue);
    TMoriloForm& form = *Form;
    SetChecked(form.ChannelList, ChannelRow(form, 105), true);
    ClickRow(form.ChannelList, ChannelRow(form, 1102));
    ClickHeader(form.ChannelList, 4);
    const QModelIndexList selected = form.ChannelList->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected[0].row(), ChannelRow(form, 1102));
    EXPECT_TRUE(ChannelChecked(form, 105));
}

TEST_F(MoriloFormTest, ResetUnticksOnlyTheListedChannels) {
    Open(ListsCatalogue);
    TMoriloForm& form = *Form;
    SetChecked(form.ChannelList, ChannelRow(form, 101), true);
    SetChecked(form.ChannelList, ChannelRow(form, 104), true);
    SetChecked(form.ChannelList, ChannelRow(form, 1101), true);
    SetChecked(form.ServiceList, ServiceRow(form, Mika), false);
    QTest::mouseClick(form.ResetButton, Qt::LeftButton);
    EXPECT_FALSE(ChannelChecked(form, 101));
    EXPECT_FALSE(ChannelChecked(form, 104));
    EXPECT_TRUE(form.Request()->ChannelWanted(form.Calc()->FindChannelByNumber(1101)));
    EXPECT_EQ(ServiceCell(form, Mika, 2), QStringLiteral("1/3"));
    EXPECT_EQ(ServiceCell(form, Nana, 2), QStringLiteral("0/5"));
    EXPECT_EQ(form.ChannelCountLabel->text(), QStringLiteral("0/5"));
    EXPECT_FALSE(form.CalcButton->isEnabled());
    // Service ticks are not touched.
    EXPECT_FALSE(form.ServiceModel->Row(ServiceRow(form, Mika)).Checked);
    EXPECT_TRUE(form.ServiceModel->Row(ServiceRow(form, Nana)).Checked);
}

TEST_F(MoriloFormTest, PackMemoAndTooltipTellWhichPricedPacksCarryTheChannel) {
    Open(ListsCatalogue);
    TMoriloForm& form = *Form;
    // 101 is in a pack and, through it, in a set; 1102 only in a pack without a price.
    const QString carried = QStringLiteral("あ局 [ナナ衛星]\n・収録パック・セット\n"
                                           "ニュースパック  ¥900\nセット  ¥2000");
    const QString uncarried = QStringLiteral("Kilo [ミカ衛星]\n・収録パックなし");

    ClickRow(form.ChannelList, ChannelRow(form, 101));
    EXPECT_EQ(form.PackMemo->toPlainText(), carried);
    EXPECT_EQ(MemoLines(form.PackMemo).size(), 4);
    ClickRow(form.ChannelList, ChannelRow(form, 1102));
    EXPECT_EQ(form.PackMemo->toPlainText(), uncarried);
    // Selecting a row changes no tick.
    EXPECT_FALSE(form.Request()->Modified());

    EXPECT_EQ(form.ChannelToolTip(ChannelRow(form, 101)), carried);
    const QVariant tip = form.ChannelModel->index(ChannelRow(form, 1102), 3).data(Qt::ToolTipRole);
    EXPECT_EQ(tip.toString(), Qt::convertFromPlainText(uncarried, Qt::WhiteSpacePre));
}

TEST_F(MoriloFormTest, LargeCatalogueFillsSortsAndTicks) {
    Folder.CopyIn(BenchDataPath("gen-large.txt"), "morilo.txt");
    Folder.CopyIn(BenchDataPath("gen-large-sel-80.txt"), "sel.txt");
    Reopen();
    TMoriloForm& form = *Form;
    ASSERT_TRUE(form.Ready());
    const int rows = form.ChannelModel->RowCount();
    EXPECT_EQ(rows, 548); // the services that the selection touches
    EXPECT_EQ(form.ChannelCountLabel->text(), QStringLiteral("80/548"));
    for (int column : {4, 3, 2, 1, 0}) {
        ClickHeader(form.ChannelList, column);
        EXPECT_EQ(form.ChannelModel->RowCount(), rows);
    }
    SetChecked(form.ChannelList, rows - 1, !form.ChannelModel->Row(rows - 1).Checked);
    EXPECT_NE(form.ChannelCountLabel->text(), QStringLiteral("80/548"));
    QTest::mouseClick(form.ResetButton, Qt::LeftButton);
    EXPECT_EQ(form.ChannelCountLabel->text(), QStringLiteral("0/548"));
}

} // namespace
} // namespace morilo::test

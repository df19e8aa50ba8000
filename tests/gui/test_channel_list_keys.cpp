// The lists as the keyboard uses them: Space on any cell of a row, digits that jump to a
// channel number; and the channel filter: what it matches, the ticked-only box, and that it
// never changes the ticks, the counts or what is calculated.

#include "CheckListModel.h"
#include "GuiTestSupport.h"
#include "catalogue/MoriloCalc.h"
#include "selection/Request.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

namespace morilo::test {
namespace {

const std::string ListsCatalogue = GuiFixturePath("lists.txt");

class ChannelListKeysTest : public ::testing::Test, public TFormFixture {
protected:
    void SetUp() override {
        Open(ListsCatalogue);
        QApplication::setActiveWindow(Form.get());
    }

    // The catalogue numbers of the rows that the channel list shows, top to bottom.
    std::vector<int32_t> ShownNumbers() const {
        std::vector<int32_t> shown;
        const std::vector<int32_t> all = ListedChannelNumbers(*Form);
        for (size_t row = 0; row < all.size(); ++row) {
            if (!Form->ChannelList->isRowHidden(static_cast<int>(row), {})) {
                shown.push_back(all[row]);
            }
        }
        return shown;
    }
    int32_t CurrentNumber() const {
        const int row = Form->ChannelList->currentIndex().row();
        return row < 0 ? -1 : ListedChannelNumbers(*Form)[static_cast<size_t>(row)];
    }
    void Filter(const QString& text) { Form->FilterEdit->setText(text); }
};

TEST_F(ChannelListKeysTest, SpaceTicksTheRowWhateverCellWasClicked) {
    TCheckListView* list = Form->ChannelList;
    const int row = ChannelRow(*Form, 103);
    for (int column = 0; column < 5; ++column) {
        SCOPED_TRACE(column);
        const QModelIndex cell = Form->ChannelModel->index(row, column);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualRect(cell).center() + QPoint(column == 0 ? 12 : 0, 0));
        ASSERT_EQ(list->currentIndex(), cell);
        QTest::keyClick(list, Qt::Key_Space);
        EXPECT_TRUE(ChannelChecked(*Form, 103));
        EXPECT_EQ(Form->ChannelCountLabel->text(), QStringLiteral("1/8"));
        QTest::keyClick(list, Qt::Key_Space);
        EXPECT_FALSE(ChannelChecked(*Form, 103));
    }
    // The service list too.
    ClickRow(Form->ServiceList, 0);
    const bool before = Form->ServiceModel->Row(0).Checked;
    QTest::keyClick(Form->ServiceList, Qt::Key_Space);
    EXPECT_NE(Form->ServiceModel->Row(0).Checked, before);
}

TEST_F(ChannelListKeysTest, DigitsJumpToTheFirstRowWhoseNumberStartsWithThem) {
    TCheckListView* list = Form->ChannelList;
    list->setFocus();
    uint32_t now = 10000;
    Clock.Source = [&] { return now; };
    // Rows by number: 101 (101), 101 (1101), 102, 102 (1102), 103, 103 (1103), 104, 105.
    QTest::keyClicks(list, QStringLiteral("10"));
    EXPECT_EQ(CurrentNumber(), 101);
    QTest::keyClick(list, Qt::Key_4);
    EXPECT_EQ(CurrentNumber(), 104);
    // The typed row is selected, as a click selects it: the pack memo shows it.
    EXPECT_EQ(list->selectionModel()->selectedRows().value(0).row(), ChannelRow(*Form, 104));
    EXPECT_TRUE(Form->PackMemo->toPlainText().startsWith(QStringLiteral("う局")));
    // "1041" finds nothing: the row stays.
    QTest::keyClick(list, Qt::Key_1);
    EXPECT_EQ(CurrentNumber(), 104);
    // After a pause the digits start a new number.
    now += QApplication::keyboardInputInterval() + 1;
    QTest::keyClicks(list, QStringLiteral("102"));
    EXPECT_EQ(CurrentNumber(), 102);

    // In the list's current order; rows that the filter hides are passed over.
    ClickHeader(list, 1); // Mika's channels first
    now += 10000;
    QTest::keyClicks(list, QStringLiteral("102"));
    EXPECT_EQ(CurrentNumber(), 1102);
    Filter(QStringLiteral("Nana"));
    now += 10000;
    QTest::keyClicks(list, QStringLiteral("102"));
    EXPECT_EQ(CurrentNumber(), 102);
    EXPECT_FALSE(Form->Request()->Modified());
}

TEST_F(ChannelListKeysTest, FilterMatchesNumberServiceGenreAndNameInEitherWidth) {
    const struct {
        const char* Text;
        std::vector<int32_t> Shown;
    } cases[] = {
        {"", {101, 1101, 102, 1102, 103, 1103, 104, 105}},
        {"3", {103, 1103}},                  // the number as shown, not the catalogue's
        {"mika", {1101, 1102, 1103}},        // the service short name, in any case
        {"映画", {103, 1103, 104}},          // the genre
        {"い局", {103, 1103}},               // the name
        {"ＫＩＬＯ", {1102}},                // full-width letters find half-width ones
        {"ａ局", {102}},                     // and half-width letters full-width ones
        {"１０５", {105}},                   // full-width digits find the number
        {"nana　ニュース", {101, 102, 105}}, // two terms, each somewhere in the row
        {"¥500", {}},                        // the price is not searched
    };
    for (const auto& filterCase : cases) {
        SCOPED_TRACE(filterCase.Text);
        Filter(QString::fromUtf8(filterCase.Text));
        EXPECT_EQ(ShownNumbers(), filterCase.Shown);
    }
}

TEST_F(ChannelListKeysTest, FilterChangesNoTickNoCountAndNotWhatIsCalculated) {
    TMoriloForm& form = *Form;
    SetChecked(form.ChannelList, ChannelRow(form, 101), true);
    SetChecked(form.ChannelList, ChannelRow(form, 1103), true);
    form.Request()->SetModified(false);
    const QString counts = form.ChannelCountLabel->text();
    const QString serviceCount = ServiceCell(form, QStringLiteral("ミカ衛星"), 2);

    form.CheckedOnlyBox->setChecked(true);
    EXPECT_EQ(ShownNumbers(), (std::vector<int32_t>{101, 1103}));
    Filter(QStringLiteral("映画"));
    EXPECT_EQ(ShownNumbers(), (std::vector<int32_t>{1103}));
    // A tick taken away while only ticked rows are shown hides the row; one given back by
    // the keyboard elsewhere shows it again.
    SetChecked(form.ChannelList, ChannelRow(form, 1103), false);
    EXPECT_TRUE(ShownNumbers().empty());
    SetChecked(form.ChannelList, ChannelRow(form, 1103), true);
    EXPECT_EQ(ShownNumbers(), (std::vector<int32_t>{1103}));
    // A rebuild of the list keeps the filter.
    SetChecked(form.ServiceList, ServiceRow(form, QStringLiteral("ナナ衛星")), false);
    SetChecked(form.ServiceList, ServiceRow(form, QStringLiteral("ナナ衛星")), true);
    EXPECT_EQ(ShownNumbers(), (std::vector<int32_t>{1103}));
    form.Request()->SetModified(false);

    EXPECT_TRUE(ChannelChecked(form, 101));
    EXPECT_TRUE(ChannelChecked(form, 1103));
    EXPECT_EQ(form.ChannelCountLabel->text(), counts);
    EXPECT_EQ(ServiceCell(form, QStringLiteral("ミカ衛星"), 2), serviceCount);

    // The calculation uses every tick, shown or not: the same log as an unfiltered window's.
    QTest::mouseClick(form.CalcButton, Qt::LeftButton);
    TFormFixture unfiltered;
    unfiltered.Open(ListsCatalogue);
    SetChecked(unfiltered.Form->ChannelList, ChannelRow(*unfiltered.Form, 101), true);
    SetChecked(unfiltered.Form->ChannelList, ChannelRow(*unfiltered.Form, 1103), true);
    QTest::mouseClick(unfiltered.Form->CalcButton, Qt::LeftButton);
    EXPECT_EQ(MemoLines(form.ResultView), MemoLines(unfiltered.Form->ResultView));
    EXPECT_GT(MemoLines(form.ResultView).size(), 6);
    EXPECT_FALSE(form.Request()->Modified());

    form.CheckedOnlyBox->setChecked(false);
    Filter(QString());
    EXPECT_EQ(ShownNumbers().size(), 8u);
}

TEST_F(ChannelListKeysTest, CtrlFFocusesTheFilterAndEscapeClearsIt) {
    TMoriloForm& form = *Form;
    form.ChannelList->setFocus();
    QTest::keyClick(form.ChannelList, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), form.FilterEdit);
    QTest::keyClicks(form.FilterEdit, QStringLiteral("kilo"));
    EXPECT_EQ(ShownNumbers(), (std::vector<int32_t>{1102}));
    // Ctrl+F again selects what was typed, so that typing replaces it.
    form.ChannelList->setFocus();
    QTest::keyClick(form.ChannelList, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(form.FilterEdit->selectedText(), QStringLiteral("kilo"));
    QTest::keyClick(form.FilterEdit, Qt::Key_Escape);
    EXPECT_EQ(form.FilterEdit->text(), QString());
    EXPECT_EQ(ShownNumbers().size(), 8u);
    EXPECT_EQ(QApplication::focusWidget(), form.FilterEdit);
}

} // namespace
} // namespace morilo::test

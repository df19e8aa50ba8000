// The プラン tab: filled after each 計算 from worker threads while the window stays usable,
// the same lines as the core's plan, today's bill applied at once and kept with the layout,
// and the searches cancelled by the next 計算 and by closing the window.

#include "DisplayText.h"
#include "GuiTestSupport.h"
#include "PlanView.h"
#include "PlanWorker.h"
#include "SearchFixtures.h"
#include "TestSupport.h"
#include "plan/Plan.h"
#include "plan/PlanText.h"
#include "result/ResultList.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace morilo::test {
namespace {

// The sample catalogue's worked example of the user guide.
const std::string SampleSelection = "101\r\n204\r\n1205\r\n301\r\n310\r\n401\r\n";

class PlanViewTest : public ::testing::Test, public TFormFixture {
protected:
    void OpenSample() {
        Open(DataPath("morilo.txt"), &SampleSelection);
        ASSERT_TRUE(Form->Ready());
    }
    void PressCalc() { QTest::mouseClick(Form->CalcButton, Qt::LeftButton); }
    // Waits, handling events, until the plan's searches have ended.
    bool WaitForThePlan() {
        return QTest::qWaitFor([this] { return !Form->PlanWorker->Running(); }, 20000);
    }
    // The plan that the core writes for the window's selection and the given bill.
    QStringList ExpectedPlan(std::optional<int64_t> bill) const {
        TResultList results(100);
        SearchAllVariants(*Form->Calc(), *Form->Request(), results);
        results.Sort();
        TPlanOptions options;
        options.CurrentBill = bill;
        const std::optional<TPlan> plan =
            MakePlan(*Form->Calc(), *Form->Request(), results, options);
        TRecordingLogger lines;
        if (plan)
            WritePlan(*plan, lines);
        QStringList display;
        for (const std::string& line : lines.Lines)
            display.append(SjisToDisplay(line));
        return display;
    }
    QStringList PlanLines() const { return MemoLines(Form->PlanView->PlanMemo); }
};

TEST_F(PlanViewTest, TheTabBesideTheReportShowsThePlanOfTheRun) {
    OpenSample();
    ASSERT_EQ(Form->MemoTabs->count(), 2);
    EXPECT_EQ(Form->MemoTabs->tabText(0), QStringLiteral("レポート"));
    EXPECT_EQ(Form->MemoTabs->tabText(1), QStringLiteral("プラン(&P)"));
    // Alt+P turns to it, as the menu bar's keys do.
    QTest::keyClick(Form.get(), Qt::Key_P, Qt::AltModifier);
    EXPECT_EQ(Form->MemoTabs->currentWidget(), Form->PlanView);
    EXPECT_TRUE(PlanLines().isEmpty());

    Form->PlanView->BillSpin->setValue(9000);
    EXPECT_EQ(Form->PlanView->BillSpin->text(), QStringLiteral("9,000円"));
    PressCalc();
    // The report memo keeps its text; the plan follows on its own.
    EXPECT_EQ(MemoLines(Form->ResultView).value(0), QStringLiteral("Calculating..."));
    ASSERT_TRUE(WaitForThePlan());
    EXPECT_EQ(PlanLines(), ExpectedPlan(9000));
    EXPECT_EQ(PlanLines().value(1), QStringLiteral("月額 5,630円 / 年額 67,560円"));
    EXPECT_TRUE(Form->PlanView->ProgressLabel->text().isEmpty());

    // A new bill needs no search: the comparison changes at once, said plainly both ways.
    Form->PlanView->BillSpin->setValue(5000);
    EXPECT_FALSE(Form->PlanWorker->Running());
    EXPECT_EQ(PlanLines(), ExpectedPlan(5000));
    EXPECT_TRUE(PlanLines().contains(
        QStringLiteral("今の支払い 月額 5,000円: 月 630円、年 7,560円 高くなります")));
    // "なし": no comparison at all.
    Form->PlanView->BillSpin->setValue(0);
    EXPECT_EQ(Form->PlanView->BillSpin->text(), QStringLiteral("なし"));
    EXPECT_EQ(PlanLines(), ExpectedPlan(std::nullopt));
}

TEST_F(PlanViewTest, TheBillIsKeptWithTheLayout) {
    OpenSample();
    Form->PlanView->BillSpin->setValue(7400);
    ASSERT_TRUE(Close());
    Reopen();
    EXPECT_EQ(Form->PlanView->BillSpin->value(), 7400);
    EXPECT_EQ(Form->PlanView->CurrentBill(), std::optional<int64_t>(7400));
}

// A selection whose plan takes some 600 searches (a few tenths of a second): the progress
// shows while they run, each 計算 starts the plan over, and opening another catalogue stops
// and forgets it; closing the window while it runs ends its threads before the catalogue
// goes.
TEST_F(PlanViewTest, TheNextRunAndAnotherCatalogueCancelThePlan) {
    Folder.CopyIn(BenchDataPath("gen-large-sel-60.txt"), "sel.txt");
    Open(BenchDataPath("gen-large.txt"));
    ASSERT_TRUE(Form->Ready());
    PressCalc();
    ASSERT_TRUE(Form->HasResults());
    ASSERT_TRUE(Form->PlanWorker->Running());
    EXPECT_TRUE(Form->PlanView->ProgressLabel->text().startsWith(QStringLiteral("費用を計算中… ")));
    EXPECT_TRUE(PlanLines().contains(QStringLiteral("計算中...")));
    EXPECT_TRUE(Form->CalcButton->isEnabled()); // the window is not blocked

    PressCalc(); // cancels the plan and starts it over
    EXPECT_TRUE(Form->PlanWorker->Running());
    ASSERT_TRUE(WaitForThePlan());
    EXPECT_EQ(PlanLines(), ExpectedPlan(std::nullopt));

    // Another catalogue: the plan of the one that goes is stopped and forgotten.
    PressCalc();
    ASSERT_TRUE(Form->PlanWorker->Running());
    ASSERT_TRUE(Form->OpenCatalogue(DataPath("morilo.txt")));
    EXPECT_FALSE(Form->PlanWorker->Running());
    EXPECT_TRUE(PlanLines().isEmpty());
}

TEST_F(PlanViewTest, ClosingTheWindowWhileThePlanRunsEndsIt) {
    Folder.CopyIn(BenchDataPath("gen-large-sel-60.txt"), "sel.txt");
    Open(BenchDataPath("gen-large.txt"));
    ASSERT_TRUE(Form->Ready());
    PressCalc();
    ASSERT_TRUE(Form->PlanWorker->Running());
    Form.reset();
}

} // namespace
} // namespace morilo::test

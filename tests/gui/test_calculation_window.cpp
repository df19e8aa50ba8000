// The calculate button and the progress dialog: the run's lines in the result view, kept
// results and when they are dropped, the delayed dialog and every way of cancelling from it;
// errors that escape an event handler.

#include "DisplayText.h"
#include "FocusFrameStyle.h"
#include "GuiTestSupport.h"
#include "ProgressDialog.h"
#include "TestSupport.h"
#include "catalogue/MoriloCalc.h"
#include "report/Report.h"
#include "result/ResultList.h"
#include "search/Search.h"
#include "selection/Request.h"
#include "selection/SelectionFile.h"
#include "text/Errors.h"
#include "text/TextLines.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <utility>

namespace morilo::test {
namespace {

// Collects TRecordingLogger lines as the result view shows them.
QStringList DisplayLines(const std::vector<std::string>& lines) {
    QStringList display;
    for (const std::string& line : lines) {
        display.append(SjisToDisplay(line));
    }
    return display;
}

// Watches the progress dialog being shown, and runs an action each time it is.
class TShowWatcher final : public QObject {
public:
    explicit TShowWatcher(QWidget* watched) { watched->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            ++Shows;
            if (OnShow) {
                OnShow();
            }
        }
        return false;
    }
    int Shows = 0;
    std::function<void()> OnShow;
};

// Every way of closing the progress dialog, each of which cancels the run.
const struct {
    const char* Name;
    std::function<void(TProgressDialog&)> Close;
} ClosingWays[] = {
    {"button", [](TProgressDialog& d) { QTest::mouseClick(d.CancelButton, Qt::LeftButton); }},
    {"Escape", [](TProgressDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
    {"Enter", [](TProgressDialog& d) { QTest::keyClick(&d, Qt::Key_Return); }},
    {"close box", [](TProgressDialog& d) { d.close(); }},
};

// Closes the dialog the way given as soon as the run processes messages after showing it.
void CloseWhenShown(TShowWatcher& watcher, TProgressDialog& dialog,
                    const std::function<void(TProgressDialog&)>& close) {
    watcher.OnShow = [&dialog, close] {
        QMetaObject::invokeMethod(
            &dialog, [&dialog, close] { close(dialog); }, Qt::QueuedConnection);
    };
}

class CalculationWindowTest : public ::testing::Test, public TFormFixture {
protected:
    // The sample catalogue with a selection of 4 variants and 20 results.
    void SetUp() override {
        Folder.CopyIn(DataPath("morilo.txt"), "morilo.txt");
        Folder.CopyIn(FixturePath("sample-sel-4-variants.txt"), "sel.txt");
        Reopen();
        Dialog = std::make_unique<TProgressDialog>(Clock, Form.get());
        Form->SetProgressDialog(Dialog.get());
        Watcher = std::make_unique<TShowWatcher>(Dialog.get());
        ASSERT_TRUE(Form->Ready());
        ASSERT_EQ(Form->Request()->VariantCount(), 4);
    }
    void TearDown() override {
        Form.reset();
        Watcher.reset();
        Dialog.reset();
    }

    // The report that the core writes for the given variants' results.
    QStringList ExpectedReport(uint32_t variants, int32_t limit, TCount* count = nullptr) {
        const TMoriloCalc& calc = *Form->Calc();
        TResultList results(100);
        for (uint32_t variant = 0; variant < variants; ++variant) {
            SearchVariant(calc, results, *Form->Request(), variant);
        }
        results.Sort();
        if (count != nullptr) {
            *count = results.Count();
        }
        TRecordingLogger report;
        WriteResults(calc, *Form->Request(), results, limit, report);
        return DisplayLines(report.Lines);
    }

    void PressCalc() { QTest::mouseClick(Form->CalcButton, Qt::LeftButton); }
    QStringList Log() const { return MemoLines(Form->ResultView); }

    std::unique_ptr<TProgressDialog> Dialog;
    std::unique_ptr<TShowWatcher> Watcher;
};

TEST_F(CalculationWindowTest, CalculateReportsAndKeepsTheResults) {
    const QStringList report = ExpectedReport(4, 6);
    ASSERT_EQ(report.filter(QRegularExpression(QStringLiteral("^#\\d+: "))).size(), 6);

    PressCalc();
    QStringList expected{QStringLiteral("Calculating..."), QStringLiteral("Elapsed time: 0ms."),
                         QStringLiteral("Sorting..."), QStringLiteral("Total Results: 20."),
                         QString()};
    EXPECT_EQ(Log(), expected + report);
    EXPECT_TRUE(Form->HasResults());
    EXPECT_TRUE(Form->isEnabled());
    EXPECT_FALSE(Dialog->isVisible());
    EXPECT_EQ(Watcher->Shows, 0);

    // Again without a change: only the count line, the empty line and the report, with the
    // spin field's value at that moment.
    Form->LimitSpin->setValue(2);
    PressCalc();
    EXPECT_EQ(Log(), (QStringList{QStringLiteral("Total Results: 20."), QString()} +
                      ExpectedReport(4, 2)));

    // Selecting a row drops the kept results: the next press searches again.
    ClickRow(Form->ChannelList, 0);
    EXPECT_FALSE(Form->HasResults());
    PressCalc();
    EXPECT_EQ(Log().value(0), QStringLiteral("Calculating..."));
    EXPECT_TRUE(Form->HasResults());

    // So does a tick.
    SetChecked(Form->ChannelList, 0, !Form->ChannelModel->Row(0).Checked);
    EXPECT_FALSE(Form->HasResults());
}

// Focus is part of a row's state: moving it in either list without selecting anything (as
// Ctrl with an arrow key does) drops the kept results too.
TEST_F(CalculationWindowTest, MovingTheFocusDropsTheKeptResults) {
    for (QTreeView* view : {Form->ChannelList, Form->ServiceList}) {
        SCOPED_TRACE(view->objectName().toStdString());
        PressCalc();
        ASSERT_TRUE(Form->HasResults());
        QItemSelectionModel* selection = view->selectionModel();
        const int row = selection->currentIndex().row() == 1 ? 0 : 1;
        selection->setCurrentIndex(view->model()->index(row, 0), QItemSelectionModel::NoUpdate);
        EXPECT_TRUE(selection->selectedRows().isEmpty());
        EXPECT_FALSE(Form->HasResults());
    }
}

// Enter in the number of results calculates; after the run the field is as Enter left it,
// the caret and the selected number in place, so that typing replaces the number.
TEST_F(CalculationWindowTest, CaretStaysInTheLimitFieldAcrossARun) {
    QApplication::setActiveWindow(Form.get());
    Form->LimitSpin->setFocus();
    Form->LimitSpin->setValue(12);
    auto* edit = Form->LimitSpin->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    edit->setCursorPosition(1);
    QTest::keyClick(Form->LimitSpin, Qt::Key_Return);
    EXPECT_EQ(Log().value(0), QStringLiteral("Calculating..."));
    EXPECT_EQ(QApplication::focusWidget(), Form->LimitSpin);
    EXPECT_EQ(edit->selectedText(), QStringLiteral("12"));
    QTest::keyClick(Form->LimitSpin, Qt::Key_5);
    EXPECT_EQ(Form->LimitSpin->value(), 5);
}

// 計算 is the default button, which some styles draw as if focused: its real focus (back
// after a run that a click started) is framed in the highlight colour, and only then.
TEST_F(CalculationWindowTest, FocusOnTheCalculateButtonIsFramed) {
    QApplication::setActiveWindow(Form.get());
    const int inset = TFocusFrameStyle::FrameInset;
    const auto framed = [&] {
        const QImage image = Form->CalcButton->grab().toImage();
        const QColor highlight = Form->CalcButton->palette().color(QPalette::Highlight);
        return image.pixelColor(inset, image.height() / 2) == highlight &&
               image.pixelColor(image.width() / 2, inset) == highlight;
    };
    Form->LimitSpin->setFocus();
    EXPECT_FALSE(framed());
    PressCalc();
    ASSERT_TRUE(Form->CalcButton->hasFocus());
    EXPECT_TRUE(framed());
}

TEST_F(CalculationWindowTest, ProgressDialogLook) {
    const TProgressDialog& dialog = *Dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("候補列挙中..."));
    EXPECT_EQ(dialog.size(), QSize(404, 73));
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    const Qt::WindowFlags flags = dialog.windowFlags();
    EXPECT_TRUE(flags & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                          Qt::WindowContextHelpButtonHint));
    EXPECT_FALSE(dialog.isModal());
    EXPECT_EQ(dialog.ProgressBar->geometry(), QRect(64, 16, 281, 17));
    EXPECT_EQ(dialog.ProgressBar->orientation(), Qt::Horizontal);
    EXPECT_EQ(dialog.CancelButton->geometry(), QRect(168, 38, 75, 25));
    EXPECT_EQ(dialog.CancelButton->text(), QStringLiteral("キャンセル"));
    EXPECT_TRUE(dialog.CancelButton->isDefault());
    // Not a child of the main window, which the run disables.
    EXPECT_EQ(dialog.parentWidget(), nullptr);
}

// A step past the bar's maximum starts it over at its minimum, as a stepped bar does: the
// step before the last variant of a run.
TEST_F(CalculationWindowTest, ProgressBarStartsOverPastItsMaximum) {
    Dialog->SetRange(0, 2);
    Dialog->SetStep(1);
    Dialog->SetPosition(1);
    Dialog->StepIt();
    EXPECT_EQ(Dialog->ProgressBar->value(), 2);
    Dialog->StepIt();
    EXPECT_EQ(Dialog->ProgressBar->value(), 0);
}

// On one thread the run steps the dialog before each variant and processes messages there.
TEST_F(CalculationWindowTest, OneThreadDialogShowsOnlyAfterMoreThanOneSecond) {
    Form->SetRunJobs(1);
    // The clock reads `later` once the first variant has been stepped.
    int row = 0;
    for (const uint32_t later : {1000u, 1001u}) {
        SCOPED_TRACE(later);
        Clock.Source = [&] { return Dialog->ProgressBar->value() >= 1 ? later : 0u; };
        bool mainEnabledWhileShown = true;
        QPoint dialogCentre;
        Watcher->Shows = 0;
        Watcher->OnShow = [&] {
            mainEnabledWhileShown = Form->isEnabled();
            dialogCentre = Dialog->frameGeometry().center();
        };
        ClickRow(Form->ChannelList, row++); // drops the kept results
        PressCalc();
        EXPECT_EQ(Watcher->Shows, later > 1000 ? 1 : 0);
        EXPECT_EQ(Log().value(3), QStringLiteral("Total Results: 20."));
        EXPECT_FALSE(Dialog->isVisible());
        EXPECT_TRUE(Form->isEnabled());
        if (later > 1000) {
            EXPECT_FALSE(mainEnabledWhileShown);
            const QPoint formCentre = Form->frameGeometry().center();
            EXPECT_LE((dialogCentre - formCentre).manhattanLength(), 2);
        }
    }
}

TEST_F(CalculationWindowTest, OneThreadEveryWayOfClosingTheDialogCancelsTheRun) {
    Form->SetRunJobs(1);
    TCount firstVariantCount;
    const QStringList firstVariantReport = ExpectedReport(1, 6, &firstVariantCount);
    ASSERT_LT(firstVariantCount, 20);
    int row = 0;
    for (const auto& way : ClosingWays) {
        SCOPED_TRACE(way.Name);
        // Shown at the second variant; the user closes it while the first is searched.
        Clock.Source = [&] { return Dialog->ProgressBar->value() >= 1 ? 5000u : 0u; };
        CloseWhenShown(*Watcher, *Dialog, way.Close);
        ClickRow(Form->ChannelList, row++);
        PressCalc();
        const QStringList log = Log();
        ASSERT_GE(log.size(), 6);
        EXPECT_EQ(log[0], QStringLiteral("Calculating..."));
        EXPECT_EQ(log[1], QStringLiteral("Abort."));
        EXPECT_EQ(log[3], QStringLiteral("Sorting..."));
        EXPECT_EQ(log[4], QStringLiteral("Total Results: %1.")
                              .arg(QString::fromStdString(firstVariantCount.ToString())));
        EXPECT_EQ(log.mid(6), firstVariantReport);
        EXPECT_FALSE(Form->HasResults());
        EXPECT_FALSE(Dialog->isVisible());
        EXPECT_TRUE(Form->isEnabled());
    }

    // The next press searches again, in full.
    Watcher->OnShow = nullptr;
    Clock.Source = [] { return 0u; };
    PressCalc();
    EXPECT_EQ(Log().value(0), QStringLiteral("Calculating..."));
    EXPECT_EQ(Log().value(3), QStringLiteral("Total Results: 20."));
}

// Counts the paint events of the widgets it watches.
class TPaintCounter final : public QObject {
public:
    explicit TPaintCounter(std::initializer_list<QWidget*> watched) {
        for (QWidget* widget : watched) {
            widget->installEventFilter(this);
        }
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++Paints[watched];
        }
        return false;
    }
    std::map<QObject*, int> Paints;
};

// The dialog never stands empty: when showing it returns, the window is mapped and the bar
// and the button have been painted, before the run goes on with its work.
TEST_F(CalculationWindowTest, DialogIsDrawnCompletelyTheMomentItShows) {
    TPaintCounter counter({Dialog.get(), Dialog->ProgressBar, Dialog->CancelButton});
    Dialog->ShowNow();
    EXPECT_TRUE(Dialog->windowHandle()->isExposed());
    // Transient for the main window, not for the application's group: window managers keep
    // it above that window and minimise the two together.
    EXPECT_EQ(Dialog->windowHandle()->transientParent(), Form->windowHandle());
    EXPECT_GT(counter.Paints[Dialog.get()], 0);
    EXPECT_GT(counter.Paints[Dialog->ProgressBar], 0);
    EXPECT_GT(counter.Paints[Dialog->CancelButton], 0);
    Dialog->Hide();
}

// Disabling the window for the run takes its focus, and the dialog its activation: both come
// back, so that the keys go on acting on the list where the user pressed Enter.
TEST_F(CalculationWindowTest, FocusComesBackAfterARunWithAndWithoutTheDialog) {
    Form->SetRunJobs(1); // the dialog shows at a step, whatever the machine's speed
    QApplication::setActiveWindow(Form.get());
    TCheckListView* list = Form->ChannelList;
    for (const bool withDialog : {false, true}) {
        SCOPED_TRACE(withDialog ? "with the dialog" : "without the dialog");
        ClickRow(list, withDialog ? 3 : 2); // drops the kept results
        ASSERT_EQ(QApplication::focusWidget(), list);
        Clock.Source = [&] { return withDialog && Dialog->ProgressBar->value() >= 1 ? 5000u : 0u; };
        Watcher->Shows = 0;
        QTest::keyClick(list, Qt::Key_Return); // presses 計算
        EXPECT_EQ(Log().value(0), QStringLiteral("Calculating..."));
        EXPECT_EQ(Watcher->Shows, withDialog ? 1 : 0);
        // The window system hands the activation back through the event queue.
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == Form.get(); }));
        EXPECT_EQ(QApplication::focusWidget(), list);
        const int row = list->currentIndex().row();
        QTest::keyClick(list, Qt::Key_Down);
        EXPECT_EQ(list->currentIndex().row(), row + 1);
    }
    // Another control keeps it too: the window's focus goes back to it.
    ClickRow(list, 0);
    Form->LimitSpin->setFocus();
    QWidget* focused = Form->focusWidget();
    ASSERT_NE(focused, nullptr);
    QTest::keyClick(focused, Qt::Key_Return);
    EXPECT_EQ(Log().value(0), QStringLiteral("Calculating..."));
    EXPECT_EQ(Form->focusWidget(), focused);
}

// The window's own runs: the variants searched on worker threads while the window processes
// its messages, on a catalogue whose every variant takes seconds.
class ThreadedRunTest : public ::testing::Test, public TFormFixture {
protected:
    void Open(int channels, int packs) {
        Folder.Write("morilo.txt", SlowSearchCatalogue(channels, packs));
        Folder.Write("sel.txt", SlowSearchSelection(channels));
        Reopen();
        Dialog = std::make_unique<TProgressDialog>(Clock, Form.get());
        Form->SetProgressDialog(Dialog.get());
        Watcher = std::make_unique<TShowWatcher>(Dialog.get());
        ASSERT_TRUE(Form->Ready());
        ASSERT_EQ(Form->Request()->VariantCount(), 2);
        ASSERT_GE(Form->RunJobs(), 2u);
    }
    void TearDown() override {
        Form.reset();
        Watcher.reset();
        Dialog.reset();
    }
    // The dialog is due at the run's first look after the search started: the clock reads 0
    // for the dialog's start and the run's start time, 5000 ms from then on.
    void ShowAtTheFirstLook() {
        Reads = 0;
        Clock.Source = [this] { return ++Reads > 2 ? 5000u : 0u; };
    }
    void PressCalc() { QTest::mouseClick(Form->CalcButton, Qt::LeftButton); }
    QStringList Log() const { return MemoLines(Form->ResultView); }

    std::unique_ptr<TProgressDialog> Dialog;
    std::unique_ptr<TShowWatcher> Watcher;
    int Reads = 0;
};

// Each variant takes seconds: a run that ends with no variant finished was stopped inside
// the first ones, as soon as the dialog was closed.
TEST_F(ThreadedRunTest, EveryWayOfClosingTheDialogStopsTheSearchInsideAVariant) {
    Open(30, 50);
    QApplication::setActiveWindow(Form.get());
    Form->ChannelList->setFocus();
    for (const auto& way : ClosingWays) {
        SCOPED_TRACE(way.Name);
        ShowAtTheFirstLook();
        Watcher->Shows = 0;
        CloseWhenShown(*Watcher, *Dialog, way.Close);
        PressCalc();
        EXPECT_EQ(Watcher->Shows, 1);
        EXPECT_EQ(
            Log().mid(0, 6),
            (QStringList{QStringLiteral("Calculating..."), QStringLiteral("Abort."),
                         QStringLiteral("Elapsed time: 5000ms."), QStringLiteral("Sorting..."),
                         QStringLiteral("Total Results: 0."), QString()}));
        EXPECT_FALSE(Form->HasResults());
        EXPECT_FALSE(Dialog->isVisible());
        EXPECT_TRUE(Form->isEnabled());
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == Form.get(); }));
        EXPECT_EQ(Form->focusWidget(), Form->CalcButton); // the button that was clicked
    }
}

// While the workers search, the disabled window is repainted: its messages are processed.
TEST_F(ThreadedRunTest, DisabledWindowIsPaintedWhileTheVariantsAreSearched) {
    Open(30, 50);
    int paintsWhileDisabled = 0;
    TPaintCounter counter({Form->ResultView->viewport()});
    QWidget* viewport = Form->ResultView->viewport();
    ShowAtTheFirstLook();
    Watcher->OnShow = [&] {
        viewport->update();
        QMetaObject::invokeMethod(
            Dialog.get(),
            [&] {
                paintsWhileDisabled = Form->isEnabled() ? 0 : counter.Paints[viewport];
                Dialog->close();
            },
            Qt::QueuedConnection);
    };
    PressCalc();
    EXPECT_GT(paintsWhileDisabled, 0);
    EXPECT_EQ(Log().value(1), QStringLiteral("Abort."));
}

// Counts the times the watched window became the active one.
class TActivationWatcher final : public QObject {
public:
    explicit TActivationWatcher(QWidget* watched) { watched->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::WindowActivate) {
            ++Count;
        }
        return false;
    }
    int Count = 0;
};

// The dialog takes the keyboard when it shows, and keeps it when the user activates the
// disabled main window (to move it, say): Escape and Enter always reach the dialog.
TEST_F(ThreadedRunTest, KeyboardStaysWithTheDialogDuringTheRun) {
    Open(30, 50);
    QApplication::setActiveWindow(Form.get());
    TActivationWatcher mainActivations(Form.get());
    bool dialogActiveAtShow = false;
    bool mainWasActivated = false;
    bool dialogActiveAfterMainWasActivated = false;
    int looks = 0;
    // Looks every few milliseconds until the dialog is active again, at most 200 times; then
    // Escape to the active window.
    std::function<void()> look = [&] {
        if (QApplication::activeWindow() == Dialog.get() || ++looks > 200) {
            dialogActiveAfterMainWasActivated = QApplication::activeWindow() == Dialog.get();
            QTest::keyClick(QApplication::activeWindow(), Qt::Key_Escape);
            return;
        }
        QTimer::singleShot(5, Dialog.get(), look);
    };
    ShowAtTheFirstLook();
    Watcher->OnShow = [&] {
        QTimer::singleShot(0, Dialog.get(), [&] {
            dialogActiveAtShow =
                QTest::qWaitFor([&] { return QApplication::activeWindow() == Dialog.get(); }, 1000);
            mainActivations.Count = 0;
            Form->activateWindow();
            mainWasActivated = QTest::qWaitFor([&] { return mainActivations.Count > 0; }, 1000);
            look();
        });
    };
    PressCalc();
    EXPECT_TRUE(dialogActiveAtShow);
    EXPECT_TRUE(mainWasActivated);
    EXPECT_TRUE(dialogActiveAfterMainWasActivated);
    EXPECT_EQ(Log().value(1), QStringLiteral("Abort."));
}

// Minimised during a run (the window manager's button), the dialog comes back at once, and
// it follows the main window when that one is moved.
TEST_F(ThreadedRunTest, DialogCannotGetLostDuringARun) {
    Open(30, 50);
    bool cameBack = false;
    QPoint moved;
    QPoint expected;
    ShowAtTheFirstLook();
    // Coming back shows the dialog again: only the first show minimises it.
    bool minimised = false;
    Watcher->OnShow = [&] {
        if (std::exchange(minimised, true)) {
            return;
        }
        QTimer::singleShot(0, Dialog.get(), [&] {
            Dialog->setWindowState(Qt::WindowMinimized);
            cameBack = QTest::qWaitFor(
                [&] { return Dialog->isVisible() && !Dialog->isMinimized(); }, 1000);
            expected = Dialog->pos() + QPoint(40, 30);
            Form->move(Form->pos() + QPoint(40, 30));
            QApplication::processEvents();
            moved = Dialog->pos();
            Dialog->close();
        });
    };
    PressCalc();
    EXPECT_TRUE(cameBack);
    EXPECT_EQ(moved, expected);
    EXPECT_EQ(Log().value(1), QStringLiteral("Abort."));
}

// Escape on the disabled main window cancels the run too, also before the dialog shows.
TEST_F(ThreadedRunTest, EscapeOnTheMainWindowCancelsTheRun) {
    Open(30, 50);
    QApplication::setActiveWindow(Form.get());
    Form->ChannelList->setFocus();
    bool sentWhileDisabled = false;
    QTimer::singleShot(20, Form.get(), [&] {
        sentWhileDisabled = !Form->isEnabled();
        QTest::keyClick(Form.get(), Qt::Key_Escape);
    });
    PressCalc();
    EXPECT_TRUE(sentWhileDisabled);
    EXPECT_EQ(Watcher->Shows, 0);
    EXPECT_EQ(Log().value(1), QStringLiteral("Abort."));
}

// The log and the report of the threaded run are those of a run on one thread, byte for
// byte (the clock stands still, so the elapsed time is the same too).
TEST_F(ThreadedRunTest, LogAndReportAreThoseOfOneThread) {
    Open(20, 40);
    Form->LimitSpin->setValue(100);
    PressCalc();
    const QStringList threaded = Log();
    ASSERT_EQ(threaded.value(0), QStringLiteral("Calculating..."));
    ASSERT_GT(threaded.size(), 100);
    ClickRow(Form->ChannelList, 0); // drops the kept results
    Form->SetRunJobs(1);
    PressCalc();
    EXPECT_EQ(Log(), threaded);
}

// An object whose event handler fails: with one of the program's errors, or with something
// that is no std::exception at all.
class TFailingObject final : public QObject {
public:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::User) {
            throw EConvertError("abc");
        }
        if (event->type() == QEvent::Type(QEvent::User + 1)) {
            throw 42;
        }
        return QObject::event(event);
    }
};

TEST(EscapedErrorTest, ErrorLeavingAnEventHandlerIsShownAndTheProgramGoesOn) {
    TScriptedBoxes& boxes = ApplicationBoxes();
    boxes.Errors.clear();
    TFailingObject failing;
    QEvent first(QEvent::User);
    QApplication::sendEvent(&failing, &first);
    QCoreApplication::postEvent(&failing, new QEvent(QEvent::User));
    QCoreApplication::sendPostedEvents(&failing);
    ASSERT_EQ(boxes.Errors.size(), 2u);
    EXPECT_EQ(boxes.Errors[0], QStringLiteral("'abc' は整数ではありません"));
}

TEST(EscapedErrorTest, AnythingElseThatLeavesAHandlerIsShownAsAnUnknownError) {
    TScriptedBoxes& boxes = ApplicationBoxes();
    boxes.Errors.clear();
    TFailingObject failing;
    QEvent odd(QEvent::Type(QEvent::User + 1));
    QApplication::sendEvent(&failing, &odd);
    ASSERT_EQ(boxes.Errors.size(), 1u);
    EXPECT_EQ(boxes.Errors[0], QStringLiteral("不明なエラーが発生しました"));
}

} // namespace
} // namespace morilo::test

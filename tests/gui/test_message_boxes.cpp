// The program's own message boxes, answered by driving the real QMessageBox.

#include "MessageBoxes.h"
#include "text/Errors.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QProxyStyle>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <new>
#include <stdexcept>
#include <string>

namespace morilo::test {
namespace {

// Runs check on the modal box as soon as it is shown; check then closes it.
void WhenBoxShows(std::function<void(QMessageBox&)> check) {
    // A zero timer fires only when an event loop runs, and the modal box's own loop provides it.
    // So this must be called before the call that opens the box, which blocks until check has
    // closed it. The lambda copies check, but whatever check captures by reference has to live
    // until then.
    QTimer::singleShot(0, [check] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            ADD_FAILURE() << "no message box";
            return;
        }
        check(*box);
        // A failed ASSERT inside check returns from check alone, which can leave the box open.
        // Closing it here lets the blocked call return, so the test fails instead of hanging.
        if (box->isVisible()) {
            ADD_FAILURE() << "the box stayed open";
            box->close();
        }
    });
}

// A desktop whose dialogs put Cancel first and Yes last.
class TGnomeButtonOrder final : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        // Only the button layout is replaced; other hints go to the base style. A box that left
        // its button order to the style would then fail the position checks below.
        if (hint == SH_DialogButtonLayout) {
            return QDialogButtonBox::GnomeLayout;
        }
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// Matches the whole text, the "&" of the access key included, and gives null when no button has
// it. The answers below use the result unchecked.
QPushButton* ButtonByText(QMessageBox& box, const QString& text) {
    for (QAbstractButton* button : box.buttons()) {
        if (button->text() == text) {
            return qobject_cast<QPushButton*>(button);
        }
    }
    return nullptr;
}

TEST(MessageBoxesTest, ClosingQuestionLooksAsGivenAndAnswersEachWay) {
    // QApplication takes ownership of the style, which stays in force after this test.
    QApplication::setStyle(new TGnomeButtonOrder);
    const QString yes = QStringLiteral("はい(&Y)");
    const QString no = QStringLiteral("いいえ(&N)");
    const QString cancel = QStringLiteral("キャンセル");
    // Each row is one way to answer. The last three name no button: Enter relies on the default
    // button, while Escape and closing the window must both count as Cancel.
    const struct {
        const char* Name;
        std::function<void(QMessageBox&)> Answer;
        TSaveAnswer Expected;
    } cases[] = {
        {"Yes", [&](QMessageBox& box) { ButtonByText(box, yes)->click(); }, TSaveAnswer::Yes},
        {"No", [&](QMessageBox& box) { ButtonByText(box, no)->click(); }, TSaveAnswer::No},
        {"Cancel", [&](QMessageBox& box) { ButtonByText(box, cancel)->click(); },
         TSaveAnswer::Cancel},
        {"Enter", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); },
         TSaveAnswer::Yes},
        {"Escape", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); },
         TSaveAnswer::Cancel},
        {"close box", [](QMessageBox& box) { box.close(); }, TSaveAnswer::Cancel},
    };
    for (const auto& answerCase : cases) {
        SCOPED_TRACE(answerCase.Name);
        WhenBoxShows([&](QMessageBox& box) {
            EXPECT_EQ(box.windowTitle(), QStringLiteral("確認"));
            EXPECT_EQ(box.text(),
                      QStringLiteral("チャンネル選択に変更がありました。sel.txt に保存しますか?"));
            EXPECT_EQ(box.icon(), QMessageBox::Question);
            // The order of buttons() need not be the order on screen, hence the sort by global x.
            // The named list keeps begin() and end() on the same container.
            const QList<QAbstractButton*> shown = box.buttons();
            std::vector<QAbstractButton*> buttons(shown.begin(), shown.end());
            std::sort(buttons.begin(), buttons.end(), [](QAbstractButton* a, QAbstractButton* b) {
                return a->mapToGlobal(QPoint()).x() < b->mapToGlobal(QPoint()).x();
            });
            // Guards the indexing below; on failure the answer is never given and WhenBoxShows
            // closes the box.
            ASSERT_EQ(buttons.size(), 3u);
            EXPECT_EQ(buttons[0]->text(), yes);
            EXPECT_EQ(buttons[1]->text(), no);
            EXPECT_EQ(buttons[2]->text(), cancel);
            EXPECT_EQ(box.defaultButton(), ButtonByText(box, yes));
            // Comes last because the answer closes the box.
            answerCase.Answer(box);
        });
        EXPECT_EQ(DefaultMessageBoxes().AskSaveSelection(nullptr), answerCase.Expected);
    }
}

TEST(MessageBoxesTest, ErrorBoxShowsTheTextWithAnErrorIcon) {
    WhenBoxShows([](QMessageBox& box) {
        EXPECT_EQ(box.windowTitle(), QStringLiteral("モリロ計算機"));
        EXPECT_EQ(box.text(), QStringLiteral("'x' は整数ではありません"));
        EXPECT_EQ(box.icon(), QMessageBox::Critical);
        box.close();
    });
    DefaultMessageBoxes().ShowError(nullptr, QStringLiteral("'x' は整数ではありません"));
}

// An error quoting catalogue text that looks like markup shows it literally: no big red
// words, no image loaded from a path the catalogue names.
TEST(MessageBoxesTest, ErrorBoxAndQuestionShowTheirTextAsPlainText) {
    const QString markup = QStringLiteral("'<font color=red size=7><b>ALL FINE</b></font><br><img "
                                          "src=/x.png><!--' は整数ではありません");
    WhenBoxShows([&](QMessageBox& box) {
        EXPECT_EQ(box.textFormat(), Qt::PlainText);
        // Looks up the label by the object name Qt gives it, to check what is really drawn and not
        // just the box's property.
        auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        EXPECT_EQ(label->text(), markup);
        box.close();
    });
    DefaultMessageBoxes().ShowError(nullptr, markup);

    // Scheduled only after ShowError has returned; otherwise both timers would fire on the first
    // box.
    WhenBoxShows([](QMessageBox& box) {
        EXPECT_EQ(box.textFormat(), Qt::PlainText);
        box.close();
    });
    DefaultMessageBoxes().AskSaveSelection(nullptr);
}

// The program's own errors show their whole Shift-JIS message, also past a NUL byte that
// catalogue text brought in; an exhausted memory and any other error say so in words.
TEST(MessageBoxesTest, ErrorTextOfEachKindOfError) {
    const QString nulInside =
        QStringLiteral("'a") + QChar(u'\0') + QStringLiteral("b' は整数ではありません");
    // The explicit length 3 keeps the NUL and the "b"; without it the string would end at "a".
    EXPECT_EQ(ErrorText(EConvertError(std::string("a\0b", 3))), nulInside);
    EXPECT_EQ(ErrorText(std::bad_alloc()), QStringLiteral("メモリが不足しています"));
    EXPECT_EQ(ErrorText(std::runtime_error("disk full")), QStringLiteral("disk full"));
}

} // namespace
} // namespace morilo::test

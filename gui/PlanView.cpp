// The プラン tab (PlanView.h).

#include "PlanView.h"

#include "DisplayText.h"
#include "plan/Plan.h"
#include "plan/PlanText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace morilo {

namespace {

// The plan's lines into one widget text.
class TDisplayLines final : public ILogger {
public:
    // Each line is converted as it arrives, so the joined text can be compared directly with what
    // the memo shows.
    void AddLine(const std::string& text) override { Lines.append(SjisToDisplay(text)); }
    QStringList Lines;
};

} // namespace

TPlanView::TPlanView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PlanView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* billRow = new QHBoxLayout();
    auto* billLabel = new QLabel(QStringLiteral("今の支払い (月額):"), this);
    BillSpin = new QSpinBox(this);
    BillSpin->setObjectName(QStringLiteral("BillSpin"));
    // The upper end is the one SetCurrentBill clamps to, and it fits the int a spin box holds.
    BillSpin->setRange(0, std::numeric_limits<int32_t>::max());
    BillSpin->setSingleStep(100);
    BillSpin->setGroupSeparatorShown(true);
    BillSpin->setSuffix(QStringLiteral("円"));
    // A spin box shows this text in place of the number at its minimum, so 0 must stay the lower
    // end of the range for "なし" to mean no bill.
    BillSpin->setSpecialValueText(QStringLiteral("なし"));
    BillSpin->setAccelerated(true);
    billLabel->setBuddy(BillSpin);
    ProgressLabel = new QLabel(this);
    ProgressLabel->setObjectName(QStringLiteral("PlanProgressLabel"));
    billRow->addWidget(billLabel);
    billRow->addWidget(BillSpin);
    billRow->addSpacing(12);
    billRow->addWidget(ProgressLabel, 1);
    layout->addLayout(billRow);
    PlanMemo = new QPlainTextEdit(this);
    PlanMemo->setObjectName(QStringLiteral("PlanMemo"));
    PlanMemo->setReadOnly(true);
    PlanMemo->setTabChangesFocus(true);
    PlanMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(PlanMemo, 1);
    // The signal is passed straight on, so a value set through SetCurrentBill is announced like
    // one the user typed, provided it differs from the old one.
    connect(BillSpin, &QSpinBox::valueChanged, this, &TPlanView::CurrentBillChanged);
}

void TPlanView::ShowPlan(const std::optional<TPlan>& plan, size_t done, size_t total) {
    if (!plan) {
        PlanMemo->clear();
        ProgressLabel->clear();
        return;
    }
    TDisplayLines lines;
    WritePlan(*plan, lines);
    const QString text = lines.Lines.join(QLatin1Char('\n'));
    // Replacing the text also drops the reader's selection, so a call that only moves the progress
    // count leaves the memo alone.
    if (PlanMemo->toPlainText() != text) {
        // Keep the reader's place while more lines arrive.
        const int scrolled = PlanMemo->verticalScrollBar()->value();
        PlanMemo->setPlainText(text);
        // The scroll bar limits the value to its new range: if the text got shorter, the view ends
        // at the last line.
        PlanMemo->verticalScrollBar()->setValue(scrolled);
    }
    // The count shows only until the plan is Searched. Both numbers go in with one arg call,
    // grouped by the locale, such as "1,200 / 3,400".
    ProgressLabel->setText(plan->Searched ? QString()
                                          : QStringLiteral("費用を計算中… %1 / %2")
                                                .arg(QLocale().toString(qulonglong(done)),
                                                     QLocale().toString(qulonglong(total))));
}

std::optional<int64_t> TPlanView::CurrentBill() const {
    if (BillSpin->value() == 0)
        return std::nullopt;
    return BillSpin->value();
}

void TPlanView::SetCurrentBill(int64_t yen) {
    // Clamped while still 64 bits wide, since the cast could otherwise change the value:
    // 3,000,000,000 becomes 2,147,483,647, and -5 becomes 0, which CurrentBill answers as none.
    BillSpin->setValue(
        static_cast<int>(std::clamp<int64_t>(yen, 0, std::numeric_limits<int32_t>::max())));
}

} // namespace morilo

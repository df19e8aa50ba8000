#pragma once
// The プラン tab beside the report memo: today's monthly bill to compare with, how far the
// channel costs have come, and the plan's lines (PlanText) of the last run.

#include <QWidget>
#include <cstddef>
#include <cstdint>
#include <optional>

class QLabel;
class QPlainTextEdit;
class QSpinBox;

namespace morilo {

struct TPlan;

class TPlanView final : public QWidget {
    Q_OBJECT
public:
    explicit TPlanView(QWidget* parent = nullptr);

    // The plan's lines (none: the run found no result, or nothing ran yet), and how many of
    // its searches have ended out of how many.
    void ShowPlan(const std::optional<TPlan>& plan, size_t done, size_t total);

    // What the user pays today per month; none while the field says "なし" (0).
    std::optional<int64_t> CurrentBill() const;
    void SetCurrentBill(int64_t yen);

    QSpinBox* BillSpin;
    QLabel* ProgressLabel;
    QPlainTextEdit* PlanMemo;

signals:
    void CurrentBillChanged();
};

} // namespace morilo

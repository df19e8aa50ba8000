#pragma once
// The small window that shows how far a calculation run has come and lets the user stop it.
// It is made once and reused by every run; every way of closing it asks the run to stop.

#include "QtMessagePump.h"
#include "run/Clock.h"
#include "run/RunProgress.h"

#include <QDialog>

class QCloseEvent;
class QProgressBar;
class QPushButton;

namespace morilo {

class TProgressDialog final : public QDialog, public IProgressView {
    Q_OBJECT
public:
    // clock times the delay before the dialog shows; mainWindow is the window it is centred on.
    explicit TProgressDialog(IClock& clock, QWidget* mainWindow = nullptr);

    void SetMainWindow(QWidget* mainWindow) { MainWindow = mainWindow; }
    // Start, Step and Cancelled of the run.
    TRunProgress& Progress() { return RunProgress; }

    // Shows the dialog and paints it once the window system has mapped it (waiting at most
    // ExposeWaitMs for that), so that it never stands empty.
    void ShowNow() override;
    static constexpr int ExposeWaitMs = 200;
    void Hide() override;
    bool IsVisible() const override;
    void SetRange(int32_t minimum, int32_t maximum) override;
    void SetStep(int32_t step) override;
    void SetPosition(int32_t position) override;
    void StepIt() override;

    QProgressBar* ProgressBar;
    QPushButton* CancelButton;

public slots:
    // Escape: closes the dialog like its close box.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    TQtMessagePump Pump;
    TRunProgress RunProgress;
    QWidget* MainWindow;
    int32_t BarStep = 1;
};

} // namespace morilo

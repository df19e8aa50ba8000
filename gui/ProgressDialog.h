#pragma once
// The small window that shows how far a calculation run has come and lets the user stop it.
// It is made once and reused by every run; every way of closing it asks the run to stop.
// It cannot get lost: it has only a close button, is transient for the main window (window
// managers keep it above that window and minimise the two together), comes back at once
// when minimised during a run, and moves with the main window.

#include "QtMessagePump.h"
#include "run/Clock.h"
#include "run/RunProgress.h"

#include <QDialog>
#include <QPointer>

class QCloseEvent;
class QProgressBar;
class QPushButton;

namespace morilo {

class TProgressDialog final : public QDialog, public IProgressView {
    Q_OBJECT
public:
    // clock times the delay before the dialog shows; mainWindow is the window it is centred on.
    explicit TProgressDialog(IClock& clock, QWidget* mainWindow = nullptr);

    void SetMainWindow(QWidget* mainWindow);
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
    // Asks the run to stop and hides the dialog, as closing it does; also when it is not
    // shown yet (Escape on the main window during the run's first second).
    void Cancel();

    QProgressBar* ProgressBar;
    QPushButton* CancelButton;

public slots:
    // Escape: closes the dialog like its close box.
    void reject() override;

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // The main window's moves, which the dialog follows.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Shown, not minimised, above the main window, with the keyboard.
    void BringBack();
    // Renders the dialog and, under X11, hands the picture to the window system as the
    // window's background, which it paints when it maps the window.
    void PaintBeforeMapping();

    TQtMessagePump Pump;
    TRunProgress RunProgress;
    QPointer<QWidget> MainWindow; // the window it is centred on and follows
    int32_t BarStep = 1;
};

} // namespace morilo

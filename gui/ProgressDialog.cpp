#include "ProgressDialog.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QWindow>

namespace morilo {

TProgressDialog::TProgressDialog(IClock& clock, QWidget* mainWindow)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint |
                           Qt::MSWindowsFixedSizeDialogHint),
      ProgressBar(new QProgressBar(this)), CancelButton(new QPushButton(this)),
      RunProgress(*this, clock, Pump), MainWindow(mainWindow) {
    // Not a child of the main window: the run disables that window while this one must still
    // take the cancel click.
    setObjectName(QStringLiteral("ProgressDialog"));
    setWindowTitle(QStringLiteral("候補列挙中..."));
    setFixedSize(404, 73);
    setModal(false);

    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setGeometry(64, 16, 281, 17);
    ProgressBar->setTextVisible(false);

    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setText(QStringLiteral("キャンセル"));
    CancelButton->setGeometry(168, 38, 75, 25);
    CancelButton->setDefault(true);
    CancelButton->setAutoDefault(true);
    connect(CancelButton, &QPushButton::clicked, this, &TProgressDialog::close);
}

void TProgressDialog::ShowNow() {
    if (MainWindow != nullptr) {
        QRect frame(QPoint(0, 0), frameGeometry().size());
        frame.moveCenter(MainWindow->frameGeometry().center());
        move(frame.topLeft());
    }
    show();
    // It takes the keyboard, so that Escape and Enter reach it at once.
    activateWindow();
    // The window system maps the window a moment later; until this window is painted it
    // would show an empty frame, and the run may not process messages again for a while.
    QElapsedTimer waited;
    waited.start();
    // The messages processed while waiting may close the dialog again.
    while (isVisible() && windowHandle() != nullptr && !windowHandle()->isExposed() &&
           waited.elapsed() < ExposeWaitMs) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::msleep(1);
    }
    if (isVisible()) {
        repaint();
    }
}

void TProgressDialog::Hide() {
    hide();
}

bool TProgressDialog::IsVisible() const {
    return isVisible();
}

void TProgressDialog::SetRange(int32_t minimum, int32_t maximum) {
    ProgressBar->setRange(minimum, maximum);
}

void TProgressDialog::SetStep(int32_t step) {
    BarStep = step;
}

void TProgressDialog::SetPosition(int32_t position) {
    ProgressBar->setValue(position);
}

void TProgressDialog::StepIt() {
    // Past the maximum the bar starts over at its minimum, as a stepped bar does.
    const int64_t next = static_cast<int64_t>(ProgressBar->value()) + BarStep;
    ProgressBar->setValue(next > ProgressBar->maximum() ? ProgressBar->minimum()
                                                        : static_cast<int>(next));
}

void TProgressDialog::reject() {
    close();
}

void TProgressDialog::closeEvent(QCloseEvent* event) {
    // Closing hides this secondary window; the run is asked to stop.
    RunProgress.NoteClosed();
    hide();
    event->accept();
}

} // namespace morilo

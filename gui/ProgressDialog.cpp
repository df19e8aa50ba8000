#include "ProgressDialog.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMoveEvent>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QWindow>

namespace morilo {

TProgressDialog::TProgressDialog(IClock& clock, QWidget* mainWindow)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint |
                           Qt::MSWindowsFixedSizeDialogHint),
      ProgressBar(new QProgressBar(this)), CancelButton(new QPushButton(this)),
      RunProgress(*this, clock, Pump), MainWindow(nullptr) {
    // Not a child of the main window: the run disables that window, and with it its
    // children, while this one must still take the cancel click. It is made transient for
    // that window instead, when shown.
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
    SetMainWindow(mainWindow);
}

void TProgressDialog::SetMainWindow(QWidget* mainWindow) {
    if (MainWindow != nullptr) {
        MainWindow->removeEventFilter(this);
    }
    MainWindow = mainWindow;
    if (MainWindow != nullptr) {
        MainWindow->installEventFilter(this);
    }
}

void TProgressDialog::ShowNow() {
    if (MainWindow != nullptr) {
        QRect frame(QPoint(0, 0), frameGeometry().size());
        frame.moveCenter(MainWindow->frameGeometry().center());
        move(frame.topLeft());
        // Without it, Qt makes a parentless dialog transient for the application's group,
        // and a window manager minimises it alone and leaves the disabled main window.
        winId();
        MainWindow->winId();
        windowHandle()->setTransientParent(MainWindow->windowHandle());
    }
    // Painted once off the screen first, so that loading the fonts and the style's pictures
    // does not fall between the window's mapping and its first paint. (That gap remains the
    // event thread's wait for the window system: 0 to 113 ms measured under openbox on a
    // loaded machine, as before.)
    if (!Rendered) {
        grab();
        Rendered = true;
    }
    BringBack();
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

void TProgressDialog::BringBack() {
    setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    show();
    raise();
    // It takes the keyboard, so that Escape and Enter reach it at once.
    activateWindow();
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

void TProgressDialog::Cancel() {
    RunProgress.NoteClosed();
    hide();
}

void TProgressDialog::reject() {
    close();
}

void TProgressDialog::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && isMinimized() && isVisible()) {
        // Minimised, the run could neither be seen nor cancelled. Back once the window
        // system has finished minimising (with it, the main window comes back too).
        QTimer::singleShot(0, this, [dialog = QPointer<TProgressDialog>(this)] {
            if (dialog && dialog->isVisible()) {
                dialog->BringBack();
            }
        });
    }
}

bool TProgressDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == MainWindow && event->type() == QEvent::Move && isVisible()) {
        const auto* moved = static_cast<QMoveEvent*>(event);
        move(pos() + moved->pos() - moved->oldPos());
    }
    return QDialog::eventFilter(watched, event);
}

void TProgressDialog::closeEvent(QCloseEvent* event) {
    // Closing hides this secondary window; the run is asked to stop.
    Cancel();
    event->accept();
}

} // namespace morilo

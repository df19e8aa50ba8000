#include "ProgressDialog.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QMoveEvent>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#ifdef MORILO_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace morilo {

namespace {

#ifdef MORILO_HAVE_XCB
// Makes picture the X window's background: the X server paints it the moment it maps the
// window, before the event thread has seen the first expose. A window of another depth or
// size, or a server with the other byte order, keeps none.
void SetWindowBackground(xcb_connection_t* connection, xcb_window_t window, const QImage& picture) {
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
    if (geometry == nullptr) {
        return;
    }
    const uint8_t depth = geometry->depth;
    const int width = geometry->width;
    const int height = geometry->height;
    std::free(geometry);
    if (depth != 24 || picture.width() != width || picture.height() != height ||
        xcb_get_setup(connection)->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) {
        return;
    }
    // RGB32 is the 32-bit pixels (blue first) of a depth-24 image on such a server.
    const QImage pixels = picture.convertToFormat(QImage::Format_RGB32);
    const auto pixmap = static_cast<xcb_pixmap_t>(xcb_generate_id(connection));
    xcb_create_pixmap(connection, depth, pixmap, window, static_cast<uint16_t>(width),
                      static_cast<uint16_t>(height));
    const auto context = static_cast<xcb_gcontext_t>(xcb_generate_id(connection));
    xcb_create_gc(connection, context, pixmap, 0, nullptr);
    // In strips, each within the largest request the server takes.
    const int rowBytes = static_cast<int>(pixels.bytesPerLine());
    const int rowsPerRequest = std::max(
        1, static_cast<int>((xcb_get_maximum_request_length(connection) * 4 - 64) / rowBytes));
    for (int top = 0; top < height; top += rowsPerRequest) {
        const int rows = std::min(rowsPerRequest, height - top);
        xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, context,
                      static_cast<uint16_t>(width), static_cast<uint16_t>(rows), 0,
                      static_cast<int16_t>(top), 0, depth, static_cast<uint32_t>(rows * rowBytes),
                      pixels.constScanLine(top));
    }
    const uint32_t background = pixmap;
    xcb_change_window_attributes(connection, window, XCB_CW_BACK_PIXMAP, &background);
    // The window holds the pixmap as long as it needs it.
    xcb_free_gc(connection, context);
    xcb_free_pixmap(connection, pixmap);
    xcb_flush(connection);
}
#endif

} // namespace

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
    // The window is mapped with its picture already in place (under X11), so that it never
    // stands empty between its mapping and the event thread's first paint, which a busy
    // machine may hold back for tens of milliseconds.
    PaintBeforeMapping();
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

void TProgressDialog::PaintBeforeMapping() {
    // Rendered off the screen as it stands now (the bar's position too); the first time also
    // loads the fonts and the style's pictures.
    const QImage picture = grab().toImage();
#ifdef MORILO_HAVE_XCB
    // Other platforms (the offscreen one too) may answer the interface without a connection.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (QGuiApplication::platformName() == QLatin1String("xcb") && x11 != nullptr &&
        x11->connection() != nullptr) {
        SetWindowBackground(x11->connection(), static_cast<xcb_window_t>(winId()), picture);
    }
#else
    Q_UNUSED(picture);
#endif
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

// The progress dialog on a real X server (Xvfb, Qt's xcb platform): its window is mapped with
// its picture already in place, so that it never stands empty until the event thread paints.

#include "GuiTestSupport.h"
#include "ProgressDialog.h"

#include <QGuiApplication>
#include <QImage>
#include <QProgressBar>
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <xcb/xcb.h>

namespace morilo {
namespace {

// The window's pixels as the X server holds them, 0x00RRGGBB; empty when it cannot answer.
std::vector<uint32_t> WindowPixels(xcb_connection_t* connection, xcb_window_t window, int width,
                                   int height) {
    xcb_get_image_reply_t* reply = xcb_get_image_reply(
        connection,
        xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0,
                      static_cast<uint16_t>(width), static_cast<uint16_t>(height), ~0u),
        nullptr);
    std::vector<uint32_t> pixels;
    if (reply == nullptr) {
        return pixels;
    }
    const auto* data = reinterpret_cast<const uint32_t*>(xcb_get_image_data(reply));
    const auto count = static_cast<size_t>(xcb_get_image_data_length(reply)) / 4;
    for (size_t i = 0; i < count; ++i) {
        pixels.push_back(data[i] & 0xFFFFFFu);
    }
    std::free(reply);
    return pixels;
}

std::vector<uint32_t> PicturePixels(const QImage& picture) {
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    std::vector<uint32_t> pixels;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            pixels.push_back(row[x] & 0xFFFFFFu);
        }
    }
    return pixels;
}

TEST(ProgressDialogOnX11, IsMappedWithItsPictureBeforeTheEventThreadPaints) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    ASSERT_NE(x11, nullptr) << "run on Qt's xcb platform";
    xcb_connection_t* connection = x11->connection();
    test::TFakeClock clock;
    TProgressDialog dialog(clock);
    dialog.SetRange(0, 4);
    dialog.SetPosition(1);
    dialog.ShowNow();
    dialog.Hide();
    const QImage picture = dialog.grab().toImage();

    // Mapped again behind Qt's back, and read before any event is processed: only the X
    // server can have painted what the window shows.
    const auto window = static_cast<xcb_window_t>(dialog.winId());
    xcb_map_window(connection, window);
    const std::vector<uint32_t> shown =
        WindowPixels(connection, window, picture.width(), picture.height());
    xcb_unmap_window(connection, window);
    xcb_flush(connection);
    ASSERT_EQ(shown.size(), static_cast<size_t>(picture.width() * picture.height()));
    EXPECT_TRUE(shown == PicturePixels(picture));
}

} // namespace
} // namespace morilo

/*
 * Reads and writes the window layout as an INI file through QSettings, and fits a rectangle into
 * an available area. Reading starts from a default TWindowLayout and checks the widths and numbers
 * one by one, so a bad entry costs only its own setting. The geometry and splitter states pass
 * through as opaque bytes. Reader and writer must agree on the key names, which are spelled out in
 * both.
 */
#include "WindowLayout.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <limits>

namespace morilo {
namespace {

constexpr int SplitterCount = 3;
constexpr int ColumnCount[] = {3, 5}; // the service list's, the channel list's

// Counts from 1 in the file: index 0 is "window/splitter1".
QString SplitterKey(int index) {
    return QStringLiteral("window/splitter%1").arg(index + 1);
}

// Positive integers, as many as the list has columns; otherwise none.
std::vector<int> ReadWidths(const QSettings& settings, const QString& key, int columns) {
    const QStringList texts = settings.value(key).toStringList();
    // Widths belong to columns by position, so a list of another length is dropped whole rather
    // than matched in part.
    if (texts.size() != columns) {
        return {};
    }
    std::vector<int> widths;
    for (const QString& text : texts) {
        bool ok = false;
        const int width = text.toInt(&ok);
        // One bad entry drops the whole list: "abc", "0" and "10001" each do so.
        if (!ok || width <= 0 || width > 10000) {
            return {};
        }
        widths.push_back(width);
    }
    return widths;
}

QStringList WidthTexts(const std::vector<int>& widths) {
    QStringList texts;
    for (int width : widths) {
        texts.append(QString::number(width));
    }
    return texts;
}

int ReadInt(const QSettings& settings, const QString& key, int minimum, int maximum, int fallback) {
    bool ok = false;
    const int value = settings.value(key).toInt(&ok);
    // A missing key or a text that is no number clears ok. A value out of range is not clamped: a
    // limit of 250 gives the fallback 6, not 100.
    return ok && value >= minimum && value <= maximum ? value : fallback;
}

} // namespace

QString WindowLayoutPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/morilo/morilo.ini");
}

TWindowLayout ReadWindowLayout(const QString& path) {
    TWindowLayout layout;
    if (!QFileInfo::exists(path)) {
        return layout;
    }
    const QSettings settings(path, QSettings::IniFormat);
    layout.Geometry = settings.value(QStringLiteral("window/geometry")).toByteArray();
    for (int i = 0; i < SplitterCount; ++i) {
        // Adds an entry even when the key is missing, so the list has SplitterCount elements,
        // empty ones where nothing was kept.
        layout.Splitters.push_back(settings.value(SplitterKey(i)).toByteArray());
    }
    layout.ServiceWidths =
        ReadWidths(settings, QStringLiteral("services/columnWidths"), ColumnCount[0]);
    layout.ChannelWidths =
        ReadWidths(settings, QStringLiteral("channels/columnWidths"), ColumnCount[1]);
    layout.SortColumn = ReadInt(settings, QStringLiteral("channels/sortColumn"), 0,
                                ColumnCount[1] - 1, layout.SortColumn);
    layout.Limit = ReadInt(settings, QStringLiteral("calculation/limit"), 1, 100, layout.Limit);
    layout.CurrentBill = ReadInt(settings, QStringLiteral("plan/currentBill"), 0,
                                 std::numeric_limits<int32_t>::max(), layout.CurrentBill);
    return layout;
}

bool WriteWindowLayout(const QString& path, const TWindowLayout& layout) {
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        return false;
    }
    QSettings settings(path, QSettings::IniFormat);
    settings.setValue(QStringLiteral("window/geometry"), layout.Geometry);
    // Bounded by both counts; a layout with fewer splitters leaves the remaining keys in the file
    // as they were.
    for (int i = 0; i < SplitterCount && i < static_cast<int>(layout.Splitters.size()); ++i) {
        settings.setValue(SplitterKey(i), layout.Splitters[static_cast<size_t>(i)]);
    }
    settings.setValue(QStringLiteral("services/columnWidths"), WidthTexts(layout.ServiceWidths));
    settings.setValue(QStringLiteral("channels/columnWidths"), WidthTexts(layout.ChannelWidths));
    settings.setValue(QStringLiteral("channels/sortColumn"), layout.SortColumn);
    settings.setValue(QStringLiteral("calculation/limit"), layout.Limit);
    settings.setValue(QStringLiteral("plan/currentBill"), layout.CurrentBill);
    // Writes now, so that status() below covers the writing too; left to the destructor, a failure
    // would come after the answer.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

QRect FitInside(const QRect& rect, const QRect& available) {
    // An invalid area has no room to fit into, and its edges could give std::clamp an upper bound
    // below the lower one.
    if (!available.isValid()) {
        return rect;
    }
    QRect fitted(rect.topLeft(), rect.size().boundedTo(available.size()));
    // The size was bounded first, so the upper bound is never below the lower. QRect's right() is
    // left + width - 1, hence the + 1: in an area from 0 to 999, a rectangle 400 wide at 900 moves
    // to 999 - 400 + 1 = 600.
    fitted.moveLeft(
        std::clamp(fitted.left(), available.left(), available.right() - fitted.width() + 1));
    fitted.moveTop(
        std::clamp(fitted.top(), available.top(), available.bottom() - fitted.height() + 1));
    return fitted;
}

} // namespace morilo

#pragma once
// The main window's layout as the user left it, kept between runs of the program in
// "morilo/morilo.ini" of the user's configuration folder: the window's geometry, the three
// splitters, the column widths of both lists, the channel list's ordering column, the
// number of results to report and the monthly bill that the plan compares with. Values that the
// file does not hold, or holds out of their range, keep the design's.

#include <QByteArray>
#include <QRect>
#include <QString>
#include <vector>

namespace morilo {

struct TWindowLayout {
    QByteArray Geometry; // QWidget::saveGeometry; empty: the design's
    // QSplitter::saveState of the memo, list and body splitters, in that order: the file
    // keys them by their place ("splitter1" to "splitter3"), not by name.
    std::vector<QByteArray> Splitters;
    std::vector<int> ServiceWidths;
    std::vector<int> ChannelWidths;
    int SortColumn = 0;  // 0 to 4
    int Limit = 6;       // 1 to 100
    int CurrentBill = 0; // yen per month, 0 to 2147483647; 0: none given
};

// The file of the layout: "morilo/morilo.ini" in the user's configuration folder
// ($XDG_CONFIG_HOME, default ~/.config, on Linux).
QString WindowLayoutPath();

// The layout kept in the file at path; the design's where the file holds nothing usable.
TWindowLayout ReadWindowLayout(const QString& path);
// Keeps layout in the file at path (made with its folder when missing). Answers whether the
// file was written; a layout that cannot be kept is no error worth a message.
bool WriteWindowLayout(const QString& path, const TWindowLayout& layout);

// rect moved, and shrunk where it is larger, so that it lies inside available.
QRect FitInside(const QRect& rect, const QRect& available);

} // namespace morilo

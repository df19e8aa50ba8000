#pragma once
// The edge between the core's Shift-JIS byte texts and the widgets: every catalogue, log,
// report and pack text is converted here, and nowhere else, before a widget shows it.

#include <QFont>
#include <QGuiApplication>
#include <QString>
#include <string>
#include <string_view>

namespace morilo {

// Code page 932 to Unicode, with the byte 0x5C shown as the yen sign.
QString SjisToDisplay(std::string_view sjis);

// A multi-line core text (lines joined by CR LF) as widget text, one line per paragraph.
QString SjisLinesToDisplay(std::string_view sjis);

// A file path in the system's own encoding as Shift-JIS, to name the file inside the core's
// messages. Characters that Shift-JIS lacks become '?'; a path that is not in the system's
// encoding is kept as it is. The file itself is opened by the path.
std::string PathToSjis(const std::string& path);

// The program's window font: "ＭＳ Ｐゴシック" where it exists, else the installed Japanese
// gothic faces, else the platform's default; 12 pixels high, or as high as the desktop's
// font (desktop) where that is larger, so that a user's larger setting is kept.
constexpr int DesignFontPixels = 12;
QFont MoriloFont(const QFont& desktop = QGuiApplication::font());
// The height of a font in pixels on the primary screen.
int DesktopFontPixels(const QFont& desktop);

// The application title, also the caption of every error box.
QString ApplicationTitle();

} // namespace morilo

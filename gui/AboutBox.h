#pragma once
// "Morilo について": the program's name, version and licence, and a line on where the
// catalogue's format is described.

#include <QString>

class QMessageBox;
class QWidget;

namespace morilo {

// The box's text, plain (no markup).
QString AboutText();

// Opens the about box over parent (modal to it, not waiting); it goes when closed.
QMessageBox* ShowAboutBox(QWidget* parent);

} // namespace morilo

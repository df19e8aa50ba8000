#pragma once
// The application object: an error that escapes any event handler is shown in the error box
// and the program goes on, as it does for the window's own handlers. It gives every window
// the program's icon.

#include "MessageBoxes.h"

#include <QApplication>

namespace morilo {

class TMoriloApplication final : public QApplication {
    Q_OBJECT
public:
    TMoriloApplication(int& argc, char** argv, IMessageBoxes& boxes = DefaultMessageBoxes());

    bool notify(QObject* receiver, QEvent* event) override;

private:
    IMessageBoxes& Boxes;
};

} // namespace morilo

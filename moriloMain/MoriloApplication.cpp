#include "MoriloApplication.h"

#include "DisplayText.h"

namespace morilo {

TMoriloApplication::TMoriloApplication(int& argc, char** argv, IMessageBoxes& boxes)
    : QApplication(argc, argv), Boxes(boxes) {
    // The application's title. (Not the display name, which the platform would append to
    // the progress dialog's caption.)
    setApplicationName(ApplicationTitle());
}

bool TMoriloApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        Boxes.ShowError(activeWindow(), ErrorText(error));
    } catch (...) {
        Boxes.ShowError(activeWindow(), QStringLiteral("不明なエラーが発生しました"));
    }
    return false;
}

} // namespace morilo

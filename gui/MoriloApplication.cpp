#include "MoriloApplication.h"

#include "DisplayText.h"

#include <QIcon>

// A static library's resources are linked in only when something names them.
static void InitIconResources() {
    Q_INIT_RESOURCE(MoriloIcons);
}

namespace morilo {

TMoriloApplication::TMoriloApplication(int& argc, char** argv, IMessageBoxes& boxes)
    : QApplication(argc, argv), Boxes(boxes) {
    // The application's title. (Not the display name, which the platform would append to
    // the progress dialog's caption.)
    setApplicationName(ApplicationTitle());
    InitIconResources();
    setWindowIcon(QIcon(QStringLiteral(":/icons/morilo.png")));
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

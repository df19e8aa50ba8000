#include "SelectionSave.h"

#include "Errors.h"

#include <QSaveFile>
#include <QString>

namespace morilo {

void SaveSelectionText(const std::string& path, const std::string& text) {
    QSaveFile file(QString::fromStdString(path));
    const auto fail = [&] {
        const std::string reason = file.errorString().toStdString();
        file.cancelWriting();
        throw EFCreateError(path, reason);
    };
    if (!file.open(QIODevice::WriteOnly)) {
        fail();
    }
    const auto size = static_cast<qint64>(text.size());
    if (file.write(text.data(), size) != size) {
        fail();
    }
    if (!file.commit()) {
        fail();
    }
}

} // namespace morilo

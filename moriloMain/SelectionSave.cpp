#include "SelectionSave.h"

#include "Cp932.h"
#include "Errors.h"

#include <QSaveFile>
#include <QString>

namespace morilo {

void SaveSelectionText(const TNamedPath& target, const std::string& text) {
    QSaveFile file(QString::fromStdString(target.Path));
    const auto fail = [&] {
        const std::string reason = Utf8ToCp932(file.errorString().toStdString());
        file.cancelWriting();
        throw EFCreateError(target.Name, reason);
    };
    // Unbuffered, so that every short write shows here: a buffered QSaveFile can commit a
    // file cut short by a write that stored only part of its bytes.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        fail();
    }
    const char* next = text.data();
    auto remaining = static_cast<qint64>(text.size());
    while (remaining > 0) {
        // A short write is followed by another one, which then reports the reason.
        const qint64 written = file.write(next, remaining);
        if (written <= 0) {
            fail();
        }
        next += written;
        remaining -= written;
    }
    if (!file.commit()) {
        fail();
    }
}

} // namespace morilo

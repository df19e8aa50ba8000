/*
 * Shows Qt's file dialogs and converts paths between system bytes and QString on the way in and
 * out. Each call blocks until the user answers, and an empty string means that nothing was chosen.
 */
#include "FileDialogs.h"

#include <QFile>
#include <QFileDialog>
#include <QStringList>

namespace morilo {
namespace {

QString FolderText(const std::string& folder) {
    return QFile::decodeName(QByteArray::fromStdString(folder));
}

std::string PathBytes(const QString& path) {
    return path.isEmpty() ? std::string() : QFile::encodeName(path).toStdString();
}

} // namespace

std::string TQtFileDialogs::AskCatalogue(QWidget* parent, const std::string& folder) {
    return PathBytes(
        QFileDialog::getOpenFileName(parent, QStringLiteral("カタログを開く"), FolderText(folder),
                                     QStringLiteral("カタログ (*.txt);;すべてのファイル (*)")));
}

std::string TQtFileDialogs::AskExportFile(QWidget* parent, const std::string& folder) {
    QFileDialog dialog(parent, QStringLiteral("結果を書き出す"), FolderText(folder));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    const QStringList filters{QStringLiteral("CSV (*.csv)"), QStringLiteral("JSON (*.json)")};
    dialog.setNameFilters(filters);
    // Matches the first filter, the one selected at the start; the handler below only hears of
    // later changes.
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    // A name typed without a suffix gets the chosen type's.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& filter) {
        // With JSON chosen, "result" comes back as "result.json", while a name that has a suffix
        // keeps it. Capturing locals by reference works because exec() returns before they go.
        dialog.setDefaultSuffix(filter == filters[1] ? QStringLiteral("json")
                                                     : QStringLiteral("csv"));
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return PathBytes(dialog.selectedFiles().first());
}

IFileDialogs& DefaultFileDialogs() {
    // Made on the first call and kept until the program ends; callers must not delete it.
    static TQtFileDialogs dialogs;
    return dialogs;
}

} // namespace morilo

/*
 * Builds the bytes of a CSV or JSON document from a report, picks the format from a file name's
 * ending, and writes the bytes through a QSaveFile, which keeps them in a temporary file until
 * commit().
 */
#include "ResultExport.h"

#include "DisplayText.h"
#include "ReportCsv.h"
#include "ReportJson.h"
#include "text/Cp932.h"
#include "text/Errors.h"

#include <QFile>
#include <QSaveFile>
#include <QString>

namespace morilo {

std::string ExportDocument(const TReport& report, TExportFormat format) {
    switch (format) {
    case TExportFormat::Csv:
        return std::string(CsvByteOrderMark) + ReportCsv(report);
    case TExportFormat::Json:
        return ReportJson(report);
    }
    return {};
}

TExportFormat ExportFormatOf(const std::string& path) {
    return QString::fromStdString(path).endsWith(QStringLiteral(".json"), Qt::CaseInsensitive)
               ? TExportFormat::Json
               : TExportFormat::Csv;
}

void WriteExportFile(const std::string& path, const std::string& bytes) {
    QSaveFile file(QFile::decodeName(QByteArray::fromStdString(path)));
    // The chain stops at the first step that fails, so commit() is reached only when write() took
    // every byte.
    const bool written = file.open(QIODevice::WriteOnly) &&
                         file.write(bytes.data(), static_cast<qint64>(bytes.size())) ==
                             static_cast<qint64>(bytes.size()) &&
                         file.commit();
    if (!written) {
        // Taken before cancelWriting(), so that the clean-up cannot change the reason reported.
        const QString reason = file.errorString();
        file.cancelWriting();
        throw EFCreateError(PathToSjis(path), Utf8ToCp932(reason.toStdString()));
    }
}

} // namespace morilo

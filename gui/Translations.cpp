/*
 * Tries each folder in turn for a qtbase translation that fits the locale and installs the first
 * one that loads, so a later folder serves only when the earlier gave nothing.
 */
#include "Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace morilo {

QTranslator* InstallQtTranslations(QCoreApplication& application, const QLocale& locale) {
    // Qt's own folder, then a "translations" folder beside the program (a bundled Qt).
    const QString folders[] = {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                               QCoreApplication::applicationDirPath() +
                                   QStringLiteral("/translations")};
    for (const QString& folder : folders) {
        auto* translator = new QTranslator(&application);
        if (translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), folder) &&
            QCoreApplication::installTranslator(translator)) {
            return translator;
        }
        // Without this the failed translator would stay with application, its parent, until the
        // program ends.
        delete translator;
    }
    return nullptr;
}

} // namespace morilo

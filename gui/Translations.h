#pragma once
// Qt's own texts (standard buttons, the context menus of text fields, the file dialogs) in
// the user's language, from the translations that come with Qt (Debian:
// qt6-translations-l10n). The program's own texts are Japanese whatever the locale.

#include <QLocale>

class QCoreApplication;
class QTranslator;

namespace morilo {

// Installs Qt's translation for locale into application; answers it (owned by application),
// or none when Qt has no translation for that language.
QTranslator* InstallQtTranslations(QCoreApplication& application,
                                   const QLocale& locale = QLocale());

} // namespace morilo

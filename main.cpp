// The program entry: the application, the main window (whose creation is the start-up), the
// progress dialog, and the event loop until the main window closes.

#include "Clock.h"
#include "DisplayText.h"
#include "MoriloApplication.h"
#include "MoriloForm.h"
#include "ProgressDialog.h"
#include "Translations.h"

int main(int argc, char** argv) {
    morilo::TMoriloApplication application(argc, argv);
    morilo::InstallQtTranslations(application);
    // The installed desktop entry, data/morilo.desktop: docks and task bars match the window
    // to it.
    morilo::TMoriloApplication::setDesktopFileName(QStringLiteral("morilo"));
    morilo::TMoriloApplication::setFont(morilo::MoriloFont());
    morilo::TSteadyClock clock;
    // The catalogue and the selection file stand in the folder of the executable.
    morilo::TMoriloForm form(clock);
    morilo::TProgressDialog dialog(clock, &form);
    form.SetProgressDialog(&dialog);
    form.show();
    return application.exec();
}

// The program entry: the application, the main window (whose creation is the start-up), the
// progress dialog, and the event loop until the main window closes.

#include "DisplayText.h"
#include "MoriloApplication.h"
#include "MoriloForm.h"
#include "ProgressDialog.h"
#include "SelectionSave.h"
#include "Translations.h"
#include "WindowCommandLine.h"
#include "run/Clock.h"
#include "selection/DataFiles.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// What Qt left of the command line, without the program's name. On Windows argv is in the
// ANSI code page, so there the arguments come from Qt's UTF-16 copy of the command line, in
// UTF-8 like every path of the program.
std::vector<std::string> WindowArguments(int argc, char** argv) {
#if defined(_WIN32)
    (void)argc;
    (void)argv;
    QStringList list = QCoreApplication::arguments();
    std::vector<std::string> arguments;
    for (qsizetype i = 1; i < list.size(); ++i) {
        arguments.push_back(list[i].toStdString());
    }
    return arguments;
#else
    return std::vector<std::string>(argv + 1, argv + argc);
#endif
}

} // namespace

int main(int argc, char** argv) {
    // Answered before Qt starts, so that they work without a display.
    if (morilo::AsksForHelpOrVersion(argc, argv)) {
        const morilo::TWindowOptions options =
            morilo::ParseWindowCommandLine(std::vector<std::string>(argv + 1, argv + argc));
        const std::string text =
            options.Help ? morilo::WindowHelpText(morilo::LocateDataFiles(options.Catalogue))
                         : morilo::WindowVersionText();
        std::fputs(text.c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    morilo::IgnoreFileSizeSignal();
    morilo::ExplainMissingDisplay();
    morilo::TMoriloApplication application(argc, argv);
    morilo::InstallQtTranslations(application);
    // The catalogue.
    const morilo::TWindowOptions options =
        morilo::ParseWindowCommandLine(WindowArguments(argc, argv));
    if (!options.Error.empty()) {
        std::fprintf(stderr, "morilo: %s\n%s\n", options.Error.c_str(),
                     morilo::WindowUsageLine().c_str());
        return 2;
    }
    // The installed desktop entry, data/io.github.morilo.Morilo.desktop: docks and task bars
    // match the window to it.
    morilo::TMoriloApplication::setDesktopFileName(QStringLiteral("io.github.morilo.Morilo"));
    morilo::TMoriloApplication::setFont(morilo::MoriloFont());
    morilo::TSteadyClock clock;
    morilo::TMoriloForm form(clock, morilo::LocateDataFiles(options.Catalogue));
    morilo::TProgressDialog dialog(clock, &form);
    form.SetProgressDialog(&dialog);
    form.show();
    return application.exec();
}

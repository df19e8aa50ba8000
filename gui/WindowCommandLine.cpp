/*
 * Parses the window program's arguments, builds its help, version and usage texts, and puts a
 * message handler in front of Qt's. Parsing reports problems in the returned options instead of
 * printing or exiting, which leaves the exit status to the caller. The handler shares QtHandler
 * with the function that installs it, and that has to happen before the application object is
 * created, since Qt loads its platform plugin there.
 */
#include "WindowCommandLine.h"

#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace morilo {

namespace {

const char* PlaceName(TDataPlace place) {
    switch (place) {
    case TDataPlace::Explicit:
        return "the catalogue named on the command line";
    case TDataPlace::Portable:
        return "portable: the catalogue beside the program";
    case TDataPlace::Installed:
        // Leaves the switch for the return below, which also gives the function a value on every
        // path.
        break;
    }
    return "installed: the first catalogue found in the data folders";
}

// The handler that was in place before ours; null until ExplainMissingDisplay() has stored it,
// hence the check before the call.
QtMessageHandler QtHandler = nullptr;

void MessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtFatalMsg && message.contains(QStringLiteral("platform plugin"))) {
        std::fputs(NoDisplayText().c_str(), stderr);
        std::fflush(stderr);
        // Ends the program at once, without destructors or exit handlers, so Qt's own fatal
        // handling is never reached. _Exit need not flush streams, which is why stderr is flushed
        // first.
        std::_Exit(1);
    }
    if (QtHandler) {
        QtHandler(type, context, message);
    }
}

} // namespace

TWindowOptions ParseWindowCommandLine(const std::vector<std::string>& arguments) {
    TWindowOptions options;
    // Help and version are tested before the error check, so they count even after a mistake. For
    // "a.txt b.txt -x --help", Catalogue is a.txt, Error names b.txt, -x is passed over and Help
    // is set.
    for (const std::string& argument : arguments) {
        if (argument == "--help" || argument == "-h") {
            options.Help = true;
        } else if (argument == "--version") {
            options.Version = true;
        } else if (!options.Error.empty()) {
            // This also skips a FILE after the mistake: "-x a.txt" leaves Catalogue unset.
            continue; // the first problem is the one told
        } else if (argument.size() > 1 && argument[0] == '-') {
            // The size test lets a lone "-" through as a FILE name.
            options.Error = "unknown option " + argument;
        } else if (options.Catalogue) {
            options.Error = "unexpected argument " + argument;
        } else {
            options.Catalogue = argument;
        }
    }
    return options;
}

bool AsksForHelpOrVersion(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0 ||
            std::strcmp(argv[i], "--version") == 0) {
            return true;
        }
    }
    return false;
}

std::string WindowUsageLine() {
    return "usage: morilo [FILE] [--help] [--version] [Qt options such as -platform NAME]";
}

std::string WindowHelpText(const TDataFiles& files) {
    std::string text =
        WindowUsageLine() + "\n" +
        "Opens the window of Morilo on the catalogue FILE (its selection sel.txt beside it),\n"
        "or, without FILE, on morilo.txt beside the program when one stands there (sel.txt\n"
        "beside it when that folder is writable), else on morilo/morilo.txt in the user's\n"
        "data folder, in the system's data folders and in the program's prefix (bin/../share);\n"
        "the selection is then "
        "morilo/sel.txt in the user's data folder, made on the first save.\n"
        "  -h, --help   this text\n"
        "  --version    the program's version\n"
        "\n"
        "Catalogue places looked in, in order:\n";
    for (const std::string& candidate : files.Candidates) {
        text += "  " + candidate + "\n";
    }
    text += std::string("Used now (") + PlaceName(files.Place) + "):\n";
    text += "  catalogue: " + files.Catalogue + "\n";
    text += "  selection: " + files.Selection + "\n";
    return text;
}

std::string WindowVersionText() {
    return std::string("morilo ") + MORILO_VERSION + "\n";
}

std::string NoDisplayText() {
    return "morilo: no display to open the window on. Either\n"
           "  - start it on a desktop (a graphical session sets DISPLAY or WAYLAND_DISPLAY),\n"
           "  - run it on a virtual display: xvfb-run morilo (Debian package xvfb), or\n"
           "  - use the command-line tool, which needs no display: morilo-cli --help\n";
}

void ExplainMissingDisplay() {
    QtHandler = qInstallMessageHandler(MessageHandler);
}

} // namespace morilo

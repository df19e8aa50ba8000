// The test program's entry: one QApplication for every test, on the offscreen platform, with
// a fixed locale so that the service list's collation is the same on every machine.

#include "DisplayText.h"
#include "GuiTestSupport.h"
#include "MoriloApplication.h"
#include "Utf8FailurePrinter.h"

#include <QDir>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // The test's ENVIRONMENT sets the platform; listing the tests at build time runs without it.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM",
                "offscreen:configfile=" MORILO_GUI_FIXTURE_DIR "/offscreen-screen.json");
    }
    // No test reads or writes the user's own configuration; fixtures use folders of their own.
    QTemporaryDir configHome(QDir::tempPath() + QStringLiteral("/morilo-gui-config-XXXXXX"));
    qputenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit());
    // Without a runtime folder Qt makes one in the temporary folder and leaves it there.
    QTemporaryDir runtime(QDir::tempPath() + QStringLiteral("/morilo-gui-runtime-XXXXXX"));
    if (!qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")) {
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    }
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    morilo::TMoriloApplication application(argc, argv, morilo::test::ApplicationBoxes());
    morilo::TMoriloApplication::setFont(morilo::MoriloFont());
    ::testing::InitGoogleTest(&argc, argv);
    morilo::test::PrintFailuresInUtf8();
    return RUN_ALL_TESTS();
}

#include <gtest/gtest.h>

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include "platform/ui/systemprinter.h"
#ifdef GO_TEST_GUI
#include <QApplication>

#include "common/ui/application.h"
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // the system speaks no Italian: what the tests read in Italian the program made so itself
    qputenv("LC_ALL", "C");
    qputenv("LANG", "C");
    // the records the database layer keeps in the user's state folder stay with this run, and
    // with the programs it starts
    QTemporaryDir state;
    if (qEnvironmentVariableIsEmpty("GO_TEST_STATE")) {
        qputenv("GO_TEST_STATE", QFile::encodeName(state.path()));
        qputenv("XDG_STATE_HOME", QFile::encodeName(state.path()));
    }
    ::testing::InitGoogleTest(&argc, argv);
    TestApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    platform::useSystemPrinter();
#ifdef GO_TEST_GUI
    ui::setUpApplication();
#endif
    return RUN_ALL_TESTS();
}

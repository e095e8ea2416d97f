#include <gtest/gtest.h>

#include <QLocale>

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
    ::testing::InitGoogleTest(&argc, argv);
    TestApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    platform::useSystemPrinter();
#ifdef GO_TEST_GUI
    ui::setUpApplication();
#endif
    return RUN_ALL_TESTS();
}

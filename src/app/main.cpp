/*
 * Sets up the application and the system printer, reads the command line, creates the data folder
 * and makes sure the settings file exists. It then registers the windows and runs the shell, and
 * tears down windows and databases in order before exiting. The data folder comes from --root,
 * else the GESTIONE_ORDINI_ROOT variable, else the platform default. --print-to-pdf is passed on
 * through the GESTIONE_ORDINI_PDF_DIR variable.
 */
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>

#include "app/allwindows.h"
#include "common/ui/application.h"
#include "common/ui/forms.h"
#include "common/ui/msgbox.h"
#include "platform/database.h"
#include "platform/paths.h"
#include "platform/settings.h"
#include "platform/ui/systemprinter.h"
#include "shell/ui/startup.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("gestione-ordini");
    QApplication::setApplicationVersion("3.1.0");
    ui::setUpApplication();
    platform::useSystemPrinter();

    QCommandLineParser parser;
    parser.setApplicationDescription("Gestione Ordini");
    parser.addHelpOption();
    parser.addVersionOption();
    QCommandLineOption rootOpt("root", "Cartella dei dati del programma.", "DIR");
    QCommandLineOption pdfOpt("print-to-pdf", "Stampa in file PDF nella cartella indicata.", "DIR");
    parser.addOption(rootOpt);
    parser.addOption(pdfOpt);
    parser.process(app);

    QString root = parser.value(rootOpt);
    if (root.isEmpty()) root = qEnvironmentVariable("GESTIONE_ORDINI_ROOT");
    if (root.isEmpty()) root = platform::paths::defaultRoot();
    // mkpath is also true for a folder that already exists, so only a folder that cannot be made
    // stops the program, with exit code 1.
    if (!QDir().mkpath(root)) {
        qCritical("Impossibile creare la cartella dei dati: %s", qPrintable(root));
        return 1;
    }
    platform::paths::setRoot(root);
    QString settingsError;
    // A settings file that cannot be ensured is only warned about; the program goes on.
    if (!platform::Settings::ensureFile(&settingsError)) qWarning("%s", qPrintable(settingsError));
    if (parser.isSet(pdfOpt))
        qputenv("GESTIONE_ORDINI_PDF_DIR", parser.value(pdfOpt).toLocal8Bit());

    app::registerAllWindows();
    const int started = shell::start();
    // A nonzero result of shell::start() becomes the exit code and skips the event loop, but the
    // teardown below still runs.
    const int rc = started != 0 ? started : app.exec();
    // the windows go, and the queries they hold with them; then each database closes after a
    // last turn to its file, which makes the check its close's checkpoint needs (with its notice)
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    forms::unloadAll();
    platform::Database::closeAll();
    for (const QString& notice : platform::Database::unwrittenAtClose())
        msg::show(notice, msg::Icon::Warning);
    return rc;
}

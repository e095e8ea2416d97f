#include "shell/ui/agg_software.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "common/context.h"
#include "common/ui/msgbox.h"
#include "platform/paths.h"
#include "shell/ui/main.h"

namespace {

// Installs the downloaded archive once no window of the program is open any more, then ends the
// program; the program's files are not replaced under open windows. Windows left open when the
// update finished keep the program running until the user closes them.
class PendingInstall : public QObject {
public:
    static void start(const QString& drive) {
        if (s_pending) return;  // one archive, one install
        s_pending = new PendingInstall(drive);
    }

private:
    explicit PendingInstall(const QString& drive) : QObject(qApp), m_drive(drive) {
        // a window closed by its title bar must not end the program before the install
        m_quitOnClose = QApplication::quitOnLastWindowClosed();
        QApplication::setQuitOnLastWindowClosed(false);
        connect(&m_poll, &QTimer::timeout, this, &PendingInstall::check);
        connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { run(true); });
        m_poll.start(250);
        QTimer::singleShot(0, this, &PendingInstall::check);
    }

    static bool windowOpen() {
        for (const QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible()) return true;
        return false;
    }

    void check() {
        if (!windowOpen()) run(false);
    }

    void run(bool quitting) {
        if (m_done) return;
        m_done = true;
        m_poll.stop();
        QApplication::setQuitOnLastWindowClosed(m_quitOnClose);
        deleteLater();
        s_pending = nullptr;
        QString error;
        if (shell::software::install(m_drive, &error)) {
            if (!quitting) QCoreApplication::quit();
            return;
        }
        msg::show(QStringLiteral("Impossibile aggiornare il programma:\n") + error,
                  msg::Icon::Critical);
        if (!quitting) forms::show<Main>();
    }

    static inline QPointer<PendingInstall> s_pending;
    QString m_drive;
    QTimer m_poll;
    bool m_quitOnClose = true;
    bool m_done = false;
};

}  // namespace

agg_software::agg_software(QWidget* parent)
    : DownloadWindow(
          parent, "agg_software",
          {QStringLiteral("Aggiornamento Software"), QStringLiteral("Aggiornamento del software"),
           QStringLiteral(
               "Questo programma procederà al download e all' aggiornamento del software Tuvo"),
           QStringLiteral("Aggiornamento software")}) {}

agg_software::Target agg_software::target() const {
    return {QStringLiteral("download"), QStringLiteral("omba.rar"),
            platform::paths::native(shell::software::archivePath(ctx().drive))};
}

void agg_software::failed(const shell::software::Fetch& f) {
    using shell::software::Outcome;
    switch (f.outcome) {
        case Outcome::NotConnected:
            msg::show(m_ftp.withError(QStringLiteral("Impossibile connettersi al server ") +
                                      m_ftp.host() + QStringLiteral(". Riprovare più tardi") +
                                      QString::number(f.connectResult)));
            break;
        case Outcome::NoFolder:
            msg::show(
                m_ftp.withError(QStringLiteral("La Directory 'download' non esiste sul server ")));
            break;
        case Outcome::NotFetched:
            msg::show(m_ftp.withError(
                QStringLiteral(
                    "Impossibile effettuare il download del software. Riprovare più tardi") +
                "0"));
            break;
        case Outcome::Done:
            break;
    }
}

void agg_software::succeeded() {
    const QString drive = ctx().drive;
    QString error;
    if (!shell::software::writeUpdateBatch(drive, &error)) {
        msg::show(QStringLiteral("Impossibile scrivere il file di aggiornamento:\n") + error,
                  msg::Icon::Critical);
        backToMain();
        return;
    }
    // The batch file stays for the record: the program extracts the archive itself and runs
    // nothing it downloaded.
    unloadMe();
    PendingInstall::start(drive);
}

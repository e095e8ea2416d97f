/*
 * Runs a loopback FTP server over a temporary tree and points the software-server settings at it,
 * so the shell's download commands can be tested end to end. SetUp starts the server and calls
 * pointAt with its port. serve writes files into the tree, and arrangeFailure rewrites a file and
 * the settings to cause one kind of failure. click and waitFor let queued events run before the
 * test checks results. The served tree, the server and the settings are shared state, so
 * arrangeFailure must run before the window that downloads is opened.
 */
#include "shell/software_server.h"

#include <QAbstractButton>
#include <QDeadlineTimer>
#include <QProcess>
#include <QTest>

#include "app/allwindows.h"
#include "common/ui/forms.h"
#include "platform/settings.h"
#include "shell/ui/main.h"

namespace shell_test {

using platform::Key;
using platform::Settings;

void SoftwareServerTest::SetUp() {
    ShellTest::SetUp();
    ASSERT_TRUE(served.isValid());
    QDir().mkpath(served.filePath("sito"));
    // A zero result from start fails the test; the user and password given here are the ones
    // pointAt writes into the settings, so the login matches.
    ASSERT_NE(ftpd.start(served.path(), "tuvo", "pw:tuvo"), 0);
    pointAt(ftpd.port());
}

void SoftwareServerTest::serve(const QString& relative, const QByteArray& bytes) {
    writeFile(served.filePath(relative), bytes);
}

void SoftwareServerTest::pointAt(quint16 port) {
    Settings::setValue(Key::SoftwareHost, "127.0.0.1");
    Settings::setValue(Key::SoftwarePort, port);
    Settings::setValue(Key::SoftwareUser, "tuvo");
    Settings::setValue(Key::SoftwarePassword, "pw:tuvo");
    Settings::setValue(Key::SoftwareWebhostFolder, "sito");
    Settings::setValue(Key::FtpConnectTimeout, 5);
    Settings::setValue(Key::FtpStallTimeout, 10);
}

Main* SoftwareServerTest::showMain() {
    app::registerAllWindows();
    Main* m = forms::show<Main>();
    EXPECT_TRUE(m && m->loadOk());
    return m;
}

void SoftwareServerTest::click(QWidget* window, const char* button) {
    ASSERT_TRUE(window);
    auto* b = window->findChild<QAbstractButton*>(button);
    ASSERT_TRUE(b) << button;
    b->click();
    testing_go::settle();
}

QByteArray SoftwareServerTest::zip(const QList<QPair<QString, QByteArray>>& entries) {
    const QString file = m_dir.filePath("made.zip");
    QStringList args{
        "-c",
        "import sys, zipfile\n"
        "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
        "    for i in range(2, len(sys.argv), 2): z.writestr(sys.argv[i], sys.argv[i + 1])\n",
        file};
    // Each entry adds two arguments, name then content, which the script reads in pairs from
    // sys.argv[2] on; sys.argv[1] is the zip path, for example one entry ("a.txt", "x") gives argv
    // [file, a.txt, x] and one write at i = 2.
    for (const auto& e : entries) args << e.first << QString::fromUtf8(e.second);
    EXPECT_EQ(QProcess::execute("/usr/bin/python3", args), 0);
    const QByteArray bytes = readFile(file);
    QFile::remove(file);
    return bytes;
}

void SoftwareServerTest::arrangeFailure(Failure f, const QString& relative,
                                        const QByteArray& bytes) {
    serve(relative, bytes);
    // Resetting the settings first undoes a folder or port left by an earlier case, and serving
    // again restores a file that an earlier FailedTransfer removed.
    pointAt(ftpd.port());
    switch (f) {
        case Failure::RefusedConnection: {
            testing_go::FtpServer gone;  // a port on which nothing listens any more
            pointAt(gone.startSilent());
            break;
        }
        case Failure::MissingFolder:
            Settings::setValue(Key::SoftwareWebhostFolder, "altrove");
            break;
        case Failure::FailedTransfer:
            QFile::remove(served.filePath(relative));
            break;
    }
}

// Polls every 20 ms, processing events while it waits; done is checked before the deadline, so a
// condition met on the last poll still returns true.
bool SoftwareServerTest::waitFor(const std::function<bool()>& done) {
    const QDeadlineTimer deadline(2000);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QTest::qWait(20);
    }
    return true;
}

}  // namespace shell_test

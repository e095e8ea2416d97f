#pragma once
// The maker's software server on loopback, with the settings pointing at it and the main window.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QTemporaryDir>

#include "shell/shell_fixture.h"
#include "support/ftpserver.h"

class Main;

namespace shell_test {

class SoftwareServerTest : public ShellTest {
protected:
    void SetUp() override;
    // Puts a file into the served tree ("sito/download/omba.rar").
    void serve(const QString& relative, const QByteArray& bytes);
    // Software-server settings: the running server unless `port` says otherwise.
    void pointAt(quint16 port);
    // The main window after the start-up, with the windows its commands show.
    Main* showMain();
    // Clicks the button of that name in `window`, then lets the events run.
    void click(QWidget* window, const char* button);
    // A zip archive holding (name, content) entries.
    QByteArray zip(const QList<QPair<QString, QByteArray>>& entries);
    enum class Failure { RefusedConnection, MissingFolder, FailedTransfer };
    // Serves `relative` as `bytes` and makes the next download of it fail in the way `f` says.
    void arrangeFailure(Failure f, const QString& relative, const QByteArray& bytes);
    // Runs events until `done` holds or two seconds pass.
    static bool waitFor(const std::function<bool()>& done);

    QTemporaryDir served;
    testing_go::FtpServer ftpd;
};

}  // namespace shell_test

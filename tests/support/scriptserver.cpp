/*
 * Starts a Python script server as a child process and learns its port from the first line it
 * prints, which must read "PORT <number>". launch stops any server it ran before, so one
 * ScriptServer holds at most one child. stop closes the child's input, which the server takes as
 * its cue to leave, and kills it after two seconds. Failures are non-fatal gtest failures, with 0
 * returned as the port.
 */
#include "support/scriptserver.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>

namespace testing_go {

quint16 ScriptServer::launch(const QString& script, const QStringList& args, const char* what) {
    stop();
    m_process = std::make_unique<QProcess>();
    // The server's standard error goes straight to the test's, so its messages show without being
    // read.
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Debian's interpreter holds pyftpdlib and aiosmtpd, whatever python3 comes first on the PATH.
    m_process->start("/usr/bin/python3", QStringList{GO_SCRIPTS_DIR "/" + script} + args);
    if (!m_process->waitForStarted(10000)) {
        ADD_FAILURE() << "cannot start the " << what << ": "
                      << m_process->errorString().toStdString();
        return 0;
    }
    QByteArray out;
    const QDeadlineTimer deadline(15000);
    while (!out.contains('\n') && !deadline.hasExpired() &&
           m_process->state() == QProcess::Running) {
        // Waits at most what is left of the fifteen seconds, and at least one millisecond.
        m_process->waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
        out += m_process->readAllStandardOutput();
    }
    // Only the first line counts; for example, "PORT 2121" gives port 2121.
    const QByteArray line = out.left(out.indexOf('\n')).trimmed();
    if (!line.startsWith("PORT ")) {
        ADD_FAILURE() << "the " << what << " did not come up: " << out.toStdString();
        stop();
        return 0;
    }
    m_port = quint16(line.mid(5).toUInt());
    return m_port;
}

void ScriptServer::stop() {
    if (!m_process) return;
    m_process->closeWriteChannel();  // the server leaves when its input closes
    if (!m_process->waitForFinished(2000)) {
        m_process->kill();
        m_process->waitForFinished(2000);
    }
    m_process.reset();
    m_port = 0;
}

}  // namespace testing_go

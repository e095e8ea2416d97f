/*
 * Both starts hand their arguments to ftpserver.py through ScriptServer::launch, which first stops
 * any server this object ran and returns 0, with a test failure, when no port comes.
 */
#include "support/ftpserver.h"

namespace testing_go {

quint16 FtpServer::start(const QString& rootDir, const QString& user, const QString& password,
                         const QStringList& extraArgs) {
    return m_server.launch(
        "ftpserver.py",
        QStringList{"--root", rootDir, "--user", user, "--password", password} + extraArgs,
        "FTP server");
}

quint16 FtpServer::startSilent() {
    return m_server.launch("ftpserver.py", {"--silent"}, "FTP server");
}

}  // namespace testing_go

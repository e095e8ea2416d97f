#pragma once
// A real FTP server on 127.0.0.1 for the length of a test (scripts/ftpserver.py over pyftpdlib).
#include <QString>
#include <QStringList>

#include "support/scriptserver.h"

namespace testing_go {

class FtpServer {
public:
    // Serves `rootDir` to `user` with full rights and returns the port once the server listens;
    // 0 (and a failed test) when it did not come up. `extraArgs`: "--no-mlsd" (listings through
    // LIST only), "--perm", "elr" (read-only user).
    quint16 start(const QString& rootDir, const QString& user, const QString& password,
                  const QStringList& extraArgs = {});
    // A server that accepts connections and never answers.
    quint16 startSilent();
    quint16 port() const { return m_server.port(); }
    void stop() { m_server.stop(); }

private:
    ScriptServer m_server;
};

}  // namespace testing_go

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
    // LIST only), "--perm" followed by pyftpdlib's permission letters ("elr": read-only user,
    // "elrw": may store but neither rename nor delete), "--no-rename-over" (renaming onto an
    // existing file refused), "--refuse-part" (a STOR of a name ending ".part" answered 553),
    // "--cut-direct" (every other STOR cut: half the file kept, 426 answered), "--cut-after"
    // followed by a number of bytes (the data connection of every STOR reset once they arrived,
    // while the client still sends), "--rate" followed by the bytes a second of every transfer
    // (steadily, the data a client sends waiting on its side as behind a slow line),
    // "--mute-after-store" (no word once the data of a STOR arrived), "--stop-reading-after"
    // followed by a number of bytes (a STOR's data no longer read once they arrived, and no word),
    // "--journal" followed by a file that gets "STOR name", "DELE name" ... for each command that
    // changes a file, in the order the server got them.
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

#pragma once
// A real FTP server on 127.0.0.1 for the length of a test (scripts/ftpserver.py over pyftpdlib).
#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>

namespace testing_go {

class FtpServer {
public:
    FtpServer() = default;
    ~FtpServer() { stop(); }
    FtpServer(const FtpServer&) = delete;
    FtpServer& operator=(const FtpServer&) = delete;

    // Serves `rootDir` to `user` with full rights and returns the port once the server listens;
    // 0 (and a failed test) when it did not come up. `extraArgs`: "--no-mlsd" (listings through
    // LIST only), "--perm", "elr" (read-only user).
    quint16 start(const QString& rootDir, const QString& user, const QString& password,
                  const QStringList& extraArgs = {});
    // A server that accepts connections and never answers.
    quint16 startSilent();
    quint16 port() const { return m_port; }
    void stop();

private:
    quint16 launch(const QStringList& args);
    std::unique_ptr<QProcess> m_process;
    quint16 m_port = 0;
};

}  // namespace testing_go

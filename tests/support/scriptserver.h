#pragma once
// A test server written in Python (scripts/*.py), run by Debian's interpreter for the length of a
// test. The script prints "PORT <n>" once it listens and leaves when its standard input closes.
#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>

namespace testing_go {

class ScriptServer {
public:
    ScriptServer() = default;
    ~ScriptServer() { stop(); }
    ScriptServer(const ScriptServer&) = delete;
    ScriptServer& operator=(const ScriptServer&) = delete;

    // Starts scripts/`script` with `args` and returns the port it announced; 0 (and a failed
    // test naming `what`) when it did not come up.
    quint16 launch(const QString& script, const QStringList& args, const char* what);
    quint16 port() const { return m_port; }
    void stop();

private:
    std::unique_ptr<QProcess> m_process;
    quint16 m_port = 0;
};

}  // namespace testing_go

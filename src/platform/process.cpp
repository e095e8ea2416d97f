/*
 * Starts outside programs without waiting for them, and ends the current user's processes found by
 * executable name. startDetached and startTool both hand a program and its arguments to a QProcess
 * started detached, and startTool reads that command line from a setting. terminateByName walks
 * the numeric /proc entries and sends SIGTERM to each process owned by the real user whose name,
 * as exeName finds it, ends with the given text.
 */
#include "platform/process.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace platform::process {

bool startDetached(const QString& program, const QStringList& args, const QString& workingDir) {
    QProcess p;
    if (program.endsWith(".bat", Qt::CaseInsensitive)) {
        p.setProgram("/bin/sh");
        // The .bat path becomes the script argument of /bin/sh, ahead of the caller's arguments:
        // run.bat with {"-x"} starts /bin/sh run.bat -x.
        p.setArguments(QStringList{program} + args);
    } else {
        p.setProgram(program);
        p.setArguments(args);
    }
    if (!workingDir.isEmpty()) p.setWorkingDirectory(workingDir);
    return p.startDetached();
}

bool startTool(Key key, QString* error) {
    const QString line = Settings::text(key).trimmed();
    const QStringList words = QProcess::splitCommand(line);
    if (words.isEmpty()) {
        if (error) *error = Settings::missing(key);
        return false;
    }
    QProcess p;
    p.setProgram(words.first());
    p.setArguments(words.mid(1));
    if (p.startDetached()) return true;
    if (error)
        *error = QStringLiteral("Impossibile avviare il programma dell'impostazione %1: %2")
                     .arg(Settings::name(key), words.first());
    return false;
}

namespace {
// The executable's file name: the target of /proc/PID/exe, else the first word of cmdline, else
// comm.
QString exeName(const QString& pidDir) {
    const QString target = QFileInfo(pidDir + "/exe").symLinkTarget();
    QFile cmd(pidDir + "/cmdline");
    QString fromCmd;
    if (cmd.open(QIODevice::ReadOnly)) {
        const QByteArray raw = cmd.readAll();
        // cmdline holds the arguments separated by NUL bytes; the bytes before the first NUL are
        // the program as started, cut down to its file name.
        fromCmd = QFileInfo(QString::fromLocal8Bit(raw.left(raw.indexOf('\0')))).fileName();
    }
    // The cmdline name is taken before the exe link target, and comm is read only when both are
    // empty.
    if (!fromCmd.isEmpty()) return fromCmd;
    if (!target.isEmpty()) return QFileInfo(target).fileName();
    QFile comm(pidDir + "/comm");
    if (comm.open(QIODevice::ReadOnly)) return QString::fromLocal8Bit(comm.readAll()).trimmed();
    return {};
}
}  // namespace

int terminateByName(const QString& name) {
    if (name.isEmpty()) return 0;
    const uid_t me = getuid();
    const pid_t self = getpid();
    int n = 0;
    const QStringList pids = QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pidText : pids) {
        bool ok = false;
        const pid_t pid = pidText.toInt(&ok);
        // Non-numeric entries such as "self" are skipped, and so is this process, so it never
        // signals itself.
        if (!ok || pid == self) continue;
        const QString dir = "/proc/" + pidText;
        struct stat st;
        if (stat(dir.toLocal8Bit().constData(), &st) != 0 || st.st_uid != me) continue;
        const QString exe = exeName(dir);
        // The match is on the suffix, without regard to case: "tool" matches both "Tool" and
        // "mytool".
        if (exe.isEmpty() || !exe.endsWith(name, Qt::CaseInsensitive)) continue;
        // Only kill calls that succeed are counted; a process that exited meanwhile or refuses the
        // signal is passed over.
        if (kill(pid, SIGTERM) == 0) ++n;
    }
    return n;
}

}  // namespace platform::process

namespace platform::process {

QStringList commandOf(Key key) { return QProcess::splitCommand(Settings::text(key)); }

QString findProgram(const QString& program) {
    if (program.isEmpty()) return {};
    if (program.contains('/')) {
        const QFileInfo fi(program);
        return fi.isFile() && fi.isExecutable() ? fi.absoluteFilePath() : QString();
    }
    return QStandardPaths::findExecutable(program);
}

}  // namespace platform::process

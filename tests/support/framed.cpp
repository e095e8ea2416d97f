/*
 * Drives the program's binary as a child process through xdotool on an X server, and runs the
 * sqlite3 shell beside it on the same database. Running finds the program's windows by its process
 * id. Each step waits by polling xdotool with QTest::qWaitFor, so a test calls waitForMainWindow
 * before any key, and orderList, newOrder and firstOrder build in turn on menuEntry, keysOn and
 * activate. Failures come as gtest assertions inside void helpers, so callers wrap them in
 * ASSERT_NO_FATAL_FAILURE to stop at the first. Notices watches the root window with xev, and the
 * WAL helpers compare the salts of the database's WAL around the shell's checkpoint.
 */
#include "support/framed.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTest>
#include <algorithm>

namespace testing_go {

bool framed() {
    // True only on the xcb platform with xdotool found on the PATH; elsewhere there is nothing to
    // type with.
    return QGuiApplication::platformName() == QLatin1String("xcb") &&
           !QStandardPaths::findExecutable("xdotool").isEmpty();
}

QString xdotool(const QStringList& args) {
    QProcess p;
    p.start("xdotool", args);
    // Ten seconds at most: a hung xdotool is killed and whatever it printed so far is returned, so
    // callers get an empty or partial answer instead of a stuck test.
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished();
    }
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

QString activeWindow() { return xdotool({"getactivewindow"}); }
QString windowName(const QString& id) { return xdotool({"getwindowname", id}); }

Running::Running(const QString& program, const QString& root) {
    // The program's standard output is thrown away, while its standard error stays readable for
    // errors().
    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_process.start(program, {"--root", root});
}

Running::~Running() {
    // A program that ended by itself is left as it is; one still running is killed and reaped, so
    // no child outlives the test.
    if (m_process.state() == QProcess::NotRunning) return;
    m_process.kill();
    m_process.waitForFinished();
}

QStringList Running::windows() const {
    // One window id per line; SkipEmptyParts turns an empty answer into an empty list, not a list
    // of one empty id.
    return xdotool({"search", "--onlyvisible", "--pid", QString::number(m_process.processId())})
        .split('\n', Qt::SkipEmptyParts);
}

QString Running::described() const {
    QStringList names;
    for (const QString& w : windows()) names << w + " \"" + windowName(w) + "\"";
    return names.join(", ") + "; active " + activeWindow();
}

void Running::waitForMainWindow(QString* id) {
    const bool up = QTest::qWaitFor(
        [&] {
            // An ended program stops the wait at once, and the assertion below then fails on the
            // process state instead of waiting the full minute.
            if (m_process.state() == QProcess::NotRunning) return true;
            const QStringList w = windows();
            // Exactly one visible window is required, so a message box over the main window keeps
            // the wait going.
            if (w.size() != 1 || !windowName(w[0]).startsWith("Gestione Ordini")) return false;
            *id = w[0];
            return activeWindow() == *id;
        },
        60000);
    ASSERT_TRUE(up && m_process.state() != QProcess::NotRunning)
        << "no main window alone: " << described().toStdString() << "\n"
        << errors().toStdString();
}

void Running::waitForNewWindow(const QStringList& known, const QString& name, QString* id) {
    const bool up = QTest::qWaitFor(
        [&] {
            const QString active = activeWindow();
            *id = active;
            // The active window must be none of the known ones and one of the program's own
            // visible windows. The main window and the editor both start with "Gestione Ordini",
            // which is why callers pass the main window as known.
            return !known.contains(active) && windows().contains(active) &&
                   windowName(active).startsWith(name);
        },
        20000);
    ASSERT_TRUE(up) << "no window \"" << name.toStdString() << "\": " << described().toStdString();
}

void Running::activate(const QString& id) {
    const bool active = QTest::qWaitFor(
        [&] {
            xdotool({"windowactivate", id});
            // Each try gives the request two seconds to take, so the outer twenty seconds hold
            // about ten requests.
            return QTest::qWaitFor([&] { return activeWindow() == id; }, 2000);
        },
        20000);
    ASSERT_TRUE(active) << "window " << id.toStdString() << " not active, "
                        << (running() ? "the program running: " : "the program ended: ")
                        << described().toStdString();
}

void Running::keysOn(const QString& id, const QStringList& keys, int delay) {
    // Without the window active the keys would go to whatever has the focus, so a failed
    // activation stops here.
    ASSERT_NO_FATAL_FAILURE(activate(id));
    xdotool(QStringList{"key", "--delay", QString::number(delay)} + keys);
}

void Running::menuEntry(const QString& id, const QString& menuKey, const QString& entryKey) {
    // The open menu shows up as one more visible window of the program, which is how its opening
    // is seen; the entry key then goes, unaddressed, to the focused menu.
    const int before = windows().size();
    ASSERT_NO_FATAL_FAILURE(keysOn(id, {menuKey}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return windows().size() > before; }, 10000))
        << "the menu of " << menuKey.toStdString() << " did not open";
    xdotool({"key", entryKey});
}

void Running::orderList(const QString& main, QString* list) {
    ASSERT_NO_FATAL_FAILURE(menuEntry(main, "alt+o", "g"));
    ASSERT_NO_FATAL_FAILURE(waitForNewWindow({main}, "Ricerca Ordini", list));
}

void Running::newOrder(const QString& main, QString* editor) {
    QString list;
    ASSERT_NO_FATAL_FAILURE(orderList(main, &list));
    // from the list's first field, backwards past "Uscita" and "Modifica"
    xdotool({"key", "shift+Tab", "shift+Tab", "shift+Tab", "space"});
    ASSERT_NO_FATAL_FAILURE(waitForNewWindow({main, list}, "Gestione Ordini", editor));
}

void Running::firstOrder(const QString& main, QString* editor) {
    QString list;
    ASSERT_NO_FATAL_FAILURE(orderList(main, &list));
    // from the list's first field, backwards past the three buttons into the list, whose first
    // row Home chooses; then on, past "Nuovo", to "Modifica"
    xdotool(
        {"key", "shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab", "Home", "Tab", "Tab", "space"});
    ASSERT_NO_FATAL_FAILURE(waitForNewWindow({main, list}, "Gestione Ordini", editor));
}

bool Running::endedWell() {
    // Waits up to a minute for the end; a program still running by then counts as not ended well.
    if (!m_process.waitForFinished(60000)) return false;
    return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
}

bool Running::running() const { return m_process.state() != QProcess::NotRunning; }

QString Running::errors() {
    // Standard error is consumed on reading, so it is gathered into m_err, and each call returns
    // all of it so far.
    m_err += QString::fromLocal8Bit(m_process.readAllStandardError());
    return m_err;
}

Notices::Notices() {
    // every window mapped on the screen, each told on two lines: the second says whether the
    // window manager leaves it alone
    m_spy.start("stdbuf", {"-oL", "xev", "-root", "-event", "substructure"});
    EXPECT_TRUE(m_spy.waitForStarted()) << "xev did not start";
    QTest::qWait(300);  // it watches once it has asked the server
}

Notices::~Notices() {
    m_spy.kill();
    m_spy.waitForFinished();
}

bool Notices::came() {
    // Reads until 300 milliseconds pass with nothing new, so every event already printed is in the
    // buffer.
    while (m_spy.waitForReadyRead(300)) {
    }
    // readAll consumes, so a later call sees only what came since the previous one. The last part
    // after the split may be a partial line, and i + 1 < size keeps each MapNotify paired with the
    // line after it.
    const QList<QByteArray> lines = m_spy.readAll().split('\n');
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        if (lines[i].startsWith("MapNotify") && lines[i + 1].contains("override YES")) return true;
    return false;
}

void otherProgram(const QString& file, const QString& sql, QString* out) {
    QProcess shell;
    // -bail stops the script at its first error, and .timeout makes the shell wait up to ten
    // seconds on a lock the program holds instead of failing at once.
    shell.start("sqlite3", {"-bail", file});
    shell.write(".timeout 10000\n" + sql.toUtf8());
    // Closing its input lets the shell end once it has run the whole script.
    shell.closeWriteChannel();
    ASSERT_TRUE(shell.waitForFinished(60000));
    const QByteArray err = shell.readAllStandardError();
    // Anything on standard error fails the step, even with exit code 0.
    ASSERT_TRUE(shell.exitCode() == 0 && err.isEmpty()) << err.toStdString();
    if (out) *out = QString::fromUtf8(shell.readAllStandardOutput());
}

void otherProgramBeginsItsWalAnew(const QString& file, const QString& checkpoint,
                                  const std::function<void()>& between) {
    // With kOtherBefore 900000 and kOtherCommits 3, this commits articles 900001 to 900003, each
    // on its own.
    ASSERT_NO_FATAL_FAILURE(otherProgram(file, articlesSql(kOtherBefore, kOtherCommits)));
    if (between) {
        ASSERT_NO_FATAL_FAILURE(between());
    }
    // Read after `between`, so the comparison is between the WAL as it stood right before the
    // checkpoint and the WAL after the next commits.
    const QByteArray salts = walSalts(file);
    ASSERT_NO_FATAL_FAILURE(
        otherProgram(file, checkpoint + "\n" + articlesSql(kOtherAfter, kOtherCommits)));
    ASSERT_NE(walSalts(file), salts) << "the other program's WAL was not begun anew";
}

QString articlesSql(int first, int n) {
    QString sql;
    // Codes first + 1 to first + n, each INSERT its own statement and so its own commit. With
    // first 900000 and n 3: 900001, 900002 and 900003, named 'ALTRO 900001' and so on.
    for (int i = first + 1; i <= first + n; ++i)
        sql += QStringLiteral(
                   "INSERT INTO articolo (codart, desart, umart) VALUES (%1, 'ALTRO %1', 'CT');\n")
                   .arg(i);
    return sql;
}

QString wideArticlesSql(int first, int n) {
    // One statement, so one commit: the recursive CTE counts i from 1 to n, giving codes first + 1
    // to first + n, and hex(randomblob(1500)) fills marchio with 3000 hex characters per row.
    return QStringLiteral(
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
               "INSERT INTO articolo (codart, desart, umart, marchio) SELECT %2 + i, 'LARGO ' || "
               "i, 'CT', hex(randomblob(1500)) FROM n;")
        .arg(n)
        .arg(first);
}

QByteArray walSalts(const QString& file) {
    QFile f(file + "-wal");
    // SQLite's WAL header keeps its two salts at bytes 16 to 23; a missing WAL gives an empty
    // array.
    return f.open(QIODevice::ReadOnly) ? f.read(24).mid(16) : QByteArray();
}

}  // namespace testing_go

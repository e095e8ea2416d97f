// What the database layer says when a file cannot be opened or read: the true reason, in Italian.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <csignal>
#include <functional>

#include "platform/database.h"
#include "platform/querymodel.h"
#include "support/damage.h"
#include "support/fixture.h"

using platform::Database;

namespace {

// SQLite's English reasons, none of which a clerk should meet.
const char* const kEnglish[] = {
    "database is locked", "disk image is malformed",  "unable to open database",
    "disk I/O error",     "file is not a database",   "database or disk is full",
    "readonly database",  "non è un database valido", "not an error"};

// Fails the test when any kEnglish phrase appears in text, compared case-insensitively, so an
// untranslated SQLite message passing through a wrapper is caught.
void expectItalian(const QString& text) {
    for (const char* english : kEnglish)
        EXPECT_FALSE(text.contains(QLatin1String(english), Qt::CaseInsensitive))
            << text.toStdString();
}

// Runs `work` in a child process (a changed user, mount or file-size limit stays there) and
// returns the text it gave.
QString inChild(const std::function<QString()>& work) {
    int fds[2];
    if (pipe(fds) != 0) return QStringLiteral("pipe");
    // The child ends with _exit, so it runs none of the exit handlers or test teardown of the
    // state it copied from the parent.
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const QByteArray text = work().toUtf8();
        [[maybe_unused]] const ssize_t n = write(fds[1], text.constData(), size_t(text.size()));
        _exit(0);
    }
    // The parent must close its own write end, or read would never meet end of file after the
    // child exits.
    close(fds[1]);
    QByteArray text;
    char buf[4096];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) text.append(buf, n);
    close(fds[0]);
    // Reaps the child so no zombie remains; its exit status is ignored, and the text alone is the
    // result.
    waitpid(pid, nullptr, 0);
    return QString::fromUtf8(text);
}

bool writeText(const char* path, const QByteArray& text) {
    // Writes the /proc files of the user namespace in a single write; a short write counts as
    // failure.
    const int fd = ::open(path, O_WRONLY);
    if (fd < 0) return false;
    const bool ok = ::write(fd, text.constData(), size_t(text.size())) == text.size();
    ::close(fd);
    return ok;
}

// In a child: a small tmpfs of its own on `folder` (a user namespace, where the machine allows
// one). False when it does not.
bool mountSmallTmpfs(const QString& folder) {
    const uid_t uid = getuid();
    const gid_t gid = getgid();
    // A new user namespace lets this unprivileged child mount; where the machine refuses, the
    // caller falls back to a file-size limit.
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    // The kernel requires setgroups to be denied before an unprivileged process may write gid_map.
    writeText("/proc/self/setgroups", "deny");
    // Maps the caller's own uid and gid, one id each, to root inside the namespace.
    if (!writeText("/proc/self/uid_map", "0 " + QByteArray::number(uid) + " 1") ||
        !writeText("/proc/self/gid_map", "0 " + QByteArray::number(gid) + " 1"))
        return false;
    // Making every mount private keeps the tmpfs inside this child's namespace, out of the
    // parent's view of the folder.
    mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
    // Kept small so the filler file in the full-disk row exhausts it quickly.
    return mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=256k") == 0;
}

// Returns the open error, or 'aperto' when the open succeeds; in that case the file is closed so
// later rows start fresh, and 'aperto' then fails the path-prefix check.
QString openError(const QString& file, Database::Mode mode = Database::Mode::OpenExisting) {
    QString err;
    auto d = Database::open(file, mode, &err);
    if (d) Database::close(file);
    return d ? QStringLiteral("aperto") : err;
}

// A database of a few rows, in WAL mode as the program leaves them, closed.
void makeDatabase(const QString& file) {
    QString err;
    auto d = Database::open(file, Database::Mode::CreateIfMissing, &err);
    ASSERT_TRUE(d) << err.toStdString();
    ASSERT_TRUE(d->exec("CREATE TABLE righe (testo TEXT)"));
    ASSERT_TRUE(d->exec("INSERT INTO righe VALUES ('una riga')"));
    // Closing lets each row's open meet the file as it lies on disk, not the connection already
    // open.
    Database::close(file);
}

class DatabaseFailures : public testing_go::RootTest {
protected:
    // The trouble listener is global and its lambda captures test locals by reference; clearing it
    // stops later tests from calling into a finished one.
    void TearDown() override {
        Database::setTroubleListener(nullptr);
        RootTest::TearDown();
    }
    // A table of 400 rows of about 100 bytes: some thirty leaf pages.
    Database tableOf400(const QString& file) {
        // The 400 inserts run inside one Transaction and commit once. Each desart is padded with
        // dots to 100 characters; the open connection is returned by value.
        QString err;
        auto d = Database::open(file, Database::Mode::CreateIfMissing, &err);
        EXPECT_TRUE(d) << err.toStdString();
        d->exec("CREATE TABLE articolo (codart INTEGER PRIMARY KEY, desart TEXT)");
        platform::Transaction t(*d);
        for (int i = 1; i <= 400; ++i)
            d->exec("INSERT INTO articolo VALUES (?, ?)",
                    {i, QStringLiteral("ARTICOLO %1 ").arg(i).leftJustified(100, '.')});
        EXPECT_TRUE(t.commit());
        return *d;
    }
};

TEST_F(DatabaseFailures, OpenTellsTheTrueReason) {
    struct Row {
        const char* name;
        std::function<QString()> error;
        QStringList says;
    };
    const QString dir = root() + "/dati";
    QDir().mkpath(dir);
    const QString file = dir + "/dati.db";
    const Row rows[] = {
        {"read-only folder",
         [&] {
             // The file stays writable (0666) while its folder is 0555. The open can then only
             // fail for want of room to create the -wal side file, which the message must name.
             makeDatabase(file);
             ::chmod(QFile::encodeName(file).constData(), 0666);
             ::chmod(QFile::encodeName(dir).constData(), 0555);
             ::chmod(QFile::encodeName(root()).constData(), 0755);
             const QString err = inChild([&] {
                 // root writes anywhere: the clerk is an ordinary user
                 if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
                     return QStringLiteral("setuid");
                 return openError(file);
             });
             ::chmod(QFile::encodeName(dir).constData(), 0755);
             return err;
         },
         {"la cartella " + dir + " è in sola lettura", "-wal"}},
        {"full disk",
         [&] {
             return inChild([&] {
                 // With its own tmpfs, the child fills the disk after creating the database.
                 // Without one, it caps file size at 16384 bytes and ignores SIGXFSZ, so an
                 // oversized write returns an error instead of killing the child.
                 const bool tmpfs = mountSmallTmpfs(dir);
                 makeDatabase(file);
                 if (tmpfs) {
                     QFile fill(dir + "/riempi");
                     fill.open(QIODevice::WriteOnly);
                     const QByteArray block(4096, '\0');
                     while (fill.write(block) == block.size() && fill.flush()) {
                     }
                 } else {
                     std::signal(SIGXFSZ, SIG_IGN);
                     const rlimit limit{16384, 16384};
                     setrlimit(RLIMIT_FSIZE, &limit);
                 }
                 return openError(file);
             });
         },
         {"spazio esaurito sul disco"}},
        {"not a database",
         [&] {
             // Plain text long enough to span several pages, which SQLite must reject as not a
             // database.
             writeFile(
                 file,
                 QByteArray("Questo è un elenco di articoli, non un database.\n").repeated(200));
             return openError(file);
         },
         {"il file non è un database"}},
        {"damaged",
         [&] {
             makeDatabase(file);
             // the schema on the first page, after the file's header
             QFile f(file);
             f.open(QIODevice::ReadWrite);
             f.seek(100);
             // 400 bytes of a fixed non-zero pattern overwrite the schema's page content, so the
             // open itself meets the damage.
             f.write(QByteArray(400, '\xA5'));
             f.close();
             return openError(file);
         },
         {"è danneggiato", "\"Crea Backup\" non serve", "ultima copia di backup"}},
        {"locked",
         [&] {
             makeDatabase(file);
             int ready[2];
             int release[2];
             if (pipe(ready) != 0 || pipe(release) != 0) return QStringLiteral("pipe");
             // another program holds the file past the busy timeout
             const pid_t holder = fork();
             if (holder == 0) {
                 sqlite3* db = nullptr;
                 sqlite3_open(QFile::encodeName(file).constData(), &db);
                 // Exclusive locking mode plus an open write transaction holds the lock until this
                 // process exits, beyond the layer's busy wait.
                 sqlite3_exec(db,
                              "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; "
                              "INSERT INTO righe VALUES ('altra')",
                              nullptr, nullptr, nullptr);
                 // The two one-byte pipes order the steps: the parent opens only once the holder
                 // has its lock, and the holder exits only after that open returned.
                 [[maybe_unused]] ssize_t n = write(ready[1], "x", 1);
                 char c;
                 n = read(release[0], &c, 1);
                 _exit(0);
             }
             char c;
             [[maybe_unused]] ssize_t n = read(ready[0], &c, 1);
             const QString err = openError(file);
             n = write(release[1], "x", 1);
             waitpid(holder, nullptr, 0);
             for (int fd : {ready[0], ready[1], release[0], release[1]}) close(fd);
             return err;
         },
         {"bloccato da un altro programma", "5 secondi"}},
    };
    // Each row starts with no file at all. Its error must begin with the file path, contain every
    // expected Italian part and carry no English SQLite text.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QFile::remove(file);
        const QString err = row.error();
        EXPECT_TRUE(err.startsWith(file + ": ")) << err.toStdString();
        for (const QString& part : row.says) EXPECT_TRUE(err.contains(part)) << err.toStdString();
        expectItalian(err);
    }
}

// sqliteReason turns a result code and SQLite's English message into Italian. An extended code
// such as SQLITE_IOERR_WRITE must get its primary code's text.
TEST_F(DatabaseFailures, SqliteReasonsAreItalian) {
    struct Row {
        int code;
        const char* english;
        const char* italian;
    };
    const Row rows[] = {
        {SQLITE_FULL, "database or disk is full", "il database o il disco è pieno"},
        {SQLITE_CORRUPT, "database disk image is malformed",
         "la struttura del file del database è rovinata"},
        {SQLITE_READONLY, "attempt to write a readonly database",
         "tentativo di scrivere in un database in sola lettura"},
        {SQLITE_BUSY, "database is locked", "il database è bloccato da un altro programma"},
        {SQLITE_IOERR_WRITE, "disk I/O error", "errore di lettura o scrittura sul disco"},
        // what SQLite says beyond its usual text stays, as a detail
        {SQLITE_ERROR, "no such table: listino",
         "errore nell'istruzione SQL (no such table: listino)"},
        // a code without an Italian text keeps SQLite's own
        {SQLITE_FORMAT, "not authorized", "not authorized"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.english);
        EXPECT_EQ(platform::sqliteReason(row.code, QString::fromLatin1(row.english)),
                  QString::fromUtf8(row.italian));
    }

    // as a statement meets them
    const QString file = root() + "/dati.db";
    // A ReadOnly connection then fails an INSERT, showing that the same translation reaches exec's
    // error text.
    makeDatabase(file);
    QString err;
    auto ro = Database::open(file, Database::Mode::ReadOnly, &err);
    ASSERT_TRUE(ro) << err.toStdString();
    EXPECT_FALSE(ro->exec("INSERT INTO righe VALUES ('no')", {}, &err));
    EXPECT_TRUE(err.contains("tentativo di scrivere in un database in sola lettura"))
        << err.toStdString();
    expectItalian(err);
}

TEST_F(DatabaseFailures, ADamagedTableIsNamedNeverReadShort) {
    const QString file = root() + "/dati.db";
    // damageTable spoils pages of articolo. Each way of reading must then report the damage
    // instead of passing off the rows before it as a full result.
    tableOf400(file);
    testing_go::damageTable(file, "articolo");
    QStringList heard;
    // The listener must receive the file path and the same notice the caller gets; heard counts
    // the notices.
    Database::setTroubleListener([&](const QString& damaged, const QString& notice) {
        EXPECT_EQ(damaged, file);
        heard << notice;
    });
    QString err;
    auto d = Database::open(file, Database::Mode::OpenExisting, &err);
    ASSERT_TRUE(d) << err.toStdString();  // the damage lies past what opening reads

    // a read that would stop at the damaged page returns no rows and the notice
    EXPECT_TRUE(d->all("SELECT * FROM articolo ORDER BY codart", {}, &err).isEmpty());
    EXPECT_TRUE(err.startsWith("Il database " + file + " è danneggiato")) << err.toStdString();
    EXPECT_TRUE(err.contains("\"Crea Backup\" non serve")) << err.toStdString();
    expectItalian(err);
    ASSERT_EQ(heard.size(), 1);
    EXPECT_EQ(heard.first(), err);
    // rows before the damage still read as they are
    EXPECT_EQ(d->scalar("SELECT desart FROM articolo WHERE codart = 1").toString().left(11),
              "ARTICOLO 1 ");

    // a loop of its own over a query learns it after the loop
    auto q = d->query("SELECT codart FROM articolo ORDER BY codart");
    ASSERT_TRUE(q);
    int read = 0;
    while (q->next()) ++read;
    // More than 255 rows come before the damage, so only finished() tells the loop it stopped
    // short.
    EXPECT_GT(read, 255);
    EXPECT_FALSE(d->finished(*q, &err));
    EXPECT_TRUE(err.contains("è danneggiato"));

    // a grid: the first rows come whole, the fetch that meets the damage empties it
    heard.clear();
    platform::QueryModel grid;
    ASSERT_TRUE(grid.run(*d, "SELECT codart, desart FROM articolo ORDER BY codart", {}, &err))
        << err.toStdString();
    EXPECT_GT(grid.rowCount(), 0);
    while (grid.canFetchMore()) grid.fetchMore();
    EXPECT_EQ(grid.rowCount(), 0);
    EXPECT_TRUE(grid.failure().contains("è danneggiato")) << grid.failure().toStdString();
    // A single notice reaches the listener for the grid, however many fetches ran.
    EXPECT_EQ(heard.size(), 1);

    // a statement of the loads too
    platform::Statement st(*d, "SELECT desart FROM articolo ORDER BY codart");
    while (st.next()) {
    }
    // next() just stops at the damage, so the notice can be read only from error().
    EXPECT_TRUE(st.error().contains("è danneggiato")) << st.error().toStdString();
}

// Removes the file and its -wal and -shm side files while tableOf400's connection stays open, then
// runs a grid on that connection. The grid must fail with the reason and must not create an empty
// database at the path.
TEST_F(DatabaseFailures, AGridOpenedOnceTheFileHasGoneSaysWhyAndMakesNoFile) {
    const QString file = root() + "/dati.db";
    const struct {
        const char* name;
        std::function<void()> change;  // done while the program's connection stays open
        const char* says;
    } rows[] = {
        {"removed", [] {}, "il file non esiste"},
        {"a folder in its place", [&] { QDir().mkpath(file); }, "è una cartella"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Database d = tableOf400(file);
        for (const char* suffix : {"", "-wal", "-shm"}) QFile::remove(file + suffix);
        row.change();
        platform::QueryModel grid;
        QString err;
        EXPECT_FALSE(grid.run(d, "SELECT codart, desart FROM articolo", {}, &err));
        EXPECT_EQ(grid.rowCount(), 0);
        EXPECT_TRUE(err.startsWith(file + ": ")) << err.toStdString();
        EXPECT_TRUE(err.contains(QString::fromUtf8(row.says))) << err.toStdString();
        expectItalian(err);
        EXPECT_FALSE(QFileInfo(file).isFile());  // no empty database made in its place
        // closeAll drops the stale connection, and removeRecursively clears the folder left by the
        // second row, so the next row's tableOf400 starts clean.
        Database::closeAll();
        QDir(file).removeRecursively();
    }
}

}  // namespace

// A database left with its WAL by an unclean end: checked before any work, its committed rows
// kept; a WAL of another file (beside a copy restored over the file) or a file found damaged is
// told and never written into.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <functional>

#include "platform/database.h"
#include "support/damage.h"
#include "support/fixture.h"

using platform::Database;

namespace {

class UncleanEnd : public testing_go::RootTest {
protected:
    QString file() const { return root() + "/dati.db"; }

    // Rows `from`..`to`-1 of `articolo`, 20 to a commit, on a connection of its own.
    static void addRows(const QString& file, int from, int to) {
        QString err;
        auto d = Database::open(file, Database::Mode::CreateIfMissing, &err);
        ASSERT_TRUE(d) << err.toStdString();
        ASSERT_TRUE(
            d->exec("CREATE TABLE IF NOT EXISTS articolo (codart INTEGER PRIMARY KEY, "
                    "desart TEXT)"));
        ASSERT_TRUE(d->exec("CREATE INDEX IF NOT EXISTS articolo_desart ON articolo (desart)"));
        for (int first = from; first < to; first += 20) {
            platform::Transaction t(*d);
            for (int i = first; i < qMin(first + 20, to); ++i)
                ASSERT_TRUE(d->exec("INSERT INTO articolo VALUES (?, ?)",
                                    {i, QStringLiteral("ARTICOLO %1 ").arg(i).leftJustified(90)}));
            ASSERT_TRUE(t.commit());
        }
    }
    // The same, ended cleanly: the WAL goes into the file.
    void addRowsAndClose(int from, int to) {
        addRows(file(), from, to);
        Database::closeAll();
        ASSERT_FALSE(QFile::exists(file() + "-wal"));
    }
    // Runs `work` in a child process that dies at its end, its connections not closed: the WAL
    // stays beside the file.
    void dieAfter(const std::function<void()>& work) {
        Database::closeAll();
        const pid_t pid = fork();
        if (pid == 0) {
            work();
            _exit(HasFailure() ? 1 : 0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        ASSERT_TRUE(QFile::exists(file() + "-wal"));
    }
    // Rows added in a child process that dies once they are committed; `between` runs after the
    // first half.
    void addRowsAndDie(int from, int to, const std::function<void(const Database&)>& between = {}) {
        dieAfter([&] {
            const int half = from + (to - from) / 2;
            addRows(file(), from, half);
            if (between) between(*Database::open(file(), Database::Mode::OpenExisting));
            addRows(file(), half, to);
        });
    }
    QString openError() {
        QString err;
        auto d = Database::open(file(), Database::Mode::OpenExisting, &err);
        if (d) {
            Database::closeAll();
            return QString();
        }
        return err;
    }
    int rows() {
        auto d = Database::open(file(), Database::Mode::OpenExisting);
        return d ? d->scalar("SELECT count(*) FROM articolo").toInt() : -1;
    }
};

TEST_F(UncleanEnd, ACrashKeepsEveryCommittedRow) {
    const struct {
        const char* name;
        std::function<void(const Database&)> between;
        int rows;
    } cases[] = {
        {"nothing written into the file since it opened", {}, 400},
        {"the WAL written into the file half-way",
         [](const Database& d) { ASSERT_TRUE(d.exec("PRAGMA wal_checkpoint(PASSIVE)")); }, 400},
        {"the WAL written half-way while a reader kept it from starting over",
         [](const Database& d) {
             QSqlQuery reading(d.gridHandle());
             ASSERT_TRUE(reading.exec("SELECT codart FROM articolo") && reading.next());
             ASSERT_TRUE(d.exec("PRAGMA wal_checkpoint(PASSIVE)"));
             addRows(d.file(), 5000, 5100);
         },
         500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Database::closeAll();
        for (const char* suffix : {"", "-wal", "-shm"}) QFile::remove(file() + suffix);
        addRowsAndClose(0, 200);
        addRowsAndDie(200, 400, c.between);
        ASSERT_EQ(openError(), "");
        EXPECT_EQ(rows(), c.rows);
        Database::closeAll();
        EXPECT_FALSE(QFile::exists(file() + "-wal"));
        EXPECT_EQ(rows(), c.rows);
    }
}

TEST_F(UncleanEnd, TheCheckLeavesTheProgramItsHoldOnTheFile) {
    addRowsAndClose(0, 200);
    addRowsAndDie(200, 300);
    auto d = Database::open(file(), Database::Mode::OpenExisting);
    ASSERT_TRUE(d);
    // another program reads and closes: the file is in use, its WAL stays for this connection
    QProcess other;
    other.start("sqlite3", {file(), "SELECT count(*) FROM articolo"});
    ASSERT_TRUE(other.waitForFinished(30000));
    EXPECT_EQ(other.readAllStandardOutput().trimmed(), "300");
    EXPECT_TRUE(QFile::exists(file() + "-wal"));
    EXPECT_TRUE(QFile::exists(file() + "-shm"));
    EXPECT_TRUE(d->exec("INSERT INTO articolo VALUES (300, 'ANCORA')"));
    Database::closeAll();
    EXPECT_EQ(rows(), 301);
}

TEST_F(UncleanEnd, AWalBesideACopyRestoredOverTheFileIsToldAndNeverWrittenIntoIt) {
    // a copy of the closed file; a session ended cleanly since, and then one that died
    const QString copy = root() + "/copia.db";
    addRowsAndClose(0, 200);
    ASSERT_TRUE(QFile::copy(file(), copy));
    addRowsAndClose(200, 300);
    addRowsAndDie(300, 500);
    const QByteArray restored = readFile(copy);
    writeFile(file(), restored);  // copied over it, as cp does, the -wal and -shm files left

    for (int start = 0; start < 2; ++start) {
        const QString err = openError();
        const QString notice =
            "Il database " + file() +
            " è danneggiato (il file dati.db-wal, rimasto accanto a esso da una chiusura non "
            "regolare, è di un'altra copia del database): non si può leggere per intero, e quanto "
            "se ne legge sarebbe incompleto. \"Crea Backup\" non serve: copierebbe il danno. Per "
            "ripristinare l'ultima copia di backup buona: chiudere il programma, copiarla sopra " +
            file() + " e cancellare " + file() + "-wal e " + file() +
            "-shm, se ci sono (appartengono al file danneggiato).";
        EXPECT_EQ(err.toStdString(), notice.toStdString());
        EXPECT_EQ(readFile(file()), restored);
    }
    // as the notice says
    QFile::remove(file() + "-wal");
    QFile::remove(file() + "-shm");
    ASSERT_EQ(openError(), "");
    EXPECT_EQ(rows(), 200);
}

TEST_F(UncleanEnd, AConnectionThatMetDamageNeverWritesItsWalIntoTheFile) {
    addRowsAndClose(0, 400);
    auto d = Database::open(file(), Database::Mode::OpenExisting);
    ASSERT_TRUE(d);
    ASSERT_TRUE(d->exec("UPDATE articolo SET desart = 'CAMBIATO' WHERE codart >= 300"));
    // another file copied over this one while the connection works on it
    const QByteArray other =
        QByteArray("Elenco articoli, non un database.\n").repeated(400).left(8192);
    writeFile(file(), other);
    QString err;
    EXPECT_TRUE(d->all("SELECT * FROM articolo ORDER BY codart", {}, &err).isEmpty());
    EXPECT_TRUE(err.contains("è danneggiato")) << err.toStdString();
    QSqlQuery reading(d->gridHandle());  // a grid opened after the damage was met
    EXPECT_TRUE(reading.exec("SELECT count(*) FROM sqlite_master"));
    reading = QSqlQuery();
    Database::closeAll();
    EXPECT_EQ(readFile(file()), other);
    EXPECT_TRUE(QFile::exists(file() + "-wal"));
    // the next start: the WAL left beside the file is not written into it either
    EXPECT_TRUE(openError().contains(file())) << openError().toStdString();
    EXPECT_EQ(readFile(file()), other);
}

TEST_F(UncleanEnd, OnlyAFileLeftWithItsWalIsCheckedAtTheOpen) {
    addRowsAndClose(0, 400);
    testing_go::damageTable(file(), "articolo");
    // a clean end: the damage lies past what the open reads, and is met where it lies
    EXPECT_EQ(openError(), "");
    // an unclean end since: the open checks the whole file
    dieAfter([&] {
        auto d = Database::open(file(), Database::Mode::OpenExisting);
        ASSERT_TRUE(d && d->exec("CREATE TABLE altro (x)"));
    });
    const QString err = openError();
    EXPECT_TRUE(err.startsWith("Il database " + file() + " è danneggiato (")) << err.toStdString();
}

}  // namespace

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
#include "platform/walorigin.h"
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
        std::function<void()> after = {};  // once the program died
    } cases[] = {
        {"nothing written into the file since it opened", {}, 400},
        {"the WAL written into the file half-way",
         [](const Database& d) { ASSERT_TRUE(d.exec("PRAGMA wal_checkpoint(PASSIVE)")); }, 400},
        {"the time of the file's last change lost by a power cut", [](const Database&) {}, 400,
         [&] {
             // the record holds a later time than the file now shows
             QFile record(platform::walorigin::recordFile(file()));
             ASSERT_TRUE(record.open(QIODevice::ReadOnly));
             QList<QByteArray> words = record.readAll().simplified().split(' ');
             record.close();
             ASSERT_EQ(words.size(), 7);
             words.last() = QByteArray::number(words.last().toLongLong() + 10'000'000'000LL);
             writeFile(record.fileName(), words.join(' ') + '\n');
         }},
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
        if (c.after) c.after();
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
    const QString anotherCopy =
        "il file dati.db-wal, rimasto accanto a esso da una chiusura non regolare, è di "
        "un'altra copia del database";
    const struct {
        const char* name;
        std::function<void()> work;  // after the copy was made, until the program dies
        bool emptied;                // an empty file copied over it, not the copy
        QString reason;
        int rows;  // the restored file's, once its WAL is gone as the notice says
    } cases[] = {
        {"rows added, over a session ended cleanly since",
         [&] {
             addRowsAndClose(200, 300);
             addRowsAndDie(300, 500);
         },
         false, anotherCopy, 200},
        {"a row changed in place: no header page in the WAL",
         [&] {
             dieAfter([&] {
                 auto d = Database::open(file(), Database::Mode::OpenExisting);
                 ASSERT_TRUE(d && d->exec("UPDATE articolo SET desart = 'CAMBIATO' WHERE codart "
                                          "= 7"));
             });
         },
         false, anotherCopy, 200},
        {"rows added, the record of the WAL lost",
         [&] {
             addRowsAndClose(200, 300);
             addRowsAndDie(300, 500);
             ASSERT_TRUE(QFile::remove(platform::walorigin::recordFile(file())));
         },
         false, anotherCopy, 200},
        {"an empty file", [&] { addRowsAndDie(200, 300); }, true,
         "il file è vuoto, e accanto a esso è rimasto da una chiusura non regolare il file "
         "dati.db-wal",
         -1},
    };
    const QString copy = root() + "/copia.db";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Database::closeAll();
        for (const QString& f : {file(), file() + "-wal", file() + "-shm", copy}) QFile::remove(f);
        // a copy of the closed file, then work on the file until the program dies
        addRowsAndClose(0, 200);
        ASSERT_TRUE(QFile::copy(file(), copy));
        c.work();
        ASSERT_TRUE(QFile::exists(file() + "-wal"));
        const QByteArray restored = c.emptied ? QByteArray() : readFile(copy);
        writeFile(file(), restored);  // copied over it, as cp does, the -wal and -shm files left

        for (int start = 0; start < 2; ++start) {
            const QString notice =
                "Il database " + file() + " è danneggiato (" + c.reason +
                "): non si può leggere per intero, e quanto se ne legge sarebbe incompleto. "
                "\"Crea Backup\" non serve: copierebbe il danno. Per ripristinare l'ultima copia "
                "di backup buona: chiudere il programma, copiarla sopra " +
                file() + " e cancellare " + file() + "-wal e " + file() +
                "-shm, se ci sono (appartengono al file danneggiato).";
            EXPECT_EQ(openError().toStdString(), notice.toStdString());
            EXPECT_EQ(readFile(file()), restored);
        }
        // as the notice says
        QFile::remove(file() + "-wal");
        QFile::remove(file() + "-shm");
        if (c.rows < 0) continue;
        ASSERT_EQ(openError(), "");
        EXPECT_EQ(rows(), c.rows);
        auto d = Database::open(file(), Database::Mode::OpenExisting);
        ASSERT_TRUE(d);
        EXPECT_NE(d->scalar("SELECT desart FROM articolo WHERE codart = 7"), "CAMBIATO");
    }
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

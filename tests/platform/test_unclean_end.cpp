// A database left with its WAL by an unclean end: checked before any work by what the two files
// hold. Its committed rows are kept whatever happened to the files' names, times or places; a WAL
// of another copy (beside a backup put back) is set aside, never replayed nor deleted, and the copy
// opens as it is; a file put over the running one is never written into.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QtEndian>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>

#include "platform/database.h"
#include "platform/walorigin.h"
#include "support/damage.h"
#include "support/fixture.h"

using platform::Database;

namespace {

// Runs a command; false (and a test failure) unless it ends well.
bool run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    const bool ok =
        p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    EXPECT_TRUE(ok) << program.toStdString() << " " << args.join(' ').toStdString() << ": "
                    << p.readAllStandardError().toStdString();
    return ok;
}

// The pages that the committed frames of a WAL hold (its checksums not checked: files the test
// made).
QList<quint32> pagesInWal(const QByteArray& wal) {
    QList<quint32> pages, pending;
    const auto* d = reinterpret_cast<const uchar*>(wal.constData());
    const qsizetype frame = 24 + qsizetype(qFromBigEndian<quint32>(d + 8));
    for (qsizetype at = 32; at + frame <= wal.size(); at += frame) {
        if (std::memcmp(d + at + 8, d + 16, 8) != 0) break;
        pending << qFromBigEndian<quint32>(d + at);
        if (qFromBigEndian<quint32>(d + at + 4) != 0) pages << std::exchange(pending, {});
    }
    return pages;
}

QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// The first value `sql` reads from a file as it is, with no WAL beside it, through a connection
// that leaves the file alone.
QString readAlone(const QString& file, const char* sql) {
    sqlite3* handle = nullptr;
    QString result = "non aperto";
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &handle, SQLITE_OPEN_READONLY,
                        "unix") == SQLITE_OK) {
        sqlite3_stmt* q = nullptr;
        if (sqlite3_prepare_v2(handle, sql, -1, &q, nullptr) == SQLITE_OK &&
            sqlite3_step(q) == SQLITE_ROW)
            result = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(q, 0)));
        sqlite3_finalize(q);
    }
    sqlite3_close(handle);
    return result;
}

// SQLite's integrity check of a file as it is.
QString integrityOf(const QString& file) { return readAlone(file, "PRAGMA integrity_check"); }

class UncleanEnd : public testing_go::RootTest {
protected:
    void SetUp() override {
        RootTest::SetUp();
        m_folder = root() + "/omba";
        QDir().mkpath(m_folder);
        Database::setSetAsideListener(
            [&](const QString&, const QString& text) { m_setAside << text; });
    }
    void TearDown() override {
        Database::setSetAsideListener(nullptr);
        RootTest::TearDown();
    }
    QString file() const { return m_folder + "/dati.db"; }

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
    void dieAfter(const std::function<void()>& work, const QString& walOf = {}) {
        Database::closeAll();
        const pid_t pid = fork();
        if (pid == 0) {
            work();
            _exit(HasFailure() ? 1 : 0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        ASSERT_TRUE(QFile::exists((walOf.isEmpty() ? file() : walOf) + "-wal"));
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
    QString openError(const QString& f = {}) {
        QString err;
        auto d = Database::open(f.isEmpty() ? file() : f, Database::Mode::OpenExisting, &err);
        Database::closeAll();
        return d ? QString() : err;
    }
    int rows(const QString& f = {}) {
        auto d = Database::open(f.isEmpty() ? file() : f, Database::Mode::OpenExisting);
        const int n = d ? d->scalar("SELECT count(*) FROM articolo").toInt() : -1;
        Database::closeAll();
        return n;
    }
    // The files the WAL and -shm of `f` were set aside as.
    QStringList setAsideFiles(const QString& f = {}) {
        const QFileInfo fi(f.isEmpty() ? file() : f);
        return QDir(fi.absolutePath())
            .entryList({fi.fileName() + "-*.sessione-interrotta-*"}, QDir::Files, QDir::Name);
    }
    // What another instance of the program, started now, is told as it opens the file, writes
    // into it and checkpoints.
    QString otherInstanceTold() const {
        QProcess other;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("GO_OTHER_FILE", file());
        other.setProcessEnvironment(env);
        other.start(QCoreApplication::applicationFilePath(),
                    {"--gtest_also_run_disabled_tests",
                     "--gtest_filter=UncleanEndOtherInstance.DISABLED_OpensWritesAndCheckpoints"});
        if (!other.waitForFinished(60000)) return "non finito";
        return QString::fromUtf8(other.readAllStandardOutput());
    }
    // What the start told of a WAL of another copy: one box, saying `told`, and the WAL's bytes
    // `wal` kept aside beside the file.
    void expectSetAside(const QByteArray& wal, const QString& told = {}) {
        ASSERT_EQ(m_setAside.size(), 1);
        EXPECT_TRUE(m_setAside[0].contains(told)) << m_setAside[0].toStdString();
        ASSERT_EQ(setAsideFiles().size(), 2);
        EXPECT_EQ(readFile(m_folder + "/" + setAsideFiles().at(1)), wal);
    }
    // Another program holding the store: the sqlite3 shell, started with `args`, having read the
    // 300 rows with `sql`.
    void holdTheStore(QProcess& holder, const QStringList& args, const QByteArray& sql) {
        holder.start("sqlite3", args + QStringList{file()});
        ASSERT_TRUE(holder.waitForStarted());
        holder.write(sql + "\n");
        ASSERT_TRUE(holder.waitForReadyRead(30000));
        EXPECT_EQ(holder.readAllStandardOutput().trimmed(), "300");
    }
    // Two starts beside another program that holds the store with a WAL that is not the file's,
    // the copy `copy`: each says so, and leaves the copy and the WAL `wal` as they are.
    void expectRefused(const QByteArray& copy, const QByteArray& wal) {
        for (int start = 0; start < 2; ++start) {
            const QString err = openError();
            EXPECT_TRUE(err.startsWith("Il database " + file() +
                                       " è aperto da un altro programma (o da un'altra copia di "
                                       "questo)"))
                << err.toStdString();
            EXPECT_TRUE(err.contains("Chiudere l'altro programma e riavviare questo."));
            EXPECT_TRUE(err.endsWith("allora la copia va rimessa di nuovo al suo posto."));
            EXPECT_EQ(readFile(file()), copy);
            EXPECT_EQ(readFile(file() + "-wal"), wal);
            EXPECT_EQ(setAsideFiles(), QStringList());
        }
    }
    void removeAll() {
        Database::closeAll();
        QDir(m_folder).removeRecursively();
        QDir().mkpath(m_folder);
        m_setAside.clear();
    }

    QString m_folder;
    QStringList m_setAside;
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
        {"the WAL begun anew again and again, each time over a file a checkpoint wrote",
         [](const Database& d) {
             for (int round = 0; round < 5; ++round) {
                 ASSERT_TRUE(d.exec("PRAGMA wal_checkpoint(PASSIVE)"));
                 addRows(d.file(), 5000 + 20 * round, 5020 + 20 * round);
             }
         },
         500},
        {"the WAL emptied by a truncating checkpoint, then begun anew",
         [](const Database& d) {
             ASSERT_TRUE(d.exec("PRAGMA wal_checkpoint(TRUNCATE)"));
             addRows(d.file(), 5000, 5100);
         },
         500},
        {"the file shrunk by VACUUM, then grown again while readers held the checkpoint back: "
         "holes in the file where the WAL holds the pages",
         [](const Database& d) {
             ASSERT_TRUE(d.exec("DELETE FROM articolo WHERE codart % 2 = 0"));
             ASSERT_TRUE(d.exec("VACUUM"));
             const auto reader = [&](const char* name) {
                 QSqlDatabase r = QSqlDatabase::addDatabase("QSQLITE", name);
                 r.setDatabaseName(d.file());
                 EXPECT_TRUE(r.open());
                 QSqlQuery q(r);
                 EXPECT_TRUE(q.exec("BEGIN") && q.exec("SELECT count(*) FROM articolo"));
                 return r;
             };
             QSqlDatabase first = reader("primo");
             ASSERT_TRUE(d.exec("PRAGMA wal_checkpoint(PASSIVE)"));
             const auto big = [&](int from, int to) {
                 for (int i = from; i < to; ++i)
                     ASSERT_TRUE(d.exec("INSERT INTO articolo VALUES (?, ?)",
                                        {i, QString("GRANDE %1").arg(i).leftJustified(1000)}));
             };
             big(6000, 6060);
             QSqlDatabase second = reader("secondo");
             QSqlQuery(first).exec("COMMIT");
             ASSERT_TRUE(d.exec("UPDATE articolo SET desart = ? WHERE codart = 6030",
                                {QString("CAMBIATO").leftJustified(1000)}));
             big(6060, 6090);
             ASSERT_TRUE(d.exec("PRAGMA wal_checkpoint(PASSIVE)"));
         },
         340},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        removeAll();
        addRowsAndClose(0, 200);
        addRowsAndDie(200, 400, c.between);
        ASSERT_EQ(openError(), "");
        EXPECT_EQ(rows(), c.rows);
        EXPECT_FALSE(QFile::exists(file() + "-wal"));
        EXPECT_EQ(m_setAside, QStringList());
        EXPECT_EQ(setAsideFiles(), QStringList());
    }
}

// A page the WAL replaces is read from the WAL, whatever the file holds there: a power cut that
// tore it in the middle of a checkpoint costs nothing.
TEST_F(UncleanEnd, APageTheWalReplacesIsNeverLookedAtInTheFile) {
    addRowsAndClose(0, 200);
    addRowsAndDie(200, 400,
                  [](const Database& d) { ASSERT_TRUE(d.exec("PRAGMA wal_checkpoint(PASSIVE)")); });
    const QList<quint32> pages = pagesInWal(readFile(file() + "-wal"));
    quint32 torn = 0;
    for (quint32 p : pages)
        if (p > 1 && qint64(p) * 4096 <= QFileInfo(file()).size()) torn = p;
    ASSERT_NE(torn, 0u);
    ASSERT_TRUE(pages.contains(1));
    QFile f(file());
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // the header page past its first sector too, which the disk writes whole
    for (const quint32 page : {torn, 1u}) {
        f.seek(qint64(page - 1) * 4096 + 2048);
        f.write(QByteArray(2048, '\x5a'));
    }
    f.close();
    EXPECT_EQ(openError(), "");
    EXPECT_EQ(rows(), 400);
    EXPECT_EQ(m_setAside, QStringList());
}

// What moves a file's inode, size or times and leaves its bytes as SQLite wrote them never costs
// a committed row: the WAL is replayed, nothing is said, nothing is set aside.
TEST_F(UncleanEnd, WhatLeavesTheBytesAsTheyWereKeepsEveryRow) {
    const QString elsewhere = root() + "/altrove";
    const struct {
        const char* name;
        std::function<void(const Database&)> between;  // while the program works
        std::function<QString()> after;  // once it died: the folder the files are now in
        int rows;
    } cases[] = {
        {"the folder copied to another place with cp -a",
         {},
         [&] {
             return run("cp", {"-a", m_folder, elsewhere}) ? elsewhere : QString();
         },
         400},
        {"the folder copied with rsync -a",
         {},
         [&] {
             return run("rsync", {"-a", m_folder + "/", elsewhere + "/"}) ? elsewhere : QString();
         },
         400},
        {"the folder moved out and back",
         {},
         [&] {
             return run("mv", {m_folder, elsewhere}) && run("mv", {elsewhere, m_folder})
                        ? m_folder
                        : QString();
         },
         400},
        {"the files moved out of the folder and back",
         {},
         [&] {
             QDir().mkpath(elsewhere);
             for (const QString& f : filesIn(m_folder))
                 if (!run("mv", {m_folder + "/" + f, elsewhere + "/" + f})) return QString();
             for (const QString& f : filesIn(elsewhere))
                 if (!run("mv", {elsewhere + "/" + f, m_folder + "/" + f})) return QString();
             return m_folder;
         },
         400},
        {"chmod to the mode it had",
         {},
         [&] {
             return run("chmod", {"644", file()}) ? m_folder : QString();
         },
         400},
        {"touch", {}, [&] { return run("touch", {file()}) ? m_folder : QString(); }, 400},
        {"a hard link",
         {},
         [&] {
             return run("ln", {file(), root() + "/collegamento.db"}) ? m_folder : QString();
         },
         400},
        {"an extended attribute",
         {},
         [&] {
             return run("python3", {"-c",
                                    "import os,sys; os.setxattr(sys.argv[1], 'user.copia', "
                                    "b'1')",
                                    file()})
                        ? m_folder
                        : QString();
         },
         400},
        {"read by tar --atime-preserve=replace",
         {},
         [&] {
             return run("tar", {"--atime-preserve=replace", "-cf", root() + "/copia.tar", "-C",
                                m_folder, "."})
                        ? m_folder
                        : QString();
         },
         400},
        {"the record beside the file deleted",
         {},
         [&] {
             return QFile::remove(platform::walorigin::recordFile(file())) ? m_folder : QString();
         },
         400},
        {"written into the file by the sqlite3 shell while the program held a reader, then the "
         "WAL begun anew",
         [&](const Database& d) {
             {
                 QSqlQuery reading(d.gridHandle());
                 ASSERT_TRUE(reading.exec("SELECT codart FROM articolo") && reading.next());
                 addRows(d.file(), 5000, 5100);
                 ASSERT_TRUE(run("sqlite3", {d.file(), "PRAGMA wal_checkpoint(FULL)"}));
             }
             d.gridHandle().close();
             ASSERT_TRUE(run("sqlite3", {d.file(), "PRAGMA wal_checkpoint(FULL)"}));
             addRows(d.file(), 5100, 5200);
         },
         [&] { return m_folder; }, 600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        removeAll();
        QDir(elsewhere).removeRecursively();
        QFile::remove(root() + "/collegamento.db");
        addRowsAndClose(0, 200);
        addRowsAndDie(200, 400, c.between);
        const QString folder = c.after();
        ASSERT_FALSE(folder.isEmpty());
        const QString moved = folder + "/dati.db";
        for (int start = 0; start < 2; ++start) {
            EXPECT_EQ(openError(moved), "");
            EXPECT_EQ(rows(moved), c.rows);
        }
        EXPECT_EQ(m_setAside, QStringList());
        EXPECT_EQ(setAsideFiles(moved), QStringList());
    }
}

// A checkpoint cut short by a full disk: the file holds part of what the WAL holds, and every
// row stays.
TEST_F(UncleanEnd, AFullDiskDuringACheckpointKeepsEveryRow) {
    // a small disk of its own
    const QString disk = root() + "/disco";
    QDir().mkpath(disk);
    if (::mount("tmpfs", QFile::encodeName(disk).constData(), "tmpfs", 0, "size=2m") != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here";
    const auto unmount = qScopeGuard([&] {
        Database::closeAll();
        ::umount2(QFile::encodeName(disk).constData(), MNT_DETACH);
    });
    m_folder = disk + "/omba";
    QDir().mkpath(m_folder);
    addRowsAndClose(0, 200);
    const QByteArray early = readFile(file());
    const QString filler = disk + "/pieno";
    const auto fillTheDisk = [&] {
        QFile fill(filler);
        ASSERT_TRUE(fill.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        while (fill.write(block) == block.size() && fill.flush()) {
        }
    };
    dieAfter([&] {
        addRows(file(), 200, 1200);
        // the disk full: the checkpoint cannot make the file grow
        fillTheDisk();
        auto d = Database::open(file(), Database::Mode::OpenExisting);
        ASSERT_TRUE(d);
        QString err;
        EXPECT_FALSE(d->exec("PRAGMA wal_checkpoint(PASSIVE)", {}, &err));
        EXPECT_TRUE(err.contains("il database o il disco è pieno")) << err.toStdString();
    });
    QFile::remove(filler);
    EXPECT_EQ(openError(), "");
    EXPECT_EQ(rows(), 1200);
    EXPECT_EQ(m_setAside, QStringList());

    // a checkpoint cut short leaves the next one to look at the file again: an older copy put
    // over it meanwhile is not written into
    addRows(file(), 2000, 3000);
    auto d = Database::open(file(), Database::Mode::OpenExisting);
    ASSERT_TRUE(d);
    fillTheDisk();
    EXPECT_FALSE(d->exec("PRAGMA wal_checkpoint(PASSIVE)"));
    QFile::remove(filler);
    writeFile(file(), early);
    d->exec("PRAGMA wal_checkpoint(PASSIVE)");
    EXPECT_EQ(readFile(file()), early);
}

// A session in a folder that takes no new file: its close writes the WAL into the file but can
// neither delete the WAL nor put a new record in place. Every row stays, in the file alone, and
// the clerk is told that only the files beside it are left, harmless; after a session that
// changed nothing, nothing is told. Every row stays too once the folder is writable again.
TEST_F(UncleanEnd, ASessionInAReadOnlyFolderKeepsEveryRow) {
    addRowsAndClose(0, 200);
    addRowsAndDie(200, 300);
    ASSERT_EQ(::chmod(QFile::encodeName(m_folder).constData(), 0555), 0);
    const auto writable =
        qScopeGuard([&] { ::chmod(QFile::encodeName(m_folder).constData(), 0755); });
    for (const QString& f : filesIn(m_folder))
        ::chmod(QFile::encodeName(m_folder + "/" + f).constData(), 0666);
    ::chmod(QFile::encodeName(root()).constData(), 0755);
    const struct {
        const char* name;
        int added;             // rows the session adds; none, it only reads
        bool emptied = false;  // the WAL emptied before, as a truncating checkpoint leaves it
    } sessions[] = {
        {"with changes", 100},
        {"with changes, over the WAL the last one left", 100},
        {"without changes", 0},
        {"without changes, beside an empty WAL", 0, true},
    };
    int expected = 300;
    const QString alone = root() + "/solo/dati.db";
    for (const auto& session : sessions) {
        SCOPED_TRACE(session.name);
        if (session.emptied) {
            ASSERT_TRUE(QFile::resize(file() + "-wal", 0));
        }
        dieAfter([&] {
            // as the store's user: root writes into any folder
            if (geteuid() == 0) {
                ASSERT_EQ(setresuid(65534, 65534, 65534), 0);
            }
            ASSERT_FALSE(QFileInfo(m_folder).isWritable());
            if (session.added)
                addRows(file(), expected, expected + session.added);
            else
                EXPECT_EQ(rows(), expected);
            Database::closeAll();
            const QStringList told = Database::unwrittenAtClose();
            if (!session.added) {
                EXPECT_EQ(told, QStringList());
                return;
            }
            // the close could not delete the WAL it wrote into the file: the clerk is told once
            ASSERT_EQ(told.size(), 1) << told.join('\n').toStdString();
            EXPECT_TRUE(told[0].startsWith(
                "Il database " + file() +
                ": alla chiusura del programma tutte le modifiche sono state scritte nel file, e "
                "nulla è perso; ma i file dati.db-wal e dati.db-shm accanto a esso non si sono "
                "potuti cancellare (permesso "))
                << told[0].toStdString();
            EXPECT_TRUE(
                told[0].endsWith("Sono innocui: si possono lasciare dove sono, e il "
                                 "programma se ne occupa al prossimo avvio."));
            EXPECT_EQ(Database::unwrittenAtClose(), QStringList());
        });
        expected += session.added;
        // the file alone holds every row
        QDir().mkpath(QFileInfo(alone).path());
        QFile::remove(alone);
        ASSERT_TRUE(QFile::copy(file(), alone));
        EXPECT_EQ(readAlone(alone, "SELECT count(*) FROM articolo"), QString::number(expected));
    }
    EXPECT_EQ(rows(), 500);
    ASSERT_EQ(::chmod(QFile::encodeName(m_folder).constData(), 0755), 0);
    EXPECT_EQ(openError(), "");
    EXPECT_EQ(rows(), 500);
    EXPECT_EQ(m_setAside, QStringList());
}

// A WAL begins only with its record: where none can be written, the commit that would begin it
// fails and nothing is committed without one.
TEST_F(UncleanEnd, NoWalBeginsWithoutItsRecord) {
    addRowsAndClose(0, 200);
    // no file can take the place of the record beside it, nor be made in the state folder
    ASSERT_TRUE(QFile::remove(platform::walorigin::recordFile(file())));
    QDir().mkpath(platform::walorigin::recordFile(file()));
    const QByteArray state = qgetenv("XDG_STATE_HOME");
    writeFile(root() + "/stato", "un file, non una cartella");
    qputenv("XDG_STATE_HOME", QFile::encodeName(root() + "/stato"));
    const auto restore = qScopeGuard([&] { qputenv("XDG_STATE_HOME", state); });
    {
        auto d = Database::open(file(), Database::Mode::OpenExisting);
        ASSERT_TRUE(d);
        QString err;
        EXPECT_FALSE(d->exec("INSERT INTO articolo VALUES (900, 'NUOVO')", {}, &err));
        EXPECT_FALSE(err.isEmpty());
        Database::closeAll();
    }
    EXPECT_EQ(rows(), 200);
    qputenv("XDG_STATE_HOME", state);
    addRowsAndDie(200, 300);
    EXPECT_EQ(openError(), "");
    EXPECT_EQ(rows(), 300);
}

// A backup put back over the file after an unclean end, its WAL left beside it: the WAL is set
// aside under a name that says what it holds, the copy opens as it is with its own rows, and one
// notice tells it, naming the file set aside; the next start says nothing more.
TEST_F(UncleanEnd, AWalBesideACopyPutBackIsSetAsideAndTheCopyOpensAsItIs) {
    const QString copyFolder = root() + "/copia";
    const QString copy = copyFolder + "/dati.db";
    const struct {
        const char* name;
        bool wholeFolder;            // the copy's own record put back with it
        bool recordLost;             // the record beside the file deleted
        std::function<void()> work;  // after the copy was made, until the program dies
    } cases[] = {
        {"dati.db alone put back", false, false,
         [&] {
             addRowsAndClose(200, 300);
             addRowsAndDie(300, 500);
         }},
        {"the whole folder put back with its own record", true, false,
         [&] {
             addRowsAndClose(200, 300);
             addRowsAndDie(300, 500);
         }},
        {"the record beside the file deleted", false, true,
         [&] {
             addRowsAndClose(200, 300);
             addRowsAndDie(300, 500);
         }},
        {"rows changed in place only, over a copy made in an earlier session", false, false,
         [&] {
             addRowsAndClose(200, 300);
             dieAfter([&] {
                 auto d = Database::open(file(), Database::Mode::OpenExisting);
                 ASSERT_TRUE(d && d->exec("UPDATE articolo SET desart = 'CAMBIATO' WHERE codart "
                                          "= 7"));
             });
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        removeAll();
        QDir(copyFolder).removeRecursively();
        addRowsAndClose(0, 200);
        ASSERT_TRUE(run("cp", {"-a", m_folder, copyFolder}));
        c.work();
        ASSERT_TRUE(QFile::exists(file() + "-wal"));
        const QByteArray wal = readFile(file() + "-wal");
        const QByteArray restored = readFile(copy);
        // put back as cp does, the -wal and -shm files left
        writeFile(file(), restored);
        if (c.wholeFolder)
            writeFile(platform::walorigin::recordFile(file()),
                      readFile(platform::walorigin::recordFile(copy)));
        if (c.recordLost) {
            ASSERT_TRUE(QFile::remove(platform::walorigin::recordFile(file())));
        }

        for (int start = 0; start < 2; ++start) {
            EXPECT_EQ(openError(), "");
            EXPECT_EQ(readFile(file()), restored);
        }
        ASSERT_EQ(m_setAside.size(), 1);
        const QStringList aside = setAsideFiles();
        ASSERT_EQ(aside.size(), 2) << aside.join(' ').toStdString();
        const QString walAside = m_folder + "/" + aside.at(1);
        EXPECT_TRUE(aside.at(1).startsWith("dati.db-wal.sessione-interrotta-"));
        EXPECT_EQ(readFile(walAside), wal);
        EXPECT_TRUE(m_setAside[0].startsWith("Il database " + file() + " non è il file su cui"));
        EXPECT_TRUE(m_setAside[0].contains("sono conservate nel file " + walAside + "."))
            << m_setAside[0].toStdString();
        EXPECT_TRUE(m_setAside[0].contains("quando si è chiuso in modo non regolare"));
        EXPECT_FALSE(m_setAside[0].contains("danneggiato"));
        EXPECT_FALSE(m_setAside[0].contains("cancellare"));
        EXPECT_EQ(rows(), 200);
        auto d = Database::open(file(), Database::Mode::OpenExisting);
        ASSERT_TRUE(d);
        EXPECT_NE(d->scalar("SELECT desart FROM articolo WHERE codart = 7"), "CAMBIATO");
        // the copy is the store's file now: its own work goes on as any
        Database::closeAll();
        addRowsAndDie(200, 250);
        EXPECT_EQ(openError(), "");
        EXPECT_EQ(rows(), 250);
        EXPECT_EQ(m_setAside.size(), 1);
    }
}

// The WAL of a file that is gone is set aside before a new file is made in its place: SQLite
// would delete it.
TEST_F(UncleanEnd, AMissingFilesWalIsSetAsideBeforeANewFileIsMade) {
    addRowsAndClose(0, 200);
    addRowsAndDie(200, 300);
    const QByteArray wal = readFile(file() + "-wal");
    ASSERT_TRUE(QFile::remove(file()));
    QString err;
    auto d = Database::open(file(), Database::Mode::CreateIfMissing, &err);
    ASSERT_TRUE(d) << err.toStdString();
    Database::closeAll();
    ASSERT_EQ(m_setAside.size(), 1);
    EXPECT_TRUE(m_setAside[0].startsWith("Il database " + file() + " non c'era"));
    ASSERT_EQ(setAsideFiles().size(), 2);
    const QString walAside = m_folder + "/" + setAsideFiles().at(1);
    EXPECT_EQ(readFile(walAside), wal);
    EXPECT_TRUE(m_setAside[0].contains(walAside));
}

// A link in the place of the file: its WAL lies beside the file the link leads to, and is judged
// there.
TEST_F(UncleanEnd, ALinkedFilesWalIsJudgedBesideTheFileItLeadsTo) {
    const QString target = root() + "/vero/dati.db";
    QDir().mkpath(root() + "/vero");
    addRows(target, 0, 200);
    Database::closeAll();
    ASSERT_TRUE(QFile::copy(target, root() + "/copia.db"));
    ASSERT_TRUE(QFile::link(target, file()));
    addRowsAndClose(200, 300);
    dieAfter([&] { addRows(file(), 300, 400); }, target);
    EXPECT_FALSE(QFile::exists(file() + "-wal"));
    writeFile(target, readFile(root() + "/copia.db"));
    EXPECT_EQ(openError(), "");
    EXPECT_EQ(rows(), 200);
    EXPECT_EQ(m_setAside.size(), 1);
    EXPECT_EQ(setAsideFiles(target).size(), 2);
}

// A copy put back that is itself damaged: the WAL is set aside as for any other copy, and the
// damage is told, naming where the WAL is kept. Doing what the notice says opens the store.
TEST_F(UncleanEnd, ADamagedCopyPutBackIsToldDamaged) {
    const QString copy = root() + "/copia.db";
    addRowsAndClose(0, 400);
    ASSERT_TRUE(QFile::copy(file(), copy));
    const QByteArray sound = readFile(copy);
    testing_go::damageTable(copy, "articolo");
    addRowsAndDie(400, 500);
    writeFile(file(), readFile(copy));
    const QString err = openError();
    EXPECT_TRUE(err.startsWith("Il database " + file() + " è danneggiato (")) << err.toStdString();
    ASSERT_EQ(setAsideFiles().size(), 2);
    EXPECT_TRUE(
        err.endsWith("sono conservate nel file " + m_folder + "/" + setAsideFiles().at(1) + "."))
        << err.toStdString();
    EXPECT_EQ(readFile(file()), readFile(copy));
    // started again as it is: the same notice, and nothing more set aside
    const QString again = openError();
    EXPECT_TRUE(again.startsWith("Il database " + file() + " è danneggiato ("))
        << again.toStdString();
    EXPECT_EQ(setAsideFiles().size(), 2);
    // a sound copy put over it, as the notice says
    writeFile(file(), sound);
    EXPECT_EQ(openError(), "");
    EXPECT_EQ(rows(), 400);
}

// After an unclean end, a sound copy that grew apart from the crashed file where the WAL reaches
// the schema: the two read together are malformed from the first read of the schema on. With the
// WAL's record or with none left, the WAL is judged, set aside, and the copy opens.
TEST_F(UncleanEnd, ASoundCopyWhosePairCannotBeReadIsJudgedAndOpens) {
    const QString copy = root() + "/copia.db";
    for (const bool recordsLost : {false, true}) {
        SCOPED_TRACE(recordsLost ? "no record left" : "the records kept");
        removeAll();
        QFile::remove(copy);
        addRows(file(), 0, 200);
        ASSERT_NO_FATAL_FAILURE(testing_go::spreadSchema(file()));
        ASSERT_TRUE(QFile::copy(file(), copy));
        ASSERT_NO_FATAL_FAILURE(testing_go::growApart(copy));
        ASSERT_EQ(integrityOf(copy), "ok");
        // the crashed session changed the schema too
        dieAfter([&] {
            auto d = Database::open(file(), Database::Mode::OpenExisting);
            ASSERT_TRUE(d && d->exec(testing_go::lastTableSql()));
        });
        const QByteArray wal = readFile(file() + "-wal");
        ASSERT_TRUE(pagesInWal(wal).contains(1));
        const QByteArray restored = readFile(copy);
        writeFile(file(), restored);
        if (recordsLost) {
            ASSERT_TRUE(QFile::remove(platform::walorigin::recordFile(file())));
            ASSERT_TRUE(QDir(platform::walorigin::stateRecordFolder()).removeRecursively());
        }
        EXPECT_FALSE(testing_go::schemaReads(file()));  // as SQLite alone reads the pair
        QList<int> waited;
        const auto waiting = Database::setWaitListener([&](int done, int) {
            if (waited.isEmpty() || waited.last() != done) waited << done;
        });
        EXPECT_EQ(openError(), "");
        Database::setWaitListener(waiting);
        // where no record is left, the pair was judged by the check in full
        EXPECT_EQ(waited, (recordsLost ? QList<int>{0, 1, 2} : QList<int>{}));
        EXPECT_EQ(readFile(file()), restored);
        EXPECT_EQ(integrityOf(file()), "ok");
        ASSERT_EQ(m_setAside.size(), 1);
        EXPECT_TRUE(m_setAside[0].startsWith("Il database " + file() + " non è il file su cui"))
            << m_setAside[0].toStdString();
        ASSERT_EQ(setAsideFiles().size(), 2);
        EXPECT_EQ(readFile(m_folder + "/" + setAsideFiles().at(1)), wal);
        auto d = Database::open(file(), Database::Mode::OpenExisting);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->scalar("SELECT count(*) FROM articolo"), 200);
        EXPECT_EQ(d->scalar("SELECT count(*) FROM nuova_7"), 1);
        Database::closeAll();
    }
}

// A copy put over the file while a program works on it: nothing of the session is written into
// it, not at a checkpoint nor at the close; the next thing done says so, and the next start sets
// the session's WAL aside and opens the copy.
TEST_F(UncleanEnd, AFilePutOverTheRunningOneIsNeverWrittenInto) {
    const QString copy = root() + "/copia.db";
    const struct {
        const char* name;
        bool moved;            // put in place by a rename (mv), else copied over (cp)
        bool checkpointFirst;  // a checkpoint comes before the next thing done
    } cases[] = {{"copied over, then a checkpoint", false, true},
                 {"copied over, then the next thing done", false, false},
                 {"moved over, then a checkpoint", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        removeAll();
        QFile::remove(copy);
        addRowsAndClose(0, 200);
        ASSERT_TRUE(QFile::copy(file(), copy));
        addRowsAndClose(200, 300);
        addRows(file(), 300, 500);
        auto d = Database::open(file(), Database::Mode::OpenExisting);
        ASSERT_TRUE(d);
        const QByteArray restored = readFile(copy);
        if (c.moved)
            ASSERT_TRUE(run("mv", {copy, file()}));
        else
            writeFile(file(), restored);
        QString err;
        const auto checkpoint = [&] {
            const QByteArray wal = readFile(file() + "-wal");
            d->exec("PRAGMA wal_checkpoint(PASSIVE)", {}, &err);
            EXPECT_EQ(readFile(file()), restored);
            EXPECT_EQ(readFile(file() + "-wal"), wal);
        };
        if (c.checkpointFirst) checkpoint();
        // the next thing done is told
        EXPECT_FALSE(Database::open(file(), Database::Mode::OpenExisting, &err));
        EXPECT_TRUE(err.startsWith("Il database " + file() +
                                   " è stato sostituito da un altro file mentre il programma era "
                                   "aperto"))
            << err.toStdString();
        EXPECT_FALSE(err.contains("cancellare"));
        if (!c.checkpointFirst) checkpoint();
        const QByteArray wal = readFile(file() + "-wal");
        Database::closeAll();
        EXPECT_EQ(readFile(file()), restored);
        ASSERT_TRUE(QFile::exists(file() + "-wal"));

        EXPECT_EQ(openError(), "");
        EXPECT_EQ(readFile(file()), restored);
        EXPECT_EQ(rows(), 200);
        // what happened: the copy came while the program was open, which then ended cleanly
        expectSetAside(wal, "mentre il programma era aperto");
        EXPECT_FALSE(m_setAside.value(0).contains("chiuso in modo non regolare"));
    }
}

// Run only by the test below, as another instance of the program: opens the file the parent
// names, writes into it and checkpoints; says what it was told.
TEST(UncleanEndOtherInstance, DISABLED_OpensWritesAndCheckpoints) {
    const QString file = qEnvironmentVariable("GO_OTHER_FILE");
    if (file.isEmpty()) GTEST_SKIP();
    QString err;
    auto d = Database::open(file, Database::Mode::OpenExisting, &err);
    if (d && d->exec("INSERT INTO articolo VALUES (9000, 'ALTRA ISTANZA')", {}, &err))
        d->exec("PRAGMA wal_checkpoint(PASSIVE)", {}, &err);
    d.reset();
    Database::closeAll();
    std::printf("%s\n", qPrintable(err.isEmpty() ? "nulla" : err));
}

// A copy put over the file while one instance works on it, then another instance started: the
// other instance is told too, and neither writes the first one's WAL into the copy.
TEST_F(UncleanEnd, AnInstanceStartedOverAFilePutInPlaceNeverWritesIntoIt) {
    const QString copy = root() + "/copia.db";
    addRowsAndClose(0, 200);
    ASSERT_TRUE(QFile::copy(file(), copy));
    addRowsAndClose(200, 400);
    addRows(file(), 400, 450);  // this instance's session, in its WAL
    const QByteArray restored = readFile(copy);
    // by another program: a descriptor of this one closed on the file would drop its locks
    ASSERT_TRUE(run("cp", {copy, file()}));
    // the other instance never worked on the file: it is told that another program holds it
    const QString told = otherInstanceTold();
    EXPECT_TRUE(told.contains("Il database " + file() + " è aperto da un altro programma"))
        << told.toStdString();
    EXPECT_EQ(readFile(file()), restored);
    Database::closeAll();
    EXPECT_EQ(readFile(file()), restored);
    EXPECT_EQ(openError(), "");
    EXPECT_EQ(rows(), 200);
    EXPECT_EQ(m_setAside.size(), 1);
}

// A copy put over the file before the session wrote anything (its WAL still empty): the pages the
// program holds are of the file it replaced, so nothing is written, and the next thing done says
// why. The next start opens the copy: nothing of the session is left to keep.
TEST_F(UncleanEnd, AFilePutOverBeforeTheSessionWroteIsNeverWrittenInto) {
    const QString copy = root() + "/copia.db";
    addRowsAndClose(0, 200);
    ASSERT_TRUE(QFile::copy(file(), copy));
    addRowsAndClose(200, 400);
    auto d = Database::open(file(), Database::Mode::OpenExisting);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->all("SELECT * FROM articolo").size(), 400);
    ASSERT_EQ(QFileInfo(file() + "-wal").size(), 0);
    const QByteArray restored = readFile(copy);
    writeFile(file(), restored);
    QString err;
    EXPECT_FALSE(Database::open(file(), Database::Mode::OpenExisting, &err));
    EXPECT_TRUE(err.startsWith("Il database " + file() + " è stato sostituito"))
        << err.toStdString();
    EXPECT_FALSE(d->exec("UPDATE articolo SET desart = 'CAMBIATO' WHERE codart = 5"));
    d.reset();
    Database::closeAll();
    EXPECT_EQ(readFile(file()), restored);
    EXPECT_EQ(openError(), "");
    EXPECT_EQ(rows(), 200);
    EXPECT_EQ(m_setAside, QStringList());
}

// A WAL that no record ties to the file (begun anew by another program while this one works): a
// copy put over the file is never written into, not even at the close, and the next start sets
// the WAL aside. With nothing put over, a checkpoint and the close write the WAL into the file as
// SQLite would, and another instance at work meanwhile goes on.
TEST_F(UncleanEnd, AWalNoRecordTiesIsNeverWrittenIntoAFilePutOverIt) {
    const QString copy = root() + "/copia.db";
    for (const bool putOver : {true, false}) {
        SCOPED_TRACE(putOver ? "a copy put over the file" : "nothing put over");
        removeAll();
        QFile::remove(copy);
        addRowsAndClose(0, 200);
        ASSERT_TRUE(QFile::copy(file(), copy));
        addRowsAndClose(200, 400);
        // another instance at work, from before the other program wrote until after this one
        // wrote that program's WAL into the file
        int ready[2], go[2];
        ASSERT_EQ(pipe(ready), 0);
        ASSERT_EQ(pipe(go), 0);
        const pid_t other = fork();
        if (other == 0) {
            auto mine = Database::open(file(), Database::Mode::OpenExisting);
            (void)!write(ready[1], "x", 1);
            char c;
            (void)!read(go[0], &c, 1);
            QString err;
            const bool ok = Database::open(file(), Database::Mode::OpenExisting, &err) &&
                            mine->exec("INSERT INTO articolo VALUES (900, 'ALTRA ISTANZA')");
            if (!ok) std::fprintf(stderr, "%s\n", qPrintable(err));
            Database::closeAll();
            _exit(ok ? 0 : 1);
        }
        char c;
        ASSERT_EQ(read(ready[0], &c, 1), 1);
        auto d = Database::open(file(), Database::Mode::OpenExisting);
        ASSERT_TRUE(d);
        // another program writes, beginning the WAL anew outside the file layer
        QStringList inserts{"BEGIN"};
        for (int i = 400; i < 500; ++i)
            inserts << QString("INSERT INTO articolo VALUES (%1, 'ALTRO PROGRAMMA %1')").arg(i);
        inserts << "COMMIT";
        ASSERT_TRUE(run("sqlite3", {file(), inserts.join(";\n")}));
        ASSERT_TRUE(QFile::exists(file() + "-wal"));
        const QByteArray restored = readFile(copy);
        // by another program, as cp does (the same file, other bytes): a descriptor of this one
        // closed on the file would drop its locks
        if (putOver) {
            ASSERT_TRUE(run("cp", {copy, file()}));
        }
        const QByteArray wal = readFile(file() + "-wal");
        d->exec("PRAGMA wal_checkpoint(PASSIVE)");
        (void)!write(go[1], "x", 1);
        int status = 0;
        ASSERT_EQ(waitpid(other, &status, 0), other);
        for (int fd : {ready[0], ready[1], go[0], go[1]}) close(fd);
        d.reset();
        Database::closeAll();
        if (!putOver) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            EXPECT_FALSE(QFile::exists(file() + "-wal"));
            EXPECT_EQ(integrityOf(file()), "ok");
            EXPECT_EQ(rows(), 501);
            EXPECT_EQ(m_setAside, QStringList());
            continue;
        }
        // the other instance is told too, and writes nothing
        EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_EQ(readFile(file()), restored);
        EXPECT_EQ(readFile(file() + "-wal"), wal);

        EXPECT_EQ(openError(), "");
        EXPECT_EQ(readFile(file()), restored);
        EXPECT_EQ(integrityOf(file()), "ok");
        EXPECT_EQ(rows(), 200);
        expectSetAside(wal, "mentre il programma era aperto");
    }
}

// The same, where the other program changed in place a column that no index holds: the copy with
// that WAL passes SQLite's integrity check, and nothing in the files tells the two apart. The WAL
// continues the copy, as SQLite would, for this instance, another one and the next start.
TEST_F(UncleanEnd, AWalNoRecordTiesContinuesACopyThatDiffersOnlyWhereNoIndexLooks) {
    const QString copy = root() + "/copia.db";
    const auto prices = [&](double price) {
        auto d = Database::open(file(), Database::Mode::OpenExisting);
        ASSERT_TRUE(d);
        ASSERT_TRUE(
            d->exec("CREATE TABLE IF NOT EXISTS prezzo (codart INTEGER PRIMARY KEY, "
                    "przart REAL)"));
        for (int i = 0; i < 50; ++i)
            ASSERT_TRUE(d->exec("INSERT OR REPLACE INTO prezzo VALUES (?, ?)", {i, price}));
        Database::closeAll();
    };
    addRowsAndClose(0, 200);
    prices(1);
    ASSERT_TRUE(QFile::copy(file(), copy));
    prices(2);
    auto d = Database::open(file(), Database::Mode::OpenExisting);
    ASSERT_TRUE(d);
    ASSERT_TRUE(run("sqlite3", {file(), "UPDATE prezzo SET przart = 3 WHERE codart = 1"}));
    ASSERT_TRUE(run("cp", {copy, file()}));
    EXPECT_TRUE(Database::open(file(), Database::Mode::OpenExisting));
    EXPECT_TRUE(d->exec("PRAGMA wal_checkpoint(PASSIVE)"));
    const QString told = otherInstanceTold();
    EXPECT_TRUE(told.contains("\nnulla\n")) << told.toStdString();
    d.reset();
    Database::closeAll();
    EXPECT_EQ(openError(), "");
    EXPECT_EQ(integrityOf(file()), "ok");
    EXPECT_EQ(rows(), 201);
    EXPECT_EQ(m_setAside, QStringList());
    EXPECT_EQ(setAsideFiles(), QStringList());
    d = Database::open(file(), Database::Mode::OpenExisting);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->scalar("SELECT group_concat(przart) FROM prezzo WHERE codart <= 2"),
              "2.0,3.0,2.0");  // the page the WAL holds
    Database::closeAll();
}

// A copy put back that is smaller than the file a WAL continued, where the WAL's commits leave
// the copy's header page as it is: read together, the two pass SQLite's integrity check, yet the
// WAL states another size for the database than the copy, and no checkpoint would ever take it.
// Whoever began the WAL, with a record of it or none, at the start or while the program works,
// the WAL is set aside and the copy opens as it is; the close leaves no WAL behind.
TEST_F(UncleanEnd, AWalThatStatesAnotherSizeThanTheCopyIsNeverContinuedByIt) {
    const QString copy = root() + "/copia.db";
    const auto note = [](const QString& text) {
        return QString("UPDATE nota SET testo = '%1' WHERE id = 1").arg(text);
    };
    enum class When { Crashed, Running };
    const struct {
        const char* name;
        When when;
        bool recordsLost;
        bool otherProgram;  // else the program's own session
    } cases[] = {
        {"another program's session, crashed", When::Crashed, false, true},
        {"the program's own session, crashed, its records kept", When::Crashed, false, false},
        {"the program's own session, crashed, its records lost", When::Crashed, true, false},
        {"another program's WAL, the copy put over the running file", When::Running, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        removeAll();
        QFile::remove(copy);
        addRows(file(), 0, 200);
        {
            auto d = Database::open(file(), Database::Mode::OpenExisting);
            ASSERT_TRUE(d);
            ASSERT_TRUE(d->exec("CREATE TABLE nota (id INTEGER PRIMARY KEY, testo TEXT)"));
            ASSERT_TRUE(d->exec("INSERT INTO nota VALUES (1, 'DELLA COPIA')"));
        }
        Database::closeAll();
        ASSERT_TRUE(QFile::copy(file(), copy));
        // the file grows past the copy, written into it whole; then a commit of a page the two
        // share, into a WAL of its own
        const auto grownThenNoted = [&](const QString& text) {
            if (c.otherProgram) {
                QStringList sql{"BEGIN"};
                for (int i = 200; i < 1200; ++i)
                    sql << QString("INSERT INTO articolo VALUES (%1, printf('ALTRO %-90d', %1))")
                               .arg(i);
                sql << "COMMIT"
                    << "PRAGMA wal_checkpoint(TRUNCATE)" << note(text);
                sqlite3* other = nullptr;
                ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(file()).constData(), &other,
                                          SQLITE_OPEN_READWRITE, "unix"),
                          SQLITE_OK);
                ASSERT_EQ(sqlite3_exec(other, sql.join(";\n").toUtf8().constData(), nullptr,
                                       nullptr, nullptr),
                          SQLITE_OK)
                    << sqlite3_errmsg(other);
                return;  // left open: its WAL stays, as after a crash
            }
            addRows(file(), 200, 1200);
            auto d = Database::open(file(), Database::Mode::OpenExisting);
            ASSERT_TRUE(d && d->exec("PRAGMA wal_checkpoint(TRUNCATE)"));
            ASSERT_TRUE(d->exec(note(text)));
        };
        if (c.when == When::Crashed) {
            dieAfter([&] { grownThenNoted("DELLA SESSIONE"); });
        } else {
            ASSERT_NO_FATAL_FAILURE(addRowsAndClose(200, 1200));
            auto d = Database::open(file(), Database::Mode::OpenExisting);
            ASSERT_TRUE(d);
            ASSERT_EQ(d->scalar("SELECT count(*) FROM articolo"), 1200);
            ASSERT_TRUE(run("sqlite3", {file(), note("ALTRO PROGRAMMA")}));
            ASSERT_TRUE(run("cp", {copy, file()}));
            QString err;
            EXPECT_FALSE(Database::open(file(), Database::Mode::OpenExisting, &err));
            EXPECT_TRUE(err.contains("è stato sostituito")) << err.toStdString();
            // what the session goes on doing stays in its WAL
            d->exec(note("DEL PROGRAMMA"));
            d->exec("PRAGMA wal_checkpoint(PASSIVE)");
            d.reset();
            Database::closeAll();
        }
        const QByteArray wal = readFile(file() + "-wal");
        ASSERT_FALSE(pagesInWal(wal).contains(1));
        if (c.when == When::Crashed) writeFile(file(), readFile(copy));
        if (c.recordsLost) {
            ASSERT_TRUE(QFile::remove(platform::walorigin::recordFile(file())));
            ASSERT_TRUE(QDir(platform::walorigin::stateRecordFolder()).removeRecursively());
        }
        const QByteArray restored = readFile(copy);
        ASSERT_EQ(readFile(file()), restored);

        EXPECT_EQ(openError(), "");
        EXPECT_EQ(readFile(file()), restored);
        EXPECT_FALSE(QFile::exists(file() + "-wal"));
        EXPECT_EQ(integrityOf(file()), "ok");
        EXPECT_EQ(rows(), 200);
        expectSetAside(wal);
        auto d = Database::open(file(), Database::Mode::OpenExisting);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->scalar("SELECT testo FROM nota"), "DELLA COPIA");
        EXPECT_TRUE(d->exec(note("DEL PROGRAMMA")));
        d.reset();
        Database::closeAll();
        EXPECT_FALSE(QFile::exists(file() + "-wal"));
        EXPECT_EQ(integrityOf(file()), "ok");
    }
    QFile::remove(copy);
}

// Another program at work beside this one commits, writes its WAL into the file and begins the
// WAL anew (no record ties the new one); then something is done to the file that leaves its bytes
// as they were. The clerk's work, another instance, the close and the next start keep every row
// committed by anyone, say nothing and set nothing aside.
TEST_F(UncleanEnd, AnotherProgramsWorkAndWhatLeavesTheFileAsItWasNeverCostARow) {
    const QString elsewhere = root() + "/altrove";
    const auto inserts = [](int from, int to, int width) {
        return QString(
                   "WITH RECURSIVE n(i) AS (SELECT %1 UNION ALL SELECT i + 1 FROM n WHERE i < %2) "
                   "INSERT INTO articolo SELECT i, printf('ALTRO %-%3d', i) FROM n;")
            .arg(from)
            .arg(to - 1)
            .arg(width);
    };
    const struct {
        const char* name;
        QString sql;  // the other program's work: 300 rows
    } activities[] = {
        {"a passive checkpoint, then more commits",
         inserts(1000, 1200, 90) + "PRAGMA wal_checkpoint(PASSIVE);" + inserts(1200, 1300, 90)},
        {"a truncating checkpoint, then more commits",
         inserts(1000, 1200, 90) + "PRAGMA wal_checkpoint(TRUNCATE);" + inserts(1200, 1300, 90)},
        {"a truncating checkpoint, the WAL left empty",
         inserts(1000, 1300, 90) + "PRAGMA wal_checkpoint(TRUNCATE);"},
        {"its own checkpoint when its WAL filled, then more commits",
         inserts(1000, 1100, 3000) + inserts(1100, 1200, 3000) + inserts(1200, 1250, 3000) +
             inserts(1250, 1300, 90)},
    };
    const struct {
        const char* name;
        QString program;
        QStringList args;  // %1: the file, %2: its folder
    } deeds[] = {
        {"nothing", {}, {}},
        {"touched", "touch", {"%1"}},
        {"other permissions", "chmod", {"600", "%1"}},
        {"read by a backup that restores access times",
         "tar",
         {"--atime-preserve", "-cf", root() + "/copia.tar", "%1"}},
        {"its folder copied elsewhere", "cp", {"-a", "%2", elsewhere}},
    };
    for (const auto& activity : activities)
        for (const auto& deed : deeds) {
            SCOPED_TRACE(std::string(activity.name) + ", " + deed.name);
            removeAll();
            QDir(elsewhere).removeRecursively();
            QDir(platform::walorigin::stateRecordFolder()).removeRecursively();
            addRowsAndClose(0, 200);
            auto d = Database::open(file(), Database::Mode::OpenExisting);
            ASSERT_TRUE(d);
            ASSERT_TRUE(d->exec("INSERT INTO articolo VALUES (200, 'DEL PROGRAMMA')"));
            ASSERT_TRUE(run("sqlite3", {file(), activity.sql}));
            if (!deed.program.isEmpty()) {
                QStringList args;
                for (const QString& a : deed.args)
                    args << QString(a).replace("%1", file()).replace("%2", m_folder);
                ASSERT_TRUE(run(deed.program, args));
            }
            // the clerk's work: each command turns to the file
            QString err;
            ASSERT_TRUE(Database::open(file(), Database::Mode::OpenExisting, &err))
                << err.toStdString();
            EXPECT_TRUE(d->exec("INSERT INTO articolo VALUES (201, 'DEL PROGRAMMA')", {}, &err))
                << err.toStdString();
            EXPECT_TRUE(d->exec("PRAGMA wal_checkpoint(PASSIVE)", {}, &err)) << err.toStdString();
            const QString told = otherInstanceTold();
            EXPECT_TRUE(told.contains("\nnulla\n")) << told.toStdString();
            d.reset();
            Database::closeAll();
            EXPECT_FALSE(QFile::exists(file() + "-wal"));

            EXPECT_EQ(openError(), "");
            EXPECT_EQ(integrityOf(file()), "ok");
            EXPECT_EQ(rows(), 200 + 1 + 300 + 1 + 1);
            EXPECT_EQ(m_setAside, QStringList());
            EXPECT_EQ(setAsideFiles(), QStringList());
            if (QFile::exists(elsewhere)) {
                // the copy: what was committed when it was made
                EXPECT_EQ(rows(elsewhere + "/dati.db"), 200 + 1 + 300);
                EXPECT_EQ(m_setAside, QStringList());
                EXPECT_EQ(setAsideFiles(elsewhere + "/dati.db"), QStringList());
            }
            // every WAL written whole at a close: nothing is kept of any
            EXPECT_EQ(QDir(platform::walorigin::stateRecordFolder()).entryList(QDir::Files),
                      QStringList());
        }
}

// A session that has written nothing yet, its WAL empty: what leaves the file's bytes as they
// were, or another program that commits and empties the WAL again, is no file put in its place.
// A copy put over it is (the pages the session read are of the file it replaced).
TEST_F(UncleanEnd, ASessionWhoseWalIsEmptyTellsACopyFromWhatLeavesTheFileAsItWas) {
    const QString backup = root() + "/copia.db";
    const struct {
        const char* name;
        QString program;
        QStringList args;
        bool replaced;
    } deeds[] = {
        {"touched", "touch", {file()}, false},
        {"other permissions", "chmod", {"600", file()}, false},
        {"read by a backup that restores access times",
         "tar",
         {"--atime-preserve", "-cf", root() + "/copia.tar", file()},
         false},
        {"another program's commits, its WAL emptied",
         "sqlite3",
         {file(), "INSERT INTO articolo VALUES (900, 'ALTRO'); PRAGMA wal_checkpoint(TRUNCATE);"},
         false},
        {"a copy put over it", "cp", {backup, file()}, true},
    };
    for (const auto& deed : deeds) {
        SCOPED_TRACE(deed.name);
        removeAll();
        addRowsAndClose(0, 100);
        ASSERT_TRUE(QFile::copy(file(), backup) || QFile::exists(backup));
        addRowsAndClose(100, 200);
        auto d = Database::open(file(), Database::Mode::OpenExisting);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->all("SELECT * FROM articolo").size(), 200);
        ASSERT_EQ(QFileInfo(file() + "-wal").size(), 0);
        ASSERT_TRUE(run(deed.program, deed.args));
        QString err;
        EXPECT_EQ(bool(Database::open(file(), Database::Mode::OpenExisting, &err)), !deed.replaced)
            << err.toStdString();
        EXPECT_EQ(d->exec("INSERT INTO articolo VALUES (901, 'DEL PROGRAMMA')"), !deed.replaced);
        d.reset();
        Database::closeAll();
        EXPECT_EQ(openError(), "");
        EXPECT_EQ(rows(), deed.replaced ? 100 : deed.program == "sqlite3" ? 202 : 201);
        EXPECT_EQ(m_setAside, QStringList());
    }
    QFile::remove(backup);
}

// Two copies of one crashed folder (their WALs alike, salts and all): a backup put over one while
// the program works on it is told there, and at that copy's next start; the other copy starts
// silently with every row, with the WAL's records or none left.
TEST_F(UncleanEnd, ABackupPutOverOneCopyOfAFolderNeverTouchesAnother) {
    const QString twin = root() + "/gemella";
    for (const bool recordsLost : {false, true}) {
        SCOPED_TRACE(recordsLost ? "no record left" : "the records kept");
        removeAll();
        QDir(twin).removeRecursively();
        addRowsAndClose(0, 100);
        const QByteArray backup = readFile(file());
        addRowsAndClose(100, 200);
        addRowsAndDie(200, 400);
        if (recordsLost) {
            ASSERT_TRUE(QFile::remove(platform::walorigin::recordFile(file())));
            ASSERT_TRUE(QDir(platform::walorigin::stateRecordFolder()).removeRecursively());
        }
        ASSERT_TRUE(run("cp", {"-a", m_folder, twin}));
        const QString other = twin + "/dati.db";
        const QByteArray wal = readFile(file() + "-wal");

        auto d = Database::open(file(), Database::Mode::OpenExisting);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->scalar("SELECT count(*) FROM articolo"), 400);
        writeFile(root() + "/backup.db", backup);
        ASSERT_TRUE(run("cp", {root() + "/backup.db", file()}));
        QString err;
        EXPECT_FALSE(Database::open(file(), Database::Mode::OpenExisting, &err));
        EXPECT_TRUE(err.contains("è stato sostituito")) << err.toStdString();
        d.reset();
        Database::closeAll();

        EXPECT_EQ(openError(other), "");
        EXPECT_EQ(rows(other), 400);
        EXPECT_EQ(m_setAside, QStringList());
        EXPECT_EQ(setAsideFiles(other), QStringList());

        EXPECT_EQ(openError(), "");
        EXPECT_EQ(rows(), 100);
        expectSetAside(wal, "mentre il programma era aperto");
    }
}

// SQLite's own close, the program's last turn to the file not made, where the file is not known
// to be its WAL's: the WAL no record ties (another program wrote the program's WAL into the file
// and began it anew, then committed), a file that cannot be looked at, the check of the file
// under way. The close writes nothing into the file and deletes nothing: the WAL and its -shm
// stay beside it as they were, and the next start keeps every row of both programs.
TEST_F(UncleanEnd, SQLitesOwnCloseKeepsTheWalWholeWhereTheFileIsNotKnownToBeItsOwn) {
    const QString others =
        "WITH RECURSIVE n(i) AS (SELECT 1000 UNION ALL SELECT i + 1 FROM n WHERE i < 1019) "
        "INSERT INTO articolo SELECT i, 'ALTRO ' || i FROM n; PRAGMA wal_checkpoint(PASSIVE); "
        "WITH RECURSIVE n(i) AS (SELECT 1020 UNION ALL SELECT i + 1 FROM n WHERE i < 1039) "
        "INSERT INTO articolo SELECT i, 'ALTRO ' || i FROM n;";
    // the close, each way; true when the WAL and -shm were found as they were before it
    const auto keptWhole = [&](const std::function<void()>& close) {
        const QByteArray wal = readFile(file() + "-wal");
        const QByteArray shm = readFile(file() + "-shm");
        close();
        return !wal.isEmpty() && readFile(file() + "-wal") == wal &&
               readFile(file() + "-shm").size() == shm.size();
    };
    // a session's row, and with `beside` another program's 40 after it wrote the session's WAL
    // into the file and began it anew
    const auto session = [&](bool beside) {
        auto d = Database::open(file(), Database::Mode::OpenExisting);
        EXPECT_TRUE(d && d->exec("INSERT INTO articolo VALUES (200, 'DEL PROGRAMMA')"));
        if (beside) {
            EXPECT_TRUE(run("sqlite3", {file(), others}));
        }
        return d;
    };
    // the next start: every row, nothing set aside
    const auto everyRowKept = [&](int expected) {
        Database::closeAll();
        EXPECT_EQ(openError(), "");
        EXPECT_EQ(rows(), expected);
        EXPECT_EQ(setAsideFiles(), QStringList());
        EXPECT_EQ(m_setAside, QStringList());
    };
    {
        SCOPED_TRACE("a WAL no record ties");
        removeAll();
        addRowsAndClose(0, 200);
        auto d = session(true);
        EXPECT_TRUE(keptWhole([&] { d->handle().close(); }));
        everyRowKept(200 + 1 + 40);
    }
    {
        SCOPED_TRACE("a file that cannot be looked at");
        removeAll();
        addRowsAndClose(0, 200);
        // as the store's user, whose folder stops answering: root looks into any folder
        ::chmod(QFile::encodeName(root()).constData(), 0755);
        for (const QString& f :
             QStringList{m_folder, file(), platform::walorigin::recordFile(file())})
            ASSERT_EQ(::chown(QFile::encodeName(f).constData(), 65534, 65534), 0);
        dieAfter([&] {
            if (geteuid() == 0) {
                ASSERT_EQ(setresuid(65534, 65534, 65534), 0);
            }
            auto d = session(false);
            const QByteArray wal = readFile(file() + "-wal");
            ASSERT_EQ(::chmod(QFile::encodeName(m_folder).constData(), 0600), 0);
            ASSERT_FALSE(QFileInfo::exists(file()));
            // the program's own close: its last turn cannot look at the file either
            d.reset();
            Database::closeAll();
            ASSERT_EQ(::chmod(QFile::encodeName(m_folder).constData(), 0755), 0);
            EXPECT_EQ(readFile(file() + "-wal"), wal);
            EXPECT_TRUE(QFile::exists(file() + "-shm"));
        });
        everyRowKept(201);
    }
    {
        SCOPED_TRACE("the check under way");
        removeAll();
        addRowsAndClose(0, 200);
        auto d = session(true);
        // the next turn checks the file with the other program's WAL; while its notice is up,
        // the connection closes
        bool closed = false;
        const auto shown = Database::setWaitListener([&](int done, int) {
            if (done == 0 && !closed) {
                closed = true;
                EXPECT_TRUE(keptWhole([&] { d->handle().close(); }));
            }
        });
        Database::open(file(), Database::Mode::OpenExisting);
        Database::setWaitListener(shown);
        EXPECT_TRUE(closed);
        EXPECT_TRUE(QFile::exists(file() + "-wal"));
        everyRowKept(200 + 1 + 40);
    }
}

// Two copies of one folder left by a crash, the WAL alike in both. Copy A works on: another
// program commits there and writes its WAL into the file, or the program does, and the program's
// next turn records A's file as it then is; A is killed, or still open. Copy B, started later on
// the same computer, holds fewer frames of that WAL: A's record does not speak for it, and B
// starts silently with every row.
TEST_F(UncleanEnd, ARecordOfOneCopySpeaksOnlyForItsOwnFrames) {
    const QString twin = root() + "/gemella";
    const QString other = twin + "/dati.db";
    const auto othersRows = [](int from, int to) {
        return QString(
                   "WITH RECURSIVE n(i) AS (SELECT %1 UNION ALL SELECT i + 1 FROM n WHERE i < %2) "
                   "INSERT INTO articolo SELECT i, 'ALTRO ' || i FROM n;")
            .arg(from)
            .arg(to - 1);
    };
    const struct {
        const char* name;
        bool programsWal;  // the crash left the program's own WAL, else another program's
        const char* checkpoint;
    } cases[] = {
        {"another program's WAL, its passive checkpoint in A", false, "PASSIVE"},
        {"another program's WAL, its full checkpoint in A", false, "FULL"},
        {"the program's own WAL, its own checkpoints in A", true, nullptr},
    };
    for (const auto& c : cases)
        for (const bool killed : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (killed ? ", A killed" : ", A still open"));
            removeAll();
            QDir(twin).removeRecursively();
            addRowsAndClose(0, 200);
            if (c.programsWal) {
                addRowsAndDie(200, 220);
            } else {
                sqlite3* crashed = nullptr;
                ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(file()).constData(), &crashed,
                                          SQLITE_OPEN_READWRITE, "unix"),
                          SQLITE_OK);
                sqlite3_db_config(crashed, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
                EXPECT_EQ(sqlite3_exec(crashed, othersRows(200, 220).toUtf8().constData(), nullptr,
                                       nullptr, nullptr),
                          SQLITE_OK);
                sqlite3_close(crashed);
            }
            ASSERT_TRUE(QFile::exists(file() + "-wal"));
            ASSERT_TRUE(run("cp", {"-a", m_folder, twin}));
            // A at work
            const auto work = [&] {
                auto d = Database::open(file(), Database::Mode::OpenExisting);
                ASSERT_TRUE(d);
                if (c.programsWal) {
                    for (int i = 1000; i < 1300; i += 100) {
                        addRows(file(), i, i + 100);
                        ASSERT_TRUE(d->exec("PRAGMA wal_checkpoint(PASSIVE)"));
                    }
                } else {
                    ASSERT_TRUE(run("sqlite3", {file(), othersRows(1000, 1300) +
                                                            "PRAGMA "
                                                            "wal_checkpoint(" +
                                                            c.checkpoint + ");"}));
                }
                // the clerk's next command turns to the file
                QString err;
                ASSERT_TRUE(Database::open(file(), Database::Mode::OpenExisting, &err))
                    << err.toStdString();
                EXPECT_EQ(d->scalar("SELECT count(*) FROM articolo").toInt(), 520);
            };
            if (killed) {
                dieAfter(work);
            } else {
                work();
            }
            EXPECT_EQ(openError(other), "");
            EXPECT_EQ(rows(other), 220);
            EXPECT_EQ(m_setAside, QStringList());
            EXPECT_EQ(setAsideFiles(other), QStringList());
            Database::closeAll();
            // A after it: every row of its own
            EXPECT_EQ(openError(), "");
            EXPECT_EQ(rows(), 520);
            EXPECT_EQ(m_setAside, QStringList());
            EXPECT_EQ(setAsideFiles(), QStringList());
        }
}

// A sound copy put back after a crash while another program holds the store open with the
// crashed session's WAL: the WAL cannot be set aside, and the start says that another program has
// the store open, writes nothing and leaves no mark. Once that program ends, the start sets the
// WAL aside and says that the copy came after the unclean end, not while the program was open.
TEST_F(UncleanEnd, ACopyPutBackBesideAnotherProgramHoldingTheStoreIsToldSo) {
    addRowsAndClose(0, 100);
    const QByteArray backup = readFile(file());
    addRowsAndClose(100, 200);
    addRowsAndDie(200, 300);
    const QByteArray wal = readFile(file() + "-wal");
    QProcess reader;
    ASSERT_NO_FATAL_FAILURE(holdTheStore(reader, {"-readonly"}, "SELECT count(*) FROM articolo;"));
    writeFile(file(), backup);
    const QDir state(platform::walorigin::stateRecordFolder());
    expectRefused(backup, wal);
    EXPECT_EQ(state.entryList({"*-sostituito-*"}, QDir::Files), QStringList());
    reader.write(".quit\n");
    reader.closeWriteChannel();
    ASSERT_TRUE(reader.waitForFinished(30000));

    EXPECT_EQ(openError(), "");
    EXPECT_EQ(readFile(file()), backup);
    EXPECT_EQ(rows(), 100);
    expectSetAside(wal, "quando si è chiuso in modo non regolare");
    EXPECT_FALSE(m_setAside[0].contains("mentre il programma era aperto"));
}

// A copy put back beside another program that holds the store, over the file or as a new file
// moved into its place, that program idle or in a read transaction: each start says so, and writes
// and sets aside nothing. That program's own close may write its WAL into the file it has open:
// into the copy put over the file, which the next start then tells spoiled in one box until a
// sound copy is put back, which opens without a word. The note of the refusal goes with the file:
// the data folder renamed, or copied elsewhere with the state folder, before the next start; and
// the one in the state folder finds the folder at its path without the note beside it.
TEST_F(UncleanEnd, ACopyPutBackBesideAHolderIsCheckedOnceTheHolderHasGone) {
    enum class Then { Stays, Renamed, CopiedWithState, NoteBesideLost };
    struct Case {
        const char* name;
        bool moved;
        bool reading;
        Then then = Then::Stays;
    };
    const Case cases[] = {
        {"cp over the file, the holder idle", false, false},
        {"cp over the file, the holder in a read transaction", false, true},
        {"a copy moved in place, the holder idle", true, false},
        {"a copy moved in place, the holder in a read transaction", true, true},
        {"cp over the file, the folder renamed after the holder's close", false, false,
         Then::Renamed},
        {"cp over the file, the folder and the state folder copied elsewhere", false, false,
         Then::CopiedWithState},
        {"a copy moved in place, the folder renamed after the holder's close", true, false,
         Then::Renamed},
        {"cp over the file, the note beside it lost", false, false, Then::NoteBesideLost},
    };
    const QByteArray stateHome = qgetenv("XDG_STATE_HOME");
    const auto restore = qScopeGuard([&] { qputenv("XDG_STATE_HOME", stateHome); });
    const auto notes = [] {
        return QDir(QFileInfo(platform::walorigin::stateRecordFolder()).path() +
                    "/aperture-rifiutate")
            .entryList(QDir::Files);
    };
    const QString renamed = root() + "/omba-rinominata";
    const QString elsewhere = root() + "/altrove";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qputenv("XDG_STATE_HOME", stateHome);
        m_folder = root() + "/omba";
        removeAll();
        for (const QString& left : {renamed, elsewhere}) QDir(left).removeRecursively();
        QDir(QFileInfo(platform::walorigin::stateRecordFolder()).path() + "/aperture-rifiutate")
            .removeRecursively();
        addRowsAndClose(0, 100);
        const QByteArray backup = readFile(file());
        addRowsAndClose(100, 200);
        addRowsAndDie(200, 300);
        const QByteArray wal = readFile(file() + "-wal");
        QProcess holder;
        ASSERT_NO_FATAL_FAILURE(holdTheStore(holder, {},
                                             c.reading ? "BEGIN; SELECT count(*) FROM articolo;"
                                                       : "SELECT count(*) FROM articolo;"));
        if (c.moved) {
            writeFile(file() + ".tmp", backup);
            ASSERT_EQ(::rename(QFile::encodeName(file() + ".tmp").constData(),
                               QFile::encodeName(file()).constData()),
                      0);
        } else {
            writeFile(file(), backup);
        }
        expectRefused(backup, wal);
        holder.write(".quit\n");
        holder.closeWriteChannel();
        ASSERT_TRUE(holder.waitForFinished(30000));
        // SQLite's close leaves the WAL of a file since moved away as it is, and writes the WAL
        // into a file it has open, the copy put over it
        ASSERT_EQ(QFile::exists(file() + "-wal"), c.moved);
        const QStringList noted = notes();
        ASSERT_EQ(noted.size(), 1);
        if (c.then == Then::Renamed) {
            ASSERT_TRUE(QDir().rename(m_folder, renamed));
            m_folder = renamed;
        } else if (c.then == Then::CopiedWithState) {
            QDir().mkpath(elsewhere);
            ASSERT_TRUE(run("cp", {"-a", m_folder, elsewhere + "/omba"}));
            ASSERT_TRUE(run("cp", {"-a", QString::fromLocal8Bit(stateHome), elsewhere + "/stato"}));
            m_folder = elsewhere + "/omba";
            qputenv("XDG_STATE_HOME", QFile::encodeName(elsewhere + "/stato"));
        } else if (c.then == Then::NoteBesideLost) {
            ASSERT_TRUE(QFile::remove(file() + "-apertura-rifiutata"));
        }
        if (!c.moved) {
            ASSERT_NE(readFile(file()), backup) << "the holder's close left the copy as it was";
            for (int start = 0; start < 2; ++start) {
                const QString err = openError();
                EXPECT_TRUE(err.startsWith("Il database " + file() + " è rovinato ("))
                    << err.toStdString();
                EXPECT_TRUE(
                    err.endsWith("rimettere di nuovo la copia al suo posto e riavviare il "
                                 "programma."));
            }
            writeFile(file(), backup);
        }
        EXPECT_EQ(openError(), "");
        EXPECT_EQ(readFile(file()), backup);
        EXPECT_EQ(rows(), 100);
        if (c.moved) {
            expectSetAside(wal, "quando si è chiuso in modo non regolare");
        } else {
            EXPECT_EQ(m_setAside, QStringList());
            EXPECT_EQ(setAsideFiles(), QStringList());
        }
        // the notes of the file now go; one by another path stays for a copy still there
        EXPECT_FALSE(QFile::exists(file() + "-apertura-rifiutata"));
        const bool samePath = c.then == Then::Stays || c.then == Then::NoteBesideLost;
        EXPECT_EQ(notes(), samePath ? QStringList() : noted);
    }
}

// Forty sessions, each killed at a random moment while the program and another program commit
// rows (the other one writing its WAL into the file every third session), with the data folder
// copied, moved, given other permissions, touched or read by a backup between them: each start
// finds every row committed before, and sets nothing aside.
TEST_F(UncleanEnd, FortySessionsKilledAtRandomKeepEveryCommittedRow) {
    std::mt19937 random(20261217);
    QString folder = m_folder;
    addRowsAndClose(0, 20);
    int expected = 20;
    int next = 100000;  // the first id of the next row
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const QString db = folder + "/dati.db";
        int said[2];
        ASSERT_EQ(pipe(said), 0);
        const pid_t pid = fork();
        if (pid == 0) {
            close(said[0]);
            const auto say = [&](const QString& what) {
                const QByteArray line = what.toUtf8() + "\n";
                (void)!write(said[1], line.constData(), size_t(line.size()));
            };
            Database::setSetAsideListener([&](const QString&, const QString& t) { say("a " + t); });
            QString err;
            auto d = Database::open(db, Database::Mode::OpenExisting, &err);
            if (!d) {
                say("e " + err);
                _exit(1);
            }
            say("n " + d->scalar("SELECT count(*) FROM articolo").toString());
            sqlite3* other = nullptr;
            sqlite3_open_v2(QFile::encodeName(db).constData(), &other, SQLITE_OPEN_READWRITE,
                            "unix");
            sqlite3_busy_timeout(other, 5000);
            for (int id = next;; id += 10) {
                if (!Database::open(db, Database::Mode::OpenExisting, &err) ||
                    !d->exec("INSERT INTO articolo VALUES (?, ?)",
                             {id, QString("PROGRAMMA %1").arg(id)}, &err))
                    say("e " + err);
                else
                    say("p");
                const QString sql =
                    QString("INSERT INTO articolo VALUES (%1, printf('ALTRO %-500d', %1))")
                        .arg(id + 1);
                if (sqlite3_exec(other, sql.toUtf8().constData(), nullptr, nullptr, nullptr) !=
                    SQLITE_OK)
                    say("e " + QString::fromUtf8(sqlite3_errmsg(other)));
                else
                    say("o");
                if (round % 3 == 0 && (id / 10) % 4 == 0)
                    sqlite3_exec(other, "PRAGMA wal_checkpoint(PASSIVE)", nullptr, nullptr,
                                 nullptr);
            }
        }
        close(said[1]);
        // killed as it starts in one session of five, else once it works
        QByteArray heard;
        char c = 0;
        if (random() % 5 != 0)
            while (c != '\n' && read(said[0], &c, 1) == 1) heard += c;
        usleep(useconds_t(random() % 150000));
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        for (char buf[4096];;) {
            const ssize_t n = read(said[0], buf, sizeof buf);
            if (n <= 0) break;
            heard.append(buf, n);
        }
        close(said[0]);
        const QStringList lines = QString::fromUtf8(heard).split('\n', Qt::SkipEmptyParts);
        for (const QString& line : lines)
            EXPECT_TRUE(line == "p" || line == "o" || line.startsWith("n ")) << line.toStdString();
        if (lines.isEmpty()) continue;  // killed before it had looked
        ASSERT_TRUE(lines.first().startsWith("n "));
        const int found = lines.first().mid(2).toInt();
        // a commit made as the process died may not have been told
        EXPECT_GE(found, expected);
        EXPECT_LE(found, expected + 2);
        expected = found + int(lines.size()) - 1;
        next += 1000000;
        EXPECT_EQ(setAsideFiles(db), QStringList());

        switch (random() % 5) {
            case 0: {
                const QString copy = root() + QString("/copia-%1").arg(round);
                ASSERT_TRUE(run("cp", {"-a", folder, copy}));
                folder = copy;
                break;
            }
            case 1: {
                const QString moved = root() + QString("/spostata-%1").arg(round);
                ASSERT_TRUE(run("mv", {folder, moved}));
                folder = moved;
                break;
            }
            case 2:
                ASSERT_TRUE(run("chmod", {round % 2 ? "600" : "644", db}));
                break;
            case 3:
                ASSERT_TRUE(run("touch", {db}));
                break;
            default:
                ASSERT_TRUE(run(
                    "tar", {"--atime-preserve", "-cf", root() + "/copia.tar", "-C", folder, "."}));
        }
    }
    EXPECT_EQ(openError(folder + "/dati.db"), "");
    EXPECT_GE(rows(folder + "/dati.db"), expected);
    EXPECT_LE(rows(folder + "/dati.db"), expected + 2);
    EXPECT_EQ(m_setAside, QStringList());
    EXPECT_EQ(setAsideFiles(folder + "/dati.db"), QStringList());
}

// After an unclean end, the copy's folder put back over the data folder, its own record with it,
// the crashed session's WAL left: that WAL changed rows in place (its pages prove nothing of the
// file), in a column the copy holds as the crashed file did, while the copy and the file differ in
// an indexed column of the same rows. Wherever the record of the WAL is, or where none is left,
// the WAL is never replayed over the copy.
TEST_F(UncleanEnd, ACopyPutBackIsNeverMixedWithAWalOfAnotherFolderOrMachine) {
    const QString copyFolder = root() + "/copia";
    const QString renamed = root() + "/omba-rinominata";
    const QString otherMachine = root() + "/stato-altro-computer";
    const QByteArray state = qgetenv("XDG_STATE_HOME");
    const auto restore = qScopeGuard([&] { qputenv("XDG_STATE_HOME", state); });
    const struct {
        const char* name;
        bool renameFirst;   // the data folder renamed, the copy put back in it
        bool otherMachine;  // the start on another computer: no record in its state folder
    } cases[] = {{"the data folder renamed, then the copy's folder put back in it", true, false},
                 {"the copy's folder put back, the start on another computer", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        qputenv("XDG_STATE_HOME", state);
        removeAll();
        for (const QString& f : {copyFolder, renamed, otherMachine}) QDir(f).removeRecursively();
        addRows(file(), 0, 200);
        {
            auto d = Database::open(file(), Database::Mode::OpenExisting);
            ASSERT_TRUE(d && d->exec("ALTER TABLE articolo ADD COLUMN prezzo INTEGER"));
            ASSERT_TRUE(d->exec("UPDATE articolo SET prezzo = 100"));
        }
        Database::closeAll();
        ASSERT_TRUE(run("cp", {"-a", m_folder, copyFolder}));
        // a later day: the indexed description of the first rows changed, the program closed
        {
            auto d = Database::open(file(), Database::Mode::OpenExisting);
            ASSERT_TRUE(d && d->exec("UPDATE articolo SET desart = replace(desart, 'ARTICOLO', "
                                     "'CAMBIATO') WHERE codart < 20"));
        }
        Database::closeAll();
        // then their prices, the program dead
        dieAfter([&] {
            auto d = Database::open(file(), Database::Mode::OpenExisting);
            ASSERT_TRUE(d && d->exec("UPDATE articolo SET prezzo = 101 WHERE codart < 20"));
        });
        const QByteArray wal = readFile(file() + "-wal");
        ASSERT_FALSE(pagesInWal(wal).contains(1));  // rows changed in place only

        QString folder = m_folder;
        if (c.renameFirst) {
            ASSERT_TRUE(run("mv", {m_folder, renamed}));
            folder = renamed;
        }
        ASSERT_TRUE(run("cp", {"-a", copyFolder + "/.", folder + "/"}));
        ASSERT_TRUE(QFile::exists(folder + "/dati.db-wal"));
        QList<QPair<int, int>> waited;
        // a step heard again meanwhile keeps the notice painted
        const auto waiting = Database::setWaitListener([&](int done, int total) {
            if (waited.isEmpty() || waited.last() != qMakePair(done, total))
                waited << qMakePair(done, total);
        });
        if (c.otherMachine) {
            QDir().mkpath(otherMachine);
            qputenv("XDG_STATE_HOME", QFile::encodeName(otherMachine));
        }
        const QString moved = folder + "/dati.db";
        const QByteArray restored = readFile(copyFolder + "/dati.db");
        for (int start = 0; start < 2; ++start) {
            EXPECT_EQ(openError(moved), "");
            EXPECT_EQ(readFile(moved), restored);
        }
        Database::setWaitListener(waiting);
        // the whole file was read where no record was left, and the clerk was shown so
        if (c.otherMachine)
            EXPECT_EQ(waited, (QList<QPair<int, int>>{{0, 2}, {1, 2}, {2, 2}}));
        else
            EXPECT_EQ(waited, (QList<QPair<int, int>>{}));
        EXPECT_EQ(integrityOf(moved), "ok");
        ASSERT_EQ(m_setAside.size(), 1);
        EXPECT_TRUE(m_setAside[0].startsWith("Il database " + moved + " non è il file su cui"))
            << m_setAside[0].toStdString();
        EXPECT_FALSE(m_setAside[0].contains("danneggiato"));
        const QStringList aside = setAsideFiles(moved);
        ASSERT_EQ(aside.size(), 2);
        EXPECT_EQ(readFile(folder + "/" + aside.at(1)), wal);
        auto d = Database::open(moved, Database::Mode::OpenExisting);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->scalar("SELECT count(*) FROM articolo"), 200);
        // the copy's rows: its descriptions and its prices, none of the later day's
        EXPECT_EQ(d->scalar("SELECT count(*) FROM articolo WHERE prezzo = 100 AND desart LIKE "
                            "'ARTICOLO%'"),
                  200);
        Database::closeAll();
    }
}

// The records kept in the state folder stay few: a WAL's record goes once its file has the next
// WAL or has taken it whole at a close, and the folder keeps the newest of them at most.
TEST_F(UncleanEnd, TheStateFolderKeepsFewRecords) {
    const QDir state(platform::walorigin::stateRecordFolder());
    const auto kept = [&] { return state.entryList(QDir::Files | QDir::Hidden).size(); };
    QDir(state.path()).removeRecursively();  // what the tests before left
    addRowsAndClose(0, 200);
    EXPECT_EQ(kept(), 0);
    const QByteArray copy = readFile(file());
    auto d = Database::open(file(), Database::Mode::OpenExisting);
    ASSERT_TRUE(d);
    for (int round = 0; round < 30; ++round) {
        // each write after a whole checkpoint begins the WAL anew
        ASSERT_TRUE(
            d->exec("UPDATE articolo SET desart = replace(desart, 'ARTICOLO', "
                    "'CAMBIATO') WHERE codart = ?",
                    {round}));
        ASSERT_TRUE(d->exec("PRAGMA wal_checkpoint(PASSIVE)"));
    }
    EXPECT_EQ(kept(), 1);
    d.reset();
    Database::closeAll();
    EXPECT_EQ(kept(), 0);

    // many left behind, by other stores and sessions cut short: the newest ones stay
    for (int i = 0; i < 100; ++i) {
        const QString name = state.filePath(QString("%1").arg(i, 16, 16, QChar('0')));
        writeFile(name, "vecchio");
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.setFileTime(QDateTime::currentDateTime().addDays(-100 + i),
                      QFileDevice::FileModificationTime);
    }
    addRowsAndDie(200, 400);
    EXPECT_EQ(kept(), 64);
    EXPECT_TRUE(state.exists(QString("%1").arg(99, 16, 16, QChar('0'))));
    EXPECT_FALSE(state.exists(QString("%1").arg(36, 16, 16, QChar('0'))));
    // the crashed session's own is among them: a copy put back is told by it alone
    ASSERT_TRUE(QFile::remove(platform::walorigin::recordFile(file())));
    writeFile(file(), copy);
    int waited = 0;
    const auto waiting = Database::setWaitListener([&](int, int) { ++waited; });
    EXPECT_EQ(openError(), "");
    Database::setWaitListener(waiting);
    EXPECT_EQ(waited, 0);
    EXPECT_EQ(m_setAside.size(), 1);
    EXPECT_EQ(rows(), 200);
}

// A WAL left by a killed session and continued by the next start: once that session begins the
// next WAL over the file, after its own checkpoint or after another program's that emptied or
// restarted the WAL, what the state folder kept of the old one is gone.
TEST_F(UncleanEnd, TheRecordsOfAContinuedWalGoOnceTheNextWalBegins) {
    const QDir state(platform::walorigin::stateRecordFolder());
    const auto kept = [&] { return state.entryList(QDir::Files | QDir::Hidden); };
    const struct {
        const char* name;
        std::function<void(const Database&)> anew;
    } cases[] = {
        {"the program's own checkpoint",
         [](const Database& d) { ASSERT_TRUE(d.exec("PRAGMA wal_checkpoint(PASSIVE)")); }},
        {"another program's truncating checkpoint",
         [](const Database& d) {
             ASSERT_TRUE(run("sqlite3", {d.file(), "PRAGMA wal_checkpoint(TRUNCATE)"}));
         }},
        {"another program's restarting checkpoint",
         [](const Database& d) {
             ASSERT_TRUE(run("sqlite3", {d.file(), "PRAGMA wal_checkpoint(RESTART)"}));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        removeAll();
        QDir(state.path()).removeRecursively();
        addRowsAndClose(0, 200);
        addRowsAndDie(200, 300);
        const QStringList left = kept();
        ASSERT_EQ(left.size(), 1);
        {
            auto d = Database::open(file(), Database::Mode::OpenExisting);
            ASSERT_TRUE(d);
            ASSERT_TRUE(d->exec("UPDATE articolo SET desart = 'CAMBIATO' WHERE codart = 1"));
            c.anew(*d);
            ASSERT_TRUE(d->exec("UPDATE articolo SET desart = 'CAMBIATO' WHERE codart = 2"));
            const QStringList now = kept();
            EXPECT_FALSE(now.contains(left[0])) << now.join(' ').toStdString();
            EXPECT_EQ(now.size(), 1) << now.join(' ').toStdString();
        }
        Database::closeAll();
        EXPECT_EQ(kept(), QStringList());
        EXPECT_EQ(rows(), 300);
    }
}

TEST_F(UncleanEnd, TheCheckLeavesAnotherInstanceAtWorkAlone) {
    addRowsAndClose(0, 200);
    // another instance keeps working with its WAL while this one starts
    int toChild[2];
    ASSERT_EQ(pipe(toChild), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        close(toChild[1]);
        addRows(file(), 200, 300);
        char c;
        (void)!read(toChild[0], &c, 1);  // until the parent has looked
        _exit(0);
    }
    close(toChild[0]);
    for (int tries = 0; tries < 100 && rows() != 300; ++tries) usleep(50000);
    EXPECT_EQ(openError(), "");
    EXPECT_EQ(rows(), 300);
    EXPECT_TRUE(QFile::exists(file() + "-wal"));
    EXPECT_EQ(setAsideFiles(), QStringList());
    (void)!write(toChild[1], "x", 1);
    close(toChild[1]);
    int status = 0;
    waitpid(pid, &status, 0);
}

// Two instances writing, each writing into the file what their WAL holds and beginning it anew
// while the other looks at the file: neither ever takes the file for another one.
TEST_F(UncleanEnd, TwoInstancesAtWorkNeverTakeTheFileForAnother) {
    addRowsAndClose(0, 200);
    const auto work = [&](int first) {
        auto d = Database::open(file(), Database::Mode::OpenExisting);
        ASSERT_TRUE(d);
        for (int i = first; i < first + 300; ++i) {
            QString err;
            // every turn to the file looks at it again, as each command of a window does
            ASSERT_TRUE(Database::open(file(), Database::Mode::OpenExisting, &err))
                << err.toStdString();
            ASSERT_TRUE(d->exec("INSERT INTO articolo VALUES (?, ?)",
                                {i, QString("ARTICOLO %1").arg(i).leftJustified(900)}, &err))
                << err.toStdString();
            if (i % 7 == 0) d->exec("PRAGMA wal_checkpoint(PASSIVE)");
        }
    };
    Database::closeAll();
    const pid_t pid = fork();
    if (pid == 0) {
        work(10000);
        Database::closeAll();
        _exit(HasFailure() ? 1 : 0);
    }
    work(20000);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    Database::closeAll();
    EXPECT_EQ(rows(), 800);
    EXPECT_EQ(setAsideFiles(), QStringList());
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

TEST_F(UncleanEnd, AnEmptiedFileIsToldAndKeptWithItsWal) {
    addRowsAndClose(0, 200);
    addRowsAndDie(200, 300);
    const QByteArray wal = readFile(file() + "-wal");
    writeFile(file(), QByteArray());
    for (int start = 0; start < 2; ++start) {
        const QString err = openError();
        EXPECT_TRUE(err.startsWith("Il database " + file() +
                                   " è danneggiato (il file è vuoto, e accanto a esso è rimasto "
                                   "da una chiusura non regolare il file dati.db-wal)"))
            << err.toStdString();
        EXPECT_TRUE(err.contains("copiarla sopra " + file() + "."));
        EXPECT_FALSE(err.contains("cancellare"));
        EXPECT_EQ(readFile(file()), QByteArray());
        EXPECT_EQ(readFile(file() + "-wal"), wal);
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

// A file damaged where its WAL does not reach: told at the open after an unclean end, never at
// one after a clean end. Its WAL is set aside, its own or not, and the notice says where: a copy
// put back as the notice says is never read with it.
TEST_F(UncleanEnd, OnlyAFileLeftWithItsWalIsCheckedAtTheOpen) {
    for (const bool recordsLost : {false, true}) {
        SCOPED_TRACE(recordsLost ? "the records lost" : "the records kept");
        removeAll();
        addRowsAndClose(0, 400);
        testing_go::damageTable(file(), "articolo");
        // a clean end: the damage lies past what the open reads, and is met where it lies
        EXPECT_EQ(openError(), "");
        // an unclean end since: the open checks the whole file
        dieAfter([&] {
            auto d = Database::open(file(), Database::Mode::OpenExisting);
            ASSERT_TRUE(d && d->exec("CREATE TABLE altro (x)"));
        });
        if (recordsLost) {
            ASSERT_TRUE(QFile::remove(platform::walorigin::recordFile(file())));
            ASSERT_TRUE(QDir(platform::walorigin::stateRecordFolder()).removeRecursively());
        }
        const QByteArray wal = readFile(file() + "-wal");
        const QString err = openError();
        EXPECT_TRUE(err.startsWith("Il database " + file() + " è danneggiato ("))
            << err.toStdString();
        EXPECT_FALSE(err.contains("cancellare"));
        ASSERT_EQ(setAsideFiles().size(), 2);
        const QString walAside = m_folder + "/" + setAsideFiles().at(1);
        EXPECT_EQ(readFile(walAside), wal);
        EXPECT_TRUE(err.endsWith("sono conservate nel file " + walAside + "."))
            << err.toStdString();
        EXPECT_EQ(m_setAside, QStringList());
    }
}

}  // namespace

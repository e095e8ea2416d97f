// The FTP client against a real server on 127.0.0.1.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include "platform/ftp.h"
#include "support/ftpserver.h"

using platform::Ftp;
using platform::FtpEntry;
using testing_go::FtpServer;

namespace {

// Credentials the fixture server accepts. The password holds ':' and '@', so login must pass it
// through unaltered.
const QString kUser = "store";
const QString kPassword = "s3cr:t@pw";

// Creates missing parent folders first, so a file in a subfolder can be seeded in one call.
void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A missing or unreadable file reads as empty, so a failed download never compares equal to real
// content.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Sets the modification time the server will report, so listings can be checked against a known
// date.
void setModified(const QString& path, const QDateTime& when) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
}

// Sorted by name and including hidden entries, so a leftover temporary or partial file cannot
// escape the checks.
QStringList names(const QString& dir) {
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Each test gets a fresh server folder and a fresh local folder, with an FTP server started on the
// first. The seeds include a name with a space, an upper-case extension and a name holding
// backslashes and '..'. port is where that server listens.
class FtpTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.isValid() && local.isValid());
        writeFile(remote("a.txt"), "alpha\r\n");
        writeFile(remote("in/dati 1.txt"), "uno");
        writeFile(remote("in/000123_1.zip"), "first");
        writeFile(remote("in/000123_2.ZIP"), "second");
        writeFile(remote("in/000999_1.zip"), "other store");
        writeFile(remote("in/000123\\..\\..\\evil.zip"), "a name that is a path elsewhere");
        QDir().mkpath(remote("in/000123 dir"));
        QDir().mkpath(remote("empty"));
        port = ftpd.start(server.path(), kUser, kPassword);
        ASSERT_NE(port, 0);
    }

    QString remote(const QString& name) const { return server.filePath(name); }
    QString localPath(const QString& name) const { return local.filePath(name); }

    // Points ftp at the fixture server unless onPort is given. It uses a 5 s connect timeout and a
    // stall timeout of stallSeconds, 10 by default.
    void configure(Ftp& ftp, quint16 onPort = 0, int stallSeconds = 10) const {
        ftp.setHost("127.0.0.1");
        ftp.setPort(onPort ? onPort : port);
        ftp.setUser(kUser);
        ftp.setPassword(kPassword);
        ftp.setConnectTimeout(5);
        ftp.setStallTimeout(stallSeconds);
    }

    QTemporaryDir server;
    QTemporaryDir local;
    FtpServer ftpd;
    quint16 port = 0;
};

// A port on which nothing listens any more.
quint16 closedPort() {
    // Starts a server only to obtain a free port, then stops it, so a later connection there is
    // refused.
    FtpServer gone;
    const quint16 p = gone.startSilent();
    gone.stop();
    return p;
}

TEST_F(FtpTest, ConnectsOnlyWithGoodCredentials) {
    struct Row {
        const char* name;
        QString user;
        QString password;
        quint16 port;
        int result;
    };
    const Row rows[] = {
        {"good credentials", kUser, kPassword, 0, 1},
        {"wrong password", kUser, "wrong-pw", 0, 0},
        {"unknown user", "nobody", kPassword, 0, 0},
        // the server's refusal "530 Authentication failed." holds this password
        {"password the server echoes", kUser, "Authentication", 0, 0},
        {"nothing listening", kUser, kPassword, closedPort(), 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Ftp ftp;
        configure(ftp, r.port);
        ftp.setUser(r.user);
        ftp.setPassword(r.password);
        EXPECT_EQ(ftp.connect(), r.result);
        EXPECT_EQ(ftp.isConnected(), r.result == 1);
        // Success must report the root folder and no error. Failure must leave an error that never
        // quotes the password, even when the password is a word of the server's reply.
        if (r.result == 1) {
            EXPECT_EQ(ftp.currentFolder(), "/");
            EXPECT_TRUE(ftp.lastError().isEmpty());
        } else {
            EXPECT_FALSE(ftp.lastError().isEmpty());
            EXPECT_FALSE(ftp.lastError().contains(r.password)) << ftp.lastError().toStdString();
        }
    }
}

// Each step resolves against the folder the previous step left. A missing target returns 0 and
// keeps currentFolder. From /in/000123 dir, '../../..' goes up twice to the root and then stays
// there.
TEST_F(FtpTest, ChangesFolderAndKeepsItWhenTheTargetIsMissing) {
    Ftp ftp;
    configure(ftp);
    ASSERT_EQ(ftp.connect(), 1);
    struct Step {
        QString folder;
        int result;
        QString current;
    };
    const Step steps[] = {
        {"in", 1, "/in"},
        {"missing", 0, "/in"},
        {"000123 dir", 1, "/in/000123 dir"},
        {"..", 1, "/in"},
        {"/empty", 1, "/empty"},
        {"../in/./000123 dir", 1, "/in/000123 dir"},
        {"/nowhere/in", 0, "/in/000123 dir"},
        {"../../..", 1, "/"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.folder.toStdString());
        EXPECT_EQ(ftp.changeFolder(s.folder), s.result) << ftp.lastError().toStdString();
        EXPECT_EQ(ftp.currentFolder(), s.current);
    }
    ftp.disconnect();
    // After disconnect every command fails with this fixed notice.
    EXPECT_EQ(ftp.changeFolder("in"), 0);
    EXPECT_EQ(ftp.lastError(), "Non connesso al server FTP");
}

TEST_F(FtpTest, DownloadsWholeFilesOnly) {
    Ftp ftp;
    configure(ftp);
    ASSERT_EQ(ftp.connect(), 1);
    ASSERT_EQ(ftp.changeFolder("in"), 1);

    EXPECT_EQ(ftp.download("dati 1.txt", localPath("copy 1.txt")), 1)
        << ftp.lastError().toStdString();
    EXPECT_EQ(readFile(localPath("copy 1.txt")), "uno");
    // An absolute remote path is taken from the root, whatever the current folder.
    EXPECT_EQ(ftp.download("/a.txt", localPath("a.txt")), 1);
    EXPECT_EQ(readFile(localPath("a.txt")), "alpha\r\n");

    // A missing remote file leaves the earlier local copy as it was, and no partial file.
    writeFile(localPath("keep.txt"), "old");
    EXPECT_EQ(ftp.download("missing.txt", localPath("keep.txt")), 0);
    EXPECT_TRUE(ftp.lastError().contains("missing.txt")) << ftp.lastError().toStdString();
    EXPECT_EQ(readFile(localPath("keep.txt")), "old");
    // Only the three intended files exist, so the failed download left no temporary file behind.
    EXPECT_EQ(names(local.path()), (QStringList{"a.txt", "copy 1.txt", "keep.txt"}));
    // The connection stays usable after a failed transfer.
    EXPECT_EQ(ftp.download("000123_1.zip", localPath("x.zip")), 1);
}

TEST_F(FtpTest, DownloadsEveryFileMatchingAPattern) {
    Ftp ftp;
    configure(ftp);
    ASSERT_EQ(ftp.connect(), 1);
    ASSERT_EQ(ftp.changeFolder("in"), 1);
    // Three names start with 000123 and contain a dot. The one holding backslashes and '..' is
    // skipped and named in lastError, so 2 files arrive; 000999_1.zip is never touched.
    EXPECT_EQ(ftp.downloadMatching("000123*.*", local.path()), 2) << ftp.lastError().toStdString();
    EXPECT_EQ(names(local.path()), (QStringList{"000123_1.zip", "000123_2.ZIP"}));
    EXPECT_TRUE(ftp.lastError().contains("evil.zip")) << ftp.lastError().toStdString();
    EXPECT_EQ(readFile(localPath("000123_2.ZIP")), "second");

    // No match returns 0 with an error. A missing local folder also returns 0, and nothing is
    // written.
    EXPECT_EQ(ftp.downloadMatching("777*.*", local.path()), 0);
    EXPECT_FALSE(ftp.lastError().isEmpty());
    EXPECT_EQ(ftp.downloadMatching("*.*", localPath("no such folder")), 0);
    EXPECT_EQ(names(local.path()).size(), 2);
}

TEST_F(FtpTest, UploadsIntoTheCurrentFolder) {
    Ftp ftp;
    configure(ftp);
    ASSERT_EQ(ftp.connect(), 1);
    // Ten thousand bytes with CRLF line ends go up and must arrive byte for byte. The second
    // upload of a shorter file must replace the remote file wholly, not leave a tail.
    writeFile(localPath("ordini.dat"), QByteArray("0001 row\r\n").repeated(1000));
    EXPECT_EQ(ftp.upload(localPath("ordini.dat"), "ordini.dat"), 1)
        << ftp.lastError().toStdString();
    EXPECT_EQ(readFile(remote("ordini.dat")), readFile(localPath("ordini.dat")));
    writeFile(localPath("ordini.dat"), "0002 row\r\n");
    EXPECT_EQ(ftp.upload(localPath("ordini.dat"), "ordini.dat"), 1);
    EXPECT_EQ(readFile(remote("ordini.dat")), "0002 row\r\n");

    // Uploads go to the current folder, here one whose name holds a space.
    ASSERT_EQ(ftp.changeFolder("in/000123 dir"), 1);
    EXPECT_EQ(ftp.upload(localPath("ordini.dat"), "with space.dat"), 1);
    EXPECT_TRUE(QFile::exists(remote("in/000123 dir/with space.dat")));

    // A missing local file returns 0 and creates nothing remotely.
    EXPECT_EQ(ftp.upload(localPath("missing.dat"), "x.dat"), 0);
    EXPECT_FALSE(QFile::exists(remote("in/000123 dir/x.dat")));
    // the temporary names are gone: each file went up whole and took its own name
    EXPECT_FALSE(names(server.path()).join(' ').contains(platform::kPartialSuffix));
    EXPECT_FALSE(names(remote("in/000123 dir")).join(' ').contains(platform::kPartialSuffix));
}

TEST_F(FtpTest, AnUploadTheServerRefusesFailsAndLeavesNothing) {
    FtpServer refusing;
    // Started with this permission list, the server refuses the store. Upload returns 0 with an
    // error naming the file, and no file or temporary file called ordini remains.
    const quint16 p = refusing.start(server.path(), kUser, kPassword, {"--perm", "elr"});
    ASSERT_NE(p, 0);
    Ftp ftp;
    configure(ftp, p);
    ASSERT_EQ(ftp.connect(), 1);
    writeFile(localPath("ordini.dat"), "x");
    EXPECT_EQ(ftp.upload(localPath("ordini.dat"), "ordini.dat"), 0);
    EXPECT_TRUE(ftp.lastError().startsWith("Impossibile inviare \"ordini.dat\": "))
        << ftp.lastError().toStdString();
    EXPECT_TRUE(names(server.path()).filter("ordini").isEmpty())
        << names(server.path()).join(", ").toStdString();
}

// Each server variant limits renaming or the temporary name. Upload must still put the full new
// content under the final name, replacing 'earlier', with an empty lastError. A temporary file may
// remain only where partLeft says the account cannot delete it.
TEST_F(FtpTest, AServerThatRefusesTheTemporaryNameOrRenamingStillGetsTheWholeFile) {
    struct Row {
        const char* server;
        QStringList args;
        bool partLeft;  // the account may not delete the temporary file
    };
    const Row rows[] = {
        {"renames, but not over a file", {"--no-rename-over"}, false},
        {"no renaming", {"--perm", "elradmwMT"}, false},
        {"store only", {"--perm", "elrw"}, true},
        {"refuses the temporary name", {"--refuse-part"}, false},
    };
    const QString folder = remote("in/000123 dir");
    for (const Row& r : rows) {
        SCOPED_TRACE(r.server);
        writeFile(folder + "/with space.dat", "earlier");
        // Removes any temporary file left by the previous row, so partLeft is judged on this row
        // alone.
        QFile::remove(folder + "/with space.dat" + platform::kPartialSuffix);
        FtpServer other;
        const quint16 p = other.start(server.path(), kUser, kPassword, r.args);
        ASSERT_NE(p, 0);
        Ftp ftp;
        configure(ftp, p);
        ASSERT_EQ(ftp.connect(), 1);
        ASSERT_EQ(ftp.changeFolder("in/000123 dir"), 1);
        writeFile(localPath("ordini.dat"), QByteArray("0003 row\r\n").repeated(500));
        EXPECT_EQ(ftp.upload(localPath("ordini.dat"), "with space.dat"), 1)
            << ftp.lastError().toStdString();
        EXPECT_EQ(ftp.lastError(), "");
        EXPECT_EQ(readFile(folder + "/with space.dat"), readFile(localPath("ordini.dat")));
        EXPECT_EQ(QFile::exists(folder + "/with space.dat" + platform::kPartialSuffix), r.partLeft);
    }
}

// A slow server takes several times the stall bound for the file, each way: the transfer runs
// as long as data moves.
TEST_F(FtpTest, ASlowTransferThatKeepsMovingOutlastsTheStallBound) {
    FtpServer slow;
    // Under this server's rate limit each transfer is expected to take over 2.5 s, longer than the
    // 2 s stall bound configure sets. The transfer may be cut only when data stops moving.
    const quint16 p = slow.start(server.path(), kUser, kPassword, {"--rate", "300000"});
    ASSERT_NE(p, 0);
    QByteArray bytes;
    // Byte values cycle through 0 to 250, so any text-mode or line-ending conversion would change
    // the content.
    for (int i = 0; i < 1000000; ++i) bytes += char(i * 7 % 251);
    writeFile(localPath("ordini.dat"), bytes);
    writeFile(remote("in/listino.dat"), bytes);
    Ftp ftp;
    configure(ftp, p, 2);
    ASSERT_EQ(ftp.connect(), 1);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(ftp.upload(localPath("ordini.dat"), "ordini.dat"), 1)
        << ftp.lastError().toStdString();
    EXPECT_GT(clock.elapsed(), 2500);
    EXPECT_EQ(readFile(remote("ordini.dat")), bytes);

    ASSERT_EQ(ftp.changeFolder("in"), 1);
    clock.restart();
    EXPECT_EQ(ftp.download("listino.dat", localPath("listino.dat")), 1)
        << ftp.lastError().toStdString();
    EXPECT_GT(clock.elapsed(), 2500);
    EXPECT_EQ(readFile(localPath("listino.dat")), bytes);
}

// A server that stops taking the data, or takes it all and never confirms it, is cut once it has
// been silent for the stall bound, and the clerk reads that the file did not go whole.
TEST_F(FtpTest, AnUploadToAServerThatFallsSilentIsCutAfterTheStallBound) {
    // Two ways of falling silent: the server stops reading after a count of bytes, or it reads
    // everything and never sends the final reply.
    const QStringList silences[] = {{"--stop-reading-after", "65536"}, {"--mute-after-store"}};
    // 300,000 bytes, well over the 65536 after which the first server stops reading.
    writeFile(localPath("ordini.dat"), QByteArray("0004 row\r\n").repeated(30000));
    for (const QStringList& silence : silences) {
        SCOPED_TRACE(silence.join(' ').toStdString());
        FtpServer silent;
        const quint16 p = silent.start(server.path(), kUser, kPassword, silence);
        ASSERT_NE(p, 0);
        Ftp ftp;
        configure(ftp, p, 2);
        ASSERT_EQ(ftp.connect(), 1);
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(ftp.upload(localPath("ordini.dat"), "ordini.dat"), 0);
        // Between 2 s and 5 s: cut once the 2 s stall bound has passed, neither before it nor long
        // after.
        EXPECT_GE(clock.elapsed(), 2000);
        EXPECT_LT(clock.elapsed(), 5000);
        EXPECT_EQ(ftp.lastError(),
                  "Impossibile inviare \"ordini.dat\": il file non è stato inviato per intero: il "
                  "server non ha risposto in tempo");
        // Neither the final name nor a temporary one remains after the cut upload.
        EXPECT_TRUE(names(server.path()).filter("ordini").isEmpty())
            << names(server.path()).join(", ").toStdString();
    }
}

TEST_F(FtpTest, ListsNamesSizesAndDates) {
    const QDateTime old(QDate(2023, 3, 4), QTime(5, 6, 7), Qt::UTC);
    const QDateTime recent = QDateTime::currentDateTimeUtc().addDays(-10);
    setModified(remote("a.txt"), old);
    setModified(remote("in/dati 1.txt"), recent);

    struct Row {
        const char* name;
        QStringList serverArgs;
        QDateTime oldShown;     // LIST gives only the day of an old file
        QDateTime recentShown;  // and only the minute of a recent one
    };
    const QDateTime recentMinute(recent.date(), QTime(recent.time().hour(), recent.time().minute()),
                                 Qt::UTC);
    // MLSD keeps whole seconds, so only milliseconds are dropped from its expected times. LIST
    // expectations are cut to the day for the old file and to the minute for the recent one.
    const Row rows[] = {
        {"MLSD", {}, old, recent.addMSecs(-recent.time().msec())},
        {"LIST only", {"--no-mlsd"}, QDateTime(old.date(), QTime(0, 0), Qt::UTC), recentMinute},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        FtpServer ftpd2;
        const quint16 p = ftpd2.start(server.path(), kUser, kPassword, r.serverArgs);
        ASSERT_NE(p, 0);
        Ftp ftp;
        configure(ftp, p);
        ASSERT_EQ(ftp.connect(), 1);
        ASSERT_EQ(ftp.list(), 1) << ftp.lastError().toStdString();
        QMap<QString, FtpEntry> byName;
        for (const FtpEntry& e : ftp.entries()) byName.insert(e.name, e);
        // The root listing holds files and folders alike, with no '.' or '..'.
        EXPECT_EQ(byName.keys(), (QStringList{"a.txt", "empty", "in"}));
        EXPECT_FALSE(byName["a.txt"].folder);
        EXPECT_EQ(byName["a.txt"].size, 7);
        EXPECT_EQ(byName["a.txt"].modified, r.oldShown);
        EXPECT_TRUE(byName["in"].folder);

        ASSERT_EQ(ftp.changeFolder("in"), 1);
        ASSERT_EQ(ftp.list(), 1);
        byName.clear();
        for (const FtpEntry& e : ftp.entries()) byName.insert(e.name, e);
        // The name with backslashes and '..' is listed as it is; listing does not refuse it.
        EXPECT_EQ(byName.keys(),
                  (QStringList{"000123 dir", "000123\\..\\..\\evil.zip", "000123_1.zip",
                               "000123_2.ZIP", "000999_1.zip", "dati 1.txt"}));
        EXPECT_EQ(byName["dati 1.txt"].size, 3);
        EXPECT_EQ(byName["dati 1.txt"].modified, r.recentShown);

        ASSERT_EQ(ftp.changeFolder("/empty"), 1);
        // An empty folder lists successfully with no entries.
        EXPECT_EQ(ftp.list(), 1);
        EXPECT_TRUE(ftp.entries().isEmpty());
    }
}

TEST_F(FtpTest, DeletesRemoteFiles) {
    Ftp ftp;
    configure(ftp);
    ASSERT_EQ(ftp.connect(), 1);
    EXPECT_EQ(ftp.deleteFile("a.txt"), 1) << ftp.lastError().toStdString();
    EXPECT_FALSE(QFile::exists(remote("a.txt")));
    // Deleting a file that is already gone returns 0 with an error. A delete in the current folder
    // leaves the other files there in place.
    EXPECT_EQ(ftp.deleteFile("a.txt"), 0);
    EXPECT_FALSE(ftp.lastError().isEmpty());

    ASSERT_EQ(ftp.changeFolder("in"), 1);
    EXPECT_EQ(ftp.deleteFile("dati 1.txt"), 1) << ftp.lastError().toStdString();
    EXPECT_FALSE(QFile::exists(remote("in/dati 1.txt")));
    EXPECT_TRUE(QFile::exists(remote("in/000123_1.zip")));
}

// The fixture server offers no TLS. With TLS requested, connect must fail instead of falling back
// to a plain login, and the error must not hold the password.
TEST_F(FtpTest, TlsIsNeverDroppedForAPlainServer) {
    Ftp ftp;
    configure(ftp);
    ftp.setTls(true);
    EXPECT_EQ(ftp.connect(), 0);
    EXPECT_FALSE(ftp.lastError().isEmpty());
    EXPECT_FALSE(ftp.lastError().contains(kPassword));
}

// A server that accepts the connection but never speaks must not hang connect. With 1 s timeouts,
// connect returns 0 within 5 s, with an error and no connection.
TEST(FtpBounds, ASilentServerEndsWithinTheBound) {
    FtpServer silent;
    const quint16 port = silent.startSilent();
    ASSERT_NE(port, 0);
    Ftp ftp;
    ftp.setHost("127.0.0.1");
    ftp.setPort(port);
    ftp.setUser(kUser);
    ftp.setPassword(kPassword);
    ftp.setConnectTimeout(1);
    ftp.setStallTimeout(1);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(ftp.connect(), 0);
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_FALSE(ftp.lastError().isEmpty());
    EXPECT_FALSE(ftp.isConnected());
}

}  // namespace

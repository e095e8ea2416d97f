// The status log, the upload to the order server, the acknowledgements on the distribution
// centre server and the pending order files.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/ftp.h"
#include "support/fixture.h"
#include "support/ftpserver.h"
#include "transmission/acknowledgements.h"
#include "transmission/pendingfiles.h"
#include "transmission/upload.h"

namespace {

using testing_go::FtpServer;

// appendStatus prefixes each message with its time as hh:mm:ss and a colon and space, and keeps
// the message's trailing spaces as given; an empty log gets no separator, and every later entry is
// joined with CR LF.
TEST(StatusLog, FirstLineHasNoBreakAndEveryLaterLineStartsAfterCrLf) {
    // QTime(9, 5, 7) is zero-padded to "09:05:07".
    QString log = transmission::appendStatus({}, QTime(9, 5, 7), "File creato  ");
    EXPECT_EQ(log, "09:05:07: File creato  ");
    log = transmission::appendStatus(log, QTime(14, 0, 0), "Server Connesso....");
    EXPECT_EQ(log, "09:05:07: File creato  \r\n14:00:00: Server Connesso....");
}

TEST(Acknowledgements, ShowsTheStoresEntriesInListingOrder) {
    // The names follow the layout the expected lines show: six zeros, a six-digit store code, an
    // eight-digit date and a four-digit time, so "000000001234202401310930" gives code 001234,
    // date 20240131 and time 0930.
    const QStringList names{
        "000000001234202401310930",       // the store's
        "000000009999202401310930",       // another store's
        "111111001234202401310930",       // not starting with six zeros
        "00000000123420240201",           // short: no time
        "000000001234202402021015extra",  // characters past 24 ignored
        "0000000012",                     // shorter than the code
    };
    // Only three of the six names belong to store 1234, and they keep their listing order; the
    // name with no time ends its line right after "alle ore ".
    EXPECT_EQ(
        transmission::acknowledgementLines(names, 1234),
        (QStringList{"Ordine Codice Cliente 001234   <RICEVUTO> il 20240131  alle ore 0930",
                     "Ordine Codice Cliente 001234   <RICEVUTO> il 20240201  alle ore ",
                     "Ordine Codice Cliente 001234   <RICEVUTO> il 20240202  alle ore 1015"}));
    // 1234567 padded to six digits cannot equal a six-character code, so no name can match.
    EXPECT_TRUE(transmission::acknowledgementLines({"000000123456720240131"}, 1234567).isEmpty())
        << "a code of seven digits never matches";
    // An empty listing gives an empty result.
    EXPECT_TRUE(transmission::acknowledgementLines({}, 1234).isEmpty());
}

class ServerTest : public testing_go::RootTest {
protected:
    // The password defaults to the one each test starts the server with, so passing another one
    // makes the login fail.
    void configure(platform::Ftp& ftp, quint16 port, const QString& password = "pw:ordini") {
        ftp.setHost("127.0.0.1");
        ftp.setPort(port);
        ftp.setUser("ordini");
        ftp.setPassword(password);
        ftp.setConnectTimeout(5);
        ftp.setStallTimeout(10);
    }
    // Members are destroyed in reverse order, so the server stops before the folder it serves is
    // removed.
    QTemporaryDir served;
    FtpServer server;
};

TEST_F(ServerTest, ListsEveryAcknowledgementAndDisconnects) {
    // The day is i + 10, so i = 0 gives "000000004321202403100800" and the 16 names cover days 10
    // to 25.
    for (int i = 0; i < 16; ++i)
        writeFile(served.filePath(QString("000000004321202403%1%2").arg(i + 10).arg("0800")), "");
    // This name belongs to store 9999, so the 16 lines for 4321 leave it out.
    writeFile(served.filePath("000000009999202403101200"), "");
    const quint16 port = server.start(served.path(), "ordini", "pw:ordini");
    ASSERT_NE(port, 0);
    platform::Ftp ftp;
    configure(ftp, port);
    const auto a = transmission::readAcknowledgements(ftp, 4321);
    EXPECT_TRUE(a.connected);
    EXPECT_EQ(a.lines.size(), 16);
    // readAcknowledgements disconnects once it has listed.
    EXPECT_FALSE(ftp.isConnected());

    // The same Ftp object is reused with a bad password; the refused login reports connected as
    // false and returns no lines.
    configure(ftp, port, "wrong");
    const auto refused = transmission::readAcknowledgements(ftp, 4321);
    EXPECT_FALSE(refused.connected);
    EXPECT_TRUE(refused.lines.isEmpty());
}

TEST_F(ServerTest, UploadToAnEmptyFolderSucceedsAlthoughTheDeleteFails) {
    const QString local = native("\\omba\\ordini.dat");
    // One order line of 42 characters plus CR LF, 44 bytes in all.
    writeFile(local, "O0070020260310     00000000        0001000\r\n");
    const quint16 port = server.start(served.path(), "ordini", "pw:ordini");
    ASSERT_NE(port, 0);
    platform::Ftp ftp;
    configure(ftp, port);
    QStringList log;
    // The callback collects each status message in the order uploadOrderFile sends them.
    const auto r = transmission::uploadOrderFile(ftp, local, [&](const QString& m) { log << m; });
    EXPECT_EQ(r.outcome, transmission::UploadOutcome::Sent);
    EXPECT_NE(r.esito, 0);
    // uploadOrderFile itself adds nothing after "Invio l'ordine ....." on success.
    EXPECT_EQ(log, (QStringList{"Mi sto connettendo al server....", "Server Connesso....",
                                "Invio l'ordine ....."}));
    EXPECT_EQ(readFile(served.filePath("ordini.dat")), readFile(local));
    EXPECT_FALSE(ftp.isConnected());
}

TEST_F(ServerTest, FailedUploadIsReportedAndDisconnected) {
    const QString local = native("\\omba\\ordini.dat");
    writeFile(local, "x\r\n");
    // The server is started with --perm elr, under which storing fails, as the NotSent outcome
    // below shows.
    const quint16 port = server.start(served.path(), "ordini", "pw:ordini", {"--perm", "elr"});
    ASSERT_NE(port, 0);
    platform::Ftp ftp;
    configure(ftp, port);
    QStringList log;
    const auto r = transmission::uploadOrderFile(ftp, local, [&](const QString& m) { log << m; });
    EXPECT_EQ(r.outcome, transmission::UploadOutcome::NotSent);
    EXPECT_EQ(r.esito, 0);
    EXPECT_EQ(log.last(), "TRASFERIMENTO FILES NON RIUSCITO ....");
    EXPECT_FALSE(r.errorText.isEmpty());
    // errorText carries the server's error but must not carry the password.
    EXPECT_FALSE(r.errorText.contains("pw:ordini"));
    EXPECT_FALSE(ftp.isConnected());
}

class PendingFilesTest : public testing_go::RootTest {};

// Only names that start with "ord" in any case count: ordini.dat, ORD1.TXT, ord and the link
// ordlink.dat; dati.db and xord.dat do not.
TEST_F(PendingFilesTest, ListsAndDeletesOnlyTheFolderOwnOrdFiles) {
    writeFile(native("\\omba\\ordini.dat"), "o");
    writeFile(native("\\omba\\ORD1.TXT"), "o");
    writeFile(native("\\omba\\ord"), "o");
    writeFile(native("\\omba\\dati.db"), "d");
    writeFile(native("\\omba\\xord.dat"), "x");
    writeFile(native("\\altro\\ordfuori.dat"), "outside");
    // The link points outside the folder, to check that its target is never touched.
    ASSERT_TRUE(QFile::link(native("\\altro\\ordfuori.dat"), native("\\omba") + "/ordlink.dat"));
    ASSERT_TRUE(QDir().mkpath(native("\\omba") + "/ordcartella"));

    // The drive "c:" reaches the fixture's folders; the folder ordcartella is left out, and the
    // names sort without regard to case.
    EXPECT_EQ(transmission::pendingOrderFiles("c:"),
              (QStringList{"ord", "ORD1.TXT", "ordini.dat", "ordlink.dat"}));
    // The returned list holds only the link's name, and the checks below show its target, the
    // non-matching files and the folder all survive.
    EXPECT_EQ(transmission::deletePendingOrderFiles("c:"), QStringList{"ordlink.dat"});
    EXPECT_EQ(readFile(native("\\altro\\ordfuori.dat")), "outside");
    EXPECT_TRUE(QFile::exists(native("\\omba\\dati.db")));
    EXPECT_TRUE(QFile::exists(native("\\omba\\xord.dat")));
    EXPECT_TRUE(QDir(native("\\omba") + "/ordcartella").exists());
}

}  // namespace

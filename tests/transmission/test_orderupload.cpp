// A send of the order file killed mid-transfer: the order server keeps the earlier "ordini.dat"
// and nothing cut short under that name. The send runs in a child process (this test program
// again, running the helper below) against a slowed-down server, and is killed with SIGKILL once
// part of the file has arrived.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "common/context.h"
#include "platform/ftp.h"
#include "platform/paths.h"
#include "platform/settings.h"
#include "support/fixture.h"
#include "support/ftpserver.h"
#include "support/kill_harness.h"
#include "transmission/upload.h"

using namespace testing_go;
using platform::Key;
using platform::Settings;

namespace {

QString orderFile() { return platform::paths::native("\\omba\\ordini.dat"); }

// The send of the transmission window, with the order server of the root's settings.
transmission::UploadResult sendOrderFile(QStringList* log = nullptr) {
    platform::Ftp ftp;
    EXPECT_EQ(platform::configureFtp(ftp, platform::Server::Order), "");
    return transmission::uploadOrderFile(ftp, orderFile(), [log](const QString& line) {
        if (log) *log << line;
    });
}

// Run only by the test below, in a child process, which kills it during the transfer.
TEST(OrderUploadKillChild, DISABLED_Send) {
    const QString root = killChildRoot();
    if (root.isEmpty()) GTEST_SKIP();
    platform::paths::setRoot(root);
    resetContext();
    sendOrderFile();
    FAIL() << "the send was not killed";
}

class OrderUpload : public RootTest {
protected:
    void serve(const QStringList& extraArgs) { serveFrom(served.path(), extraArgs); }
    void serveFrom(const QString& folder, const QStringList& extraArgs) {
        const quint16 port = server.start(folder, "123456", "654321", extraArgs);
        ASSERT_NE(port, 0);
        Settings::setValue(Key::OrderHost, "127.0.0.1");
        Settings::setValue(Key::OrderPort, port);
        Settings::setValue(Key::OrderUser, "123456");
        Settings::setValue(Key::OrderPassword, "654321");
        Settings::setValue(Key::FtpConnectTimeout, 5);
        Settings::setValue(Key::FtpStallTimeout, 20);
    }
    QStringList servedNames() const { return QDir(served.path()).entryList(QDir::Files); }
    QTemporaryDir served;
    FtpServer server;
};

TEST_F(OrderUpload, AKilledSendLeavesTheEarlierOrderFile) {
    const QByteArray earlier = "O0070020260301     00000000        0001000\r\n";
    writeFile(served.filePath("ordini.dat"), earlier);
    const QByteArray order =
        QByteArray("O0070020260310     00000000        0001000\r\n").repeated(6000);
    writeFile(orderFile(), order);
    serve({"--rate", "32768"});  // some seconds for the whole file
    if (HasFatalFailure()) return;

    const QString partial = served.filePath(QString("ordini.dat") + platform::kPartialSuffix);
    killChildWhen("OrderUploadKillChild.DISABLED_Send", root(),
                  [&](const QByteArray&) { return QFileInfo(partial).size() > 0; });
    if (HasFatalFailure()) return;
    EXPECT_EQ(readFile(served.filePath("ordini.dat")), earlier);
    server.stop();

    // The next send replaces it whole and leaves nothing else behind.
    serve({});
    if (HasFatalFailure()) return;
    EXPECT_EQ(sendOrderFile().outcome, transmission::UploadOutcome::Sent);
    EXPECT_EQ(readFile(served.filePath("ordini.dat")), order);
    EXPECT_EQ(servedNames(), QStringList{"ordini.dat"});
}

// What the server holds after a send, and what the clerk reads, for the rights an account may
// have. The journal shows the order of the commands that change files: where the server renames
// over a file, the earlier order is never deleted, so no moment leaves the server without one.
TEST_F(OrderUpload, EachAccountGetsTheWholeOrderOrKeepsTheEarlierOne) {
    const QByteArray line = "O0070020260310     00000000        0001000\r\n";
    const QByteArray earlier = "O0070020260301     00000000        0001000\r\n";
    // What "ordini.dat" holds after the send.
    enum class Held { Order, Earlier, Nothing, StartOfOrder };
    struct Row {
        const char* account;
        QStringList args;
        Held held;
        QStringList leftOnServer;  // with an earlier order on the server
        QStringList journal;       // the same
        bool cut = false;          // the server cut the transfer short
        int lines = 1;             // of the order
    };
    const QString part = QString("ordini.dat") + platform::kPartialSuffix;
    const Row rows[] = {
        {"full rights",
         {},
         Held::Order,
         {"ordini.dat"},
         {"STOR " + part, "RNFR " + part, "RNTO ordini.dat"}},
        {"store only",
         {"--perm", "elrw"},
         Held::Order,
         {"ordini.dat", part},  // the account may not delete the temporary file
         {"STOR " + part, "RNFR " + part, "STOR ordini.dat", "DELE /" + part}},
        {"all but renaming",
         {"--perm", "elradmwMT"},
         Held::Order,
         {"ordini.dat"},
         {"STOR " + part, "RNFR " + part, "STOR ordini.dat", "DELE /" + part}},
        {"renames, but not over a file",
         {"--no-rename-over"},
         Held::Order,
         {"ordini.dat"},
         {"STOR " + part, "RNFR " + part, "RNTO ordini.dat", "DELE /ordini.dat", "RNFR /" + part,
          "RNTO /ordini.dat"}},
        {"refuses the temporary name",
         {"--refuse-part"},
         Held::Order,
         {"ordini.dat"},
         {"STOR " + part, "STOR ordini.dat"}},
        {"store refused",
         {"--perm", "elr"},
         Held::Earlier,
         {"ordini.dat"},
         {"STOR " + part, "STOR ordini.dat"}},
        // the half-sent order goes, or the clerk learns that the server may keep it
        {"refuses the temporary name, its store cut",
         {"--refuse-part", "--cut-direct"},
         Held::Nothing,
         {},
         {"STOR " + part, "STOR ordini.dat", "DELE /ordini.dat"},
         true},
        {"neither renames nor deletes, refuses the temporary name, its store cut",
         {"--perm", "elrw", "--refuse-part", "--cut-direct"},
         Held::StartOfOrder,
         {"ordini.dat"},
         {"STOR " + part, "STOR ordini.dat", "DELE /ordini.dat"},
         true},
        // an order of 2.6 MB, cut while it is still being sent
        {"resets the transfer after 32 KB",
         {"--cut-after", "32768"},
         Held::Earlier,
         {"ordini.dat"},
         {"STOR " + part, "DELE /" + part},
         true,
         60000},
    };
    const QString keptPart =
        "\nSul server può essere rimasta una parte del file con il nome \"ordini.dat\": inviarlo "
        "di nuovo.";
    for (const Row& r : rows) {
        const QByteArray order = line.repeated(r.lines);
        writeFile(orderFile(), order);
        for (const bool withEarlier : {true, false}) {
            SCOPED_TRACE(std::string(r.account) +
                         (withEarlier ? ", earlier order" : ", first order"));
            QTemporaryDir dir;
            const QString journal = root() + "/journal.txt";
            QFile::remove(journal);
            if (withEarlier) writeFile(dir.filePath("ordini.dat"), earlier);
            serveFrom(dir.path(), r.args + QStringList{"--journal", journal});
            if (HasFatalFailure()) return;
            QStringList log;
            const transmission::UploadResult result = sendOrderFile(&log);
            server.stop();

            const QStringList held = QDir(dir.path()).entryList(QDir::Files);
            const QByteArray kept = readFile(dir.filePath("ordini.dat"));
            if (r.held == Held::Order) {
                EXPECT_EQ(result.outcome, transmission::UploadOutcome::Sent);
                EXPECT_NE(result.esito, 0);
                EXPECT_EQ(log.last(), "Invio l'ordine .....");
                EXPECT_EQ(kept, order);
                EXPECT_EQ(held, r.leftOnServer);
            } else {
                EXPECT_EQ(result.outcome, transmission::UploadOutcome::NotSent);
                EXPECT_EQ(result.esito, 0);
                EXPECT_EQ(log.last(), "TRASFERIMENTO FILES NON RIUSCITO ....");
                EXPECT_TRUE(result.errorText.startsWith("Impossibile inviare \"ordini.dat\": il "))
                    << result.errorText.toStdString();
                EXPECT_FALSE(result.errorText.contains("654321"));
                EXPECT_EQ(result.errorText.contains(": il file non è stato inviato per intero"),
                          r.cut)
                    << result.errorText.toStdString();
                EXPECT_EQ(result.errorText.endsWith(keptPart), r.held == Held::StartOfOrder)
                    << result.errorText.toStdString();
                if (r.held == Held::Earlier && !withEarlier) {
                    EXPECT_TRUE(held.isEmpty()) << held.join(", ").toStdString();
                } else {
                    EXPECT_EQ(held, r.leftOnServer);
                }
                if (r.held == Held::Earlier && withEarlier) {
                    EXPECT_EQ(kept, earlier);
                }
                if (r.held == Held::StartOfOrder) {
                    EXPECT_TRUE(!kept.isEmpty() && kept.size() < order.size() &&
                                order.startsWith(kept))
                        << kept.toStdString();
                }
            }
            if (withEarlier) {
                EXPECT_EQ(QString::fromUtf8(readFile(journal)).trimmed().toStdString(),
                          r.journal.join('\n').toStdString());
            }
        }
    }
}

TEST_F(OrderUpload, ASettingThatCannotBeReadIsNamedAfterTheConnectionMessage) {
    writeFile(orderFile(), "O0070020260310     00000000        0001000\r\n");
    serve({});
    if (HasFatalFailure()) return;
    const std::pair<Key, const char*> cases[] = {
        {Key::OrderPort, "abc"},         {Key::OrderPort, "70000"}, {Key::FtpConnectTimeout, "-5"},
        {Key::FtpStallTimeout, "dieci"}, {Key::OrderTls, "forse"},
    };
    for (const auto& [key, value] : cases) {
        SCOPED_TRACE(Settings::name(key).toStdString() + " = " + value);
        const QVariant kept = Settings::value(key);
        Settings::setValue(key, QString(value));
        QStringList log;
        EXPECT_EQ(sendOrderFile(&log).outcome, transmission::UploadOutcome::NotConnected);
        ASSERT_EQ(log.size(), 3);
        EXPECT_EQ(log[1], "CONNESSIONE NON DISPONIBILE ....");
        EXPECT_TRUE(log[2].startsWith("L'impostazione " + Settings::name(key) + " nel file"))
            << log[2].toStdString();
        EXPECT_TRUE(log[2].contains(QString("vale \"%1\"").arg(value))) << log[2].toStdString();
        Settings::setValue(key, kept);
    }
    EXPECT_TRUE(servedNames().isEmpty());
    EXPECT_EQ(sendOrderFile().outcome, transmission::UploadOutcome::Sent);
}

}  // namespace

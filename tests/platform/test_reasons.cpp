// Every reason a failure gives reaches the user in Italian, with the server's own refusal line as
// the detail and never the password. The test main sets LC_ALL=C, where libcurl, libarchive and
// the C library speak English.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <functional>
#include <list>

#include "platform/archive.h"
#include "platform/ftp.h"
#include "platform/mail.h"
#include "platform/reasons.h"
#include "support/ftpserver.h"
#include "support/smtpserver.h"

using platform::Ftp;
using testing_go::FtpServer;

namespace {

// The password holds ':' and '@' so that both its plain form and its percent-encoded form differ,
// and the check covers either kind of leak.
const QString kUser = "negozio";
const QString kPassword = "pw:s3gr@ta";

// Creates missing parent folders first; ASSERT_TRUE in a void helper only returns from the helper,
// so the caller keeps running after a failed open.
void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// server is the folder the test FTP server serves and local is the client side; each starts with
// one file to download or upload.
class ItalianReasons : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.isValid() && local.isValid());
        writeFile(server.filePath("listino.txt"), "riga\r\n");
        writeFile(local.filePath("ordini.dat"), "ordine\r\n");
    }

    // A connected client; `password` other than the right one makes the login fail.
    QString ftpFailure(const QStringList& serverArgs, const std::function<int(Ftp&)>& operation,
                       bool tls = false, const QString& password = kPassword) {
        // std::list keeps each server at a fixed address as more are added, and all of them stay
        // running until the fixture is destroyed.
        FtpServer& s = servers.emplace_back();
        const quint16 port = s.start(server.path(), kUser, kPassword, serverArgs);
        EXPECT_NE(port, 0);
        Ftp ftp;
        ftp.setHost("127.0.0.1");
        ftp.setPort(port);
        ftp.setUser(kUser);
        ftp.setPassword(password);
        ftp.setTls(tls);
        ftp.setConnectTimeout(5);
        ftp.setStallTimeout(10);
        // When connecting fails the operation never runs, so rows about logging in pass nullptr;
        // otherwise the operation must return 0 to count as failed.
        if (ftp.connect() != 1) return ftp.lastError();
        EXPECT_EQ(operation(ftp), 0) << "the operation did not fail";
        return ftp.lastError();
    }

    QTemporaryDir server;
    QTemporaryDir local;
    std::list<FtpServer> servers;
};

// Starting and then stopping a server yields a port that now has no listener, so connecting to it
// is refused.
quint16 closedPort() {
    FtpServer gone;
    const quint16 p = gone.startSilent();
    gone.stop();
    return p;
}

TEST_F(ItalianReasons, EachFailureSaysWhyInItalianWithoutThePassword) {
    const quint16 closed = closedPort();
    struct Row {
        const char* name;
        std::function<QString()> failure;
        QString italian;  // the whole text (P for the port), or all of it before `reply`
        QString reply;    // the start of the server's refusal line, empty when none
    };
    const QString wrongPassword = "Sb@gli:ata";
    const Row rows[] = {
        {"refused connection",
         [&] {
             Ftp ftp;
             ftp.setHost("127.0.0.1");
             ftp.setPort(closed);
             ftp.setUser(kUser);
             ftp.setPassword(kPassword);
             ftp.connect();
             return ftp.lastError();
         },
         "Impossibile collegarsi al server 127.0.0.1:P: il server non accetta la connessione "
         "(spento, irraggiungibile o su un'altra porta)",
         {}},
        {"refused login", [&] { return ftpFailure({}, nullptr, false, wrongPassword); },
         "Impossibile collegarsi al server 127.0.0.1:P: il server non ha accettato l'utente o la "
         "password",
         "530 Authentication failed."},
        {"missing remote file",
         [&] {
             return ftpFailure(
                 {}, [&](Ftp& f) { return f.download("manca.txt", local.filePath("manca.txt")); });
         },
         "Impossibile scaricare \"manca.txt\": il file non esiste sul server", "550 "},
        {"refused upload",
         [&] {
             // Server options that make it refuse the upload, giving a 550 reply.
             return ftpFailure({"--perm", "elr"}, [&](Ftp& f) {
                 return f.upload(local.filePath("ordini.dat"), "ordini.dat");
             });
         },
         "Impossibile inviare \"ordini.dat\": il server ha rifiutato il file inviato", "550 "},
        {"cut upload",
         [&] {
             return ftpFailure({"--refuse-part", "--cut-direct"}, [&](Ftp& f) {
                 return f.upload(local.filePath("ordini.dat"), "ordini.dat");
             });
         },
         "Impossibile inviare \"ordini.dat\": il file non è stato inviato per intero", "426 "},
        {"upload cut while still sending",
         [&] {
             // The file is far larger than the 32768 bytes after which the server drops the
             // connection, so the cut happens while the client is still sending.
             writeFile(local.filePath("grande.dat"), QByteArray(2600000, 'x'));
             return ftpFailure({"--cut-after", "32768"}, [&](Ftp& f) {
                 return f.upload(local.filePath("grande.dat"), "grande.dat");
             });
         },
         "Impossibile inviare \"grande.dat\": il file non è stato inviato per intero: errore "
         "nell'invio dei dati al server",
         {}},
        {"refused folder",
         [&] { return ftpFailure({}, [](Ftp& f) { return f.changeFolder("/manca"); }); },
         "Impossibile entrare nella cartella remota \"/manca\": la cartella o il file non "
         "esiste sul server, o l'accesso non è permesso",
         "550 "},
        {"TLS asked of a plain server", [&] { return ftpFailure({}, nullptr, true); },
         "Impossibile collegarsi al server 127.0.0.1:P: il server non offre la connessione "
         "protetta (TLS) richiesta",
         "5"},
        {"unwritable local file",
         [&] {
             // a file where the folder should be: refused even to root
             writeFile(local.filePath("occupato"), "x");
             return ftpFailure({}, [&](Ftp& f) {
                 return f.download("listino.txt", local.filePath("occupato/listino.txt"));
             });
         },
         "Impossibile scrivere \"" + local.filePath("occupato/listino.txt") +
             "\": una parte del percorso non è una cartella",
         {}},
        {"unreadable local file",
         [&] {
             return ftpFailure(
                 {}, [&](Ftp& f) { return f.upload(local.filePath("manca.dat"), "manca.dat"); });
         },
         "Impossibile leggere \"" + local.filePath("manca.dat") +
             "\": il file o la cartella non esiste",
         {}},
        {"broken archive",
         [&] {
             // The error text names only the archive's file name, not its full path.
             writeFile(local.filePath("rotto.zip"), QByteArray("PK\x03\x04 non un archivio", 21));
             QString error;
             platform::archive::extract(local.filePath("rotto.zip"), local.filePath("fuori"),
                                        platform::archive::Folders::Drop, &error);
             return error;
         },
         "rotto.zip: l'archivio è danneggiato, incompleto o di un formato non riconosciuto",
         {}},
        {"refused recipient",
         [&] {
             testing_go::SmtpServer sink;
             // The sink refuses this recipient, so send must return non-zero and fill error.
             const quint16 port = sink.start({"nessuno@example.it"}, kUser, kPassword);
             EXPECT_NE(port, 0);
             platform::Mail m;
             m.setHost("127.0.0.1");
             m.setPort(port);
             m.setTls(platform::MailTls::None);
             m.setUser(kUser);
             m.setPassword(kPassword);
             m.setConnectTimeout(5);
             m.setTimeout(20);
             QString error;
             EXPECT_NE(m.send({"negozio@example.it", "nessuno@example.it", "Ordine", "Ordine",
                               local.filePath("ordini.dat")},
                              error),
                       0);
             return error;
         },
         "Invio a nessuno@example.it non riuscito: il server ha rifiutato il destinatario",
         "550 5.1.1 mailbox unavailable"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        static const QRegularExpression port(R"(127\.0\.0\.1:\d+:)");
        const QString text = r.failure();
        const QString shown = QString(text).replace(port, "127.0.0.1:P:");
        // a reset can reach the client after it handed the whole file to the system: the
        // server's answer then stands in for the cause, the file still said not sent whole
        const QString notWhole = "il file non è stato inviato per intero";
        // Rows whose expected text names a cause after "not sent whole" also accept a run where
        // the server's 4xx reply appears in parentheses in place of that cause.
        const qsizetype cause = r.italian.indexOf(notWhole + ": ");
        if (cause >= 0 && shown.startsWith(r.italian.left(cause + notWhole.size()) +
                                           " (risposta del server: 4")) {
            EXPECT_TRUE(shown.endsWith(')')) << text.toStdString();
        } else if (r.reply.isEmpty()) {
            EXPECT_EQ(shown.toStdString(), r.italian.toStdString());
        } else {
            EXPECT_TRUE(shown.startsWith(r.italian + " (risposta del server: " + r.reply) &&
                        shown.endsWith(')'))
                << text.toStdString();
        }
        // The raw text, before the port is replaced, must contain neither password in plain or
        // percent-encoded form.
        for (const QString& secret : {kPassword, wrongPassword})
            for (const QString& form : {secret, QString(QUrl::toPercentEncoding(secret))})
                EXPECT_FALSE(text.contains(form)) << text.toStdString();
    }
}

TEST(ItalianFileReasons, QtTextsOfTheSystemLanguageBecomeItalian) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile missing(dir.filePath("manca.txt"));
    EXPECT_FALSE(missing.open(QIODevice::ReadOnly));
    // reason::file turns the QFile's error into Italian: a missing file gives one text, and
    // opening a folder for writing gives another.
    EXPECT_EQ(platform::reason::file(missing), "il file o la cartella non esiste");
    QFile folder(dir.path());
    EXPECT_FALSE(folder.open(QIODevice::WriteOnly));
    EXPECT_EQ(platform::reason::file(folder), "è una cartella, non un file");
    // a text that names no system error falls back on the kind of failure
    EXPECT_EQ(platform::reason::file(QFileDevice::WriteError, "Writing canceled by application"),
              "errore di scrittura");
}

}  // namespace

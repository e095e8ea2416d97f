// The store's documents fetched by the price-list window from a real FTP server on loopback.
#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include "common/context.h"
#include "common/db.h"
#include "common/ui/forms.h"
#include "downloads/document_fixture.h"
#include "downloads/documentfetch.h"
#include "downloads/ui/trxlis2.h"
#include "platform/settings.h"
#include "support/fixture.h"
#include "support/ftpserver.h"

using namespace testing_go;
using platform::Key;
using platform::Settings;
namespace ds = downloads::documentStatus;

namespace {

// Each pair becomes a regular 0644 entry of a zip archive, with its name written as UTF-8. A
// failed open stops the helper through ASSERT_EQ, leaving no archive.
void makeZip(const QString& path, const QList<QPair<QString, QByteArray>>& entries) {
    struct archive* a = archive_write_new();
    archive_write_set_format_zip(a);
    ASSERT_EQ(archive_write_open_filename(a, QFile::encodeName(path).constData()), ARCHIVE_OK);
    for (const auto& [name, data] : entries) {
        archive_entry* e = archive_entry_new();
        archive_entry_set_pathname(e, name.toUtf8().constData());
        archive_entry_set_perm(e, 0644);
        archive_entry_set_filetype(e, AE_IFREG);
        archive_entry_set_size(e, data.size());
        archive_write_header(a, e);
        archive_write_data(a, data.constData(), size_t(data.size()));
        archive_entry_free(e);
    }
    archive_write_close(a);
    archive_write_free(a);
}

// This content serves both as the store's file that is no archive on the server and as the
// previous run's leftover zip in omba.
const QByteArray kNotAZip = "not an archive\r\n";

class DocumentDownload : public RootTest {
protected:
    void SetUp() override {
        RootTest::SetUp();
        ASSERT_TRUE(served.isValid());
        // The archives are written before the server starts, so its first listing holds them.
        serve();
        port = ftpd.start(served.path(), "ordini", "dodicicifre");
        ASSERT_NE(port, 0);
        auto opened = db::main();
        ASSERT_TRUE(opened);
        seedDocumentEans(*opened);
        prepare();
    }
    // Settings, context and the previous run's files in omba.
    void prepare() {
        // The distribution settings name the loopback server with the credentials it was started
        // with.
        Settings::setValue(Key::DistributionHost, "127.0.0.1");
        Settings::setValue(Key::DistributionPort, port);
        Settings::setValue(Key::DistributionPassword, "dodicicifre");
        ctx().drive = "c:";
        ctx().w_codfat = 123;
        ctx().w_tipoftp = 1;  // no price-list download before the documents
        ctx().w_listino = "01";
        ctx().w_numero_sel = 77;
        // plano is emptied so importFiles sees only the import file of this run.
        QDir(native("\\programmi\\plano")).removeRecursively();
        QDir().mkpath(native("\\programmi\\plano"));
        // the previous run's leftovers, and a document of another store
        writeFile(native("\\omba\\000123OLD.zip"), kNotAZip);
        // w_codfat 123 padded to six digits gives 000123, so these leftovers belong to the store
        // and ibbe0009.000456 does not.
        writeFile(native("\\omba\\ibbe0007.000123"), "C0000120200101#00777\r\n");
        writeFile(native("\\omba\\ibbe0009.000456"), "C0000120200101#00456\r\n");
        writeFile(native("\\omba\\totfatture.txt"), "C0000120200101#00888\r\n");
    }
    // The login folder: the store's two archives, one of them carrying a file that is no
    // document, a file of the store that is no archive, an archive climbing out of the folder and
    // an archive of another store.
    void serve() {
        const QString s = served.path();
        // Archive B's document sits under sub/, and the test expects it flattened into omba as
        // ibbe0002.000123.
        makeZip(s + "/000123A.zip", {{"ibbe0001.000123", documentFile(kDocumentFiles[0])}});
        makeZip(s + "/000123B.zip", {{"dati.db", "not a database"},
                                     {"sub/ibbe0002.000123", documentFile(kDocumentFiles[1])}});
        writeFile(s + "/000123.txt", kNotAZip);
        // The entry name climbs out of the extraction folder; the test checks it is never written
        // above the served folder.
        makeZip(s + "/000123C.zip", {{"../ibbe0003.000123", "C0000120200101#66666\r\n"}});
        makeZip(s + "/000456A.zip", {{"ibbe0004.000456", "C0000120200101#45678\r\n"}});
    }
    // Names are sorted, so the expected lists are compared in name order.
    QStringList onServer() const { return QDir(served.path()).entryList(QDir::Files, QDir::Name); }
    TrxLis2* run() {
        TrxLis2* w = forms::show<TrxLis2>();
        EXPECT_TRUE(w);
        // Only the documents box is ticked, so no price list is fetched in the same run.
        w->findChild<QCheckBox*>("lis")->setChecked(false);
        w->findChild<QCheckBox*>("doc")->setChecked(true);
        w->findChild<QPushButton*>("Cmd_ric")->click();
        EXPECT_FALSE(w->busy());
        EXPECT_TRUE(w->findChild<QPushButton*>("Command1")->isEnabled());
        return w;
    }
    static QString label3(TrxLis2* w) { return w->findChild<QLabel*>("Label3")->text(); }
    QStringList importFiles() const {
        return QDir(native("\\programmi\\plano")).entryList(QDir::Files);
    }

    QTemporaryDir served;
    FtpServer ftpd;
    quint16 port = 0;
};

TEST_F(DocumentDownload, ConvertsTheStoreArchivesAndDeletesExactlyThem) {
    TrxLis2* w = run();
    EXPECT_EQ(label3(w), ds::done);
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_EQ(readFile(native("\\programmi\\plano\\F00123.txt")), expectedImportFile());
    EXPECT_EQ(importFiles(), QStringList{"F00123.txt"});
    // the archive that did not unpack, the file that is no archive and the other store's stay
    EXPECT_EQ(onServer(), QStringList({"000123.txt", "000123C.zip", "000456A.zip"}));
    // w_numero_sel is left as prepared, while w_codart is set to 777 by the run.
    EXPECT_EQ(ctx().w_numero_sel, 77);
    EXPECT_EQ(ctx().w_codart, 777);

    const QDir omba(native("\\omba"));
    // The batch file is written with CRLF lines and the c: drive taken from the context.
    EXPECT_EQ(readFile(omba.filePath("get_fatture_velt.bat")),
              "REM echo off\r\ncd c:\\omba\r\nc:\\programmi\\winzip\\wzunzip "
              "c:\\omba\\000123*.zip\r\ncopy c:\\omba\\ibbe*.* c:\\omba\\totfatture.txt \r\n");
    // totfatture.txt holds just the two documents, A then B. Its previous content and the other
    // store's document are not joined in.
    EXPECT_EQ(readFile(omba.filePath("totfatture.txt")),
              documentFile(kDocumentFiles[0]) + documentFile(kDocumentFiles[1]));
    EXPECT_EQ(readFile(omba.filePath("ibbe0002.000123")), documentFile(kDocumentFiles[1]));
    // the old run's archive and document are gone, the other store's document stays unjoined
    EXPECT_FALSE(omba.exists("000123OLD.zip"));
    EXPECT_FALSE(omba.exists("ibbe0007.000123"));
    EXPECT_TRUE(omba.exists("ibbe0009.000456"));
    EXPECT_FALSE(omba.exists("ibbe0003.000123"));
    EXPECT_FALSE(omba.exists("000456A.zip"));
    // dati.db came out of archive B as text that is no database, but after the run omba holds an
    // SQLite file under that name.
    EXPECT_TRUE(readFile(omba.filePath("dati.db")).startsWith("SQLite format 3"));

    // nothing was written outside omba but the import file
    QStringList outside;
    // The whole root is scanned apart from omba and settings.ini, which catches any file an
    // archive entry would have put elsewhere.
    QDirIterator it(root(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString rel = QDir(root()).relativeFilePath(it.next());
        if (!rel.startsWith("omba/") && rel != "settings.ini") outside << rel;
    }
    EXPECT_EQ(outside, QStringList{"programmi/plano/F00123.txt"});
    EXPECT_FALSE(QFile::exists(served.path() + "/../ibbe0003.000123"));
}

TEST_F(DocumentDownload, Failures) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        QString label3;
        bool converted;
        QStringList onServer;
        bool cleaned = true;  // the previous run's files of the store left omba
        QString reason = {};  // on the line after label3
    };
    // This is the full served listing in name order, which a failure before any deletion leaves in
    // place.
    const QStringList all{"000123.txt", "000123A.zip", "000123B.zip", "000123C.zip", "000456A.zip"};
    const Case cases[] = {
        {"connect refused", [&] { Settings::setValue(Key::DistributionPort, 1); },
         ds::firstConnectFailed, false, all, true, "il server non accetta la connessione"},
        {"empty listing",
         [&] {
             for (const QString& f : all) QFile::remove(served.path() + "/" + QString(f));
         },
         ds::nothingFetched,
         false,
         {}},
        {"a file that is no archive",
         [&] {
             for (const char* f : {"000123A.zip", "000123B.zip", "000123C.zip"})
                 QFile::remove(served.path() + "/" + QString(f));
         },
         ds::received,
         false,
         {"000123.txt", "000456A.zip"}},
        {"an archive that would climb out",
         [&] {
             for (const char* f : {"000123A.zip", "000123B.zip"})
                 QFile::remove(served.path() + "/" + QString(f));
         },
         downloads::documents::kNoDocuments,
         false,
         {"000123.txt", "000123C.zip", "000456A.zip"}},
        {"store code of seven digits", [&] { ctx().w_codfat = 1000123; }, ds::nothingFetched, false,
         all, false},
        {"no host", [&] { Settings::setValue(Key::DistributionHost, ""); }, {}, false, all, false},
        {"the server refuses deletions",
         [&] {
             ftpd.stop();
             port = ftpd.start(served.path(), "ordini", "dodicicifre", {"--perm", "elr"});
             Settings::setValue(Key::DistributionPort, port);
         },
         ds::deleteFailed, true, all, true, "Impossibile eliminare \"000123A.zip\": "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with no window open and with served files and omba leftovers rewritten.
        // A case's removals or deletions therefore do not reach the next.
        forms::unloadAll();
        settle();
        serve();
        prepare();
        c.arrange();
        TrxLis2* w = run();
        // An empty expected label means the message must name the distribution/host setting. A
        // reason means the label is the status, a line break and a text containing that reason.
        if (c.label3.isEmpty()) {
            EXPECT_TRUE(label3(w).contains("distribution/host")) << label3(w).toStdString();
        } else if (c.reason.isEmpty()) {
            EXPECT_EQ(label3(w), c.label3);
        } else {
            EXPECT_TRUE(label3(w).startsWith(c.label3 + "\n")) << label3(w).toStdString();
            EXPECT_TRUE(label3(w).contains(c.reason)) << label3(w).toStdString();
        }
        // Only the refused-deletions case converts. It gets past the download, then fails on the
        // first deletion, 000123A.zip.
        EXPECT_EQ(importFiles(), c.converted ? QStringList{"F00123.txt"} : QStringList());
        EXPECT_EQ(onServer(), c.onServer);
        EXPECT_EQ(ctx().w_numero_sel, 77);
        // the local clean-up runs before the connection
        EXPECT_EQ(QFile::exists(native("\\omba\\000123OLD.zip")), !c.cleaned);
        // A seven-digit code such as 1000123 matches none of the 000123 files, so its case and the
        // no-host case leave both leftovers in omba.
        EXPECT_EQ(QFile::exists(native("\\omba\\ibbe0007.000123")), !c.cleaned);
    }
}

}  // namespace

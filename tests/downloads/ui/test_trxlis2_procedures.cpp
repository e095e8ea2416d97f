// The price-list window's procedures that nothing calls: the software server's list and promotion
// files, and the promotion article file.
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
#include "downloads/pricelist_fixture.h"
#include "downloads/softwarelists.h"
#include "downloads/ui/trxlis2.h"
#include "platform/settings.h"
#include "support/fixture.h"
#include "support/ftpserver.h"

using namespace testing_go;
using platform::Key;
using platform::Settings;

namespace {

// Password the FTP server is started with and the lists setting holds; the first test scans every
// file under the root for it, so finding it anywhere but settings.ini fails that test.
const QByteArray kPassword = "listotto";

// Serves lis02.dat, locandine.dat and locabili.dat from a temporary folder through a local FTP
// server and points the software settings at it, so each test checks what the window's download
// procedure left in \omba.
class SoftwareLists : public RootTest {
protected:
    void SetUp() override {
        RootTest::SetUp();
        ASSERT_TRUE(served.isValid());
        // start returns the port it listens on, or 0 when it cannot start, which the next
        // assertion rejects.
        port = ftpd.start(served.path(), "manutentore", QString::fromLatin1(kPassword));
        ASSERT_NE(port, 0);
        // Each served file holds its own name followed by " dal server" and CRLF, so a fetched
        // copy can be checked byte for byte against the name it was saved under.
        for (const char* name : {"lis02.dat", "locandine.dat", "locabili.dat"})
            writeFile(served.path() + "/" + name, QByteArray(name) + " dal server\r\n");
        Settings::setValue(Key::SoftwareHost, "127.0.0.1");
        Settings::setValue(Key::SoftwarePort, port);
        Settings::setValue(Key::SoftwareUser, "manutentore");
        // The general software password differs from kPassword, so a fetch that succeeds shows the
        // procedure logged in with the lists password set below.
        Settings::setValue(Key::SoftwarePassword, "altra");
        Settings::setValue(Key::SoftwareListsPassword, QString::fromLatin1(kPassword));
        ctx().drive = "c:";
    }
    // Calls the procedure with the two choices as given, "Esci" disabled before.
    TrxLis2* call(bool lis, bool pro) {
        TrxLis2* w = forms::show<TrxLis2>();
        EXPECT_TRUE(w);
        w->findChild<QCheckBox*>("lis")->setChecked(lis);
        w->findChild<QCheckBox*>("pro")->setChecked(pro);
        // Disabling Command1 first lets the check after the call show that the procedure
        // re-enables it and shows Label3, whether the tested outcome is a success or a failure.
        w->findChild<QPushButton*>("Command1")->setEnabled(false);
        w->scarico_velt_b();
        EXPECT_TRUE(w->findChild<QPushButton*>("Command1")->isEnabled());
        EXPECT_TRUE(w->findChild<QLabel*>("Label3")->isVisible());
        return w;
    }
    static QString label3(TrxLis2* w) { return w->findChild<QLabel*>("Label3")->text(); }
    // Only *.dat files in \omba, sorted by name, so the expected lists are alphabetical:
    // locabili.dat comes before locandine.dat.
    QStringList fetched() const {
        return QDir(native("\\omba")).entryList({"*.dat"}, QDir::Files, QDir::Name);
    }

    QTemporaryDir served;
    FtpServer ftpd;
    quint16 port = 0;
};

TEST_F(SoftwareLists, EachChoiceFetchesItsFiles) {
    struct Case {
        const char* name;
        bool lis, pro;
        QStringList files;
    };
    // With neither box checked the status is still the done text and nothing is fetched.
    const Case cases[] = {
        {"neither", false, false, {}},
        {"list", true, false, {"lis02.dat"}},
        {"promotions", false, true, {"locabili.dat", "locandine.dat"}},
        {"both", true, true, {"lis02.dat", "locabili.dat", "locandine.dat"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptying \omba before each case keeps files of an earlier case out of fetched().
        QDir(native("\\omba")).removeRecursively();
        TrxLis2* w = call(c.lis, c.pro);
        EXPECT_EQ(label3(w), downloads::listsStatus::done);
        EXPECT_EQ(fetched(), c.files);
        for (const QString& f : c.files)
            EXPECT_EQ(readFile(native("\\omba\\" + f)), f.toLatin1() + " dal server\r\n");
    }
    // no script and no password anywhere under the root but in the settings
    QStringList holding;
    // Hidden files count too, and paths are made relative to the root, so the single expected
    // entry is settings.ini wherever the root lies.
    QDirIterator it(root(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        if (readFile(file).contains(kPassword)) holding << QDir(root()).relativeFilePath(file);
    }
    EXPECT_EQ(holding, QStringList{"settings.ini"});
    EXPECT_FALSE(QFile::exists(native("\\omba\\invio.bat")));
    EXPECT_FALSE(QFile::exists(native("\\omba\\invio.txt")));
}

TEST_F(SoftwareLists, FailuresSayWhy) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        QString label3;
        QStringList files;
        QString reason = {};  // on the line after label3
    };
    // Each case breaks one thing and asks for the promotions only. A missing locabili.dat still
    // leaves locandine.dat fetched. Port 1 refuses the connection, so nothing arrives. An empty
    // lists password stops the procedure with a message naming the settings file and no reason
    // line.
    const Case cases[] = {
        {"a promotion file missing",
         [&] { QFile::remove(served.path() + "/locabili.dat"); },
         downloads::listsStatus::notFetched + "locabili.dat",
         {"locandine.dat"},
         "Impossibile scaricare \"locabili.dat\": il file non esiste sul server"},
        {"connection refused",
         [&] { Settings::setValue(Key::SoftwarePort, 1); },
         downloads::listsStatus::connectFailed,
         {},
         "il server non accetta la connessione"},
        {"no password of its own",
         [&] { Settings::setValue(Key::SoftwareListsPassword, ""); },
         "Manca l'impostazione software/lists_password nel file " + Settings::path(),
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(native("\\omba")).removeRecursively();
        c.arrange();
        TrxLis2* w = call(false, true);
        // An empty reason means the whole Label3 text is compared. Otherwise only its first line
        // and the presence of the reason are checked, leaving the rest of the text free.
        if (c.reason.isEmpty()) {
            EXPECT_EQ(label3(w), c.label3);
        } else {
            EXPECT_TRUE(label3(w).startsWith(c.label3 + "\n")) << label3(w).toStdString();
            EXPECT_TRUE(label3(w).contains(c.reason)) << label3(w).toStdString();
        }
        EXPECT_EQ(fetched(), c.files);
    }
}

// ---- promotion article file ----------------------------------------------------------------

class PromotionArticleFile : public RootTest {
protected:
    // Opens the main database and sets promotion number 5, year 2000 and customer 3 as markers
    // that expectContextUntouched checks after a run that must change nothing.
    void SetUp() override {
        RootTest::SetUp();
        ctx().drive = "c:";
        auto opened = db::main();
        ASSERT_TRUE(opened);
        db.emplace(*opened);
        ctx().w_numero = 5;
        ctx().w_anno_promo = 2000;
        ctx().w_codcliente = 3;
    }
    // Builds a 213-column promotion line. put takes a 1-based start column and overwrites as many
    // characters as the text holds, so the length stays 213. Example: number "00017" at column 6
    // fills indices 5 to 9. The price "000002500" at column 99 is what the load test expects back
    // as 2.5.
    static QByteArray line(const QByteArray& year, const QByteArray& number, const QByteArray& code,
                           const QByteArray& ean, const QByteArray& caption) {
        QByteArray l(213, ' ');
        auto put = [&](int start, const QByteArray& t) { l.replace(start - 1, t.size(), t); };
        put(1, year);
        put(6, number);
        put(21, code);
        put(28, ean);
        put(42, "ARTICOLO PROMO");
        put(99, "000002500");
        put(111, caption);
        put(122, "SECONDA ");
        put(200, "Rifatturazione");
        return l;
    }
    // Runs the article-file procedure on a shown window. In each run tested, Label3 and Data1 end
    // hidden.
    TrxLis2* call() {
        TrxLis2* w = forms::show<TrxLis2>();
        EXPECT_TRUE(w);
        w->aggiorna_loc();
        EXPECT_TRUE(w->findChild<QLabel*>("Label3")->isHidden());
        EXPECT_TRUE(w->findChild<QLabel*>("Data1")->isHidden());
        return w;
    }
    void expectContextUntouched() {
        EXPECT_EQ(ctx().w_numero, 5);
        EXPECT_EQ(ctx().w_anno_promo, 2000);
        EXPECT_EQ(ctx().w_codcliente, 3);
    }
    // Set in SetUp once db::main() has opened; the tests query it for codean and articolo rows.
    std::optional<platform::Database> db;
};

TEST_F(PromotionArticleFile, LoadsFromTheWindowAndKeepsTheLastLine) {
    // Two lines: the first has a numeric code and a full EAN, the second a code with a letter and
    // an EAN of zeros.
    writeFile(native("\\omba\\promolirta.txt"),
              line("2024", "00017", "004711", "8001111111111", "PRIMA   ") + "\r\n" +
                  line("2025", "00018", "00X711", "0000000000000", "ULTIMA  ") + "\r\n");
    // the second promotion file is never opened: a folder of that name changes nothing
    QDir().mkpath(native("\\omba\\abiprolirta.txt"));
    TrxLis2* w = call();
    EXPECT_TRUE(boxes.shown().isEmpty());
    // Only the first line reaches the tables: its code "004711" is stored as 4711 with state PROM,
    // and the second line's lettered code adds no row.
    EXPECT_EQ(rows(*db, "SELECT eanare, statoe, codare FROM codean"),
              QStringList{"8001111111111|PROM|4711"});
    EXPECT_EQ(rows(*db, "SELECT codart, przart, tipges, desgru FROM articolo"),
              QStringList{"4711|2.5|D|PROMOZIONI"});
    // The context ends holding the last line's year and number, customer 1, article 0 and that
    // line's EAN. Data1 shows its caption from column 111 and Data2 the text at column 122.
    EXPECT_EQ(ctx().w_anno_promo, 2025);
    EXPECT_EQ(ctx().w_numero, 18);
    EXPECT_EQ(ctx().w_codcliente, 1);
    EXPECT_EQ(ctx().w_codart, 0);
    EXPECT_EQ(ctx().w_ean.str(), "0000000000000");
    EXPECT_EQ(w->findChild<QLabel*>("Data1")->text(), "ULTIMA  ");
    EXPECT_EQ(w->findChild<QLabel*>("Data2")->text(), "SECONDA ");
}

TEST_F(PromotionArticleFile, MissingOrEmptyFileChangesNothing) {
    // First only the second promotion file exists, then the first one exists but is empty; neither
    // run changes the context or the tables, or shows a box.
    writeFile(native("\\omba\\abiprolirta.txt"), "2024000170047110\r\n");
    call();
    expectContextUntouched();
    // Unloads the first window and lets pending events run before the second call shows the window
    // again.
    forms::unloadAll();
    settle();
    writeFile(native("\\omba\\promolirta.txt"), "");
    call();
    expectContextUntouched();
    EXPECT_EQ(db->scalar("SELECT count(*) FROM codean").toInt(), 0);
    EXPECT_EQ(db->scalar("SELECT count(*) FROM articolo").toInt(), 0);
    EXPECT_TRUE(boxes.shown().isEmpty());
}

}  // namespace

// The wholesaler's update window against a real FTP server on loopback.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>

#include "common/clock.h"
#include "common/context.h"
#include "common/db.h"
#include "common/schema.h"
#include "common/ui/forms.h"
#include "downloads/articleload.h"
#include "downloads/offers.h"
#include "downloads/pricelist_fixture.h"
#include "downloads/pricelistfetch.h"
#include "downloads/ui/download_window_test.h"
#include "downloads/ui/trxlis.h"
#include "downloads/wholesaler_fixture.h"
#include "downloads/wholesalerfetch.h"
#include "downloads/wholesalerfiles.h"
#include "downloads/wholesalerload.h"
#include "platform/settings.h"
#include "shell/ui/main.h"
#include "support/fixture.h"
#include "support/ftpserver.h"

using namespace testing_go;
using platform::Key;
using platform::Settings;
namespace st = downloads::status;
namespace fs = downloads::fetchStatus;
namespace w = downloads::wholesaler;

namespace {

// Names in the local folder that belong to other downloads; the fetch must leave them in place.
const QStringList kDecoys{"agelisquar.txt", "abiproquar.txt", "abiprolirta.txt", "totfatture.txt"};
// Earlier copies of wholesaler files; after a refused run only the decoys remain, so the fetch
// removes these before it stores anything.
const QStringList kOldCopies{"A2021034.txt", "x20210301.TXT", "O2020123.txt", "t2021033.TXT"};

// Sorted without case, to compare with localFiles().
QStringList sortedDecoys() {
    QStringList names = kDecoys;
    names.sort(Qt::CaseInsensitive);
    return names;
}

// The offers file: a single offer line with fixed dates, code and amounts.
QByteArray fixtureOffers() {
    return listFile({offerLine("000005", "20210301", "20210315", "20210305", "20210320",
                               "000012345", "0000000000100", "0000000000110")});
}

// Fixture: a loopback FTP server, web folder "web", client code 0, seeded articles and promotions,
// a local folder with decoys and old copies, and the day fixed on 5 March 2021.
class TrxLisTest : public DownloadWindowTest<TrxLis> {
protected:
    void SetUp() override {
        RootTest::SetUp();
        startServer();
        Settings::setValue(Key::SoftwareWebhostFolder, "web");
        // Starts at 0 so tests can see the window set it to 1.
        ctx().w_codcliente = 0;
        auto opened = db::main();
        ASSERT_TRUE(opened);
        db.emplace(*opened);
        seedWholesalerArticles(*db);
        seedPromotions(*db);
        QDir().mkpath(local());
        for (const QString& name : kDecoys + kOldCopies) writeFile(local() + '/' + name, "x\r\n");
        // setDay also fixes the clock at 9:00 that day, so the window works with the same date
        // that names the served files.
        setDay(QDate(2021, 3, 5));
    }
    QString local() const { return native("\\omba"); }
    // The day's four files on the server, in `folder` under its root.
    void serveDay(const QString& folder = "web/quarenzo",
                  const QList<char>& letters = {'A', 'X', 'T', 'O'}) {
        // Files go under the server root plus folder, named by remoteName for the current day;
        // with the webhost folder "web" the default folder is where the window looks.
        const QString dir = served.path() + '/' + folder;
        QDir().mkpath(dir);
        for (char l : letters) writeFile(dir + '/' + w::remoteName(l, day), content(l));
    }
    static QByteArray content(char letter) {
        // Letter to fixture content; any other letter, O included, gets the offers.
        switch (letter) {
            case 'A':
                return fixtureArticles();
            case 'T':
                return fixtureEans();
            case 'X':
                return fixturePrices();
            default:
                return fixtureOffers();
        }
    }
    void setDay(const QDate& d) {
        day = d;
        clock_::setFixed(QDateTime(d, QTime(9, 0)));
    }
    QStringList localFiles() const {
        // the database and its journal files aside
        QStringList names = QDir(local()).entryList(QDir::Files);
        // The database file and its journals, all named dati.db*, are left out.
        names.removeIf([](const QString& n) { return n.startsWith("dati.db"); });
        names.sort(Qt::CaseInsensitive);
        return names;
    }
    // Snapshot of both the table set and the promotion tables, compared before and after to show a
    // failed run changes nothing.
    QStringList tables() const { return snapshot(*db) + promotionSnapshot(*db); }

    std::optional<platform::Database> db;
    QDate day;
};

TEST_F(TrxLisTest, LoadStep) {
    // A non-zero value, so the check for zero shows opening resets the shared counter.
    ctx().w_secondi = 99;
    TrxLis* win = open();
    EXPECT_EQ(win->windowTitle(), "Aggiornamento Listini OMBA/JUX");
    auto* lis = win->findChild<QCheckBox*>("lis");
    auto* pro = win->findChild<QCheckBox*>("pro");
    auto* doc = win->findChild<QCheckBox*>("doc");
    EXPECT_TRUE(lis->isChecked() && lis->isEnabled());
    EXPECT_TRUE(pro->isChecked() && pro->isEnabled());
    EXPECT_TRUE(!doc->isChecked() && !doc->isEnabled());
    EXPECT_EQ(win->findChild<QLabel*>("Label4")->text(),
              "Cliccare su OK per eseguire l'aggiornamento.");
    EXPECT_TRUE(win->findChild<QPushButton*>("Cmd_ric")->isEnabled());
    EXPECT_TRUE(win->findChild<QLabel*>("Label3")->isHidden());
    EXPECT_TRUE(win->findChild<QProgressBar*>("ProgressBar1")->isHidden());
    // The progress bar's range is fixed at 20100 before any run.
    EXPECT_EQ(win->findChild<QProgressBar*>("ProgressBar1")->maximum(), 20100);
    EXPECT_EQ(ctx().w_secondi, 0);
}

TEST_F(TrxLisTest, FetchKeepsTheDecoysAndStoresTheDayWithoutALeadingZero) {
    // Two days: for 5 March the day is stored as "5", for 15 November as "15", both checked
    // through localName.
    for (const QDate& d : {QDate(2021, 3, 5), QDate(2021, 11, 15)}) {
        setDay(d);
        serveDay();
        for (const QString& name : kOldCopies) writeFile(local() + '/' + name, "x\r\n");
        boxes.clear();
        TrxLis* win = open();
        // scarico_velt is called directly, so only the fetch runs; success leaves w_ftp_esito and
        // w_codcliente at 1 and Label3 at received.
        win->scarico_velt();
        EXPECT_EQ(ctx().w_ftp_esito, 1);
        EXPECT_EQ(ctx().w_codcliente, 1);
        EXPECT_EQ(label3(win), fs::received);
        EXPECT_TRUE(boxes.shown().isEmpty());
        QStringList expected = kDecoys;
        // Expected: the decoys plus one local file for each letter in kFetchOrder.
        for (char l : w::kFetchOrder) expected << w::localName(l, d);
        expected.sort(Qt::CaseInsensitive);
        EXPECT_EQ(localFiles(), expected);
        for (char l : w::kFetchOrder)
            EXPECT_EQ(readFile(local() + '/' + w::localName(l, d)), content(l));
        // Every window is unloaded so the second day opens a fresh one.
        forms::unloadAll();
    }
    // After the November fetch the March article copy is gone, since each fetch removes earlier
    // copies first.
    EXPECT_TRUE(QFile::exists(local() + "/A2021035.TXT") == false);
    EXPECT_TRUE(QFile::exists(local() + "/A20211115.TXT"));
}

TEST_F(TrxLisTest, AllFourMissingReportEachAndStopTheRun) {
    // The folder exists but holds none of the four files.
    QDir().mkpath(served.path() + "/web/quarenzo");
    const QStringList before = tables();
    {
        QStringList texts, shown;
        // An FTP object configured as for the price-list server, then pointed at the loopback
        // server with the fixture's user and password.
        platform::Ftp ftp;
        platform::configureFtp(ftp, platform::Server::PriceList);
        ftp.setHost("127.0.0.1");
        ftp.setUser("negozio");
        ftp.setPassword("segreta");
        const int esito =
            downloads::fetchWholesalerFiles(ftp, {day,
                                                  downloads::wholesalerFolder(),
                                                  local(),
                                                  [&](const QString& t) { texts << t; },
                                                  [&](const QString& t) { shown << t; },
                                                  {}});
        // Result 0; the status texts are connecting, connected, then one fileFailed per file, with
        // one shown message each and the connection closed at the end.
        EXPECT_EQ(esito, 0);
        EXPECT_EQ(texts, QStringList({fs::connecting, fs::connected, fs::fileFailed, fs::fileFailed,
                                      fs::fileFailed, fs::fileFailed}));
        ASSERT_EQ(shown.size(), 4);
        EXPECT_FALSE(ftp.isConnected());
    }
    // Then through the window: four boxes, each naming its remote file in fetch order, only the
    // decoys left locally, tables unchanged, window closed.
    TrxLis* win = run();
    EXPECT_EQ(ctx().w_ftp_esito, 0);
    EXPECT_EQ(label3(win), fs::fileFailed);
    ASSERT_EQ(boxes.shown().size(), 4);
    int i = 0;
    for (char l : w::kFetchOrder)
        EXPECT_TRUE(boxes.texts()[i++].contains(w::remoteName(l, day))) << l;
    EXPECT_EQ(localFiles(), sortedDecoys());
    EXPECT_EQ(tables(), before);
    expectClosed(win);
}

TEST_F(TrxLisTest, OneFileMissingOnTheServerStopsTheRun) {
    // Only the T file is left out; that single failure gives one box and stops the run before any
    // table changes.
    serveDay("web/quarenzo", {'A', 'X', 'O'});
    const QStringList before = tables();
    TrxLis* win = run();
    EXPECT_EQ(ctx().w_ftp_esito, 0);
    EXPECT_EQ(label3(win), fs::fileFailed);
    EXPECT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(tables(), before);
}

TEST_F(TrxLisTest, RefusedConnectionOrFolder) {
    serveDay("web/quarenzo");
    // Matching files in the login folder show that a missing configured folder never falls back to
    // the server root.
    serveDay("");  // same names in the login folder: never fetched from there
    const struct {
        const char* name;
        bool refused;
        const char* password;
        const char* folder;
        QString text;  // the status label, then on a line of its own the reason
        const char* reason;
        int boxes;
    } cases[] = {
        {"connection refused", true, "segreta", "", fs::connectFailed,
         "il server non accetta la connessione", 0},
        {"login refused", false, "sbagliata", "", fs::connectFailed,
         "il server non ha accettato l'utente o la password", 0},
        {"folder missing", false, "segreta", "altrove/quarenzo", fs::fileFailed, "", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A stopped server makes the connection refused.
        if (c.refused) ftpd.stop();
        ctx().w_pass = c.password;
        Settings::setValue(Key::PriceListWholesalerFolder, c.folder);
        for (const QString& name : kOldCopies) writeFile(local() + '/' + name, "x\r\n");
        boxes.clear();
        TrxLis* win = run();
        EXPECT_EQ(ctx().w_ftp_esito, 0);
        // Connection failures put the reason in Label3 after a fixed prefix and never show the
        // password; the missing folder reports its reason in one box instead.
        if (*c.reason) {
            EXPECT_TRUE(label3(win).startsWith(c.text + "\nImpossibile collegarsi al server "))
                << label3(win).toStdString();
            EXPECT_TRUE(label3(win).contains(c.reason)) << label3(win).toStdString();
            EXPECT_FALSE(label3(win).contains(c.password)) << label3(win).toStdString();
        } else {
            EXPECT_EQ(label3(win), c.text);  // the reason is in the box
        }
        EXPECT_EQ(boxes.shown().size(), c.boxes);
        // w_codcliente becomes 1 even when the run fails.
        EXPECT_EQ(ctx().w_codcliente, 1);
        // the earlier copies go first, the other files of the folder stay
        EXPECT_EQ(localFiles(), sortedDecoys());
        expectClosed(win);
        forms::unloadAll();
        // The restarted server may listen on another port, so the port setting is written after
        // each case.
        if (c.refused) port = ftpd.start(served.path(), "negozio", "segreta");
        Settings::setValue(Key::PriceListPort, port);
    }
}

TEST_F(TrxLisTest, FilesOnDiskWithoutOffersLoadTheArticlesAndKeepThePromotions) {
    // w_tipoftp 1 makes the run use files already on disk; with no offers file it shows
    // kNoOfferFile, keeps the promotions and still loads the article price of 1.25.
    ctx().w_tipoftp = 1;
    for (char l : {'A', 'T', 'X'}) writeFile(local() + '/' + w::localName(l, day), content(l));
    const QStringList promotions = rows(*db, "SELECT * FROM locmo ORDER BY rowid");
    TrxLis* win = run();
    EXPECT_EQ(boxes.texts(), QStringList{downloads::offers::kNoOfferFile});
    EXPECT_EQ(label3(win), downloads::offers::kNotLoaded);
    EXPECT_EQ(rows(*db, "SELECT * FROM locmo ORDER BY rowid"), promotions);
    EXPECT_EQ(db->scalar("SELECT przart FROM articolo WHERE codart = 12345").toDouble(), 1.25);
    EXPECT_TRUE(win->findChild<QPushButton*>("Cmd_ric")->isHidden());
    expectClosed(win);
}

TEST_F(TrxLisTest, AMissingPriceFileChangesNoTable) {
    ctx().w_tipoftp = 1;
    // No price file: the one box names X2021035.TXT, the run fails and no table changes.
    for (char l : {'A', 'T', 'O'}) writeFile(local() + '/' + w::localName(l, day), content(l));
    const QStringList before = tables();
    TrxLis* win = run();
    EXPECT_EQ(boxes.texts(), QStringList{st::missingFiles + "X2021035.TXT"});
    EXPECT_EQ(label3(win), st::failed);
    EXPECT_EQ(tables(), before);
    expectClosed(win);
}

TEST_F(TrxLisTest, PromotionsUntickedLeavesTheOffers) {
    serveDay();
    TrxLis* win = open();
    // With promotions unticked the offers are not loaded, no box appears and the promotion rows
    // stay as they were.
    win->findChild<QCheckBox*>("pro")->setChecked(false);
    const QStringList promotions = rows(*db, "SELECT * FROM locmo ORDER BY rowid");
    win->findChild<QPushButton*>("Cmd_ric")->click();
    EXPECT_EQ(label3(win), downloads::offers::kNotLoaded);
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_EQ(rows(*db, "SELECT * FROM locmo ORDER BY rowid"), promotions);
}

TEST_F(TrxLisTest, StoreOfTheWholesalerUpdatesFromTheMainWindow) {
    serveDay();
    // art16t is open before the run; the run closes it.
    ASSERT_TRUE(forms::showWindow("art16t"));
    boxes.clear();
    TrxLis* win = fromTheMainWindow(*db, "1");
    ASSERT_TRUE(win);
    win->findChild<QPushButton*>("Cmd_ric")->click();
    EXPECT_FALSE(forms::loadedWindow("art16t"));
    EXPECT_EQ(label3(win), st::done);
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join('\n').toStdString();
    EXPECT_EQ(ctx().w_ftp_esito, 1);
    // The article gets list and offer prices, one promotion row is added and three price changes
    // are recorded.
    EXPECT_EQ(rows(*db, "SELECT codart, przart, przoff, tipoff FROM articolo WHERE codart = 12345"),
              QStringList{"12345|1.25|1.1|L"});
    EXPECT_EQ(rows(*db, "SELECT bannoc, bnumer, bns, eanrig FROM locmo"),
              QStringList{"2021|5|1|8000000012345"});
    EXPECT_EQ(db->scalar("SELECT count(*) FROM variazioni").toInt(), 3);
    // the article file goes once loaded; the others stay for the next fetch to clear
    EXPECT_FALSE(QFile::exists(local() + "/A2021035.TXT"));
    EXPECT_TRUE(QFile::exists(local() + "/O2021035.TXT"));
    expectClosed(win);
}

}  // namespace

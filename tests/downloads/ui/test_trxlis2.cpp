// The distribution centre's price-list window against a real FTP server on loopback.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "common/context.h"
#include "common/db.h"
#include "common/schema.h"
#include "common/ui/forms.h"
#include "downloads/articleload.h"
#include "downloads/pricelist_fixture.h"
#include "downloads/pricelistfetch.h"
#include "downloads/ui/download_window_test.h"
#include "downloads/ui/trxlis2.h"
#include "platform/settings.h"
#include "shell/ui/main.h"
#include "support/damage.h"
#include "support/fixture.h"
#include "support/ftpserver.h"

using namespace testing_go;
using platform::Key;
using platform::Settings;
namespace st = downloads::status;
namespace fs = downloads::fetchStatus;

namespace {

// Different contents for the two promotion files, so a test can tell which file landed where.
const QByteArray kAbi = "PROMOZIONI ABI\r\n";
const QByteArray kPromo = "PROMOZIONI\r\n";

// Fixture: served files, a running server, default settings, the previous list seeded, and a
// snapshot of the tables kept in before for the failure cases.
class TrxLis2Test : public DownloadWindowTest<TrxLis2> {
protected:
    void SetUp() override {
        RootTest::SetUp();
        serve();
        startServer();
        defaults();
        auto opened = db::main();
        ASSERT_TRUE(opened);
        db.emplace(*opened);
        seedPreviousList(*db);
        before = snapshot(*db);
    }
    // The server's files: the lists and the promotions in the price-list folder.
    void serve() {
        // The served tree is rebuilt from nothing, so a file one case removed or added does not
        // reach the next.
        QDir(served.path()).removeRecursively();
        QDir().mkpath(served.path() + "/listini");
        writeFile(served.path() + "/listini/lisquar.txt", fixtureList());
        // Both list files hold the same list; w_listino decides which one is fetched.
        writeFile(served.path() + "/listini/agelisquar.txt", fixtureList());
        writeFile(served.path() + "/listini/abiproquar.txt", kAbi);
        writeFile(served.path() + "/listini/promoquar.txt", kPromo);
    }
    // Called again before each failure case, so a folder a case changed is set back to "listini".
    void defaults() {
        pointAtServer();
        Settings::setValue(Key::PriceListFolder, "listini");
    }
    QString local(const QString& name) const { return native("\\omba\\" + name); }

    std::optional<platform::Database> db;
    QStringList before;
};

TEST_F(TrxLis2Test, LoadStepShowsTheChoices) {
    ctx().w_secondi = 99;
    TrxLis2* w = open();
    EXPECT_EQ(w->windowTitle(), "Aggiornamento Listini ");
    auto* lis = w->findChild<QCheckBox*>("lis");
    auto* pro = w->findChild<QCheckBox*>("pro");
    auto* doc = w->findChild<QCheckBox*>("doc");
    EXPECT_TRUE(lis->isChecked() && lis->isEnabled());
    // Unlike the wholesaler window, promotions are ticked but cannot be unticked.
    EXPECT_TRUE(pro->isChecked() && !pro->isEnabled());
    EXPECT_TRUE(!doc->isChecked() && !doc->isEnabled());
    EXPECT_TRUE(w->findChild<QPushButton*>("Cmd_ric")->isEnabled());
    EXPECT_TRUE(w->findChild<QLabel*>("Label3")->isHidden());
    EXPECT_TRUE(w->findChild<QProgressBar*>("ProgressBar1")->isHidden());
    EXPECT_EQ(w->findChild<QLabel*>("Label4")->text(),
              "Cliccare su OK per eseguire l'aggiornamento.");
    EXPECT_EQ(ctx().w_secondi, 0);
}

TEST_F(TrxLis2Test, FullRunFetchesAndLoads) {
    // the promotion windows close before any table changes
    ASSERT_TRUE(forms::showWindow("art16t"));
    ASSERT_TRUE(forms::showWindow("art19"));
    boxes.clear();
    TrxLis2* w = run();
    EXPECT_FALSE(forms::loadedWindow("art16t"));
    EXPECT_FALSE(forms::loadedWindow("art19"));
    EXPECT_EQ(label3(w), st::done);
    EXPECT_EQ(ctx().w_ftp_esito, 1);
    EXPECT_TRUE(boxes.shown().isEmpty());
    expectClosed(w);
    EXPECT_TRUE(w->findChild<QPushButton*>("Cmd_ric")->isHidden());
    EXPECT_TRUE(w->findChild<QLabel*>("Label4")->isHidden());

    // Counts that come from the fixture list after loading.
    EXPECT_EQ(db->scalar("SELECT count(*) FROM articolo").toInt(), 12);
    EXPECT_EQ(db->scalar("SELECT count(*) FROM variazioni").toInt(), 11);
    EXPECT_EQ(rows(*db, "SELECT note, datafine FROM listini WHERE codlis = '01'"),
              QStringList{"01/03/2024|31/03/2024"});
    // The list file is deleted once loaded; the promotion files stay with the server's content.
    EXPECT_FALSE(QFile::exists(local("lisquar.txt")));
    EXPECT_EQ(readFile(local("abiproquar.txt")), kAbi);
    EXPECT_EQ(readFile(local("promoquar.txt")), kPromo);

    // one run per opening
    w->findChild<QPushButton*>("Cmd_ric")->click();
    // A second click leaves the label at done.
    EXPECT_EQ(label3(w), st::done);
}

TEST_F(TrxLis2Test, AgentListComesFromItsOwnFile) {
    // Agent list 33: agelisquar.txt is fetched and loaded as list 33 next to the existing 01, and
    // neither list file stays on disk.
    ctx().w_listino = "33";
    TrxLis2* w = run();
    EXPECT_EQ(label3(w), st::done);
    EXPECT_EQ(rows(*db, "SELECT codlis, note FROM listini ORDER BY codlis"),
              QStringList({"01|01/01/2024", "33|01/03/2024"}));
    EXPECT_FALSE(QFile::exists(local("agelisquar.txt")));
    EXPECT_FALSE(QFile::exists(local("lisquar.txt")));
}

TEST_F(TrxLis2Test, FailuresChangeNoTable) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        QString label3;  // then, on lines of their own, the reason when the text has one
        int boxes;
        bool listOnDisk;  // the list file was fetched (and not loaded)
        // Defaults: no promotions on disk and no reason, in which case Label3 is compared whole.
        bool promotionsOnDisk = false;
        QString reason = {};
    };
    const Case cases[] = {
        {"connect refused", [&] { Settings::setValue(Key::PriceListPort, 1); }, fs::connectFailed,
         0, false, false, "il server non accetta la connessione"},
        {"login refused", [&] { ctx().w_pass = "sbagliata"; }, fs::connectFailed, 0, false, false,
         "il server non ha accettato l'utente o la password"},
        {"no host", [&] { ctx().w_host = ""; }, fs::notConfigured, 0, false},
        {"no user", [&] { ctx().w_user = ""; }, fs::notConfigured, 0, false},
        {"list missing", [&] { QFile::remove(served.path() + "/listini/lisquar.txt"); },
         fs::listFailed, 0, false, false, "il file non esiste sul server"},
        {"folder refused, same name in the login folder",
         [&] {
             Settings::setValue(Key::PriceListFolder, "nessuna");
             writeFile(served.path() + "/lisquar.txt", fixtureList());
         },
         fs::listFailed, 0, false, false, "Impossibile entrare nella cartella remota"},
        {"first promotion file missing",
         [&] { QFile::remove(served.path() + "/listini/abiproquar.txt"); }, fs::promotions, 1,
         true},
        {"price-list code without a file", [&] { ctx().w_listino = "02"; }, st::failed, 0, false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        serve();
        defaults();
        // Local copies are removed so each case's files on disk come from that case alone.
        for (const char* name :
             {"lisquar.txt", "agelisquar.txt", "abiproquar.txt", "promoquar.txt"})
            QFile::remove(local(name));
        boxes.clear();
        c.arrange();
        TrxLis2* w = run();
        if (c.reason.isEmpty()) {
            EXPECT_EQ(label3(w), c.label3);
        } else {
            EXPECT_TRUE(label3(w).startsWith(c.label3 + "\n")) << label3(w).toStdString();
            EXPECT_TRUE(label3(w).contains(c.reason)) << label3(w).toStdString();
            // Neither the wrong password nor the right one appears in Label3.
            EXPECT_FALSE(label3(w).contains("sbagliata") || label3(w).contains("segreta"));
        }
        EXPECT_EQ(boxes.shown().size(), c.boxes);
        EXPECT_EQ(QFile::exists(local("lisquar.txt")), c.listOnDisk);
        EXPECT_EQ(QFile::exists(local("promoquar.txt")), c.promotionsOnDisk);
        expectClosed(w);
        // Whatever fails, every table matches the snapshot taken in SetUp.
        EXPECT_EQ(snapshot(*db), before);
        forms::unload<TrxLis2>();
        settle();
    }
}

TEST_F(TrxLis2Test, ListClearedFetchesOnlyThePromotions) {
    // With the list unticked only the promotions are fetched: Label3 reads received and the tables
    // stay as in SetUp.
    TrxLis2* w = open();
    w->findChild<QCheckBox*>("lis")->setChecked(false);
    w->findChild<QPushButton*>("Cmd_ric")->click();
    EXPECT_EQ(label3(w), fs::received);
    EXPECT_EQ(ctx().w_ftp_esito, 1);
    EXPECT_FALSE(QFile::exists(local("lisquar.txt")));
    EXPECT_EQ(readFile(local("promoquar.txt")), kPromo);
    expectClosed(w);
    EXPECT_EQ(snapshot(*db), before);
}

TEST_F(TrxLis2Test, WithoutFtpTheFileOnDiskIsLoaded) {
    // w_tipoftp 1 with the server stopped: the run reads lisquar.txt from disk.
    ctx().w_tipoftp = 1;
    ftpd.stop();
    writeFile(local("lisquar.txt"), fixtureList());
    TrxLis2* w = run();
    EXPECT_EQ(label3(w), st::done);
    EXPECT_EQ(db->scalar("SELECT count(*) FROM variazioni").toInt(), 11);
    forms::unload<TrxLis2>();
    settle();

    // no file: the wait ends after the window's own ten seconds, whatever the shared counter says
    const QStringList loaded = snapshot(*db);
    w = open();
    QTimer meddler;
    // Every 50 ms the counter is forced to 11, past ten; the wait still lasts at least 10000 ms,
    // so it does not end on that counter.
    QObject::connect(&meddler, &QTimer::timeout, [] { ctx().w_secondi = 11; });
    meddler.start(50);
    QElapsedTimer waited;
    waited.start();
    w->findChild<QPushButton*>("Cmd_ric")->click();
    EXPECT_GE(waited.elapsed(), 10000);
    EXPECT_EQ(label3(w), st::failed);
    expectClosed(w);
    EXPECT_EQ(snapshot(*db), loaded);
}

TEST_F(TrxLis2Test, WindowPaintsAndRunsTimersDuringTheLoad) {
    ctx().w_tipoftp = 1;
    QList<QByteArray> lines;
    // Codes 1001 to 21000 with distinct EANs make a load long enough to watch.
    for (int i = 1; i <= 20000; ++i)
        lines << listLine(
            {QString::number(1000 + i), "ARTICOLO", "1500", QString::number(8000000000000LL + i)});
    writeFile(local("lisquar.txt"), listFile(lines));
    TrxLis2* w = open();
    auto* bar = w->findChild<QProgressBar*>("ProgressBar1");
    QSet<int> values;
    QObject::connect(bar, &QProgressBar::valueChanged, [&](int v) { values.insert(v); });
    QString textWhenFired;
    bool barShownWhenFired = false;
    // A zero-delay timer can only fire while click() is still loading if the event loop runs
    // during the load; at that moment the bar is visible and the label is not yet done.
    QTimer::singleShot(0, [&] {
        textWhenFired = label3(w);
        barShownWhenFired = bar->isVisible();
        w->close();  // refused while busy
    });
    w->findChild<QPushButton*>("Cmd_ric")->click();
    EXPECT_EQ(label3(w), st::done);
    EXPECT_TRUE(barShownWhenFired);
    EXPECT_NE(textWhenFired, st::done);
    // More than 1000 distinct bar values show the bar is updated as rows load.
    EXPECT_GT(values.size(), 1000);
    settle();
    // The close asked for during the load was refused, so the window is still loaded.
    EXPECT_TRUE(forms::isLoaded<TrxLis2>());
}

TEST_F(TrxLis2Test, SecondsCounterStopsAtItsTop) {
    TrxLis2* w = open();
    auto* timer = w->findChild<QTimer*>("diecisec");
    // One below the top: the first tick reaches 32767 and the next four leave it there.
    ctx().w_secondi = 32766;
    int ticks = 0;
    QObject::connect(timer, &QTimer::timeout, [&ticks] { ++ticks; });
    // A 1 ms interval makes the five ticks come fast.
    timer->setInterval(1);
    timer->start();
    // a few ticks past the top, however slow the machine
    QElapsedTimer t;
    t.start();
    while (ticks < 5 && t.elapsed() < 10000) QCoreApplication::processEvents();
    ASSERT_GE(ticks, 5);
    EXPECT_EQ(ctx().w_secondi, 32767);
}

// What the clerk reads when the sibling program's database does not give the server: why, naming
// the file; "not configured" only for a row without host or user.
TEST_F(TrxLis2Test, AnUnreadableServerTableIsNamedWithItsReason) {
    // Opens the sibling file only if it exists and runs one statement, which must succeed.
    auto change = [](const QString& file, const QString& sql) {
        auto sibling = platform::Database::open(file, platform::Database::Mode::OpenExisting);
        ASSERT_TRUE(sibling && sibling->exec(sql));
    };
    struct Case {
        const char* name;
        std::function<void(const QString&)> spoil;
        QString reason;  // after the file's name; empty: the row lacks host or user
    };
    const Case cases[] = {
        {"not an SQLite file",
         [this](const QString& file) {
             // The database is closed before its file is overwritten with 200 lines of plain text.
             platform::Database::close(file);
             writeFile(file, QByteArray("Archivio del gestionale\r\n").repeated(200));
         },
         ": il file non è un database"},
        {"a column missing",
         [&](const QString& file) { change(file, "ALTER TABLE offtabrete DROP COLUMN pass"); },
         ": offtabrete: manca la colonna pass"},
        {"no table", [&](const QString& file) { change(file, "DROP TABLE offtabrete"); },
         ": manca la tabella offtabrete"},
        {"damaged",
         [&](const QString& file) {
             // 200 rows of about 80 bytes give the table around 16 KB of data before damageTable
             // spoils it.
             for (int i = 0; i < 200; ++i)
                 change(file, QString("INSERT INTO offtabrete (descrizione, host, user, pass) "
                                      "VALUES ('archivio %1 %2', 'vecchio', 'u', 'p')")
                                  .arg(i, 3, 10, QChar('0'))
                                  .arg(QString(60, 'x')));
             damageTable(file, "offtabrete", 1);
         },
         " è danneggiato"},
        {"missing",
         [](const QString& file) {
             platform::Database::close(file);
             QFile::remove(file);
         },
         ": il file non esiste"},
        {"a row without user",
         [&](const QString& file) { change(file, "UPDATE offtabrete SET user = NULL"); },
         {}},
    };
    // Every window and connection is closed, clienti emptied and the sibling file removed, so each
    // case starts from its own spoiled file.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        forms::unloadAll();
        platform::Database::closeAll();
        auto opened = db::main();
        ASSERT_TRUE(opened);
        ASSERT_TRUE(opened->exec("DELETE FROM clienti"));
        const QString file = db::nativeFile("c:\\plano\\dati.mdb");
        QFile::remove(file);
        TrxLis2* w = fromTheMainWindow(*opened, "0", c.spoil);
        ASSERT_TRUE(w);
        QTest::mouseClick(w->findChild<QPushButton*>("Cmd_ric"), Qt::LeftButton);
        settle();
        // An empty reason means a row without host or user, reported as notConfigured; otherwise
        // settingsUnread is followed by the file name and its reason.
        if (c.reason.isEmpty()) {
            EXPECT_EQ(label3(w), fs::notConfigured);
        } else {
            EXPECT_TRUE(label3(w).startsWith(fs::settingsUnread + "\n")) << label3(w).toStdString();
            EXPECT_TRUE(label3(w).contains(file + c.reason)) << label3(w).toStdString();
        }
        expectClosed(w);
    }
}

TEST_F(TrxLis2Test, StoreOnTheCentreUpdatesFromTheMainWindow) {
    // The same path from the main window with "0" loads the price list from the server.
    TrxLis2* w = fromTheMainWindow(*db, "0");
    ASSERT_TRUE(w);
    w->findChild<QPushButton*>("Cmd_ric")->click();
    EXPECT_EQ(label3(w), st::done);
    EXPECT_EQ(db->scalar("SELECT count(*) FROM variazioni").toInt(), 11);
}

}  // namespace

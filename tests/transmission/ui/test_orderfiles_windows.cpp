// The windows over order files: the acknowledgements on the distribution centre server, the
// pending order files and the import of another point of sale's order file.
#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "common/clock.h"
#include "common/context.h"
#include "common/db.h"
#include "common/ui/forms.h"
#include "orders/orderstore.h"
#include "platform/settings.h"
#include "support/articles_data.h"
#include "support/fixture.h"
#include "support/ftpserver.h"

using platform::Key;
using platform::Settings;

namespace {

// Each window test runs with the clock fixed at 9:00 on 5 January 2026, the main database open and
// the drive set to "c:".
class OrderFilesWindowTest : public testing_go::RootTest {
protected:
    // The base setup runs first; the clock, database and drive are set on top of it.
    void SetUp() override {
        RootTest::SetUp();
        clock_::setFixed(QDateTime(QDate(2026, 1, 5), QTime(9, 0)));
        db = articles_test::mainDb();
        ctx().drive = "c:";
    }
    // Returns null when the window is not loaded or has no such widget, and records a failure
    // naming window.name.
    template <class T>
    T* child(const char* window, const char* name) {
        Form* w = forms::loadedWindow(window);
        T* c = w ? w->findChild<T*>(name) : nullptr;
        EXPECT_NE(c, nullptr) << window << "." << name;
        return c;
    }
    // Gives the item texts in list order.
    static QStringList items(QListWidget* list) {
        QStringList out;
        for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
        return out;
    }
    // settle runs after each click, so the checks that follow see the effects the click queued,
    // such as a window closing.
    void click(const char* window, const char* button) {
        QTest::mouseClick(child<QPushButton>(window, button), Qt::LeftButton);
        testing_go::settle();
    }

    // std::optional lets the fixture hold the database only once SetUp has opened it.
    std::optional<platform::Database> db;
};

// ---- acknowledgements ---------------------------------------------------------------------------

class TrxvarTest : public OrderFilesWindowTest {
protected:
    // Starts the server with the user "ordini" and this password, and writes the host, port,
    // password and connect timeout into the settings the window reads.
    void serve(const QStringList& extra = {}) {
        const quint16 port = server.start(served.path(), "ordini", "centro123456", extra);
        ASSERT_NE(port, 0);
        Settings::setValue(Key::DistributionHost, "127.0.0.1");
        Settings::setValue(Key::DistributionPort, port);
        Settings::setValue(Key::DistributionPassword, "centro123456");
        Settings::setValue(Key::FtpConnectTimeout, 5);
    }
    // Declared before the server, so the server is destroyed first and stops before its folder is
    // removed.
    QTemporaryDir served;
    testing_go::FtpServer server;
};

TEST_F(TrxvarTest, ListsEveryAcknowledgementOfTheStore) {
    // Days 10 to 25 give 16 names, for example "000000004321202403100800" for day 10.
    for (int day = 10; day < 26; ++day)
        writeFile(served.filePath(QString("000000004321202403%1").arg(day) + "0800"), "");
    writeFile(served.filePath("000000009999202403101200"), "");  // another store
    writeFile(served.filePath("999999004321202403101200"), "");  // not an acknowledgement
    // Still store 4321's, so the window lists 17 lines; the other store's name and the one without
    // six leading zeros are left out.
    writeFile(served.filePath("00000000432120240401"), "");      // short
    serve();
    // w_codfat is the store code the listing is filtered on.
    ctx().w_codfat = 4321;
    Form* w = forms::showWindow("Trxvar");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Controllo Ordini");
    const QStringList shown = items(child<QListWidget>("Trxvar", "Text1"));
    ASSERT_EQ(shown.size(), 17);
    EXPECT_TRUE(
        shown.contains("Ordine Codice Cliente 004321   <RICEVUTO> il 20240310  alle ore 0800"));
    EXPECT_TRUE(
        shown.contains("Ordine Codice Cliente 004321   <RICEVUTO> il 20240325  alle ore 0800"));
    EXPECT_TRUE(shown.contains("Ordine Codice Cliente 004321   <RICEVUTO> il 20240401  alle ore "));
    // A successful listing shows no message box.
    EXPECT_TRUE(boxes.shown().isEmpty());
    // Command1 closes the window.
    click("Trxvar", "Command1");
    EXPECT_EQ(forms::loadedWindow("Trxvar"), nullptr);
}

TEST_F(TrxvarTest, AListingTheServerRefusesSaysWhyAndListsNothing) {
    writeFile(served.filePath("000000004321202403100800"), "");
    serve({"--perm", "e"});  // may enter folders, not list them
    ctx().w_codfat = 4321;
    forms::showWindow("Trxvar");
    // Exactly one box appears, critical, naming the remote folder "/" before the server's reason.
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.last().startsWith("Impossibile elencare la cartella remota \"/\": "))
        << boxes.last().toStdString();
    EXPECT_EQ(boxes.shown()[0].icon, msg::Icon::Critical);
    EXPECT_EQ(child<QListWidget>("Trxvar", "Text1")->count(), 0);
}

TEST_F(TrxvarTest, ARefusedLoginSaysSoAndListsNothing) {
    writeFile(served.filePath("000000004321202403100800"), "");
    serve();
    // The server keeps the right password, so this wrong setting makes only the login fail.
    Settings::setValue(Key::DistributionPassword, "sbagliata");
    ctx().w_codfat = 4321;
    forms::showWindow("Trxvar");
    ASSERT_EQ(boxes.shown().size(), 1);
    // The port is chosen when the server starts, so the text is checked by its start and end
    // around host:port.
    EXPECT_TRUE(
        boxes.last().startsWith("Collegamento non riuscito,riprovare .... \nImpossibile "
                                "collegarsi al server 127.0.0.1:"))
        << boxes.last().toStdString();
    EXPECT_TRUE(boxes.last().endsWith(
        ": il server non ha accettato l'utente o la password (risposta del server: 530 "
        "Authentication failed.)"))
        << boxes.last().toStdString();
    EXPECT_EQ(boxes.shown()[0].icon, msg::Icon::Critical);
    EXPECT_EQ(child<QListWidget>("Trxvar", "Text1")->count(), 0);
}

// ---- pending order files ------------------------------------------------------------------------

TEST_F(OrderFilesWindowTest, EliminaTuttiDeletesThePendingFilesOnlyOnYes) {
    // Two pending files and xord.dat, which does not start with "ord".
    writeFile(native("\\omba\\ordini.dat"), "o");
    writeFile(native("\\omba\\ORD1.TXT"), "o");
    writeFile(native("\\omba\\xord.dat"), "x");
    // dati.db comes from the fixture's database and must survive the deletion.
    ASSERT_TRUE(QFile::exists(native("\\omba\\dati.db")));
    // Main is loaded so that the refresh of its own File1 list can be checked.
    Form* main = forms::loadWindow("Main");
    ASSERT_NE(main, nullptr);
    forms::showWindow("arc03");
    // Only the "ord" files are listed, sorted without regard to case.
    EXPECT_EQ(items(child<QListWidget>("arc03", "File1")), (QStringList{"ORD1.TXT", "ordini.dat"}));
    // Showing the window sets path_ord from the drive.
    EXPECT_EQ(ctx().path_ord, "c:\\omba\\ord");

    // First answer No: the box appears, and no file and no list changes.
    boxes.answer(msg::Answer::No);
    click("arc03", "Command1");
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.last(),
              "Attenzione  !!  Sei sicuro di voler Cancellare gli ordini da trasmettere ?");
    EXPECT_EQ(boxes.shown()[0].title, "Cancellazione Ordine");
    EXPECT_EQ(boxes.shown()[0].defaultButton, 2);
    EXPECT_TRUE(QFile::exists(native("\\omba\\ordini.dat")));
    EXPECT_EQ(items(main->findChild<QListWidget*>("File1")),
              (QStringList{"ORD1.TXT", "ordini.dat"}));

    // Answering Yes deletes only the two pending files and empties both lists; the box count of 2
    // means no further box follows the deletion.
    boxes.answer(msg::Answer::Yes);
    click("arc03", "Command1");
    EXPECT_FALSE(QFile::exists(native("\\omba\\ordini.dat")));
    EXPECT_FALSE(QFile::exists(native("\\omba\\ORD1.TXT")));
    EXPECT_TRUE(QFile::exists(native("\\omba\\xord.dat")));
    EXPECT_TRUE(QFile::exists(native("\\omba\\dati.db")));
    EXPECT_EQ(child<QListWidget>("arc03", "File1")->count(), 0);
    EXPECT_EQ(main->findChild<QListWidget*>("File1")->count(), 0);
    EXPECT_EQ(boxes.shown().size(), 2);
}

// ---- another point of sale's order
// ----------------------------------------------------------------

class Arc04Test : public OrderFilesWindowTest {
protected:
    // Article 17 packs 6 per case, with main EAN 8000000000017 and also reachable through
    // 8001234567890; orders 1 to 4 are created in 2026 and order 1 in 2025, so 2025's next number
    // is 2.
    void SetUp() override {
        OrderFilesWindowTest::SetUp();
        articles_test::addArticle(*db, {.codart = 17,
                                        .desart = "ACQUA",
                                        .przart = 0.25,
                                        .ea1art = "8000000000017",
                                        .imbart = 6});
        articles_test::addEan(*db, "8001234567890", 17);
        orders::Header h;
        h.anno = 2026;
        for (int i = 0; i < 4; ++i) ASSERT_TRUE(orders::createOrder(*db, h));
        h.anno = 2025;
        ASSERT_TRUE(orders::createOrder(*db, h));
        ctx().w_listino = "01";
        ctx().w_codcliente = 1;
    }
    // The click on the item's centre makes the window's own click handler run, not just the
    // selection.
    void pick(const QString& name) {
        QListWidget* list = child<QListWidget>("arc04", "File1");
        const auto found = list->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        list->setCurrentItem(found[0]);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(found[0]).center());
    }
    QString text(const char* box) { return child<QLineEdit>("arc04", box)->text(); }
};

TEST_F(Arc04Test, ABranchFileBecomesAnOrderAndTheEditorOpensOnIt) {
    // a name too long for the 30 characters the path once had
    const QString name = "ordine_filiale_centro_12.txt";
    writeFile(native("\\omba\\" + name),
              "A31/12/  00042 3\r\nB8001234567890    2\r\n\r\nC        00017    3\r\n");
    Form* main = forms::loadWindow("Main");
    ASSERT_NE(main, nullptr);
    Form* w = forms::showWindow("arc04");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Acquisizione Ordini da altri Punti Vendita");
    // The boxes open on the current year, its last number 4 and the free number 5.
    EXPECT_EQ(text("annow"), "2026");
    EXPECT_EQ(text("numerow"), "5");
    EXPECT_EQ(text("numulw"), "4");

    pick(name);
    child<QLineEdit>("arc04", "annow")->setText("2025");  // the year of the box at OK
    // Although numerow still says 5, the order is written as number 2 of 2025, the next number in
    // that year.
    click("arc04", "Command1");
    ASSERT_TRUE(boxes.shown().isEmpty()) << boxes.last().toStdString();

    // On success arc04 closes, the editor ord02 opens, the source file is deleted and Main's list
    // is refreshed.
    EXPECT_EQ(forms::loadedWindow("arc04"), nullptr);
    EXPECT_NE(forms::loadedWindow("ord02"), nullptr);
    EXPECT_FALSE(QFile::exists(native("\\omba\\" + name)));
    EXPECT_EQ(main->findChild<QListWidget*>("File1")->count(), 0);
    const ModuleContext& c = ctx();
    EXPECT_EQ(c.w_anno, 2025);
    EXPECT_EQ(c.w_numero, 2);  // the year's number, taken when written
    // The date's year is 2026 although the box says 2025.
    EXPECT_EQ(c.w_data.date(), QDate(2026, 12, 31));
    EXPECT_EQ(c.w_codsede, 3);
    const auto h = orders::readHeader(*db, {2025, 2});
    ASSERT_TRUE(h);
    EXPECT_EQ(h->cliente, 42);
    const auto lines = orders::readLines(*db, {2025, 2});
    ASSERT_EQ(lines.size(), 2);
    // Lines are numbered 1 and 2 in file order; the B row keeps the EAN it names, while the C row
    // takes article 17's main EAN.
    EXPECT_EQ(lines[0].bns, 1);
    EXPECT_EQ(lines[0].eanrig, "8001234567890");
    EXPECT_EQ(lines[1].bns, 2);
    EXPECT_EQ(lines[1].eanrig, "8000000000017");
    // 3 cases times 6 per case gives 18.
    EXPECT_DOUBLE_EQ(lines[1].colli, 18);
}

TEST_F(Arc04Test, RefusedFilesWriteNothingAndStay) {
    struct Row {
        const char* name;
        QByteArray bytes;
        const char* says;
    };
    // Each row gives a file, its bytes and a fragment the message must hold: an outgoing order
    // line refused at row 1, an empty file, a second header at row 3, and an x in the quantity at
    // row 2.
    const Row rows[] = {
        {"ordini.dat", "O0070020260310     00000000        0001000\r\n", "riga 1"},
        {"ordvuoto.txt", "", "vuoto"},
        {"orddoppio.txt", "A01/02/  00042 3\r\nB8001234567890    1\r\nA01/02/  00042 3\r\n",
         "riga 3"},
        {"ordquantita.txt", "A01/02/  00042 3\r\nB8001234567890  x 1\r\n", "riga 2"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        writeFile(native(QString("\\omba\\") + r.name), r.bytes);
        // Cleared each time, so the single box counted belongs to this file.
        boxes.clear();
        forms::showWindow("arc04");
        pick(r.name);
        click("arc04", "Command1");
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_TRUE(boxes.last().contains(r.name)) << boxes.last().toStdString();
        EXPECT_TRUE(boxes.last().contains(QLatin1String(r.says))) << boxes.last().toStdString();
        EXPECT_TRUE(QFile::exists(native(QString("\\omba\\") + r.name)));
        // 2026's last number stays 4, so nothing was written.
        EXPECT_EQ(orders::lastOrderNumber(*db, 2026), 4);
        // The window stays open after a refusal and is unloaded by hand before the next row.
        EXPECT_NE(forms::loadedWindow("arc04"), nullptr);
        forms::unloadWindow("arc04");
        testing_go::settle();
    }
}

// A year past order 99999: the boxes show the last and the free number whole.
TEST_F(Arc04Test, SixDigitOrderNumbersShowWhole) {
    // The order is inserted with SQL, so 2026's last number becomes 123456.
    QString err;
    ASSERT_TRUE(
        db->exec("INSERT INTO testa (anno, numero, fl3ts) VALUES (2026, 123456, 'I')", {}, &err))
        << err.toStdString();
    ASSERT_NE(forms::showWindow("arc04"), nullptr);
    EXPECT_EQ(text("numulw"), "123456");
    EXPECT_EQ(text("numerow"), "123457");
}

TEST_F(Arc04Test, OkNeedsAFileAndANumber) {
    writeFile(native("\\omba\\ordfiliale.txt"), "A01/02/  00042 3\r\n");
    forms::showWindow("arc04");
    // OK with no file picked is refused first.
    click("arc04", "Command1");
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.last().contains("selezionare un ordine"));

    pick("ordfiliale.txt");
    // A number of 0 is refused next, and neither an order nor the file is touched.
    child<QLineEdit>("arc04", "numerow")->setText("0");
    click("arc04", "Command1");
    EXPECT_EQ(boxes.last(), " Attenzione !!     Devi Inserire il numero dell' Ordine ");
    EXPECT_EQ(orders::lastOrderNumber(*db, 2026), 4);
    EXPECT_TRUE(QFile::exists(native("\\omba\\ordfiliale.txt")));
}

}  // namespace

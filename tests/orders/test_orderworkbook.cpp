// The order workbook: written from an order, sent to and fetched from a real FTP server, and read
// back into an order.
#include <QDir>
#include <QJsonArray>
#include <QTemporaryDir>

#include "orders/orderworkbook.h"
#include "orders_fixture.h"
#include "platform/paths.h"
#include "platform/settings.h"
#include "support/ftpserver.h"
#include "support/xlsx.h"

using namespace orders_test;
using platform::Key;
using platform::Settings;

namespace {

// Articles 100, 200 and 300 with their packs and prices, and two EANs pointing at 200 and 300, are
// the catalogue every import below is checked against.
class OrderWorkbookTest : public OrdersTest {
protected:
    void SetUp() override {
        OrdersTest::SetUp();
        // Pack 12 at 1.2345: 5 packs give 60 pieces and 74.07; 2 packs give 24 pieces and 29.628,
        // stored as 29.63.
        article({.codart = 100,
                 .desart = "PASTA DI SEMOLA",
                 .imbart = 12.0,
                 .przart = 1.2345,
                 .ivart = 4});
        // Pack 6 at 5.5: the "2,5" packs of the mixed fixture give 15 pieces and 82.5.
        article({.codart = 200,
                 .desart = "OLIO EXTRAVERGINE",
                 .imbart = 6.0,
                 .przart = 5.5,
                 .ivart = 10});
        // Pack 10 at 2.0: one pack gives 10 pieces and 20.0.
        article({.codart = 300, .desart = "BISCOTTI", .imbart = 10.0, .przart = 2.0, .ivart = 10});
        ean("8001234567890", 200);
        // The 13-digit form of the fixture's 12-digit code 123456789012, so that row resolves to
        // article 300.
        ean("0123456789012", 300);
    }

    // Writes a one-sheet workbook under the omba folder and returns its path; each cell is {row,
    // column, value}.
    QString workbook(const QString& name, const QJsonArray& cells,
                     const QString& sheet = "Foglio1") const {
        const QString path = native("\\omba\\" + name);
        // The folder may not exist yet in a fresh test tree, so it is made before makeXlsx writes
        // into it.
        QDir().mkpath(QFileInfo(path).path());
        testing_go::makeXlsx(
            path, {{"sheets", QJsonArray{QJsonObject{{"name", sheet}, {"cells", cells}}}}});
        return path;
    }

    // Rows of the import fixture: a duplicated article, an EAN of 12 digits, a 13-digit EAN stored
    // as a number with "2,5" packs, packs 0, an unknown code and EAN, an empty row.
    QString mixedWorkbook() const {
        // Column 1 holds the article code or EAN, column 2 the EAN kept on the line and column 5
        // the packs. Rows 1 and 6 merge into one line, rows 4 and 5 become lines of 300 and 200,
        // and rows 2, 3, 7 and 9 are discarded: 4 imported, 4 discarded.
        return workbook("misto.xlsx", QJsonArray{
                                          QJsonArray{1, 1, 100},
                                          QJsonArray{1, 2, "8000000000001"},
                                          QJsonArray{1, 5, 3},
                                          QJsonArray{2, 1, 200},
                                          QJsonArray{2, 5, 0},
                                          QJsonArray{3, 1, 999},
                                          QJsonArray{3, 5, 1},
                                          QJsonArray{4, 1, 123456789012.0},
                                          QJsonArray{4, 2, 123456789012.0},
                                          QJsonArray{4, 5, 1},
                                          QJsonArray{5, 1, 8001234567890.0},
                                          QJsonArray{5, 5, "2,5"},
                                          QJsonArray{6, 1, 100},
                                          QJsonArray{6, 5, 2},
                                          QJsonArray{7, 1, "9999999999999"},
                                          QJsonArray{7, 5, 4},
                                          QJsonArray{9, 1, 200},
                                          QJsonArray{9, 5, "abc"},
                                      });
    }

    // Rows 1 to 2000 cover the whole fixture; today sets the new order's date and the year it is
    // numbered in, and the header fields are what a new order must carry.
    orders::ImportRequest request(const QString& path, orders::ImportMode mode) const {
        orders::ImportRequest r;
        r.path = path;
        r.firstRow = 1;
        r.lastRow = 2000;
        r.mode = mode;
        r.today = QDate(2026, 3, 10);
        r.header.cliente = 1;
        r.header.dsccliente = "MARKET ROSSI";
        r.header.codsede = 2;
        r.header.dscsede = "NEGOZIO CENTRO";
        r.header.codlis = "01";
        return r;
    }

    // (article, packs, pieces, amount, EAN) of the order's lines in line order.
    QList<QVariantList> lines(const orders::OrderKey& k) const {
        QList<QVariantList> out;
        for (const orders::Line& l : orders::readLines(*db, k))
            out << QVariantList{l.articoli, l.quantita, l.colli, l.totrig, l.eanrig};
        return out;
    }
};

// The empty origine.xlsx written here is the file orderWorkbookTemplate() names, as the message
// after its removal shows.
TEST_F(OrderWorkbookTest, EveryLineOfTheOrderGoesIntoACopyOfTheTemplate) {
    workbook("origine.xlsx", QJsonArray{}, "Foglio1");
    const orders::OrderKey k = header(2026, 5);
    // The number is padded to two digits, giving 13-character EANs from "0012345678901" to
    // "0012345678925".
    for (int n = 1; n <= 25; ++n)
        line(2026, 5,
             {.bns = n,
              .articoli = 1000 + n,
              .descrizione = QString("ARTICOLO %1").arg(n),
              .eanrig = QString("00123456789%1").arg(n, 2, 10, QChar('0')),
              .imballo = 12,
              .prezzo = 1.25,
              .quantita = 3,
              .colli = 36,
              .totrig = 45});
    QString error;
    // The store number is padded to six digits; 1234567 is already longer and stays whole.
    const QString path = orders::orderWorkbookPath(42);
    EXPECT_EQ(QFileInfo(path).fileName(), "000042ordexc.xlsx");
    EXPECT_EQ(orders::orderWorkbookName(1234567), "1234567ordexc.xlsx");
    ASSERT_TRUE(orders::writeOrderWorkbook(*db, k, orders::orderWorkbookTemplate(), path, &error))
        << error.toStdString();

    const QJsonObject back = testing_go::readXlsx(path, "Foglio1");
    const QJsonArray rows = back["rows"].toArray();
    // One row per line, 25 in all; the empty template adds none.
    ASSERT_EQ(rows.size(), 25);
    EXPECT_EQ(rows[0].toArray(), (QJsonArray{1001, "0012345678901", "ARTICOLO 1", 1.25, 3}));
    EXPECT_EQ(rows[24].toArray(), (QJsonArray{1025, "0012345678925", "ARTICOLO 25", 1.25, 3}));
    // The EAN is written as text so its leading zeros survive; article and packs are integers, the
    // price a float.
    EXPECT_EQ(back["types"].toArray()[0].toArray(),
              (QJsonArray{"int", "str", "str", "float", "int"}));

    // No template, no workbook: the message names the file and nothing is written.
    QFile::remove(orders::orderWorkbookTemplate());
    EXPECT_FALSE(
        orders::writeOrderWorkbook(*db, k, orders::orderWorkbookTemplate(), path + "2", &error));
    EXPECT_EQ(error, "Il file origine.xlsx non esiste");
    EXPECT_FALSE(QFileInfo::exists(path + "2"));
}

TEST_F(OrderWorkbookTest, APlainTemplateIsPutInPlaceButNeverOverTheStoresOwn) {
    const QString plain = orders::orderWorkbookTemplate();
    QString error;
    // With no template in place, a plain workbook is made with the single empty sheet Foglio1.
    ASSERT_TRUE(orders::placeOrderWorkbookTemplate(&error)) << error.toStdString();
    const QJsonObject made = testing_go::readXlsx(plain, "Foglio1");
    EXPECT_EQ(made["sheets"].toArray(), QJsonArray{"Foglio1"});
    EXPECT_TRUE(made["rows"].toArray().isEmpty());
    // and nothing of its making is left beside it
    EXPECT_EQ(
        QDir(QFileInfo(plain).absolutePath()).entryList({"*origine*"}, QDir::Files | QDir::Hidden),
        QStringList{"origine.xlsx"});

    // the store's own, under any case of its name, stays as it is
    ASSERT_TRUE(QFile::remove(plain));
    // Origine.XLSX differs from origine.xlsx only in case; placement must find it and neither
    // rewrite it nor add a second file.
    const QString own = workbook("Origine.XLSX", QJsonArray{QJsonArray{1, 1, "ORDINE"}});
    const QByteArray bytes = readFile(own);
    ASSERT_TRUE(orders::placeOrderWorkbookTemplate(&error)) << error.toStdString();
    EXPECT_EQ(readFile(own), bytes);
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(own).absolutePath() + "/origine.xlsx"));
}

TEST_F(OrderWorkbookTest, ANewOrderTakesTheValidRowsWithItsHeaderAndTheSummaryNamesTheOthers) {
    const QString path = mixedWorkbook();
    struct Case {
        const char* what;
        int ordersBefore;
        int expected;
    };
    // A new order's number is the year's highest plus one: 0 gives 1, 7 gives 8. Order 30 of 2025
    // is in another year and changes neither.
    for (const Case& c : {Case{"empty year", 0, 1}, Case{"orders 1 to 7", 7, 8}}) {
        SCOPED_TRACE(c.what);
        // Each case starts from empty order tables, so the first case's import does not count in
        // the second.
        exec("DELETE FROM movimenti");
        exec("DELETE FROM testa");
        for (int n = 1; n <= c.ordersBefore; ++n) header(2026, n);
        header(2025, 30);
        QString error;
        QList<int> progress;
        const auto r =
            orders::importOrderWorkbook(*db, request(path, orders::ImportMode::NewOrder), &error,
                                        [&](int rows, const QString&) { progress << rows; });
        ASSERT_TRUE(r) << error.toStdString();
        ASSERT_TRUE(r->order);
        EXPECT_EQ(*r->order, (orders::OrderKey{2026, c.expected}));
        // Rows 1 and 6 sum to 5 packs and keep row 1's EAN; row 4's 12-digit code becomes EAN
        // 0123456789012 of article 300; row 5's number 8001234567890 finds article 200, "2,5"
        // reads as 2.5, and with no EAN cell its line gets 13 blanks.
        EXPECT_EQ(lines(*r->order), (QList<QVariantList>{{100, 5.0, 60.0, 74.07, "8000000000001"},
                                                         {300, 1.0, 10.0, 20.0, "0123456789012"},
                                                         {200, 2.5, 15.0, 82.5, "             "}}));
        const auto h = orders::readHeader(*db, *r->order);
        ASSERT_TRUE(h);
        EXPECT_EQ(h->dataor, QDate(2026, 3, 10));
        EXPECT_EQ(h->fl3ts, "I");
        EXPECT_EQ(h->codlis, "01");
        EXPECT_EQ(h->codsede, 2);
        EXPECT_EQ(h->dsccliente.trimmed(), "MARKET ROSSI");
        // Nine rows are read, up to row 9, the last with cells; the empty row 8 is neither
        // imported nor discarded.
        EXPECT_EQ(r->rowsRead, 9);
        EXPECT_EQ(progress.last(), 9);
        // "abc" in row 9 counts as a zero quantity, like the 0 of row 2.
        EXPECT_EQ(orders::importSummary(*r),
                  QString("Importazione terminata nell'ordine %1 dell'anno 2026.\n"
                          "Righe importate: 4\nRighe scartate: 4\n"
                          "Quantità zero: righe 2, 9\n"
                          "Codice articolo inesistente: righe 3\n"
                          "EAN inesistente: righe 7")
                      .arg(c.expected));
    }
}

TEST_F(OrderWorkbookTest, NothingValidWritesNoOrderAndARangeIsHonoured) {
    const QString path =
        workbook("zeri.xlsx", QJsonArray{QJsonArray{1, 1, 100}, QJsonArray{1, 5, 0},
                                         QJsonArray{2, 1, 999}, QJsonArray{2, 5, 2}});
    QString error;
    auto r = orders::importOrderWorkbook(*db, request(path, orders::ImportMode::NewOrder), &error);
    ASSERT_TRUE(r) << error.toStdString();
    // With no valid row, no header is written either.
    EXPECT_FALSE(r->order);
    EXPECT_EQ(count("SELECT count(*) FROM testa"), 0);
    EXPECT_EQ(orders::importSummary(*r),
              "Importazione terminata: nessuna riga valida, nessun ordine scritto.\n"
              "Righe importate: 0\nRighe scartate: 2\n"
              "Quantità zero: righe 1\nCodice articolo inesistente: righe 2");

    // firstRow and lastRow are both inclusive: only row 6 is read, giving article 100 with 2 packs
    // and 29.63, and no EAN, since the EAN sits on row 1.
    orders::ImportRequest only6 = request(mixedWorkbook(), orders::ImportMode::NewOrder);
    only6.firstRow = 6;
    only6.lastRow = 6;
    r = orders::importOrderWorkbook(*db, only6, &error);
    ASSERT_TRUE(r && r->order);
    EXPECT_EQ(lines(*r->order), (QList<QVariantList>{{100, 2.0, 24.0, 29.63, "             "}}));
}

TEST_F(OrderWorkbookTest, AddingToTheLastOrderSumsPacksAndRefusesWhatItMustNotTouch) {
    const QString path = mixedWorkbook();
    QString error;
    // No order this year: refused, nothing written.
    header(2025, 3);
    EXPECT_FALSE(
        orders::importOrderWorkbook(*db, request(path, orders::ImportMode::AddToLast), &error));
    EXPECT_EQ(error,
              "ATTENZIONE !!!! Nessun ordine nell'anno 2026: le righe non sono state importate. "
              "Scegliere "
              "\"Crea nuovo\" ...");
    EXPECT_EQ(count("SELECT count(*) FROM movimenti"), 0);

    // The highest order of the year is transmitted: refused, even with an entered one below it.
    header(2026, 1, "I");
    const orders::OrderKey sent = header(2026, 2, "T");
    EXPECT_FALSE(
        orders::importOrderWorkbook(*db, request(path, orders::ImportMode::AddToLast), &error));
    EXPECT_EQ(
        error,
        "ATTENZIONE !!!! L'ordine 2 dell'anno 2026 è già stato trasmesso: le righe non sono state "
        "aggiunte ...");
    EXPECT_EQ(count("SELECT count(*) FROM movimenti"), 0);

    // An entered order: the packs of an article it has go to its first line, the rest follow it.
    exec("UPDATE testa SET fl3ts = 'I' WHERE numero = 2");
    // The import adds its 5 packs to this 1-pack line of article 100: 6 packs, 72 pieces, 72 ×
    // 1.2345 = 88.884 stored as 88.88, and the line keeps its EAN.
    line(2026, 2,
         {.bns = 4,
          .articoli = 100,
          .eanrig = "8000000000001",
          .imballo = 12,
          .prezzo = 1.2345,
          .quantita = 1,
          .colli = 12,
          .totrig = 14.81});
    const auto r =
        orders::importOrderWorkbook(*db, request(path, orders::ImportMode::AddToLast), &error);
    ASSERT_TRUE(r && r->order) << error.toStdString();
    EXPECT_EQ(*r->order, sent);
    EXPECT_EQ(lines(sent), (QList<QVariantList>{{100, 6.0, 72.0, 88.88, "8000000000001"},
                                                {300, 1.0, 10.0, 20.0, "0123456789012"},
                                                {200, 2.5, 15.0, 82.5, "             "}}));
    // The new lines take bns 5 and 6, after the order's highest bns 4; only order 2 has lines, so
    // the whole table can be checked.
    EXPECT_EQ(
        field("SELECT group_concat(bns) FROM (SELECT bns FROM movimenti ORDER BY bns)").toString(),
        "4,5,6");
}

TEST_F(OrderWorkbookTest, ATypedNameIsAPlainFileOfOmba) {
    writeFile(native("\\omba\\Ordine.XLSX"), "x");
    writeFile(native("\\omba\\vecchio.xls"), "x");
    writeFile(native("\\omba\\note.txt"), "x");
    // Only .xlsx and .xls files are listed, whatever the case of the extension.
    EXPECT_EQ(orders::ombaWorkbooks(), (QStringList{"Ordine.XLSX", "vecchio.xls"}));
    // A typed name matches an existing file regardless of case and yields that file's own
    // spelling.
    EXPECT_EQ(orders::ombaFile("ordine.xlsx"), native("\\omba\\Ordine.XLSX"));
    // Separators of either kind, a drive prefix, the parent folder and blank names are all
    // refused, with a message quoting the name as typed.
    for (const QString& bad :
         {QString("..\\x"), QString("/etc/x"), QString("../dati.db"), QString("a/b.xlsx"),
          QString("c:x.xlsx"), QString(".."), QString(""), QString("   ")}) {
        QString error;
        EXPECT_FALSE(orders::ombaFile(bad, &error)) << bad.toStdString();
        EXPECT_TRUE(
            error.startsWith(QString("ATTENZIONE !!!! \"%1\" non è il nome di un file").arg(bad)));
    }
}

// Runs an FTP server over a temporary folder with an excel subfolder and points the software
// settings at it, with the account negozio/segreto.
class WorkbookServerTest : public OrderWorkbookTest {
protected:
    void SetUp() override {
        OrderWorkbookTest::SetUp();
        ASSERT_TRUE(server.isValid());
        QDir(server.path()).mkpath("excel");
        // start returns 0 when the server could not be started.
        port = ftpd.start(server.path(), "negozio", "segreto");
        ASSERT_NE(port, 0);
        Settings::setValue(Key::SoftwareHost, "127.0.0.1");
        Settings::setValue(Key::SoftwarePort, port);
        Settings::setValue(Key::SoftwareUser, "negozio");
        Settings::setValue(Key::SoftwarePassword, "segreto");
        Settings::setValue(Key::SoftwareWorkbookFolder, "/excel");
        Settings::setValue(Key::FtpConnectTimeout, 5);
    }
    // The server's excel folder as seen on the local disk, to check what arrived.
    QString remote(const QString& name) const { return server.filePath("excel/" + name); }
    QTemporaryDir server;
    testing_go::FtpServer ftpd;
    quint16 port = 0;
};

TEST_F(WorkbookServerTest, TheWorkbookGoesUpAndComesBackWhole) {
    const QString path = orders::orderWorkbookPath(42);
    writeFile(path, "the workbook's bytes");
    const orders::TransferResult sent = orders::sendOrderWorkbook(path);
    EXPECT_EQ(sent.outcome, orders::Transfer::Done);
    EXPECT_EQ(sent.connectResult, 1);
    // The file lands in the workbook folder under its local file name.
    EXPECT_EQ(readFile(remote("000042ordexc.xlsx")), "the workbook's bytes");

    QFile::remove(path);
    // 000042vecchio.xlsx shares store 42's six-digit prefix and is removed by its fetch;
    // 000043ordexc.xlsx belongs to store 43 and stays.
    writeFile(native("\\omba\\000042vecchio.xlsx"), "an older workbook of the store");
    writeFile(native("\\omba\\000043ordexc.xlsx"), "another store's");
    EXPECT_EQ(orders::fetchOrderWorkbook(42).outcome, orders::Transfer::Done);
    EXPECT_EQ(readFile(path), "the workbook's bytes");
    EXPECT_FALSE(QFileInfo::exists(native("\\omba\\000042vecchio.xlsx")));
    EXPECT_TRUE(QFileInfo::exists(native("\\omba\\000043ordexc.xlsx")));

    // Nothing on the server for this store: its workbooks stay as they were.
    EXPECT_EQ(orders::fetchOrderWorkbook(7).outcome, orders::Transfer::Failed);
    writeFile(native("\\omba\\000007ordexc.xlsx"), "kept");
    EXPECT_EQ(orders::fetchOrderWorkbook(7).outcome, orders::Transfer::Failed);
    EXPECT_EQ(readFile(native("\\omba\\000007ordexc.xlsx")), "kept");
}

TEST_F(WorkbookServerTest, AnAccountThatMayNotRenameGetsTheWorkbookUnderItsNameAndNothingElse) {
    testing_go::FtpServer noRename;
    // This second server serves the same folder on its own port, with a permission string that
    // leaves out renaming, per the test's name.
    const quint16 p = noRename.start(server.path(), "negozio", "segreto", {"--perm", "elradmwMT"});
    ASSERT_NE(p, 0);
    Settings::setValue(Key::SoftwarePort, p);
    const QString path = orders::orderWorkbookPath(42);
    writeFile(path, "bytes");
    const orders::TransferResult sent = orders::sendOrderWorkbook(path);
    EXPECT_EQ(sent.outcome, orders::Transfer::Done) << sent.detail.toStdString();
    EXPECT_EQ(sent.detail, "");
    // Only the final name is in the folder: no upload under another name is left behind.
    EXPECT_EQ(QDir(remote("")).entryList(QDir::Files | QDir::Hidden),
              QStringList{"000042ordexc.xlsx"});
    EXPECT_EQ(readFile(remote("000042ordexc.xlsx")), "bytes");
}

TEST_F(WorkbookServerTest, EachFailureOfTheServerIsItsOwnOutcome) {
    const QString path = orders::orderWorkbookPath(42);
    writeFile(path, "bytes");
    struct Case {
        const char* what;
        Key key;
        QVariant value;
        orders::Transfer outcome;
    };
    // A wrong password and an unreadable passive flag end as NoConnection, a missing remote folder
    // as Failed, an empty host as MissingSetting; fetch must give the same outcome as send.
    const Case cases[] = {
        {"refused login", Key::SoftwarePassword, "sbagliata", orders::Transfer::NoConnection},
        {"missing folder", Key::SoftwareWorkbookFolder, "/nessuna", orders::Transfer::Failed},
        {"no host", Key::SoftwareHost, "", orders::Transfer::MissingSetting},
        {"unreadable passive flag", Key::SoftwarePassive, "boh", orders::Transfer::NoConnection},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The working value is put back after each case, so each case differs from the working
        // setup in one setting only.
        const QVariant kept = Settings::value(c.key);
        Settings::setValue(c.key, c.value);
        EXPECT_EQ(orders::sendOrderWorkbook(path).outcome, c.outcome);
        EXPECT_EQ(orders::fetchOrderWorkbook(42).outcome, c.outcome);
        Settings::setValue(c.key, kept);
    }
    // With every setting restored, a send reports no detail.
    EXPECT_EQ(orders::sendOrderWorkbook(path).detail, "");
    Settings::setValue(Key::SoftwarePassive, "boh");
    // The detail of a bad setting names its key.
    EXPECT_TRUE(orders::sendOrderWorkbook(path).detail.contains("software/passive"));
    Settings::setValue(Key::SoftwarePassive, true);
    Settings::setValue(Key::SoftwareHost, "");
    EXPECT_EQ(orders::sendOrderWorkbook(path).detail, "software/host");
}

}  // namespace

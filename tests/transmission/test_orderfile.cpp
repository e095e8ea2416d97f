// The order file: the 42-byte records sent to the distribution centre, and what keeps an order out.
#include <gtest/gtest.h>

#include <QDir>

#include "common/clock.h"
#include "common/db.h"
#include "orders/orderstore.h"
#include "support/fixture.h"
#include "transmission/orderfile.h"

namespace {

// Each test writes ordini.dat under the root's omba folder, with the clock fixed on 10 March 2026,
// the date every record carries as 20260310.
class OrderFileTest : public testing_go::RootTest {
protected:
    void SetUp() override {
        RootTest::SetUp();
        clock_::setFixed(QDateTime(QDate(2026, 3, 10), QTime(9, 30)));
        QString err;
        auto d = db::main(&err);
        ASSERT_TRUE(d) << err.toStdString();
        db = *d;
        path = native("\\omba\\ordini.dat");
    }

    void header(qint32 anno, qint32 numero) {
        ASSERT_TRUE(db->exec("INSERT INTO testa ([anno], [numero], [fl3ts]) VALUES (?, ?, 'I')",
                             {anno, numero}));
    }
    // Inserts one movimenti row for order (anno, numero), with the database's error text shown if
    // the insert fails.
    void line(qint32 anno, qint32 numero, int bns, const QVariant& desgru, const QString& ean,
              double qty, const QString& desc = QStringLiteral("ARTICOLO")) {
        QString err;
        ASSERT_TRUE(db->exec(
            "INSERT INTO movimenti ([bannoc], [bnumer], [bns], [desgru], [eanrig], [quantita], "
            "[descrizione]) VALUES (?, ?, ?, ?, ?, ?, ?)",
            {anno, numero, bns, desgru, ean, qty, desc}, &err))
            << err.toStdString();
    }

    std::optional<platform::Database> db;
    QString path;
};

TEST_F(OrderFileTest, WritesTheGoldenFile) {
    // Six lines cover each EAN form; the lines of order 8 and of 2025 number 7 must stay out of
    // the file.
    header(2026, 7);
    line(2026, 7, 1, "frutta", "8001234567890", 12);
    line(2026, 7, 2, "Bevande", "0000080012345", 0.5);   // EAN-8 stored behind five zeros
    line(2026, 7, 3, "BEVANDE", "0000000000000", 2.25);  // no EAN
    line(2026, 7, 4, "Alimentari", "", 1);               // no EAN, empty
    line(2026, 7, 5, "Alimentari", "12345678901", 3);    // short: leading zeros
    line(2026, 7, 6, "frutta", "   ", 0);                // no EAN, blank
    header(2026, 8);
    line(2026, 8, 1, "frutta", "8009999999999", 1);  // another order
    line(2025, 7, 1, "frutta", "8008888888888", 1);  // same number, another year

    const auto r = transmission::writeOrderFile(*db, {2026, 7}, path);
    ASSERT_EQ(r.outcome, transmission::WriteOutcome::Written) << r.text.toStdString();
    // Each record is "O", the number as 007, then 00, the date 20260310, a 13-character EAN field,
    // eight blanks and the quantity in thousandths over seven digits: 12 gives 0012000, 0.5 gives
    // 0000500.
    const QByteArray golden =
        "O0070020260310     00000000        0001000\r\n"
        "O00700202603100012345678901        0003000\r\n"
        "O0070020260310     80012345        0000500\r\n"
        "O0070020260310     00000000        0002250\r\n"
        "O00700202603108001234567890        0012000\r\n"
        "O0070020260310     00000000        0000000\r\n";
    // A 13-digit EAN goes as is and 11 digits get two leading zeros; an EAN-8 behind five zeros
    // shows as five blanks and its digits, and an empty, blank or all-zero EAN as five blanks and
    // eight zeros. Records come grouped by desgru with case ignored, then by bns.
    EXPECT_EQ(readFile(path), golden);
    // Splitting on '\n' leaves the CR on each record; the empty piece after the last newline is
    // skipped.
    for (const QByteArray& rec : golden.split('\n')) {
        if (!rec.isEmpty()) {
            EXPECT_EQ(rec.size(), 43);  // 42 bytes and the CR
        }
    }
}

TEST_F(OrderFileTest, RefusesAnOrderThatDoesNotFitTheRecordAndKeepsTheEarlierFile) {
    struct Row {
        const char* name;
        qint32 numero;
        QString ean;
        double qty;
        bool withLine;
        const char* says;
    };
    // Each row breaks one limit, and the refusal names the line as "Riga 1 (PANE)" or quotes the
    // value that does not fit.
    const Row rows[] = {
        {"no lines", 11, "8001234567890", 1, false, "non ha righe"},
        {"number of four digits", 1000, "8001234567890", 1, true, "1000"},
        {"negative quantity", 12, "8001234567890", -1, true, "Riga 1 (PANE)"},
        {"ten thousand packs", 13, "8001234567890", 10000, true, "Riga 1 (PANE)"},
        {"letters in the EAN", 14, "80012A4567890", 1, true, "Riga 1 (PANE)"},
        {"EAN of 14 digits", 15, "80012345678901", 1, true, "80012345678901"},
    };
    // Every refusal must leave this earlier file byte for byte.
    writeFile(path, "earlier file\r\n");
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        header(2026, r.numero);
        if (r.withLine) line(2026, r.numero, 1, "pane", r.ean, r.qty, "PANE");
        const auto w = transmission::writeOrderFile(*db, {2026, r.numero}, path);
        EXPECT_EQ(w.outcome, transmission::WriteOutcome::Refused);
        EXPECT_TRUE(w.text.contains(QLatin1String(r.says))) << w.text.toStdString();
        EXPECT_EQ(readFile(path), "earlier file\r\n");
    }
}

TEST_F(OrderFileTest, TheLargestQuantityAndNumberStillFit) {
    header(2026, 999);
    // 999 and 9999.999 are the largest values that fit: three digits for the number, seven for the
    // quantity in thousandths, 9999999.
    line(2026, 999, 1, "pane", "8001234567890", 9999.999);
    ASSERT_EQ(transmission::writeOrderFile(*db, {2026, 999}, path).outcome,
              transmission::WriteOutcome::Written);
    EXPECT_EQ(readFile(path), "O99900202603108001234567890        9999999\r\n");
}

TEST_F(OrderFileTest, AFileThatCannotBeWrittenIsReported) {
    header(2026, 7);
    line(2026, 7, 1, "pane", "8001234567890", 1);
    // A folder at the file's path makes the write fail, which must come back as NotWritten with a
    // reason rather than Refused.
    ASSERT_TRUE(QDir().mkpath(path));  // a folder where the file should go
    const auto w = transmission::writeOrderFile(*db, {2026, 7}, path);
    EXPECT_EQ(w.outcome, transmission::WriteOutcome::NotWritten);
    EXPECT_FALSE(w.text.isEmpty());
}

}  // namespace

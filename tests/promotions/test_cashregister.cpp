// The cash register's records of a promotion line and the check of their EAN.
#include <gtest/gtest.h>

#include <QBuffer>

#include "promotions/cashregister.h"
#include "support/fixture.h"
#include "support/pdfcheck.h"

using namespace promotions::cashregister;

namespace {

// Runs of zero bytes pad the golden records where the record holds NUL fields.
QByteArray nul(int n) { return QByteArray(n, '\0'); }

// The Item is built positionally: price, description, VAT, EAN, then the date 5 March 2025.
Item item(const char* ean, double price = 12.5, const char* iva = "4") {
    return {price, QStringLiteral("PASTA DI SEMOLA DI GRANO DURO"), QString::fromLatin1(iva),
            QString::fromLatin1(ean), QDate(2025, 3, 5)};
}

class CashRegister : public testing_go::RootTest {
protected:
    // The records that one call of kestrum appends.
    QByteArray written(const Item& it, Kind kind, Export::Result* result = nullptr) {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        Export e(out);
        const Export::Result r = e.kestrum(it, kind);
        if (result) *result = r;
        return out.data();
    }
};

TEST_F(CashRegister, ArticleRecordMatchesItsGoldenByteForByte) {
    const QByteArray tail =
        "   0.00      0 0    0  0.00       0        0     0.00        0     0     0.00        0  "
        " 0    0 0.00  0    0    0        0    0                ";
    // The code field starts at byte 60 (20 header bytes plus 40 NULs). A code starting with 2
    // fills it as the 13 digits followed by seven zeros, and byte 86 carries the flag "L". The
    // price 12.5 appears as "    1250", in cents.
    const QByteArray golden =
        "    0"
        "20250305"
        "08:30"
        "A"
        " " +
        nul(40) + "20000123456780000000" + nul(6) + "L" +
        "PASTA DI SEMOLA DI GRANO DURO           " + "PASTA DI SEMOLA DI GR" + "  1" + nul(12) +
        "  0" + " 1" + nul(5) + "       0" + "    1250" + "  0.000" + "    0" + nul(30) +
        "  0    0    0    0" + nul(6) + "      " + tail + "\r\n";
    // The size is checked first, so a length mismatch is reported before the byte comparison.
    ASSERT_EQ(golden.size(), 406);
    EXPECT_EQ(written(item("2000012345678"), Kind::Article), golden);

    // any other first digit: the code after seven zeros, no flag
    const QByteArray other = written(item("8001234567897"), Kind::Article);
    EXPECT_EQ(other.mid(60, 20), "00000008001234567897");
    EXPECT_EQ(other.at(86), ' ');
    // a rejected code still has its article record, written before the check
    EXPECT_EQ(written(item("8001234567890"), Kind::Article).size(), 406);
}

TEST_F(CashRegister, QuotedRecordsMatchTheirGoldens) {
    EXPECT_EQ(written(item("8001234567897"), Kind::Quoted),
              "\"8001234567897\",\"PASTA DI SEMOL\",    1250,00,00,1, 1, 000000000, "
              "0000000\r\n");
    // kind "5": leading zeros blank, the price zero-padded, "01"
    EXPECT_EQ(written(item("0000080012344", 1234.56, "22"), Kind::QuotedPlain),
              "\"     80012344\",\"PASTA DI SEMOL\",00123456,00,00,4,01, 000000000, "
              "0000000\r\n");
}

TEST_F(CashRegister, PricesAndVatClasses) {
    struct Case {
        double price;
        std::optional<QString> digits;
    } const prices[] = {{12.50, "1250"},
                        {1234.56, "123456"},
                        {0, "0"},
                        {999999.99, "99999999"},
                        {1000000.00, std::nullopt}};
    for (const Case& c : prices) EXPECT_EQ(priceDigits(c.price), c.digits) << c.price;

    const std::pair<const char*, const char*> vats[] = {{"4", " 1"},  {"4 ", " 1"}, {"10", " 2"},
                                                        {"20", " 3"}, {"22", " 4"}, {"", " 4"}};
    for (const auto& [iva, cls] : vats) EXPECT_EQ(vatClass(iva), cls) << iva;
    EXPECT_EQ(written(item("8001234567897", 12.5, "10"), Kind::Quoted).at(48), '2');

    // price 0: nothing written and the code not looked at
    Export::Result r;
    EXPECT_TRUE(written(item("80012A4567897", 0), Kind::Article, &r).isEmpty());
    EXPECT_EQ(r.status, Export::Status::NotWritten);
    EXPECT_EQ(r.check.ean, "80012A4567897");
    // a price that would shift the record is refused
    EXPECT_TRUE(written(item("8001234567897", 1000000.00), Kind::Article, &r).isEmpty());
    EXPECT_EQ(r.status, Export::Status::TooLarge);
}

// `ctrbar` weighs the first 12 digits 1,3,1,3 from the left. For 800123456789 the sum is 103, so
// the check digit is (10 - 3) % 10 = 7, and a final 0 is wrong. Invalid codes come back as 13
// blanks; a short code is left-aligned and padded with blanks.
TEST_F(CashRegister, EanCheckTable) {
    struct Case {
        const char* ean;
        bool rejected;
        bool wrongDigit;
        const char* after;
    } const cases[] = {
        {"8001234567897", false, false, "8001234567897"},
        {"8001234567890", true, true, "8001234567890"},    // 7 expected
        {"0000080012344", false, false, "0000080012344"},  // EAN-8 padded
        {"80012344", false, false, "80012344     "},       // EAN-8 alone, weighed from the right
        {"2000012345678", false, false, "2000012345678"},
        {"80012A4567897", true, false, "             "},
        {"0000000000000", true, false, "             "},
        {"", true, false, "             "},
    };
    for (const Case& c : cases) {
        const EanCheck r = ctrbar(c.ean);
        EXPECT_EQ(r.rejected, c.rejected) << c.ean;
        EXPECT_EQ(r.wrongCheckDigit, c.wrongDigit) << c.ean;
        EXPECT_EQ(r.ean, c.after) << c.ean;
    }
    // a rejected code writes no quoted record
    EXPECT_TRUE(written(item("8001234567890"), Kind::Quoted).isEmpty());
    EXPECT_TRUE(written(item("80012A4567897"), Kind::QuotedPlain).isEmpty());
}

// Of the four codes, only ...897 writes a record. The two with a wrong check digit are kept for
// printing, while the one with a letter is rejected without being listed.
TEST_F(CashRegister, WrongCodesOfOneExportPrintAsOneDocumentAtItsEnd) {
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    Export e(out);
    for (const char* ean : {"8001234567890", "8001234567897", "80012A4567897", "8001234567891"})
        e.kestrum(item(ean), Kind::Quoted);
    EXPECT_EQ(out.data().count('\n'), 1);
    EXPECT_EQ(e.wrongCodes(), QStringList({"8001234567890", "8001234567891"}));
    EXPECT_TRUE(platform::PrintJob::finished().isEmpty());  // nothing printed while exporting

    platform::PrintJob job(QStringLiteral("Codici errati"));
    EXPECT_EQ(e.finish(job).kind, platform::PrintOutcome::Kind::Captured);
    ASSERT_EQ(platform::PrintJob::finished().size(), 1);
    const QStringList texts = platform::PrintJob::lastFinished().texts();
    EXPECT_EQ(texts, QStringList({"8001234567890", "8001234567891"}));
    // A second `finish` prints nothing.
    EXPECT_EQ(e.finish(job).kind, platform::PrintOutcome::Kind::Nothing);
}

TEST_F(CashRegister, ALongListOfWrongCodesContinuesOnNewPages) {
    // With capture off, the job renders to the PDF file instead of being captured.
    platform::PrintJob::setCapture(false);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    Export e(out);
    QStringList wrong;
    for (int i = 0; i < 150; ++i) {
        // a wrong check digit: one more than the right one
        const QString ean = QString::number(800123450000LL + i);
        int sum = 0;
        // Weights 1 and 3 from the left. For 800123450000 the sum is 41, so the right check digit
        // is 9.
        for (int d = 0; d < 12; ++d) sum += ean.at(d).digitValue() * (d % 2 ? 3 : 1);
        // Adding 1 mod 10 always differs from the right digit, so 9 becomes 0 and the code becomes
        // 8001234500000.
        wrong << ean + QString::number(((10 - sum % 10) % 10 + 1) % 10);
        e.kestrum(item(wrong.last().toLatin1().constData()), Kind::Quoted);
    }
    ASSERT_EQ(e.wrongCodes(), wrong);
    const QString pdf = root() + "/codici.pdf";
    platform::PrintJob job(QStringLiteral("Codici errati"));
    job.setPdfFile(pdf);
    ASSERT_EQ(e.finish(job).kind, platform::PrintOutcome::Kind::PdfFile);
    EXPECT_TRUE(testing_go::pdfWordsFitThePage(pdf));
    EXPECT_TRUE(testing_go::pdfHasRows(pdf, wrong));
    // 150 codes do not fit on one page, so the list continues on further pages.
    EXPECT_GT(platform::PrintJob::lastFinished().pageCount(), 1);
}

}  // namespace

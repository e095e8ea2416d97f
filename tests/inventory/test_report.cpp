/*
 * Tests the three inventory printouts, printInventory (the editor), printGenericInventory and
 * printMonthInventory (the print window), mostly on pages captured by platform::PrintJob and read
 * back through lastFinished(), and in two tests on PDF files written with capture turned off.
 * ReportTest::SetUp resets shared state and fills a ReportInput with the customer code, name,
 * month and a parsed store record; that record supplies the customer line on later pages and on
 * the other two reports. VAT buckets live in state() across reports, so tests that print several
 * times call resetState() first. The checks cover column layout, fonts, rules, page breaks every
 * 65 rows, and num::Currency totals up to values whose products pass 64 bits.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include "common/context.h"
#include "inventory/report.h"
#include "inventory/vat.h"
#include "support/fixture.h"
#include "support/pagecheck.h"
#include "support/pdfcheck.h"

using namespace inventory;

namespace {

// Every column not set here stays null, and the Row's articolo is left as it is, which the editor
// line prints as code 0.
Row invRow(const QString& descrizione, double quantita, double pezzi, double prezzo, double totrig,
           int iva, const QString& ean = "8000000000001") {
    Row r;
    r.values = QVariantList(ColumnCount);
    r.values[ColQuantita] = quantita;
    r.values[ColEan] = ean;
    r.values[ColDescrizione] = descrizione;
    r.values[ColUnitaM] = "PZ";
    r.values[ColImballo] = 1;
    r.values[ColPrezzo] = prezzo;
    r.values[ColIva] = iva;
    r.values[ColTotrig] = totrig;
    r.values[ColPezzi] = pezzi;
    return r;
}

// n identical valued rows, one piece each at 22% with an amount of 1, used to count pages and
// totals.
QVector<Row> plainRows(int n) {
    QVector<Row> rows;
    for (int i = 1; i <= n; ++i) rows << invRow(QString("ARTICOLO %1").arg(i), 1, 1, 1, 1, 22);
    return rows;
}

class ReportTest : public testing_go::RootTest {
protected:
    void SetUp() override {
        RootTest::SetUp();
        resetState();
        in.codfat = 809;
        in.dsccliente = "MARKET ROSSI";
        in.anno = 2024;
        in.mese = 3;
        // The store record is a code, a 35-wide name and a 35-wide address, padded to the record
        // length; laterCustomer() shows how it prints.
        QByteArray rec = "12 " + QByteArray("SUPERMERCATO").leftJustified(35, ' ') +
                         QByteArray("VIA ROMA 1").leftJustified(35, ' ');
        in.datiazi = parseStoreRecord(rec.leftJustified(kStoreRecordLength, ' '));
    }
    // Besides returning the captured document, checks that every item lies inside its page; result
    // receives the ReportResult when one is given.
    platform::PrintDocument print(const QVector<Row>& rows, ReportResult* result = nullptr) {
        platform::PrintJob job("Inventario");
        const ReportResult r = printInventory(job, rows, in);
        if (result) *result = r;
        EXPECT_TRUE(testing_go::insideThePages(platform::PrintJob::lastFinished()));
        return platform::PrintJob::lastFinished();
    }
    // The seven lines each page begins with; only the customer line and the page number change.
    static QStringList header(const QString& customer, int page) {
        return {QString(18, ' ') + "***   STAMPA INVENTARIO   ***",
                customer,
                "       ",
                "                Inventario     mese  3  Anno  2024                  Pag. " +
                    QString::number(page),
                "",
                reportTitleLine(),
                ""};
    }
    static QString firstCustomer() {
        return "Cliente:809 " + QString("MARKET ROSSI").leftJustified(35);
    }
    static QString laterCustomer() {
        return "Cliente:12  " + QString("SUPERMERCATO").leftJustified(35) + " " +
               QString("VIA ROMA 1").leftJustified(35);
    }
    ReportInput in;
};

// Columns are 1-based, hence indexOf plus one; the line is 121 wide although Iva starts at 117.
TEST_F(ReportTest, TitleLineColumns) {
    const QString t = reportTitleLine();
    EXPECT_EQ(t.size(), 121);
    const std::pair<const char*, int> at[] = {
        {"Codice", 1}, {"Descrizione", 18}, {"Codice Ean", 44}, {"Imb.", 60},     {"U.M.", 66},
        {"Colli", 73}, {"Pezzi", 83},       {"Prezzo", 94},     {"Importo", 106}, {"Iva", 117}};
    for (const auto& [text, column] : at) EXPECT_EQ(t.indexOf(text) + 1, column) << text;
}

// With no rows, a zero piece total prints blank, while the grand total prints a bare 0 with no
// decimals.
TEST_F(ReportTest, EmptyReport) {
    ReportResult r;
    const platform::PrintDocument doc = print({}, &r);
    ASSERT_EQ(doc.pageCount(), 1);
    QStringList expected = header(firstCustomer(), 1);
    expected << ""
             << "   Totale Pezzi =              Totale Pezzi non valorizzati  = 0"
             << "   Totale Imponibile = 0,00   Totale Iva = 0,00   Totale generale = 0";
    EXPECT_EQ(doc.page(0).texts(), expected);
    EXPECT_EQ(r.amount, num::Currency());
    // three rules: under the month line, under the title, after the rows
    EXPECT_EQ(doc.page(0).shapes().size(), 3);
}

TEST_F(ReportTest, RowsRatesAndTotals) {
    // "aaa zero" counts as valued because only an upper-case AAA marks a row as not valued; OLIO's
    // 1,004 checks that amounts are kept past cents.
    const QVector<Row> rows{
        invRow("PASTA", 2, 2, 5, 10, 22),
        invRow("AAA Articolo non Trovato !!!!", 3, 0, 0, 0, 0, "8000000000002"),
        invRow("aaa zero", 0, 0, 0, 0, 4, "8000000000003"),
        invRow("OLIO", 1, 1, 1.004, 1.004, 10, "8000000000004"),
    };
    ReportResult r;
    const platform::PrintDocument doc = print(rows, &r);
    ASSERT_EQ(doc.pageCount(), 1);
    // Rows start at texts[7], after the seven header lines, so texts[9] is "aaa zero" and
    // texts.mid(11) begins after the four rows.
    const QStringList texts = doc.page(0).texts();
    // code "0" in 5, description in 30, EAN, pack, unit, packs, pieces, price, amount, VAT
    EXPECT_EQ(texts[7], "    0 " + QString("PASTA").leftJustified(30) + QString(7, ' ') +
                            "8000000000001" + "    1    PZ         2         2      5,000" +
                            "         10,00    22");
    EXPECT_EQ(texts[7].size(), 118);
    // zero quantities and pieces leave their columns blank; a price of 0 prints 0,000
    EXPECT_EQ(texts[9].mid(68, 19), QString(19, ' '));
    EXPECT_EQ(texts[9].mid(89, 9), "    0,000");
    EXPECT_EQ(texts[9].mid(101, 11), "       0,00");
    // Pieces 2 + 1 give Totale Pezzi 3, and the not-valued row's quantity of 3 gives its own
    // total; VAT 2,2 + 0,1004 = 2,3004 and the grand total 11,004 + 2,3004 = 13,3004 keep four
    // decimals, while the taxable total prints 11,00.
    const QStringList closing = texts.mid(11);
    EXPECT_EQ(closing, QStringList({
                           "",
                           "   Totale Pezzi = 3            Totale Pezzi non valorizzati  = 3",
                           " Aliquota 22%   Imponibile 10   Imposta    2,2 ",
                           " Aliquota 10%   Imponibile 1,004   Imposta    0,1004 ",
                           "   Totale Imponibile = 11,00   Totale Iva = 2,3004   Totale generale = "
                           "13,3004",
                       }));
    EXPECT_EQ(r.amount, num::Currency::fromDouble(11.004));
    // the buckets stay filled after the report, the 0 and 4 rates without a line
    EXPECT_EQ(state().buckets.size(), 4);
}

TEST_F(ReportTest, NegativeTaxIsListed) {
    // An amount of -10 at 22% lists a negative tax of -2,2.
    const platform::PrintDocument doc = print({invRow("RESO", -1, -1, 10, -10, 22)});
    EXPECT_TRUE(doc.texts().contains(" Aliquota 22%   Imponibile -10   Imposta   -2,2 "));
}

TEST_F(ReportTest, SixtyFiveRowsAPage) {
    struct Case {
        int rows;
        int pages;
        int rowsOnLastPage;
    };
    // 65 rows fill the first page, so 65 gives a second page holding only the closing, 66 puts one
    // row there, and 131 = 65 + 65 + 1 needs three pages.
    for (const Case& c : {Case{1, 1, 1}, Case{65, 2, 0}, Case{66, 2, 1}, Case{131, 3, 1}}) {
        platform::PrintJob::resetPrinter();
        const platform::PrintDocument doc = print(plainRows(c.rows));
        ASSERT_EQ(doc.pageCount(), c.pages) << c.rows;
        EXPECT_EQ(doc.page(0).texts().mid(0, 7), header(firstCustomer(), 1)) << c.rows;
        const platform::PrintPage& last = doc.page(c.pages - 1);
        QStringList lastTexts = last.texts();
        if (c.pages > 1) {
            EXPECT_EQ(lastTexts.mid(0, 8), QStringList{""} + header(laterCustomer(), c.pages))
                << c.rows;
            EXPECT_EQ(lastTexts.size(), 8 + c.rowsOnLastPage + 4)
                << c.rows;  // closing with one rate
        }
        // row lines print bold on the later pages only
        for (int p = 0; p < c.pages; ++p)
            for (const platform::PrintItem& item : doc.page(p).textItems())
                if (item.text.startsWith("    0 ARTICOLO")) {
                    EXPECT_EQ(item.font.bold, p > 0) << c.rows << " page " << p;
                    EXPECT_EQ(item.font.size, 8);
                    EXPECT_EQ(item.font.name, "courier new");
                }
    }
}

TEST_F(ReportTest, PdfReadsBack) {
    // With capture off, the job writes a real PDF; pdftotext must be on the path, and it gets 30
    // seconds to read the file.
    platform::PrintJob::setCapture(false);
    const QString pdf = QDir(root()).filePath("inventario.pdf");
    platform::PrintJob job("Inventario");
    job.setPdfFile(pdf);
    const ReportResult r = printInventory(job, {invRow("PASTA", 2, 2, 5, 10, 22)}, in);
    ASSERT_EQ(r.outcome.kind, platform::PrintOutcome::Kind::PdfFile)
        << r.outcome.error.toStdString();
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains("STAMPA INVENTARIO")) << text.toStdString();
    EXPECT_TRUE(text.contains("Cliente:809 MARKET ROSSI")) << text.toStdString();
    EXPECT_TRUE(text.contains("PASTA")) << text.toStdString();
    EXPECT_TRUE(text.contains("Totale Imponibile = 10,00")) << text.toStdString();
    EXPECT_TRUE(text.contains("Aliquota 22%")) << text.toStdString();
}

// Every report over the longest store line and the widest values, read back from the PDF file.
TEST_F(ReportTest, EveryReportFitsThePageAtTheWidestData) {
    platform::PrintJob::setCapture(false);
    // The widest values: a negative ten-digit customer code, a 35-character name and address,
    // nine-digit quantities, and packs and article codes of 32767 and 2147483647, the largest 16-
    // and 32-bit signed integers.
    in.codfat = -2147483647;
    in.dsccliente = "SUPERMERCATO ALIMENTARI ROSSI & FIG";
    in.datiazi =
        parseStoreRecord(("123" + QByteArray("SUPERMERCATO ALIMENTARI ROSSI & FIG") +
                          QByteArray("VIA GIUSEPPE GARIBALDI 1234 - ROMA").leftJustified(35, ' '))
                             .leftJustified(kStoreRecordLength, ' '));
    QVector<Row> rows;
    for (int i = 0; i < 70; ++i) {  // past the first page
        // The description is exactly 30 characters, the width of its column.
        Row r = invRow(QString("DESCRIZIONE LUNGA TRENTA C %1").arg(i, 3, 10, QChar('0')),
                       999999999, 999999999, 999999.999, 9999999999.99, 22, "8001234567890");
        r.values[ColImballo] = 32767;
        r.values[ColUnitaM] = "KG";
        r.articolo = 2147483647;
        rows << r;
    }
    rows << invRow("AAA Articolo non Trovato !!!!", 999999999, 0, 0, 0, 0, "8009999999999");
    using Print = ReportResult (*)(platform::PrintJob&, const QVector<Row>&, const ReportInput&);
    struct Case {
        const char* name;
        Print print;
        QString (*line)(const Row&);
        QString firstCustomer;
    } cases[] = {
        {"editor", &printInventory, &reportRowLine,
         "Cliente:-2147483647 SUPERMERCATO ALIMENTARI ROSSI & FIG"},
        {"generic editor", &printGenericInventory, &reportRowLine, ""},
        {"print window", &printMonthInventory, &reportCodeRowLine, ""},
    };
    const QString store =
        "Cliente:123 SUPERMERCATO ALIMENTARI ROSSI & FIG VIA GIUSEPPE GARIBALDI 1234 - ROMA";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetState();
        // &c - cases is the case's index, so each report writes its own PDF.
        const QString pdf = QDir(root()).filePath(QString("inventario_%1.pdf").arg(&c - cases));
        platform::PrintJob job("Inventario");
        job.setPdfFile(pdf);
        c.print(job, rows, in);
        const testing_go::PdfRead read = testing_go::readPdfWords(pdf);
        EXPECT_TRUE(testing_go::pdfWordsFitThePage(pdf));
        // The editor's first page names the input's customer; the other two print the store line
        // from the start, so an empty firstCustomer falls back to store.
        QStringList printed{c.firstCustomer.isEmpty() ? store : c.firstCustomer, reportTitleLine(),
                            "Totale generale ="};
        for (const Row& r : rows) printed << c.line(r);
        EXPECT_TRUE(testing_go::pdfHasRows(read, printed));
        EXPECT_TRUE(testing_go::insideThePages(platform::PrintJob::lastFinished()));
        // the grand total is printed whole: the digits before its decimals
        const QStringList last = read.pages.last().lines();
        EXPECT_TRUE(last.last().contains(QRegularExpression("Totale generale = [0-9]{12,},")))
            << last.last().toStdString();
    }
}

// Rows at the widest values the fields hold: 9.999,999 packs of 999 pieces at 99.999,999, an
// amount of 998.999.890.110,001 each, whose VAT at 10% or more is past what 64 bits hold as a
// product of two currencies. The three reports print the same totals, each in its own form.
TEST_F(ReportTest, TheThreeReportsAgreeOnTheTotalsAtTheWidestValues) {
    QVector<Row> rows;
    // 25 + 7 + 1 + 1 = 34 rows, at rates 22, 10, 5 and 4.
    for (const int iva : QList<int>(25, 22) + QList<int>(7, 10) + QList<int>{5, 4}) {
        Row r =
            invRow("PROSCIUTTO", 9999.999, 9989999.001, 99999.999, 9999.999 * 999 * 99999.999, iva);
        r.values[ColImballo] = 999;
        rows << r;
    }
    // amount 34 × 998.999.890.110,001 = 33.965.996.263.740,034; VAT 25 × 219.779.975.824,2002
    // + 7 × 99.899.989.011,0001 + 49.949.994.505,5 (a half to even) + 39.959.995.604,4
    // = 6.283.709.308.791,9057
    const QString imponibile = "   Totale Imponibile = 33.965.996.263.740,03";
    using Print = ReportResult (*)(platform::PrintJob&, const QVector<Row>&, const ReportInput&);
    // Editor: 33.965.996.263.740,03 + 6.283.709.308.791,9057 = 40.249.705.572.531,9357. Generic:
    // 33.965.996.263.740,034 + 6.283.709.308.791,9057 = 40.249.705.572.531,9397, which rounds to
    // ,94.
    const struct {
        const char* name;
        Print print;
        QString totals;
    } cases[] = {
        // the amount rounded to cents plus the VAT, both in plain text
        {"editor", &printInventory,
         imponibile + "   Totale Iva = 6283709308791,9057   Totale generale = 40249705572531,9357"},
        // the amount plus the VAT, rounded to cents
        {"generic editor", &printGenericInventory,
         imponibile + "   Totale Iva = 6.283.709.308.791,91   Totale generale = 40249705572531,94"},
        {"print window", &printMonthInventory,
         imponibile + "   Totale Iva = 6.283.709.308.791,91   Totale generale = 40249705572531,94"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetState();
        platform::PrintJob job("Inventario");
        const ReportResult r = c.print(job, rows, in);
        // The raw value is the amount with its four decimals held in an integer:
        // 33.965.996.263.740,034 × 10 000.
        EXPECT_EQ(r.amount, num::Currency::fromRaw(339659962637400340));
        const QString totals = platform::PrintJob::lastFinished().texts().last();
        EXPECT_EQ(totals, c.totals) << totals.toStdString();
    }
    // the editor's rate lines, every digit
    const QStringList texts = platform::PrintJob::finished().first().texts();
    for (const char* line : {" Aliquota 22%   Imponibile 24974997252750,025   Imposta    "
                             "5494499395605,005 ",
                             " Aliquota 10%   Imponibile 6992999230770,007   Imposta    "
                             "699299923077,0007 ",
                             " Aliquota 5 %   Imponibile 998999890110,001   Imposta    "
                             "49949994505,5 ",
                             " Aliquota 4 %   Imponibile 998999890110,001   Imposta    "
                             "39959995604,4 "})
        EXPECT_TRUE(texts.contains(line)) << line;
}

TEST_F(ReportTest, RowVatAtItsOwnRate) {
    struct Case {
        double amount;
        QVariant iva;
        double vat;
    };
    // A rate is read from text with a point, so "10.5" gives 10.5, while "10,5" and the number
    // 10.5 give 10, and unreadable or empty rates give 0; the VAT keeps four decimals with halves
    // to even, so 0,00005 becomes 0 and 0,00015 becomes 0,0002.
    const Case cases[] = {
        {100, 22, 22},          {100, 4, 4},       {10.01, 22, 2.2022},
        {100, "10.5", 10.5},    {100, "10,5", 10}, {100, 10.5, 10},  // a number's text is "10,5"
        {100, "ab", 0},         {100, "", 0},      {100, "   ", 0},
        {100, QVariant(), 0},   {-100, 22, -22},   {0.0001, "50", 0},  // 0.00005: half to even
        {0.0003, "50", 0.0002},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rowVat(num::Currency::fromDouble(c.amount), c.iva),
                  num::Currency::fromDouble(c.vat))
            << c.amount << " " << c.iva.toString().toStdString();
}

TEST_F(ReportTest, GenericReport) {
    // buckets left by an earlier report stay as they are
    addToBuckets(state().buckets, "22", num::Currency::fromDouble(50));
    // The generic report must leave the existing 22% bucket of 50 untouched; its own VAT appears
    // only in the totals, with no rate lines.
    const QList<VatBucket> before = state().buckets;
    QVector<Row> rows{invRow("PASTA", 1, 1, 10.01, 10.01, 22),
                      invRow("AAA Articolo non Trovato !!!!", 2, 0, 0, 0, 0)};
    for (int code = 1; code <= 8; ++code)  // eight more codes: none is dropped
        rows << invRow(QString("ALIQUOTA %1").arg(code), 1, 1, 100, 100, code);
    ReportResult r;
    platform::PrintJob job("Inventario");
    r = printGenericInventory(job, rows, in);
    const platform::PrintDocument doc = platform::PrintJob::lastFinished();
    ASSERT_EQ(doc.pageCount(), 1);
    const QStringList texts = doc.page(0).texts();
    EXPECT_EQ(texts.mid(0, 7), header(laterCustomer(), 1));
    EXPECT_FALSE(texts.join('\n').contains("Aliquota"));
    // 2,2022 + 36,0000 of VAT
    EXPECT_EQ(texts.mid(7 + rows.size()),
              QStringList({"", "   Totale Pezzi = 9            Totale Pezzi non valorizzati  = 2",
                           "   Totale Imponibile = 810,01   Totale Iva = 38,20   Totale generale = "
                           "848,21"}));
    // Pieces 1 + 8 = 9 and the amount 10,01 + 8 × 100 = 810,01; VAT 2,2022 + 36% of 100 = 38,2022
    // prints as 38,20, and 848,2122 prints as 848,21.
    EXPECT_EQ(r.amount, num::Currency::fromDouble(810.01));
    EXPECT_EQ(state().buckets.size(), before.size());
    EXPECT_EQ(state().buckets.first().tax, before.first().tax);

    // the single row of the recorded pages, and a VAT total with thousands
    printGenericInventory(job, {invRow("PASTA", 1, 1, 10.01, 10.01, 22)}, in);
    EXPECT_EQ(platform::PrintJob::lastFinished().texts().last(),
              "   Totale Imponibile = 10,01   Totale Iva = 2,20   Totale generale = 12,21");
    // 5.611,6718 at 22% is 1.234,5678, so Iva gets a thousands point, while the grand total
    // 6.846,2396 prints as 6846,24 without one.
    printGenericInventory(job, {invRow("MOBILE", 1, 1, 5611.6718, 5611.6718, 22)}, in);
    EXPECT_EQ(platform::PrintJob::lastFinished().texts().last(),
              "   Totale Imponibile = 5.611,67   Totale Iva = 1.234,57   Totale generale = "
              "6846,24");
}

TEST_F(ReportTest, PrintWindowReport) {
    struct Case {
        int rows;
        int pages;
        int rowsOnLastPage;
    };
    // The code 1234567 prints as 12345; later pages open with only the month, title and blank
    // lines, and the closing is a blank line, Totale Colli and the totals: 65 rows give 65 × 0,22
    // = 14,30 of VAT and a grand total of 79,3, and 66 give 14,52 and 80,52.
    for (const Case& c : {Case{0, 1, 0}, Case{65, 2, 0}, Case{66, 2, 1}}) {
        platform::PrintJob::resetPrinter();
        QVector<Row> rows = plainRows(c.rows);
        for (Row& r : rows) r.articolo = 1234567;
        platform::PrintJob job("Inventario");
        printMonthInventory(job, rows, in);
        const platform::PrintDocument doc = platform::PrintJob::lastFinished();
        ASSERT_EQ(doc.pageCount(), c.pages) << c.rows;
        EXPECT_EQ(doc.page(0).texts().mid(0, 7), header(laterCustomer(), 1)) << c.rows;
        const QStringList last = doc.page(c.pages - 1).texts();
        if (c.pages > 1) {
            // the first page ends with an empty line and a rule; the next starts short
            EXPECT_EQ(doc.page(0).texts().last(), "");
            EXPECT_EQ(doc.page(0).shapes().size(), 3);
            EXPECT_EQ(last.mid(0, 3),
                      QStringList({reportMonthLine(3, 2024, 2), reportTitleLine(), ""}));
            EXPECT_EQ(last.size(), 3 + c.rowsOnLastPage + 3) << c.rows;
        }
        EXPECT_EQ(
            last.mid(last.size() - 3),
            QStringList({"",
                         c.rows ? QString("   Totale Colli = %1").arg(c.rows).leftJustified(29)
                                : QString("   Totale Colli = ") + QString(11, ' '),
                         c.rows ? QString("   Totale Imponibile = %1,00   Totale Iva = %2   "
                                          "Totale generale = %3")
                                      .arg(c.rows)
                                      .arg(c.rows == 65 ? "14,30" : "14,52")
                                      .arg(c.rows == 65 ? "79,3" : "80,52")
                                : QString("   Totale Imponibile = 0,00   Totale Iva = 0,00"
                                          "   Totale generale = 0")}))
            << c.rows;
        for (int p = 0; p < c.pages; ++p)
            for (const platform::PrintItem& item : doc.page(p).textItems()) {
                if (!item.text.contains("ARTICOLO ")) continue;
                // code cut to its first five digits, description right-aligned in 30
                const QString description = item.text.mid(6, 30).trimmed();
                EXPECT_EQ(item.text.left(36), "12345 " + description.rightJustified(30));
                EXPECT_FALSE(item.font.bold) << p;
                EXPECT_EQ(item.font.size, 8);
            }
        if (c.pages > 1) {
            for (const platform::PrintItem& item : doc.page(1).textItems().mid(0, 2)) {
                EXPECT_FALSE(item.font.bold || item.font.italic || item.font.size != 8)
                    << item.text.toStdString();
            }
        }
    }
}

}  // namespace

// The order form: its page layout read from the recorded pages, what it reads from the database,
// and one real PDF read back by pdftotext.
#include <QProcess>

#include "common/clock.h"
#include "common/db.h"
#include "orders/orderstore.h"
#include "platform/pdfprinter.h"
#include "platform/printer.h"
#include "support/fixture.h"
#include "transmission/orderdocument.h"

using platform::PrintDocument;
using platform::PrintItem;
using platform::PrintItemKind;
using platform::PrintJob;
using transmission::DocumentHeader;
using transmission::DocumentRow;
using transmission::DocumentVariant;

namespace {

const QString kFooterDate = "02/03/2026";

class OrderDocumentTest : public testing_go::RootTest {
protected:
    void SetUp() override {
        RootTest::SetUp();
        // The printer is reset and capture switched on before any job, so lastFinished() returns
        // this test's own job; TearDown undoes both in reverse order.
        PrintJob::resetPrinter();
        PrintJob::setCapture(true);
        header.agent = "AG01";
        header.codfat = 123;
        // The name is padded to 35 characters, and the footer checks expect "Cliente : " followed
        // by this padded text.
        header.customerName = QString("MARKET ROSSI").leftJustified(35);
        header.street = "VIA ROMA 1";
        header.cap = "20100";
        header.citta = "MILANO";
        header.provincia = "MI";
        header.numero = 45;
        header.orderDate = kFooterDate;
        header.deliveryDate = "05/03/2026";
        firm = {QString("DORVAL SNC").leftJustified(31), "VIA VERDI 2   ", "20121 MILANO MI      ",
                QString("A07 BT").leftJustified(31)};
    }
    void TearDown() override {
        PrintJob::setCapture(false);
        PrintJob::resetPrinter();
        RootTest::TearDown();
    }

    // Row i is "ARTICOLO i" with quantity i, so tests count printed rows by prefix and find one
    // row by name.
    static QVector<DocumentRow> rows(int n) {
        QVector<DocumentRow> out;
        for (int i = 1; i <= n; ++i)
            out.append({QString("ARTICOLO %1").arg(i), double(i), "CARTONE", ""});
        return out;
    }

    // The page count printOrderDocument returns is kept in pagesReturned so tests can compare it
    // with the captured pages; the document is read back only after endDoc.
    PrintDocument print(const QVector<DocumentRow>& r, DocumentVariant v = DocumentVariant::Pdf) {
        PrintJob job("Ordine");
        pagesReturned = transmission::printOrderDocument(job, header, r, firm, v);
        job.endDoc();
        return PrintJob::lastFinished();
    }

    // Returns the first text item drawn whose text starts with the prefix, so when two items share
    // a prefix the earlier one wins.
    static std::optional<PrintItem> textAt(const platform::PrintPage& page, const QString& start) {
        for (const PrintItem& it : page.textItems())
            if (it.text.startsWith(start)) return it;
        return std::nullopt;
    }
    // A line from x 0 to x 680 spans the whole page; the footer rule is the only such line the
    // tests expect on each page.
    static QList<PrintItem> fullRules(const platform::PrintPage& page) {
        QList<PrintItem> out;
        for (const PrintItem& s : page.shapes())
            if (s.kind == PrintItemKind::Line && s.pos.x() == 0 && s.end.x() == 680) out << s;
        return out;
    }

    DocumentHeader header;
    transmission::FirmTexts firm;
    int pagesReturned = 0;
};

TEST_F(OrderDocumentTest, PagesBreaksAndFootersFollowTheRowsThatFit) {
    // The first page holds 27 rows, the next ones 30. A last row that reaches the break line
    // makes no empty page: its footer goes below it.
    const struct {
        // 26 rows leave room on page one, so the rule sits at 640; 27 fill it and the footer
        // follows the last row; 40 rows are 27 plus 13 on page two, rule at 640 again; 57 are 27
        // plus 30.
        int rows, pages;
        bool lastRuleAt640;
    } cases[] = {{26, 1, true}, {27, 1, false}, {40, 2, true}, {57, 2, false}};
    for (const auto& c : cases) {
        const PrintDocument doc = print(rows(c.rows));
        ASSERT_EQ(doc.pageCount(), c.pages) << c.rows;
        EXPECT_EQ(pagesReturned, c.pages) << c.rows;
        int printedRows = 0;
        for (int p = 0; p < doc.pageCount(); ++p) {
            const auto& page = doc.page(p);
            for (const PrintItem& t : page.textItems())
                printedRows += t.text.startsWith("ARTICOLO");
            const auto pageLine = textAt(page, "Pagina");
            ASSERT_TRUE(pageLine) << c.rows << " page " << p + 1;
            EXPECT_EQ(pageLine->text, transmission::pageLine(p + 1, c.pages));
            EXPECT_EQ(pageLine->font.size, 8);
            const auto rules = fullRules(page);
            ASSERT_EQ(rules.size(), 1);
            const bool last = p + 1 == doc.pageCount();
            // The rule sits at 640 only when the last page has room left; otherwise it follows the
            // last row at y 633 or more, and the 5-point gap plus a 15-point footer must still end
            // above 680.
            if (last && c.lastRuleAt640) {
                EXPECT_EQ(rules[0].pos.y(), 640) << c.rows;
            } else {
                EXPECT_GE(rules[0].pos.y(), 633) << c.rows << " page " << p + 1;
                EXPECT_LT(rules[0].pos.y() + 5 + 15, 680) << c.rows;  // the footer fits
            }
            EXPECT_NEAR(pageLine->pos.y(), rules[0].pos.y() + 5, 1e-6);
            const auto date = textAt(page, kFooterDate);
            ASSERT_TRUE(date);
            EXPECT_EQ(date->pos, QPointF(30, pageLine->pos.y()));
            const auto customer = textAt(page, "Cliente : ");
            ASSERT_TRUE(customer);
            EXPECT_EQ(customer->text, "Cliente : " + header.customerName);
            EXPECT_TRUE(customer->font.italic);
            EXPECT_EQ(customer->font.size, 13);
        }
        EXPECT_EQ(printedRows, c.rows);
    }
    // Each number is padded, so page 2 of 3 reads "Pagina   2  di  3 " with a trailing blank.
    EXPECT_EQ(transmission::pageLine(2, 3), "Pagina   2  di  3 ");
}

TEST_F(OrderDocumentTest, RowsStepByTwentyWithThreeRulesUnderEach) {
    const PrintDocument doc = print(rows(40));
    // The trailing blank keeps "ARTICOLO 1 " from matching rows 10 to 19, since descriptions are
    // padded to 30 characters.
    const auto first = textAt(doc.page(0), "ARTICOLO 1 ");
    const auto second = textAt(doc.page(0), "ARTICOLO 2 ");
    ASSERT_TRUE(first && second);
    EXPECT_NEAR(second->pos.y() - first->pos.y(), 20, 1e-6);
    EXPECT_EQ(first->pos.x(), 50);
    EXPECT_EQ(first->font.name, "tahoma");
    EXPECT_TRUE(first->font.bold);
    int rulesUnderFirst = 0;
    for (const PrintItem& s : doc.page(0).shapes())
        if (s.kind == PrintItemKind::Line && qAbs(s.pos.y() - (first->pos.y() + 10)) < 1e-6) {
            ++rulesUnderFirst;
            EXPECT_EQ(s.color, platform::vbColor(5));
        }
    EXPECT_EQ(rulesUnderFirst, 3);
    // the second page starts with its band and headings, rows from y 40
    const auto band = doc.page(1).shapes().first();
    EXPECT_EQ(band.kind, PrintItemKind::FilledBox);
    EXPECT_EQ(band.pos, QPointF(10, 10));
    EXPECT_EQ(band.color, platform::vbColor(0xE9E9E9));
    EXPECT_EQ(textAt(doc.page(1), "Quantità")->pos, QPointF(400, 13));
    EXPECT_EQ(textAt(doc.page(1), "ARTICOLO 28 ")->pos, QPointF(50, 40));
}

TEST_F(OrderDocumentTest, ManualVariantPrintsTheClosingPageNumberInSizeTen) {
    // Only the closing page's number takes size 10: with 40 rows page one keeps 8, and with 3 rows
    // the single page is the closing one.
    const PrintDocument doc = print(rows(40), DocumentVariant::Manual);
    ASSERT_EQ(doc.pageCount(), 2);
    EXPECT_EQ(textAt(doc.page(0), "Pagina")->font.size, 8);
    EXPECT_EQ(textAt(doc.page(1), "Pagina")->font.size, 10);
    const PrintDocument one = print(rows(3), DocumentVariant::Manual);
    EXPECT_EQ(textAt(one.page(0), "Pagina")->font.size, 10);
}

TEST_F(OrderDocumentTest, HeaderFirmOrAgentSiteOrCustomer) {
    const struct {
        const char* agent;
        bool agentHeading;
    } cases[] = {{"BELTRO", true}, {"BELTRONI", true}, {"beltro", false}, {"AG01", false}};
    for (const auto& c : cases) {
        header.agent = c.agent;
        const auto page = print(rows(1)).page(0);
        const auto top = page.textItems().first();
        EXPECT_EQ(top.text, c.agentHeading ? firm.agentHeading : firm.heading) << c.agent;
        EXPECT_EQ(top.pos, QPointF(10, 0));
        EXPECT_EQ(top.font.size, 18);
        EXPECT_TRUE(top.font.underline);
        EXPECT_EQ(bool(textAt(page, firm.street)), !c.agentHeading) << c.agent;
        EXPECT_EQ(bool(textAt(page, firm.town)), !c.agentHeading) << c.agent;
        // codfat 123 prints padded to six digits, "000123", followed by the agent as set.
        EXPECT_EQ(textAt(page, "Cliente: ")->text, QString("Cliente: 000123 Ag. ") + c.agent);
    }

    // A site name of blanks only counts as no site: the customer name keeps its place at (250, 30)
    // and in the footer.
    header.siteName = "   ";
    auto page = print(rows(1)).page(0);
    EXPECT_EQ(textAt(page, "MARKET ROSSI")->pos, QPointF(250, 30));
    EXPECT_EQ(textAt(page, "Cliente : ")->text, "Cliente : " + header.customerName);
    // A real site name takes the customer name's place at the top and in the footer, and the
    // customer name leaves the page.
    header.siteName = QString("MAGAZZINO NORD").leftJustified(35);
    page = print(rows(1)).page(0);
    EXPECT_EQ(textAt(page, "MAGAZZINO NORD")->pos, QPointF(250, 30));
    EXPECT_EQ(textAt(page, "Cliente : ")->text, "Cliente : " + header.siteName);
    EXPECT_FALSE(textAt(page, "MARKET ROSSI"));

    header.provincia.clear();
    page = print(rows(1)).page(0);
    EXPECT_TRUE(textAt(page, "20100 MILANO "));
    EXPECT_EQ(textAt(page, "20100 ")->text, "20100 MILANO ");
    EXPECT_EQ(textAt(page, "Numero Ordine")->text, "Numero Ordine  45");
    EXPECT_EQ(textAt(page, "Data di consegna")->text, "Data di consegna: 05/03/2026");
    EXPECT_EQ(textAt(page, "Ordine")->font.size, 30);
}

TEST_F(OrderDocumentTest, RowTexts) {
    EXPECT_EQ(transmission::documentPacks(0), QString(9, ' '));
    EXPECT_EQ(transmission::documentPacks(1234), "    1.234");
    EXPECT_EQ(transmission::documentPacks(1234567890), "1.234.567");
    EXPECT_EQ(transmission::documentDescription("ACQUA"), QString("ACQUA").leftJustified(30));
    EXPECT_EQ(transmission::documentDescription(QString(40, 'X')), QString(30, 'X'));
    // unitKey keeps the first two characters, blanks included: " C " gives " C", "CTX" gives "CT".
    EXPECT_EQ(transmission::unitKey(" C "), " C");
    EXPECT_EQ(transmission::unitKey("CTX"), "CT");
    // "ORD", codfat padded to six digits and numero to five, then ".pdf"; longer numbers stay
    // whole, so 1234567 and 123456 give "ORD1234567123456.pdf".
    EXPECT_EQ(transmission::orderPdfName(123, 45), "ORD00012300045.pdf");
    EXPECT_EQ(transmission::orderPdfName(1234567, 123456), "ORD1234567123456.pdf");
}

// The database holds customer 1 with no province and distri BELTRO, its site 2 with codfat '777'
// and town MONZA, unit ' P', and one 2026 order with three lines.
class DocumentDataTest : public testing_go::RootTest {
protected:
    void SetUp() override {
        RootTest::SetUp();
        clock_::setFixed(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
        auto d = db::main();
        ASSERT_TRUE(d);
        db = *d;
        ASSERT_TRUE(
            db->exec("INSERT INTO clienti (codcliente, dsccliente, indirizzo, cap, citta, "
                     "provincia, distri) "
                     "VALUES (1, 'MARKET', 'VIA ROMA 1', '20100', 'MILANO', NULL, 'BELTRO')"));
        ASSERT_TRUE(
            db->exec("INSERT INTO sedi (codcliente, codsede, dscsede, codfat, citta) "
                     "VALUES (1, 2, 'NORD', '777', 'MONZA')"));
        ASSERT_TRUE(db->exec("INSERT INTO unita (codice, descrizione) VALUES (' P', 'PEZZO')"));
        orders::Header h;
        h.anno = 2026;
        ASSERT_TRUE(orders::createOrder(*db, h));
        QVector<orders::Line> lines;
        // The lines cover a unit the new database holds (CT), a unit with no row (XX) right after
        // it, and P, whose row is stored as ' P'.
        for (const auto& [unit, note] :
             {std::pair<QString, std::optional<QString>>{"CT", "fragile"},
              {"XX", std::nullopt},
              {"P", std::nullopt}}) {
            orders::Line l;
            l.descrizione = "ART " + unit;
            l.unitam = unit;
            l.quantita = 2;
            l.note = note;
            lines << l;
        }
        ASSERT_TRUE(orders::appendLines(*db, {2026, 1}, lines));
    }
    std::optional<platform::Database> db;
};

TEST_F(DocumentDataTest, StoreThenSiteAddressAndUnitDescriptions) {
    DocumentHeader in;
    in.codfat = 123;
    in.agent = "OLD";
    auto doc = transmission::readDocument(*db, {2026, 1}, 2, in);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->header.agent, "BELTRO");
    EXPECT_EQ(doc->header.street, "VIA ROMA 1");  // the site has none
    EXPECT_EQ(doc->header.citta, "MONZA");
    EXPECT_EQ(doc->header.provincia, "");
    EXPECT_EQ(doc->header.codfat, 777);
    EXPECT_EQ(doc->siteCode, 777);
    ASSERT_EQ(doc->rows.size(), 3);
    EXPECT_EQ(doc->rows[0].unit, "Cartoni");  // as a new database holds it
    EXPECT_EQ(doc->rows[0].note, "fragile");
    EXPECT_EQ(doc->rows[1].unit, "");  // no unit row, after a line that had one
    EXPECT_EQ(doc->rows[2].unit, "PEZZO");

    // without a site row the store's code stays
    doc = transmission::readDocument(*db, {2026, 1}, 0, in);
    ASSERT_TRUE(doc);
    // Site 0 has no row: the given codfat 123 and the customer's town MILANO stay, and siteCode is
    // empty.
    EXPECT_EQ(doc->header.codfat, 123);
    EXPECT_FALSE(doc->siteCode);
    EXPECT_EQ(doc->header.citta, "MILANO");
}

TEST_F(OrderDocumentTest, ARealPdfReadsBack) {
    PrintJob::setCapture(false);
    platform::PdfPrinter printer;
    printer.start();
    platform::PdfOptions o;
    o.autoSaveDirectory = "c:\\omba";
    o.autoSaveFilename = "ORD00012300045.pdf";
    o.useAutoSave = o.useAutoSaveDirectory = 1;
    printer.setOptions(o);
    PrintJob job("Ordine");
    // 30 rows make two pages, 27 and 3; row 1 gets 1234 packs so the PDF must show "1.234".
    auto r = rows(30);
    r[0].packs = 1234;
    transmission::printOrderDocument(job, header, r, firm, DocumentVariant::Pdf);
    const auto notice = printer.print(job);
    ASSERT_TRUE(notice.ready) << notice.logLine().toStdString();
    QProcess p;
    p.start("pdftotext", {"-layout", notice.file, "-"});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    for (const char* expected :
         {"DORVAL SNC", "Cliente: 000123 Ag. AG01", "Ordine", "Numero Ordine 45",
          "Data di consegna: 05/03/2026", "Quantità", "ARTICOLO 1", "1.234", "ARTICOLO 30",
          "Pagina 1 di 2", "Pagina 2 di 2"})
        EXPECT_TRUE(text.simplified().contains(expected)) << expected << "\n" << text.toStdString();
    // pdftotext ends each page with a form feed, so two of them mean two pages.
    EXPECT_EQ(text.count('\f'), 2);
}

}  // namespace

/*
 * Tests for order printing. printOrder() lays an order's header and lines out into a PrintJob;
 * with capture on, the recorded document is checked row by row, with fonts, rules and positions.
 * SetUp fixes the clock, resets the printer, turns capture on, sets the customer context and
 * writes header 2026/7; TearDown undoes the capture. A page shows seven header rows and at most 65
 * lines, and the last page ends with a blank row and two total rows. Other cases write a PDF and
 * read it back with pdftotext, press Stampa in the ord02 editor, or print through the older editor
 * ord02p, whose heading, line and customer layouts differ.
 */
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include "common/clock.h"
#include "common/context.h"
#include "common/ui/forms.h"
#include "orders/orderprint.h"
#include "orders/orders_fixture.h"
#include "orders/ui/ord02.h"
#include "orders/ui/ord02p.h"
#include "orders/ui/prt01.h"
#include "support/pagecheck.h"

using orders_test::OrdersTest;

namespace {

// The column heading row that every page prints, compared as one string.
const QString kHeading =
    "Codice           Descrizione                       Codice Ean      Imb.  U.M. Colli Pezzi   "
    "Prezzo      Importo "
    "   Iva  ";

class OrderPrintTest : public OrdersTest {
protected:
    void SetUp() override {
        OrdersTest::SetUp();
        clock_::setFixed(QDateTime(QDate(2026, 5, 4), QTime(9, 0)));
        platform::PrintJob::resetPrinter();
        // With capture on, finished jobs are recorded and can be read back through lastFinished()
        // and finished().
        platform::PrintJob::setCapture(true);
        ctx().w_codcliente = 1;
        ctx().w_dsccliente = QStringLiteral("MARKET CENTRALE");
        ctx().w_dscsede = QStringLiteral("DEPOSITO NORD");
        // The printed date is 01/03/2026, taken from the header, so this value must not show up.
        ctx().w_data_testo = QStringLiteral("01/01/2000");  // left by another order
        header(2026, 7);
    }
    void TearDown() override {
        platform::PrintJob::setCapture(false);
        platform::PrintJob::resetPrinter();
        OrdersTest::TearDown();
    }
    // `n` plain lines of 2 packs of 6 pieces at 1.5, VAT 10.
    void plainLines(int n) const {
        // Article codes run from 101 upward. Each amount is 12 pieces at 1.5, which makes 18.
        for (int i = 1; i <= n; ++i)
            line(2026, 7,
                 {.bns = i,
                  .articoli = 100 + i,
                  .descrizione = QString("ARTICOLO %1").arg(i),
                  .prezzo = 1.5,
                  .quantita = 2,
                  .colli = 12,
                  .totrig = 18});
    }
    platform::PrintDocument print() {
        platform::PrintJob job("Ordine");
        QString error;
        platform::PrintOutcome outcome;
        EXPECT_TRUE(
            orders::printOrder(*db, orders::orderPrintInput(*db, {2026, 7}), job, &outcome, &error))
            << error.toStdString();
        EXPECT_EQ(outcome.kind, platform::PrintOutcome::Kind::Captured);
        // Every text item must lie within the pages.
        EXPECT_TRUE(testing_go::insideThePages(platform::PrintJob::lastFinished()));
        return platform::PrintJob::lastFinished();
    }
    static QStringList header(int page) {
        const QString order =
            "        Ordine numero 7 Anno 2026 del 01/03/2026        Richiesta il 04/05/2026       "
            "  Pag. " +
            QString::number(page);
        // Page 1 shows the customer code between dashes; later pages show only the name and the
        // site.
        const QString customer = page == 1 ? "Cliente:--1--MARKET CENTRALE                     "
                                             "DEPOSITO NORD                      "
                                           : "Cliente:  MARKET CENTRALE                      "
                                             "DEPOSITO NORD                      ";
        return {"                    ***   STAMPA ORDINE   ***",
                customer,
                "       ",
                order,
                "",
                kHeading,
                ""};
    }
    static QStringList lineTexts(const QStringList& texts, int from, int n) {
        return texts.mid(from, n);
    }
    using OrdersTest::header;
};

TEST_F(OrderPrintTest, ThreeLinesPrintOnePageWithTotals) {
    plainLines(3);
    const platform::PrintDocument doc = print();
    ASSERT_EQ(doc.pageCount(), 1);
    const QStringList t = doc.page(0).texts();
    EXPECT_EQ(t.mid(0, 7), header(1));
    // Seven header rows, three lines, then a blank row and two total rows.
    ASSERT_EQ(t.size(), 7 + 3 + 3);
    EXPECT_EQ(t[7],
              "      101 ARTICOLO 1                                 8000000000001    6    CT    2  "
              " 12      1,500         "
              "18,00   10");
    EXPECT_EQ(t[7].size(), 117);
    EXPECT_EQ(t[10], "");
    EXPECT_EQ(t[11], "   Totale Colli = 6          ");
    // Three lines of 18,00 give 54,00; VAT at 10 gives 5,40 and a total of 59,40. The Colli total
    // 6 is three lines of quantity 2.
    EXPECT_EQ(t[12], "   Totale Imponibile = 54,00   Totale Iva = 5,40   Totale generale = 59,40");
    // a rule under each heading row and under the last line, across the page
    const QList<platform::PrintItem> rules = doc.page(0).shapes();
    ASSERT_EQ(rules.size(), 3);
    EXPECT_EQ(rules[0].posTwips.x(), 0);
    // The rule runs from the left margin across the A4 width less both printer margins.
    EXPECT_EQ(rules[0].endTwips.x(), platform::kA4WidthTwips - 2 * platform::kPrinterMarginTwips);
    // fonts: title 16, customer 12, order line 10, heading bold, lines, totals 10 bold
    const QList<platform::PrintItem> items = doc.page(0).textItems();
    auto fontOf = [&](const QString& text) {
        for (const auto& i : items)
            if (i.text == text) return i.font;
        return platform::PrintFont{};
    };
    EXPECT_EQ(fontOf(t[0]).size, 16);
    EXPECT_EQ(fontOf(t[0]).name, "courier new");
    EXPECT_EQ(fontOf(t[3]).size, 10);
    EXPECT_TRUE(fontOf(kHeading).bold);
    EXPECT_FALSE(fontOf(t[7]).bold);
    // lines and heading share the largest size up to 8 that fits the page
    EXPECT_EQ(fontOf(t[7]).size, fontOf(kHeading).size);
    EXPECT_GE(fontOf(t[7]).size, 7.5);
    EXPECT_LE(fontOf(t[7]).size, 8);
    EXPECT_TRUE(fontOf(t[12]).bold);
}

TEST_F(OrderPrintTest, PagesBreakAfterSixtyFiveLinesWithTheHeaderRepeated) {
    struct Case {
        int lines;
        int pages;
        int linesOnLastPage;
    };
    // 65 lines fill page 1 exactly and still open a second page, which holds only the header and
    // the totals. 66 lines put one line on it.
    for (const Case& c : {Case{65, 2, 0}, Case{66, 2, 1}}) {
        SCOPED_TRACE(c.lines);
        exec("DELETE FROM movimenti");
        plainLines(c.lines);
        const platform::PrintDocument doc = print();
        ASSERT_EQ(doc.pageCount(), c.pages);
        const QStringList p1 = doc.page(0).texts();
        EXPECT_EQ(p1.mid(0, 7), header(1));
        ASSERT_EQ(p1.size(), 7 + 65);
        EXPECT_TRUE(p1.last().startsWith("      165 ARTICOLO 65 "));
        const QStringList p2 = doc.page(1).texts();
        EXPECT_EQ(p2.first(), "");  // an empty line before the title
        EXPECT_EQ(p2.mid(1, 7), header(2));
        ASSERT_EQ(p2.size(), 1 + 7 + c.linesOnLastPage + 3);
        if (c.linesOnLastPage) {
            EXPECT_TRUE(p2[8].startsWith("      166 ARTICOLO 66 "));
        }
        EXPECT_TRUE(p2.last().startsWith("   Totale Imponibile = "));
        EXPECT_EQ(doc.page(1).shapes().size(), 3);
        EXPECT_EQ(doc.page(0).shapes().size(), 3);  // two heading rules and the rule under line 65
    }
}

TEST_F(OrderPrintTest, MarksFormatsAndWideNumbers) {
    // Article codes 1 to 5 get the changes 12, 100, -5, 0 and 0.3. The checks below show which
    // rows come out bold and which show the figure.
    exec(
        "INSERT INTO variazioni (codart, perc) VALUES (1, 12), (2, 100), (3, -5), (4, 0), (5, "
        "0.3)");
    line(2026, 7,
         {.bns = 1,
          .articoli = 1,
          .descrizione = "DEARER",
          .prezzo = 0.5,
          .iva = 10,
          .totrig = 0.5});
    line(2026, 7,
         {.bns = 2,
          .articoli = 2,
          .descrizione = "NEW",
          .eanrig = QVariant(),
          .prezzo = 0,
          .totrig = 0});
    line(2026, 7,
         {.bns = 3,
          .articoli = 3,
          .descrizione = "CHEAPER",
          .quantita = 0,
          .colli = 0,
          .totrig = 0});
    line(2026, 7, {.bns = 4, .articoli = 4, .descrizione = "SAME", .totrig = 0});
    line(2026, 7, {.bns = 5, .articoli = 5, .descrizione = "SLIGHTLY", .totrig = 0});
    line(2026, 7,
         {.bns = 6,
          .articoli = 6,
          .descrizione = QString(45, 'D'),
          .prezzo = 12345.678,
          .iva = 4,
          .quantita = 0,
          .colli = 1200,
          .totrig = 0});
    const platform::PrintDocument doc = print();
    const QList<platform::PrintItem> items = doc.page(0).textItems();
    QList<platform::PrintItem> rows;
    double rowSize = 0;
    for (const auto& i : items)
        if (i.text == kHeading) rowSize = i.font.size;
    ASSERT_GT(rowSize, 0);
    ASSERT_LE(rowSize, 8);
    for (const auto& i : items)
        if (i.font.size == rowSize && !i.text.isEmpty() && i.text != kHeading) rows << i;
    ASSERT_EQ(rows.size(), 6);
    // every text, the marked rows' last column too, ends inside the printable area
    const double printable = platform::PrintJob().scaleWidth();
    for (const auto& i : items) EXPECT_LE(i.endTwips.x(), printable) << i.text.toStdString();
    // 12 and 100 stand between the price and the amount; 0.3 is bold without a digit
    EXPECT_TRUE(rows[0].font.bold);
    // From column 89 onward: the price, the change figure, the amount and the VAT.
    EXPECT_EQ(rows[0].text.mid(89), "    0,500  12        0,50   10");
    EXPECT_TRUE(rows[1].font.bold);
    EXPECT_EQ(rows[1].text.mid(53, 13), QString(13, ' '));  // no EAN
    EXPECT_EQ(rows[1].text.mid(89), "    0,000  100        0,00   10");
    EXPECT_FALSE(rows[2].font.bold);
    // A quantity of 0 leaves the Colli column blank, and the row keeps its 117 characters.
    EXPECT_EQ(rows[2].text.mid(78, 4), "    ");  // 0 packs
    EXPECT_EQ(rows[2].text.size(), 117);
    EXPECT_FALSE(rows[3].font.bold);
    EXPECT_TRUE(rows[4].font.bold);
    EXPECT_EQ(rows[4].text.size(), 117);
    // texts are cut to their column, numbers are printed whole
    EXPECT_EQ(rows[5].text.mid(10, 40), QString(40, 'D'));
    // 1200 pieces and a price of 12345.678 are printed whole with thousands separators, even
    // though they are wider than their columns.
    EXPECT_EQ(rows[5].text.mid(78), "     1.200  12.345,678          0,00    4");
    const QStringList t = doc.page(0).texts();
    // Only the first row has an amount, 0.5 at VAT 10, so the VAT is 0,05 and the total 0,55. The
    // taxable total prints as ,50.
    EXPECT_EQ(t.last(), "   Totale Imponibile = ,50   Totale Iva = 0,05   Totale generale = 0,55");
    EXPECT_EQ(t[t.size() - 2], "   Totale Colli = 4          ");
}

TEST_F(OrderPrintTest, EmptyOrderPrintsNothing) {
    platform::PrintJob job("Ordine");
    QString error;
    // A null outcome pointer is accepted. With no lines the call fails, sets error and finishes no
    // job.
    EXPECT_FALSE(
        orders::printOrder(*db, orders::orderPrintInput(*db, {2026, 7}), job, nullptr, &error));
    EXPECT_EQ(error, "L'ordine non ha righe da stampare.");
    EXPECT_TRUE(platform::PrintJob::finished().isEmpty());
}

TEST_F(OrderPrintTest, RendersToAPdfThatReadsBack) {
    plainLines(66);
    // Capture off lets the job write the PDF named below instead of recording it.
    platform::PrintJob::setCapture(false);
    const QString pdf = root() + "/ordine.pdf";
    platform::PrintJob job("Ordine");
    job.setPdfFile(pdf);
    platform::PrintOutcome outcome;
    QString error;
    ASSERT_TRUE(
        orders::printOrder(*db, orders::orderPrintInput(*db, {2026, 7}), job, &outcome, &error))
        << error.toStdString();
    EXPECT_EQ(outcome.kind, platform::PrintOutcome::Kind::PdfFile);
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    // pdftotext must finish within 30 seconds, otherwise the test stops here.
    ASSERT_TRUE(p.waitForFinished(30000));
    // the PDF's own spacing differs from the recorded one: compare words
    const QString text = QString::fromUtf8(p.readAllStandardOutput()).simplified();
    // Two titles mean two pages for 66 lines, with the customer code only on the first.
    EXPECT_EQ(text.count("*** STAMPA ORDINE ***"), 2) << text.toStdString();
    EXPECT_TRUE(text.contains("Cliente:--1--MARKET CENTRALE DEPOSITO NORD"));
    EXPECT_TRUE(text.contains("Cliente: MARKET CENTRALE DEPOSITO NORD"));
    EXPECT_TRUE(text.contains("Pag. 2"));
    EXPECT_TRUE(text.contains("166 ARTICOLO 66 8000000000001 6 CT 2 12 1,500 18,00 10"));
    // 66 lines of 18,00 make 1.188,00; adding 10% VAT gives 1.306,80.
    EXPECT_TRUE(text.contains("Totale generale = 1.306,80"));
}

TEST_F(OrderPrintTest, TheEditorsStampaPrintsTheWholeOrderWhateverThePageShown) {
    ctx().w_anno = 2026;
    ctx().w_numero = 7;
    // The editor is opened on order 7 with this price list in the context.
    ctx().w_listino = QStringLiteral("01");
    plainLines(25);
    ord02* editor = ord02::open();
    ASSERT_TRUE(editor);
    QTest::mouseClick(editor->findChild<QPushButton*>("Command3"),
                      Qt::LeftButton);  // lines 19 to 25 shown
    QPushButton* stampa = editor->findChild<QPushButton*>("Command4");
    ASSERT_TRUE(stampa->isEnabled());
    QTest::mouseClick(stampa, Qt::LeftButton);
    const platform::PrintDocument doc = platform::PrintJob::lastFinished();
    ASSERT_EQ(doc.pageCount(), 1);
    const QStringList t = doc.page(0).texts();
    // All 25 lines print, not only the 19 to 25 on the editor's page: 25 × 18 = 450, plus 45 of
    // VAT, is 495.
    ASSERT_EQ(t.size(), 7 + 25 + 3);
    EXPECT_TRUE(t[7].startsWith("      101 ARTICOLO 1 "));
    EXPECT_EQ(t.last(),
              "   Totale Imponibile = 450,00   Totale Iva = 45,00   Totale generale = 495,00");
    EXPECT_TRUE(boxes.texts().isEmpty());
    testing_go::settle();
    // Printing leaves no prt01 window loaded.
    EXPECT_FALSE(forms::isLoaded<prt01>());

    // an order without lines: the user is told, nothing is printed
    exec("DELETE FROM movimenti");
    // Clears the printer state, so that an empty finished() below means no job came from this
    // click.
    platform::PrintJob::resetPrinter();
    QTest::mouseClick(stampa, Qt::LeftButton);
    EXPECT_EQ(boxes.texts(), QStringList{"L'ordine non ha righe da stampare."});
    EXPECT_TRUE(platform::PrintJob::finished().isEmpty());
}

// The older editor's print: the same pages, its own line, heading and customer line.
const QString kOlderHeading =
    "Codice           Descrizione               Codice Ean      Imb.  U.M.   Colli    Pezzi      "
    "Prezzo      Importo    Iva  ";

// The same order printed through ord02p's Stampa. Its expected header differs from the base one in
// the customer line on page 1 and in the heading row.
class OlderPrintTest : public OrderPrintTest {
protected:
    // Prints through the older editor's "Stampa".
    platform::PrintDocument print() {
        ctx().w_anno = 2026;
        ctx().w_numero = 7;
        // Command4 of ord02p prints the order with this key from the context.
        ctx().w_nuovo = "N";
        ord02p* w = forms::show<ord02p>();
        EXPECT_NE(w, nullptr);
        QTest::mouseClick(w->findChild<QPushButton*>("Command4"), Qt::LeftButton);
        // The window is unloaded after each print, so the next print() shows a fresh one.
        forms::unload<ord02p>();
        testing_go::settle();
        EXPECT_TRUE(testing_go::insideThePages(platform::PrintJob::lastFinished()));
        return platform::PrintJob::lastFinished();
    }
    static QStringList header(int page) {
        QStringList h = OrderPrintTest::header(page);
        const QString name = QString("MARKET CENTRALE").leftJustified(35);
        const QString site = QString("DEPOSITO NORD").leftJustified(35);
        // On page 1, name and site are each padded to 35 and show no customer code.
        if (page == 1) h[1] = "Cliente: " + name + " " + site;
        h[5] = kOlderHeading;
        return h;
    }
    using OrdersTest::header;
};

TEST_F(OlderPrintTest, HeadingWordsStandAtTheirColumns) {
    const QString h = orders::olderPrintHeading();
    EXPECT_EQ(h, kOlderHeading);
    EXPECT_EQ(h.size(), 120);
    const std::pair<int, const char*> words[] = {
        {1, "Codice"}, {18, "Descrizione"}, {44, "Codice Ean"}, {60, "Imb."},     {66, "U.M."},
        {73, "Colli"}, {82, "Pezzi"},       {93, "Prezzo"},     {105, "Importo"}, {116, "Iva"}};
    // The positions are 1-based, hence at - 1 for indexOf.
    for (const auto& [at, word] : words) EXPECT_EQ(h.indexOf(word), at - 1) << word;
}

TEST_F(OlderPrintTest, ThreeLinesPrintOnePageInLineOrderWithTotals) {
    plainLines(3);
    // line order, not the order of writing
    exec("UPDATE movimenti SET bns = bns + 10");
    exec("UPDATE movimenti SET bns = 14 - bns");
    const platform::PrintDocument doc = print();
    ASSERT_EQ(doc.pageCount(), 1);
    const QStringList t = doc.page(0).texts();
    EXPECT_EQ(t.mid(0, 7), header(1));
    ASSERT_EQ(t.size(), 7 + 3 + 3);
    const QString first = "  101 " + QString("ARTICOLO 1").leftJustified(30) + QString(7, ' ') +
                          "8000000000001" + "  " + "  6" + "   " + " CT" + " " + "        2" + " " +
                          "       12" + "  " + "    1,500" + "   " + "      18,00" + "   " + " 10";
    EXPECT_EQ(t[9], first);
    EXPECT_EQ(t[9].size(), 118);
    EXPECT_TRUE(t[7].startsWith("  103 ARTICOLO 3 "));
    EXPECT_EQ(t[10], "");
    EXPECT_EQ(t[11], "   Totale Colli = 6          ");
    EXPECT_EQ(t[12], "   Totale Imponibile = 54,00   Totale Iva = 5,40   Totale generale = 59,40");
    EXPECT_EQ(doc.page(0).shapes().size(), 3);
    // no line is marked, whatever the last price-list load changed
    for (const platform::PrintItem& i : doc.page(0).textItems())
        if (i.text.startsWith("  10")) {
            EXPECT_FALSE(i.font.bold);
        }
}

TEST_F(OlderPrintTest, PagesBreakAfterSixtyFiveLines) {
    struct Case {
        int lines;
        int linesOnPage2;
    };
    for (const Case& c : {Case{65, 0}, Case{66, 1}}) {
        SCOPED_TRACE(c.lines);
        exec("DELETE FROM movimenti");
        plainLines(c.lines);
        const platform::PrintDocument doc = print();
        ASSERT_EQ(doc.pageCount(), 2);
        const QStringList p1 = doc.page(0).texts();
        EXPECT_EQ(p1.mid(0, 7), header(1));
        ASSERT_EQ(p1.size(), 7 + 65);
        // The older layout breaks at 65 lines too, so 65 lines also open a second page.
        EXPECT_TRUE(p1.last().startsWith("  165 ARTICOLO 65 "));
        const QStringList p2 = doc.page(1).texts();
        EXPECT_EQ(p2.first(), "");
        EXPECT_EQ(p2.mid(1, 7), header(2));
        ASSERT_EQ(p2.size(), 1 + 7 + c.linesOnPage2 + 3);
        if (c.linesOnPage2) {
            EXPECT_TRUE(p2[8].startsWith("  166 ARTICOLO 66 "));
        }
        // The Colli total is 2 for each line: 65 × 2 = 130 and 66 × 2 = 132.
        EXPECT_EQ(p2.at(p2.size() - 2), c.lines == 65 ? "   Totale Colli = 130        "
                                                      : "   Totale Colli = 132        ");
    }
}

TEST_F(OlderPrintTest, NumbersWiderThanTheirColumnPrintWhole) {
    line(2026, 7,
         {.bns = 1,
          .articoli = 123456,
          .descrizione = QString(35, 'D'),
          .prezzo = 12345.678,
          .quantita = 1234567890,
          .colli = 0,
          .totrig = 0});
    const QStringList t = print().page(0).texts();
    ASSERT_GE(t.size(), 8);
    const QString row = t[7];
    // The six-digit code fills its column with no leading space, and the description is cut to 30
    // characters.
    EXPECT_TRUE(row.startsWith("123456 " + QString(30, 'D') + QString(7, ' ')));
    EXPECT_TRUE(row.contains(" 1.234.567.890 ")) << row.toStdString();
    EXPECT_TRUE(row.contains("12.345,678")) << row.toStdString();
    // no pieces: the column stays blank
    EXPECT_TRUE(row.contains(" 1.234.567.890" + QString(9 + 1 + 2, ' ') + "12.345,678"))
        << row.toStdString();
}

TEST_F(OlderPrintTest, OrderWithoutLinesSaysSoAndPrintsNothing) {
    // With no lines, print() gets an empty document and the user gets a message instead.
    const platform::PrintDocument doc = print();
    EXPECT_EQ(doc.pageCount(), 0);
    EXPECT_EQ(platform::PrintJob::finished().size(), 0);
    EXPECT_EQ(boxes.last(), "L'ordine non ha righe da stampare.");
}

}  // namespace

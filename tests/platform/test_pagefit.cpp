// Pages read back from real PDF files with pdftotext -bbox: the checker the print tests use, and
// the printer fitting what a report lays out past the printable area.
#include <QFontMetricsF>
#include <QPdfWriter>
#include <functional>

#include "platform/printer.h"
#include "support/fixture.h"
#include "support/pagecheck.h"
#include "support/pdfcheck.h"

using platform::PrintItem;
using platform::PrintItemKind;
using platform::PrintJob;
using platform::PrintPage;

namespace {

using testing_go::kPrintableH;
using testing_go::kPrintableW;

// The printer state is class-wide, so each test resets it before and after itself to keep tests
// apart; SetUp also turns capture off.
class PageFitTest : public testing_go::RootTest {
protected:
    void SetUp() override {
        RootTest::SetUp();
        PrintJob::resetPrinter();
        PrintJob::setCapture(false);
    }
    void TearDown() override {
        PrintJob::resetPrinter();
        RootTest::TearDown();
    }
    QString pdfPath(const QString& name) const { return root() + "/" + name + ".pdf"; }
    // Ends `job` into a PDF file of its own and returns the file.
    QString endIntoPdf(PrintJob& job, const QString& name) const {
        const QString path = pdfPath(name);
        job.setPdfFile(path);
        const platform::PrintOutcome out = job.endDoc();
        // EXPECT rather than ASSERT: the path is returned anyway, so the caller's own PDF checks
        // fail on a missing file.
        EXPECT_EQ(out.kind, platform::PrintOutcome::Kind::PdfFile) << out.error.toStdString();
        return path;
    }
};

// Builds a 12-point black text item placed directly in twips, skipping PrintJob's layout and
// fitting.
PrintItem text(const QString& t, double x, double y) {
    PrintItem it;
    it.kind = PrintItemKind::Text;
    it.text = t;
    it.posTwips = QPointF(x, y);
    it.font.size = 12;
    it.color = Qt::black;
    return it;
}

TEST_F(PageFitTest, TheCheckerFindsWordsOffThePageOverOthersAndRowsLost) {
    // recorded pages drawn as they are, without the printer's fitting
    PrintPage page;
    // Secondo starts 300 twips (15 points) to the right of Primo on the same row, so they overlap;
    // "destro" runs past the right edge, "Sotto il fondo" starts 100 twips above the bottom and
    // crosses it, and "Perso" lies wholly past the paper.
    page.items << text("Dentro", 0, 0) << text("Totale generale 1.234,56", 0, 1000)
               << text("Primo", 0, 3000) << text("Secondo", 300, 3000)
               << text("Bordo destro", kPrintableW - 1300, 5000)
               << text("Sotto il fondo", 0, kPrintableH - 100)
               << text("Perso", 0, kPrintableH + 2000);
    const QString path = pdfPath("a_mano");
    {
        QPdfWriter writer(path);
        // At 1440 dots per inch one device unit is one twip, so the items' positions land as
        // given.
        writer.setResolution(1440);
        // The braces destroy the writer, closing the file before pdftotext reads it.
        ASSERT_TRUE(PrintJob::render({page}, writer));
    }
    const testing_go::PdfRead doc = testing_go::readPdfWords(path);
    ASSERT_TRUE(doc.error.isEmpty()) << doc.error.toStdString();
    ASSERT_EQ(doc.pages.size(), 1);

    // Each reported word is quoted, hence the search for quoted words.
    const QString outside = testing_go::wordsOutsideThePrintableArea(doc).join('\n');
    EXPECT_TRUE(outside.contains("\"destro\"")) << outside.toStdString();
    EXPECT_TRUE(outside.contains("\"Sotto\"")) << outside.toStdString();
    EXPECT_FALSE(outside.contains("Dentro") || outside.contains("Bordo") ||
                 outside.contains("Primo"))
        << outside.toStdString();

    const QStringList over = testing_go::overlappingWords(doc);
    ASSERT_EQ(over.size(), 1) << over.join('\n').toStdString();
    EXPECT_TRUE(over[0].contains("Primo") && over[0].contains("Secondo"));
    EXPECT_FALSE(testing_go::pdfWordsFitThePage(path));

    // A row matches as a whole line or as a single word within one, so "generale" from the middle
    // of a row is found.
    EXPECT_TRUE(testing_go::pdfHasRows(doc, {"Dentro", "Totale generale 1.234,56", "generale"}));
    // a row whose last word lost its end, and a row past the paper, are missing
    EXPECT_FALSE(testing_go::pdfHasRows(doc, {"Totale generale 1.234"}));
    EXPECT_FALSE(testing_go::pdfHasRows(doc, {"Perso"}));
    // A missing file yields false rather than an error.
    EXPECT_FALSE(testing_go::pdfHasRows(path + ".nessuno", {"Dentro"}));
}

}  // namespace

namespace {

// Collects the trimmed, non-blank texts of every page in document order.
QStringList allTexts(const platform::PrintDocument& doc) {
    QStringList out;
    for (const QString& t : doc.texts())
        if (!t.trimmed().isEmpty()) out << t.trimmed();
    return out;
}

TEST_F(PageFitTest, ADocumentThatFitsIsLeftAsLaidOut) {
    PrintJob job("adatto");
    job.setFontName("courier new");
    job.setFontSize(12);
    job.moveTo(0, 0);
    job.print("Codice ");
    job.printLine("Descrizione");
    job.box(0, 1000, kPrintableW, 2000);
    // Placing "Fine" at the width minus its text width and the height minus the text height puts
    // it exactly in the bottom right corner, touching both printable edges without crossing them.
    job.moveTo(kPrintableW - job.textWidth("Fine"), kPrintableH - job.textHeight());
    job.print("Fine");
    // Copied before endDoc, so the layout can be compared with what the printer finished with,
    // read back through lastFinished.
    const QList<PrintPage> laid = job.pages();
    endIntoPdf(job, "adatto");
    const QList<PrintPage>& printed = PrintJob::lastFinished().pages;
    ASSERT_EQ(printed.size(), laid.size());
    ASSERT_EQ(printed[0].items.size(), laid[0].items.size());
    for (qsizetype i = 0; i < laid[0].items.size(); ++i) {
        EXPECT_EQ(printed[0].items[i].posTwips, laid[0].items[i].posTwips) << i;
        EXPECT_EQ(printed[0].items[i].pos, laid[0].items[i].pos) << i;
        EXPECT_EQ(printed[0].items[i].font, laid[0].items[i].font) << i;
    }
}

// A report of 65 lines a page under a two-line header, as the Courier reports lay it out.
TEST_F(PageFitTest, PagesLaidOutTooLongShrinkSoEveryLineKeepsItsPage) {
    PrintJob job("righe");
    job.setScaleMode(platform::ScaleMode::Point);  // the units of the recorded positions follow
    job.setFontName("Courier");
    job.setFontSize(12);
    QStringList rows;
    for (int p = 1; p <= 2; ++p) {
        if (p > 1) job.newPage();
        job.printLine(QString(" Stampa di prova    Pag. %1").arg(p));
        job.printLine(" Codice  Descrizione");
        // Each page carries 2 header lines plus 65 rows; the test expects the font to shrink
        // rather than rows spilling onto the next page, so page 2 still starts with its own
        // header.
        for (int r = 1; r <= 65; ++r) {
            rows << QString("%1 ARTICOLO NUMERO %2 8001234567890").arg(p).arg(r, 3, 10, QChar('0'));
            job.printLine(rows.last());
        }
    }
    const QString pdf = endIntoPdf(job, "righe");
    EXPECT_TRUE(testing_go::pdfWordsFitThePage(pdf));
    EXPECT_TRUE(testing_go::pdfHasRows(pdf, rows));

    const platform::PrintDocument& doc = PrintJob::lastFinished();
    ASSERT_EQ(doc.pageCount(), 2);
    EXPECT_TRUE(doc.page(1).texts().first().contains("Pag. 2"));
    const PrintItem last = doc.page(0).textItems().last();
    EXPECT_LT(last.font.size, 12);
    EXPECT_GE(last.font.size, 9);
    // the recorded positions are where the text is printed, in the report's units too
    EXPECT_NEAR(last.pos.y(), last.posTwips.y() / 20, 1e-9);
    EXPECT_LT(last.posTwips.y(), kPrintableH);
}

TEST_F(PageFitTest, RowsTooWideAreDrawnSmallerWithTheirColumnsAligned) {
    PrintJob job("larghe");
    job.setFontName("Courier");
    job.setFontSize(12);
    QStringList rows;
    for (int i = 0; i < 10; ++i) {
        // 87 columns; a row without its last column is narrow enough
        QString row = QString("%1 ARTICOLO").arg(i, 6, 10, QChar('0')).leftJustified(74);
        // Only even rows get the 13-digit column that makes them too wide: 74 columns plus 13
        // gives 87. Every row is then padded with blanks to 130.
        if (i % 2 == 0) row += "8001234567890";
        rows << row.trimmed();
        job.printLine(row.leftJustified(130));
    }
    const QString pdf = endIntoPdf(job, "larghe");
    EXPECT_TRUE(testing_go::pdfWordsFitThePage(pdf));
    EXPECT_TRUE(testing_go::pdfHasRows(pdf, rows));

    const QList<PrintItem> items = PrintJob::lastFinished().page(0).textItems();
    ASSERT_EQ(items.size(), 10);
    EXPECT_LT(items[0].font.size, 12);
    for (const PrintItem& it : items) {
        // One font size for every row and an unchanged left edge keep the columns aligned, even
        // for the odd rows that would fit at full size.
        EXPECT_EQ(it.font.size, items[0].font.size);
        EXPECT_EQ(it.posTwips.x(), 0);
    }
}

// With 150 lines and no page break of its own the list overflows onto new pages instead of
// shrinking: each continuation page starts at y 0 at the original 12 points.
TEST_F(PageFitTest, AListLongerThanAPageContinuesOnNewPages) {
    PrintJob job("lista");
    job.setFontName("Arial");
    job.setFontSize(12);
    job.moveTo(200, 300);
    QStringList codes;
    for (int i = 0; i < 150; ++i) {
        codes << QString("80012345%1").arg(i, 5, 10, QChar('0'));
        job.printLine(codes.last());
    }
    // The rule is drawn at the current y after the last line, so it must follow the list onto its
    // last page as that page's only shape.
    job.line(0, job.currentY(), kPrintableW, job.currentY());
    const QString pdf = endIntoPdf(job, "lista");
    EXPECT_TRUE(testing_go::pdfWordsFitThePage(pdf));
    EXPECT_TRUE(testing_go::pdfHasRows(pdf, codes));

    const platform::PrintDocument& doc = PrintJob::lastFinished();
    ASSERT_GE(doc.pageCount(), 3);
    EXPECT_EQ(allTexts(doc), codes);  // in order, at their size, none lost
    for (int p = 1; p < doc.pageCount(); ++p) {
        const PrintItem first = doc.page(p).textItems().first();
        EXPECT_EQ(first.posTwips.y(), 0) << "page " << p + 1;
        EXPECT_EQ(first.font.size, 12);
    }
    EXPECT_EQ(doc.page(doc.pageCount() - 1).shapes().size(), 1);  // the closing rule follows
    EXPECT_TRUE(testing_go::insideThePages(doc));
}

// Three ways a text can lack room: the page edge, a following text on the same line, and the edge
// of the next box. In each the font shrinks while x and the baseline stay put.
TEST_F(PageFitTest, ATextIsFittedIntoItsRoomOnItsBaseline) {
    // 85 characters, as a store line of two 35-character fields
    const QString store =
        "Cliente:12  SUPERMERCATO ALIMENTARI ROSSI & C. VIA DEI MILLE 123 SCALA B - 00100 ROMA";
    const QString fits = store.left(75);  // as wide as the page allows
    struct Case {
        const char* name;
        std::function<void(PrintJob&)> lay;  // prints a text at (300, 500) and what limits it
        QStringList rows;
    } cases[] = {
        {"far past the right edge",  // more than a quarter too wide
         [&](PrintJob& job) {
             job.moveTo(300, 500);
             // 85 + 1 + 20 = 106 characters against the 75 that fit, about 41% too wide; the
             // trailing blanks are not part of the expected row.
             job.printLine(store + " " + store.left(20) + "   ");
         },
         {store + " " + store.left(20)}},
        {"into the next text on its line",
         [&](PrintJob& job) {
             job.moveTo(300, 500);
             job.print(fits);
             job.setFontSize(10);
             // A smaller text 40 twips lower starts at x 6000, inside the room the 75 characters
             // from x 300 would take.
             job.moveTo(6000, 540);
             job.printLine("Cliente: 123");
         },
         {fits, "Cliente: 123"}},
        {"into the edge of the next box",
         [&](PrintJob& job) {
             // Two boxes share the edge at x 5000; the text starts inside the first and must stop
             // at that edge.
             job.box(200, 400, 5000, 900);
             job.box(5000, 400, 9000, 900);
             job.moveTo(300, 500);
             job.printLine(fits);
         },
         {fits}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrintJob job("stretto");
        job.setFontName("courier new");
        job.setFontSize(12);
        c.lay(job);
        const PrintItem before = job.pages()[0].textItems().first();
        // The pointer difference is the case's index, 0 to 2, giving each case its own file.
        const QString pdf = endIntoPdf(job, QString("stretto_%1").arg(&c - cases));
        EXPECT_TRUE(testing_go::pdfWordsFitThePage(pdf));
        EXPECT_TRUE(testing_go::pdfHasRows(pdf, c.rows));

        const PrintItem after = PrintJob::lastFinished().page(0).textItems().first();
        EXPECT_LT(after.font.size, 12);
        EXPECT_EQ(after.posTwips.x(), before.posTwips.x());
        // The baseline is the top plus the ascent, so a smaller font moves the top down by the
        // difference in ascent to keep the text on the original baseline at y 500, within one
        // twip.
        const double baseline = [](const PrintItem& it) {
            return it.posTwips.y() + QFontMetricsF(it.font.qfont()).ascent();
        }(after);
        EXPECT_NEAR(baseline, 500 + QFontMetricsF(before.font.qfont()).ascent(), 1);
        EXPECT_TRUE(testing_go::insideThePages(PrintJob::lastFinished()));
    }
}

}  // namespace

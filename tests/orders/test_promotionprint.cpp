// The promotion workbook print, read from the recorded pages and once from a rendered PDF.
#include <QJsonArray>
#include <QProcess>

#include "orders/promotionprint.h"
#include "platform/workbook.h"
#include "support/fixture.h"
#include "support/xlsx.h"

using platform::PrintItemKind;
using platform::PrintJob;

namespace {

class PromotionPrintTest : public testing_go::RootTest {
protected:
    // Sheet "promozione" with `cells`, opened through the workbook layer.
    platform::Sheet* sheet(const QJsonArray& cells) {
        // The workbook is written under orders::promotionWorkbookFolder(), which mkpath creates
        // first in case it is not there yet.
        const QString path = orders::promotionWorkbookFolder() + "/promo.xlsx";
        QDir().mkpath(orders::promotionWorkbookFolder());
        // makeXlsx takes a JSON description in which each cell is an array of row, column and
        // value.
        testing_go::makeXlsx(
            path, {{"sheets", QJsonArray{QJsonObject{{"name", "promozione"}, {"cells", cells}}}}});
        QString error;
        // A failed open puts the error text into the test output, and sheet() then returns
        // nullptr, which every caller checks with ASSERT_TRUE before printing.
        wb = platform::Workbook::open(path, &error);
        EXPECT_TRUE(wb) << error.toStdString();
        return wb ? wb->sheet("promozione") : nullptr;
    }
    // Fills columns 2 to 10 of one row with fixed values. Only the row, the code in column 2 and
    // the description in column 3 vary, so every article row prints the same seven trailing texts.
    static QJsonArray articleRow(int row, const QJsonValue& code, const QString& description) {
        return QJsonArray{QJsonArray{row, 2, code},
                          QJsonArray{row, 3, description},
                          QJsonArray{row, 4, 24},
                          QJsonArray{row, 5, 4},
                          QJsonArray{row, 6, 500},
                          QJsonArray{row, 7, 1.5},
                          QJsonArray{row, 8, 1.25},
                          QJsonArray{row, 9, 0.15},
                          QJsonArray{row, 10, 8001234567890.0}};
    }
    // Flattens the cell arrays of several rows into the single list that makeXlsx expects.
    static QJsonArray join(std::initializer_list<QJsonArray> parts) {
        QJsonArray out;
        for (const QJsonArray& p : parts)
            for (const QJsonValue& v : p) out.append(v);
        return out;
    }
    // Texts of a page with their top, in print order.
    static QStringList textsAt(const platform::PrintPage& page) {
        QStringList out;
        for (const platform::PrintItem& t : page.textItems())
            out << QString("%1@%2,%3").arg(t.text).arg(t.pos.x()).arg(t.pos.y());
        return out;
    }
    // Holds the workbook opened by the latest sheet() call. A later call replaces it.
    std::optional<platform::Workbook> wb;
};

// The ten headings expected as the band printed under a section title.
const QStringList kBand10{"Codpro",     "Descrizione", "Pez",      "Iva", "Gramm",
                          "Cessione N", "Cessione P",  "Sconto %", "EAN", "Codice VELT"};

TEST_F(PromotionPrintTest, SectionsBandsAndArticleRowsInTheirPlaces) {
    // Row 4 is empty. Row 5 carries both an article and "TAGLIO prezzi" in column 1, and the
    // expected texts below hold no "TAGLIO prezzi": that text is not printed as a title.
    platform::Sheet* s = sheet(join({
        QJsonArray{QJsonArray{1, 1, "VELT SOLANTE"}},
        articleRow(2, 1234, "SPAGHETTI N.5 CONFEZIONE DA 500 GRAMMI"),
        QJsonArray{QJsonArray{3, 1, "Offerta Volantino e Taglio"}},
        articleRow(5, 77, "CAFFE"),
        QJsonArray{QJsonArray{5, 1, "TAGLIO prezzi"}},
        QJsonArray{QJsonArray{6, 1, "Rifatturazione"}},
        articleRow(7, -5, "RESO"),
    }));
    ASSERT_TRUE(s);
    PrintJob job("Promozione");
    QStringList shown;
    // Prints rows 1 to 2000. The callback collects "code|description" pairs; the expected list has
    // four of them, one being "0|" with no description.
    const orders::PromoPrintState st = orders::printPromotionSheet(
        job, *s, 1, 2000, [&](const QString& c, const QString& d) { shown << c + '|' + d; });
    const platform::PrintDocument& doc = PrintJob::lastFinished();
    ASSERT_EQ(doc.pageCount(), 1);
    const QStringList texts = doc.page(0).texts();

    // Row 2 as printed: the code padded with blanks and the description cut to 30 characters. Then
    // 4 becomes "04", 1.5 and 1.25 take three decimals with a comma, 0.15 becomes "15%", and the
    // column 10 number is printed in exponent form.
    const QStringList row2{" 1234 ",       "SPAGHETTI N.5 CONFEZIONE DA 50",
                           " 24 ",         "04",
                           " 500 ",        "1,500",
                           "1,250",        "15%",
                           "8,00123E+12  "};
    QStringList expected{"VELT SOLANTE"};
    expected += row2;
    expected += "Offerta Volantino e Taglio";
    // The band follows only "Offerta Volantino e Taglio", not "VELT SOLANTE" or "Rifatturazione".
    expected += kBand10;
    expected += QStringList{" 77 ",  "CAFFE", " 24 ", "04",           " 500 ",
                            "1,500", "1,250", "15%",  "8,00123E+12  "};
    expected += "Rifatturazione";
    expected +=
        QStringList{"-5 ", "RESO", " 24 ", "04", " 500 ", "1,500", "1,250", "15%", "8,00123E+12  "};
    EXPECT_EQ(texts, expected);

    // Title box from the top of the page, its text by kind; rows and band stacked below each other.
    const QStringList at = textsAt(doc.page(0));
    // The tops step 8, 25, 43, 56, 70, 88, 105 for title, row, title, band, row, title, row. "VELT
    // SOLANTE" sits at x 255 while the other two titles sit at x 155. Each index counts 1 text per
    // title, 9 per row and 10 per band.
    EXPECT_EQ(at[0], "VELT SOLANTE@255,8");
    EXPECT_EQ(at[1], " 1234 @7,25");
    EXPECT_EQ(at[10], "Offerta Volantino e Taglio@155,43");
    EXPECT_EQ(at[11], "Codpro@2,56");
    EXPECT_EQ(at[21], " 77 @7,70");
    EXPECT_EQ(at[30], "Rifatturazione@155,88");
    EXPECT_EQ(at[31], "-5 @7,105");
    // Every shape must lie horizontally between 0 and kPromoPageWidth.
    for (const platform::PrintItem& b : doc.page(0).shapes()) {
        EXPECT_LE(b.end.x(), orders::kPromoPageWidth) << "a shape past the page's width";
        EXPECT_GE(b.pos.x(), 0);
    }
    // Barcodes in the last cell of the first two rows only: the negative code gives none.
    auto barsIn = [&](double top) {
        int n = 0;
        for (const platform::PrintItem& b : doc.page(0).shapes())
            n += b.kind == PrintItemKind::FilledBox && b.pos.x() >= 480 && b.pos.y() == top;
        return n;
    };
    EXPECT_GT(barsIn(20), 10);
    EXPECT_GT(barsIn(65), 10);
    // Row 7 has code -5 and gets no bars.
    EXPECT_EQ(barsIn(100), 0);

    EXPECT_EQ(shown, (QStringList{"1234|SPAGHETTI N.5 CONFEZIONE DA 500 GRAMMI", "0|", "77|CAFFE",
                                  "-5|RESO"}));
    // The returned state carries the code and iva of the last article row, and a count of the
    // three article rows printed.
    EXPECT_EQ(st.codart, -5);
    EXPECT_EQ(st.iva, "04");
    EXPECT_EQ(st.rowsPrinted, 3);
}

TEST_F(PromotionPrintTest, TheSectionWordIsTheLeftmostAndExact) {
    struct Case {
        const char* text;
        orders::PromoSection kind;
    };
    // Lowercase "taglio" still matches, but "TAGLIO" alone gives None, so that word on its own
    // does not open a Taglio section.
    const Case cases[] = {
        {"Volantino prima del Taglio", orders::PromoSection::Volantino},
        {"offerte taglio e volantino", orders::PromoSection::Taglio},
        {"TAGLIO", orders::PromoSection::None},
        {"Promo VELT SOLANTE", orders::PromoSection::VeltSolante},
        {"Rifatturazione Taglio", orders::PromoSection::Rifatturazione},
        {"", orders::PromoSection::None},
    };
    for (const Case& c : cases) EXPECT_EQ(orders::promoSection(c.text), c.kind) << c.text;
}

TEST_F(PromotionPrintTest, AFullPageBreaksBeforeTheRowWithTheBandOnTop) {
    QJsonArray cells;
    // Row r gets code r, so the first row of the second page prints " 34 ".
    for (int r = 1; r <= 40; ++r)
        cells = join({cells, articleRow(r, r, QString("ARTICOLO %1").arg(r))});
    platform::Sheet* s = sheet(cells);
    ASSERT_TRUE(s);
    PrintJob job("Promozione");
    orders::printPromotionSheet(job, *s, 1, 40);
    const platform::PrintDocument& doc = PrintJob::lastFinished();
    ASSERT_EQ(doc.pageCount(), 2);
    const QStringList first = textsAt(doc.page(0));
    EXPECT_EQ(first.size(), 33 * 9);  // rows at 0, 20, ... 640: a row would start at 660
    EXPECT_EQ(first.last(), "8,00123E+12  @402,645");
    const QStringList second = textsAt(doc.page(1));
    // The second page opens with the ten band headings. Row 34 then takes the top row position, y
    // 25, as row 2 did on a page with a title.
    EXPECT_EQ(doc.page(1).texts().mid(0, 10), kBand10);
    EXPECT_EQ(second[10], " 34 @7,25");

    // A first row past the last prints nothing and ends an empty job.
    orders::printPromotionSheet(job, *s, 5, 4);
    EXPECT_EQ(PrintJob::lastFinished().pageCount(), 0);
}

TEST_F(PromotionPrintTest, TheRenderedPdfReadsBack) {
    platform::Sheet* s = sheet(
        join({QJsonArray{QJsonArray{1, 1, "Volantino di marzo"}}, articleRow(2, 1234, "CAFFE")}));
    ASSERT_TRUE(s);
    // Renders a real PDF with capture switched off. Capture is switched back on before the first
    // ASSERT, so a failed assertion cannot leave later tests without capture.
    PrintJob::setCapture(false);
    const QString pdf = root() + "/promo.pdf";
    PrintJob job("Promozione");
    job.setPdfFile(pdf);
    platform::PrintOutcome outcome;
    // No row callback; the outcome reports whether a PDF file was produced, with the error text
    // otherwise.
    orders::printPromotionSheet(job, *s, 1, 10, {}, &outcome);
    PrintJob::setCapture(true);
    ASSERT_EQ(outcome.kind, platform::PrintOutcome::Kind::PdfFile) << outcome.error.toStdString();
    QProcess p;
    // pdftotext with -layout writes the PDF's text to standard output, read back after waiting at
    // most 30 seconds.
    p.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    for (const char* expected :
         {"Volantino di marzo", "Codpro", "Cessione N", "1234", "CAFFE", "1,500", "15%"})
        EXPECT_TRUE(text.contains(expected)) << expected << "\n" << text.toStdString();
}

}  // namespace

// The article side's reports read back from the recorded pages: the changed-articles list, the
// price list and the print of a cooperative article file.
#include <gtest/gtest.h>

#include "articles/articleprints.h"
#include "articles/changedarticles.h"
#include "support/articles_data.h"
#include "support/fixture.h"
#include "support/pagecheck.h"
#include "support/pdfcheck.h"

using namespace articles_test;
using platform::PrintJob;

namespace {

// Fixed report date shared by every test; the reports are expected to print it as "15/03/2024".
const QDate kToday(2024, 3, 15);

// The fifth value is the old price raised by perc percent, so changeRow(1, 2, 10) holds old price
// 2, new price 2.2 and change 10; an old price of 0 makes a row that the tests treat as a new
// article.
changes::Row changeRow(int code, double old, double perc) {
    return {code,
            QStringLiteral("ART %1").arg(code),
            "8000000000001",
            old,
            old * (1 + perc / 100),
            perc,
            "GRUPPO",
            "FORNITORE"};
}

// The code column of the rows printed on a page (texts printed at the code column's left edge + 2).
QStringList printedCodes(const platform::PrintPage& page) {
    QStringList codes;
    // Texts before the "Fornitore" column title are heading texts, so a heading text that happens
    // to sit at x 12 is never taken for a code.
    bool heading = true;
    for (const platform::PrintItem& t : page.textItems()) {
        if (t.text == "Fornitore")
            heading = false;
        else if (!heading && qAbs(t.pos.x() - 12) < 0.01)
            codes << t.text;
    }
    return codes;
}

class ChangesPrint : public testing_go::RootTest {};

// Old price 2 with +10, -5 and 0, and old price 0 with +100 and -3: '+' lists 1 and 3 and '-'
// lists 2 and 3, so an unchanged price appears in both lists, while 'N' takes only the
// zero-old-price rows 4 and 5 whatever their percentage.
TEST_F(ChangesPrint, KindsChooseTheirRows) {
    const QVector<changes::Row> rows = {changeRow(1, 2, 10), changeRow(2, 2, -5),
                                        changeRow(3, 2, 0), changeRow(4, 0, 100),
                                        changeRow(5, 0, -3)};
    const struct {
        QChar kind;
        QStringList codes;
        const char* title;
    } cases[] = {{'+', {"1", "3"}, "LISTA ARTICOLI AUMENTATI"},
                 {'-', {"2", "3"}, "LISTA ARTICOLI DIMINUITI"},
                 {'N', {"4", "5"}, "LISTA ARTICOLI NUOVI"}};
    // Each kind runs on its own job and is checked for its title, the dd/MM/yyyy date and the
    // company line on its single page.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        PrintJob job;
        changes::printChanges(rows, c.kind, kToday, job);
        const platform::PrintDocument& doc = PrintJob::lastFinished();
        ASSERT_EQ(doc.pageCount(), 1);
        EXPECT_EQ(printedCodes(doc.page(0)), c.codes);
        const QStringList texts = doc.page(0).texts();
        EXPECT_TRUE(texts.contains(c.title));
        EXPECT_TRUE(texts.contains("15/03/2024"));
        EXPECT_TRUE(texts.contains("VELT SOLANTE SPA"));
    }
}

// 36 and 37 rows fit one page and 38 spill onto a second, so exactly a full page must not start an
// empty third page; each case is run for all three kinds.
TEST_F(ChangesPrint, ThirtySevenRowsAPageWithoutAnEmptyTrailingPage) {
    const struct {
        int rows;
        int pages;
    } cases[] = {{36, 1}, {37, 1}, {38, 2}};
    for (const QChar kind : {QChar('+'), QChar('-'), QChar('N')}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(kind).arg(c.rows).toStdString());
            QVector<changes::Row> rows;
            // one row of every other kind between the rows of the list
            for (int i = 1; i <= c.rows; ++i) {
                // For '+' and '-' the filler rows are new articles, and for 'N' they are +5%
                // changes, so the filler never matches the kind being printed.
                rows << (kind == 'N' ? changeRow(i, 0, 100)
                                     : changeRow(i, 2, kind == '+' ? 5 : -5));
                // Filler codes start at 1001 so they could be told apart, and the printed total
                // below must still equal c.rows alone.
                rows << (kind == 'N' ? changeRow(1000 + i, 2, 5) : changeRow(1000 + i, 0, 100));
            }
            PrintJob job;
            changes::printChanges(rows, kind, kToday, job);
            const platform::PrintDocument& doc = PrintJob::lastFinished();
            ASSERT_EQ(doc.pageCount(), c.pages);
            int printed = 0;
            // Every page repeats the list title and holds at most kRowsPerPage codes.
            for (const platform::PrintPage& p : doc.pages) {
                EXPECT_TRUE(p.texts().contains(changes::listTitle(kind)));
                EXPECT_LE(printedCodes(p).size(), changes::kRowsPerPage);
                printed += printedCodes(p).size();
            }
            EXPECT_EQ(printed, c.rows);
        }
    }
}

// The same job is reused: an empty input finishes a document with zero pages, while rows of
// another kind still give one page with the heading and no code rows.
TEST_F(ChangesPrint, EmptyListPrintsNothingAndNoRowOfTheKindPrintsTheHeading) {
    PrintJob job;
    changes::printChanges({}, '+', kToday, job);
    EXPECT_EQ(PrintJob::lastFinished().pageCount(), 0);
    changes::printChanges({changeRow(1, 0, 100)}, '+', kToday, job);
    ASSERT_EQ(PrintJob::lastFinished().pageCount(), 1);
    EXPECT_TRUE(printedCodes(PrintJob::lastFinished().page(0)).isEmpty());
}

class PriceListPrint : public testing_go::RootTest {};

// Codes 1 and 9 lie outside the range "003" to "8" and codes 5 and 7 lie inside it, so only two
// rows should be printed.
TEST_F(PriceListPrint, RangeFromAMissingCodePricesAsStoredAndEmptyFields) {
    const platform::Database db = mainDb();
    addArticle(db, {.codart = 1, .desart = "FUORI", .przart = 1});
    addArticle(db, {.codart = 5,
                    .desart = "ACQUA",
                    .przart = 1.25,
                    .ea1art = "8000000000005",
                    .imbart = 6,
                    .ivart = 22,
                    .umart = "CT"});
    addArticle(db, {.codart = 7, .desart = "SENZA PREZZO"});
    // Nulls are forced directly in the table so that the row tests how absent price, unit and EAN
    // print, and not how addArticle fills them.
    ASSERT_TRUE(
        db.exec("UPDATE articolo SET przart = NULL, umart = NULL, ea1art = NULL WHERE codart = 7"));
    addArticle(db, {.codart = 9, .desart = "OLTRE", .przart = 2});

    PrintJob job;
    platform::PrintOutcome outcome;
    QString error;
    // The fields are the from code, the to code, two heading lines and the date; the from and to
    // texts are printed as given, so "003" keeps its zeros in the heading.
    const articleprints::PriceListHeader h{"003", "8", " COOPERATIVA", " PAESE (XX)", kToday};
    ASSERT_TRUE(articleprints::printPriceList(db, h, job, &outcome, &error)) << error.toStdString();
    const platform::PrintDocument& doc = PrintJob::lastFinished();
    ASSERT_EQ(doc.pageCount(), 1);
    const QStringList texts = doc.page(0).texts();
    EXPECT_TRUE(texts.contains(" Zeze. R.U.P.A."));
    EXPECT_TRUE(texts.contains(" COOPERATIVA"));
    EXPECT_TRUE(texts.contains(
        " Stampa Listino Articoli     Dal  003   Al 8  del 15/03/2024         Pag. 1"));
    // Layout of a row: code right-aligned in 6 plus a blank, description padded to 30, unit, pack,
    // VAT, price with three decimals and a comma (1.25 prints as "  1,250"), then the EAN.
    const QString five = "     5 " + QString("ACQUA").leftJustified(30) + QString(8, ' ') + "CT" +
                         QString(3, ' ') + "  6" + QString(3, ' ') + "22" + QString(5, ' ') +
                         "  1,250" + QString(4, ' ') + "8000000000005";
    // A null price, unit and EAN print as blanks of their full width, and the row still carries
    // pack 1 and VAT 10.
    const QString seven = "     7 " + QString("SENZA PREZZO").leftJustified(30) + QString(8, ' ') +
                          "  " + QString(3, ' ') + "  1" + QString(3, ' ') + "10" +
                          QString(5, ' ') + QString(7, ' ') + QString(4, ' ') + QString(13, ' ');
    // Rows follow two entries after the column header, the header itself and an empty line, and
    // nothing comes after the second row.
    const qsizetype first = texts.indexOf(articleprints::columnHeader());
    ASSERT_GE(first, 0);
    EXPECT_EQ(texts.mid(first + 2),
              QStringList({five, seven}));  // after the header and an empty line

    // nothing in the range: the header page alone
    ASSERT_TRUE(
        articleprints::printPriceList(db, {"50", "60", {}, {}, kToday}, job, &outcome, &error));
    ASSERT_EQ(PrintJob::lastFinished().pageCount(), 1);
    EXPECT_EQ(PrintJob::lastFinished().page(0).texts().last(), QString());
}

// kLinesPerPage + 1 articles force a second page, and every field is at its widest, so the heading
// and rows are as long as they get.
TEST_F(PriceListPrint, SixDigitCodesKeepThePageNumberOnThePage) {
    const platform::Database db = mainDb();
    for (int i = 0; i < articleprints::kLinesPerPage + 1; ++i)
        addArticle(db, {.codart = 999000 + i,
                        .desart = QString(30, 'W'),
                        .przart = 99999.999,
                        .ea1art = "8000000000005",
                        .imbart = 999,
                        .ivart = 22,
                        .umart = "WM"});
    PrintJob job;
    platform::PrintOutcome outcome;
    QString error;
    const articleprints::PriceListHeader h{"100000", "999999", " " + QString(44, 'W'),
                                           " " + QString(44, 'M'), kToday};
    ASSERT_TRUE(articleprints::printPriceList(db, h, job, &outcome, &error)) << error.toStdString();
    const platform::PrintDocument& doc = PrintJob::lastFinished();
    ASSERT_EQ(doc.pageCount(), 2);
    // outsideThePage returns the texts printed past the page edges; the joined list is shown if
    // any are found.
    EXPECT_TRUE(testing_go::outsideThePage(doc.page(0)).isEmpty())
        << testing_go::outsideThePage(doc.page(0)).join('\n').toStdString();
    for (int p = 0; p < doc.pageCount(); ++p) {
        SCOPED_TRACE(p + 1);
        // the blanks before the number gave way
        EXPECT_TRUE(doc.page(p).texts().contains(
            " Stampa Listino Articoli     Dal  100000   Al 999999  del 15/03/2024     Pag. " +
            QString::number(p + 1)))
            << doc.page(p).texts().join('|').toStdString();
    }
}

class VariationsPrint : public testing_go::RootTest {};

TEST_F(VariationsPrint, SixtyFiveLinesAPage) {
    // A 63-byte record: code at 0-5, description at 6-35, unit "CT" at 36-37, pack "  6" at 38-40,
    // VAT "22" at 41-42, price "0012500" at 43-49 and the EAN at 50-62.
    auto record = [](int i) {
        return QByteArray::number(i).rightJustified(6, '0') +
               QByteArray("ARTICOLO").leftJustified(30, ' ') + "CT  6220012500" + "8000000000001";
    };
    // 65 records fill exactly one page, and a 66th opens a second page holding only that record.
    for (const int count : {65, 66}) {
        SCOPED_TRACE(count);
        QList<QByteArray> lines;
        for (int i = 1; i <= count; ++i) lines << record(i);
        PrintJob job;
        articleprints::printVariations(lines, kToday, job);
        const platform::PrintDocument& doc = PrintJob::lastFinished();
        ASSERT_EQ(doc.pageCount(), count == 65 ? 1 : 2);
        // 30 blanks before the number would put it past the page's edge
        EXPECT_TRUE(doc.page(0).texts().contains(" Stampa Variazioni Articoli    del 15/03/2024" +
                                                 QString(28, ' ') + "Pag. 1"));
        if (count == 66) {
            const QStringList second = doc.page(1).texts();
            // Later pages expect a different heading from page 1: no blank after "del" and 16
            // blanks before the number.
            EXPECT_EQ(second.first(),
                      " Stampa Variazioni Articoli    del15/03/2024" + QString(16, ' ') + "Pag. 2");
            EXPECT_EQ(second.last(), articleprints::variationLine(record(66)));
        }
    }
    // the price grouped in thousands, right-aligned at 64-70; a zero price blank
    const QString line = articleprints::variationLine(record(1));
    EXPECT_EQ(line.size(), 130);
    EXPECT_EQ(line.mid(45, 2), "CT");
    EXPECT_EQ(line.mid(63, 7), " 12.500");
    EXPECT_EQ(line.mid(74, 13), "8000000000001");
    QByteArray zero = record(1);
    // Writing zeros over bytes 43-49 clears only the price, so the blank result comes from the
    // zero value itself.
    zero.replace(43, 7, "0000000");
    EXPECT_EQ(articleprints::variationLine(zero).mid(63, 7), QString(7, ' '));
    // A record cut after the description leaves everything from column 45 to the end of the 130
    // characters blank.
    EXPECT_EQ(articleprints::variationLine("000001SHORT").mid(45), QString(85, ' '));
}

TEST_F(VariationsPrint, EveryRowOfALongFileIsPrintedWholeOnThePage) {
    platform::PrintJob::setCapture(false);
    QList<QByteArray> records;
    QStringList rows;
    for (int i = 1; i <= 150; ++i) {
        // Every field is at full width: code 999001 and up, 26 W's plus a 4-digit number filling
        // the description, unit KG, pack 999, VAT 22, price 9999999 and a 13-digit EAN ending in
        // the row number.
        records << QByteArray::number(999000 + i) + QByteArray("W").repeated(26) +
                       QByteArray::number(1000 + i) + "KG99922" + "9999999" +
                       QByteArray::number(8001234560000LL + i);
        // Rows are compared trimmed, so pdfHasRows matches the printed words without the line's
        // padding.
        rows << articleprints::variationLine(records.last()).trimmed();
    }
    const QString pdf = root() + "/variazioni.pdf";
    PrintJob job;
    job.setPdfFile(pdf);
    ASSERT_TRUE(articleprints::printVariations(records, kToday, job).ok());
    EXPECT_TRUE(testing_go::pdfWordsFitThePage(pdf));
    EXPECT_TRUE(testing_go::pdfHasRows(pdf, rows));
    EXPECT_TRUE(rows.last().endsWith("8001234560150"));
    // 65 rows a page as laid out
    EXPECT_EQ(PrintJob::lastFinished().pageCount(), 3);
    EXPECT_TRUE(testing_go::insideThePages(PrintJob::lastFinished()));
}

}  // namespace

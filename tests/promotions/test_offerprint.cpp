// The printed offer list, read from its recorded pages.
#include <gtest/gtest.h>

#include "platform/printer.h"
#include "promotions/offerprint.h"
#include "promotions/promotions_fixture.h"
#include "support/pagecheck.h"

using namespace promotions_test;
using platform::PrintItemKind;
using platform::PrintJob;

namespace {

// Gives every article unit PZ, pack 6, price 1234.5, VAT 10 and ricart 0.125, so each printed row
// shows the same master values.
class OfferPrint : public PromotionsTest {
protected:
    void SetUp() override {
        PromotionsTest::SetUp();
        ASSERT_TRUE(
            db->exec("UPDATE articolo SET umart = 'PZ', imbart = 6, przart = 1234.5, "
                     "ivart = 10, ricart = 0.125"));
    }
    // Builds an offer row for code, with a fixed EAN and description, the given cost, 100 in the
    // fifth field, and the given margin.
    static promotions::OfferRow row(const char* code, double costo = 9.99, double marg = 0.375) {
        return {QString::fromLatin1(code),
                QStringLiteral("8001234567897"),
                QStringLiteral("PASTA DI SEMOLA"),
                costo,
                100.0,
                marg};
    }
    // Prints rows under heading into a job. It fails the test on an error or on any item outside
    // its page, then returns the finished document.
    const platform::PrintDocument& print(const QVector<promotions::OfferRow>& rows) {
        PrintJob job(QStringLiteral("Offerta speciale"));
        QString err;
        EXPECT_TRUE(promotions::printOffer(*db, heading, rows, job, nullptr, &err))
            << err.toStdString();
        EXPECT_TRUE(testing_go::insideThePages(PrintJob::lastFinished()));
        return PrintJob::lastFinished();
    }
    static bool near(double a, double b) { return qAbs(a - b) < 1e-6; }
    // Matches a box spanning x 10 to 70 with the given height. The titles' boxes are 17 high and
    // the row boxes 12.
    static bool firstColumnBox(const platform::PrintItem& it, double height) {
        return it.kind == PrintItemKind::Box && near(it.pos.x(), 10) && near(it.end.x(), 70) &&
               near(it.end.y() - it.pos.y(), height);
    }
    // The tops of the row boxes of a page (the boxes of the first column, below the titles).
    static QList<double> rowTops(const platform::PrintPage& p) {
        QList<double> tops;
        for (const platform::PrintItem& it : p.shapes())
            if (firstColumnBox(it, 12)) tops << it.pos.y();
        return tops;
    }
    // The bottom of the column titles' boxes.
    static double titlesBottom(const platform::PrintPage& p) {
        for (const platform::PrintItem& it : p.shapes())
            if (firstColumnBox(it, 17)) return it.end.y();
        // Returns -1 when the page has no titles box.
        return -1;
    }
    // The texts written at x on a page.
    static QStringList column(const platform::PrintPage& p, double x) {
        QStringList out;
        for (const platform::PrintItem& it : p.textItems())
            if (near(it.pos.x(), x)) out << it.text;
        return out;
    }
    // Offer 7, valid 1–15 March 2026 and printed on 10 March. The client name is longer than the
    // 25 characters printed after "Societa:".
    promotions::OfferHeading heading{7, QDate(2026, 3, 1), QDate(2026, 3, 15),
                                     QStringLiteral("MARKET ROSSI DI ROSSI MARIO E FIGLI"),
                                     QDate(2026, 3, 10)};
};

TEST_F(OfferPrint, HeadingRowsAndCells) {
    const platform::PrintDocument& doc =
        print({row("000000101"), row("999"), row("abc"), row(""), row("102", -0.5, 0.125)});
    ASSERT_EQ(doc.pageCount(), 1);
    const platform::PrintPage& p = doc.page(0);
    const QStringList texts = p.texts();
    EXPECT_TRUE(texts.contains("10/03/2026"));
    EXPECT_TRUE(texts.contains("OFFERTA SPECIALE Nr.  7 "));
    EXPECT_TRUE(texts.contains("   Valida Dal  01/03/2026  Al  15/03/2026"));
    EXPECT_TRUE(texts.contains("Societa:MARKET ROSSI DI ROSSI MAR"));
    EXPECT_TRUE(texts.contains("Pag.  1 "));

    // unknown and unreadable codes leave no gap: two rows, 12 apart, from the titles' bottom
    const QList<double> tops = rowTops(p);
    ASSERT_EQ(tops.size(), 2);
    EXPECT_NEAR(tops[0], titlesBottom(p), 1e-6);
    EXPECT_NEAR(tops[1], tops[0] + 12, 1e-6);

    EXPECT_EQ(column(p, 12), QStringList({"Codice Ean", "8001234567897", "8001234567897"}));
    EXPECT_EQ(column(p, 222).mid(1), QStringList({"PZ", "PZ"}));
    EXPECT_EQ(column(p, 242).mid(1), QStringList({" 6 ", " 6 "}));
    // Price 1234.5 is printed with dot grouping and a comma decimal, right-aligned in 9
    // characters.
    EXPECT_EQ(column(p, 262).mid(1), QStringList({" 1.234,50", " 1.234,50"}));
    EXPECT_EQ(column(p, 297).mid(1), QStringList({" 10 ", " 10 "}));
    EXPECT_EQ(column(p, 317).mid(1), QStringList({"     9,99", "    -0,50"}));
    EXPECT_EQ(column(p, 352).mid(1), QStringList({"0,13", "0,13"}));  // #0.00: halves away
    EXPECT_EQ(column(p, 372).mid(1), QStringList({"   100,00", "   100,00"}));
    EXPECT_EQ(column(p, 410), QStringList({"0,38", "0,12"}));  // halves to even
    for (const platform::PrintItem& it : p.textItems()) {
        if (it.text == "8001234567897") {
            EXPECT_EQ(it.font.size, 8);
        } else if (it.text == "PASTA DI SEMOLA") {
            EXPECT_EQ(it.font.size, 10);
        }
    }
}

TEST_F(OfferPrint, AligningBlanks) {
    // offerAmount right-aligns to 9 characters with dot thousands and comma decimals. 123456.5
    // needs 10 characters and is not cut, a negative keeps its sign, and a null value prints
    // empty.
    const std::pair<double, const char*> cases[] = {
        {9.99, "     9,99"},  {100, "   100,00"},       {999.99, "   999,99"}, {1000, " 1.000,00"},
        {10000, "10.000,00"}, {123456.5, "123.456,50"}, {-0.5, "    -0,50"},   {0, "     0,00"}};
    for (const auto& [v, text] : cases) EXPECT_EQ(promotions::offerAmount(v), text) << v;
    EXPECT_EQ(promotions::offerAmount(QVariant()), "");
}

TEST_F(OfferPrint, PagesBreakAfterTheRowAt623AndNeverEndOnTheHeadingAlone) {
    // 80 rows need two pages. The first page breaks after the first row whose top reaches
    // kOfferLastRowTop, and the second page's rows start right under its titles.
    QVector<promotions::OfferRow> rows(80, row("101"));
    const platform::PrintDocument& doc = print(rows);
    ASSERT_EQ(doc.pageCount(), 2);
    const QList<double> first = rowTops(doc.page(0));
    ASSERT_GE(first.size(), 2);
    EXPECT_GE(first.last(), promotions::kOfferLastRowTop);
    EXPECT_LT(first[first.size() - 2], promotions::kOfferLastRowTop);
    const QList<double> second = rowTops(doc.page(1));
    EXPECT_EQ(first.size() + second.size(), 80);
    EXPECT_NEAR(second.first(), titlesBottom(doc.page(1)), 1e-6);
    EXPECT_TRUE(doc.page(1).texts().contains("Pag.  2 "));

    // the list ends on the row that ends its page: no page with the heading alone follows
    const int perPage = int(first.size());
    EXPECT_EQ(print(QVector<promotions::OfferRow>(perPage, row("101"))).pageCount(), 1);
    EXPECT_EQ(print(QVector<promotions::OfferRow>(perPage + 1, row("101"))).pageCount(), 2);
}

TEST_F(OfferPrint, AnEmptyListOrUnknownArticlesPrintTheHeadingPage) {
    // Both an empty list and rows whose codes find no article print one page with the heading and
    // column titles but no row boxes.
    for (const auto& rows :
         {QVector<promotions::OfferRow>{}, QVector<promotions::OfferRow>{row("999"), row("x")}}) {
        const platform::PrintDocument& doc = print(rows);
        ASSERT_EQ(doc.pageCount(), 1);
        EXPECT_TRUE(rowTops(doc.page(0)).isEmpty());
        EXPECT_TRUE(doc.page(0).texts().contains("Marg."));
    }
    // an empty field prints blank
    const platform::PrintDocument& doc = print(
        {{QStringLiteral("101"), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()}});
    EXPECT_EQ(column(doc.page(0), 317).mid(1), QStringList({""}));
    EXPECT_EQ(column(doc.page(0), 410), QStringList({""}));
}

}  // namespace

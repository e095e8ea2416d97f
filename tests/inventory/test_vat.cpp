/*
 * Checks VAT bucketing. addToBuckets adds each amount to the bucket of its code, creating buckets
 * in order of first appearance, and adds each row's tax at the code's numeric rate. calc_iva does
 * the same from ctx().w_iva and state().w_importo into state().buckets. totali sums inventory rows
 * into a total and a count of rows whose description starts with uppercase AAA, and totalText and
 * notValuedText format the two results.
 */
#include <gtest/gtest.h>

#include "common/context.h"
#include "inventory/vat.h"

using namespace inventory;
using num::Currency;

namespace {

struct Entry {
    QString code;
    double amount;
};
struct Expected {
    QString code;
    double taxable, tax;
};

TEST(VatBuckets, Table) {
    struct Case {
        const char* name;
        QList<Entry> entries;
        QList<Expected> buckets;
    };
    // Code 22 collects 10 + 1 = 11 with tax 11 × 22% = 2.42. Codes are compared as text, so 04 and
    // "4 " make two buckets at rate 4. Letters give rate 0, and negative amounts give negative
    // tax. With eight codes each still gets a bucket, and the repeated "1 " row joins the first
    // one for 2 and 0.02.
    const Case cases[] = {
        {"three buckets in order of appearance",
         {{"22", 10}, {"10", 5}, {"22", 1}, {"4 ", 100}},
         {{"22", 11, 2.42}, {"10", 5, 0.5}, {"4 ", 100, 4}}},
        {"VAT to four decimals", {{"22", 0.05}}, {{"22", 0.05, 0.011}}},
        {"each row's VAT rounded half to even",
         {{"10", 0.0005}, {"10", 0.0015}},  // 0.00005 -> 0, 0.00015 -> 0.0002
         {{"10", 0.002, 0.0002}}},
        {"04 and 4 are two buckets of one rate",
         {{"04", 10}, {"4 ", 10}},
         {{"04", 10, 0.4}, {"4 ", 10, 0.4}}},
        {"letters have rate 0", {{"AB", 10}}, {{"AB", 10, 0}}},
        {"negative amounts", {{"22", -10}}, {{"22", -10, -2.2}}},
        {"an eighth code keeps its rows",
         {{"1 ", 1},
          {"2 ", 1},
          {"3 ", 1},
          {"4 ", 1},
          {"5 ", 1},
          {"6 ", 1},
          {"7 ", 1},
          {"8 ", 100},
          {"1 ", 1}},
         {{"1 ", 2, 0.02},
          {"2 ", 1, 0.02},
          {"3 ", 1, 0.03},
          {"4 ", 1, 0.04},
          {"5 ", 1, 0.05},
          {"6 ", 1, 0.06},
          {"7 ", 1, 0.07},
          {"8 ", 100, 8}}},
    };
    for (const Case& c : cases) {
        QList<VatBucket> buckets;
        for (const Entry& e : c.entries)
            addToBuckets(buckets, e.code, Currency::fromDouble(e.amount));
        ASSERT_EQ(buckets.size(), c.buckets.size()) << c.name;
        for (int i = 0; i < buckets.size(); ++i) {
            EXPECT_EQ(buckets[i].code, c.buckets[i].code) << c.name << i;
            EXPECT_EQ(buckets[i].taxable, Currency::fromDouble(c.buckets[i].taxable))
                << c.name << i;
            EXPECT_EQ(buckets[i].tax, Currency::fromDouble(c.buckets[i].tax)) << c.name << i;
        }
    }
}

TEST(VatBuckets, CalcIvaReadsTheModuleVariables) {
    resetContext();
    resetState();
    ctx().w_iva = "22";
    state().w_importo = Currency::fromDouble(10);
    // Two calls with the same variables add 10 twice to one bucket: 20 × 22% = 4.4.
    calc_iva();
    calc_iva();
    ASSERT_EQ(state().buckets.size(), 1);
    EXPECT_EQ(state().buckets[0].tax, Currency::fromDouble(4.4));
    EXPECT_EQ(vatRate("22"), 22);
    // A leading blank is ignored, and text that is not a number gives rate 0.
    EXPECT_EQ(vatRate(" 4"), 4);
    EXPECT_EQ(vatRate("ab"), 0);
}

Row invRow(const QString& descrizione, const QVariant& totrig) {
    Row r;
    r.values = QVariantList(ColumnCount);
    r.values[ColDescrizione] = descrizione;
    r.values[ColTotrig] = totrig;
    return r;
}

TEST(Totali, Table) {
    struct Case {
        const char* name;
        QVector<Row> rows;
        QString total, notFound;
    };
    // Totals are shown with dot thousands and comma decimals. Rows without an amount are skipped
    // entirely. AAA rows count as not valued even when they have an amount, so AAAx still adds 2
    // to 3,50. The count text is empty when it is zero. 0.00004 is lost at four decimals, while
    // 0.005 is kept and shown as 0,01.
    const Case cases[] = {
        {"empty month", {}, "0,00", ""},
        {"AAA rows of amount 0",
         {invRow("AAA Articolo non Trovato !!!!", 0.0), invRow("AAA", 0.0)},
         "0,00",
         "2"},
        {"lower case counts as valued",
         {invRow("aaa pasta", 1.5), invRow("AAAx", 2.0)},
         "3,50",
         "1"},
        {"rows without amount are skipped",
         {invRow("AAA", QVariant()), invRow("B", 1234567.891)},
         "1.234.567,89",
         ""},
        {"amounts to four decimals, shown to two",
         {invRow("B", 0.00004), invRow("C", 0.005)},
         "0,01",
         ""},
        // 130 rows of 9.999,999 packs of 999 pieces at 99.999,999: past the 15 digits of a double
        {"the widest amounts, every digit",
         QVector<Row>(130, invRow("PROSCIUTTO", 998999890110.001)), "129.869.985.714.300,13", ""},
    };
    for (const Case& c : cases) {
        const Totals t = totali(c.rows);
        EXPECT_EQ(totalText(t.total), c.total) << c.name;
        EXPECT_EQ(notValuedText(t.notValued), c.notFound) << c.name;
    }
}

}  // namespace

/*
 * Checks how completeRow fills an inventory row from an article in the test articles database, how
 * it refuses incomplete rows, and how netCost and enterPreview compute amounts. The fixture adds
 * articles that each exercise one case: chained discounts, an over-long or blank description, no
 * unit, an empty code, and a code with trailing blanks. It then opens the articles database once
 * per test. Each row test goes through enter(), which builds a fresh row, marks the typed columns
 * as changed and completes the row for year 2024, month 3. A returned Refusal means the row was
 * rejected.
 */
#include "inventory/inventory_fixture.h"
#include "inventory/rowentry.h"

using inventory_test::InventoryTest;
using namespace inventory;

namespace {

class RowEntryTest : public InventoryTest {
protected:
    void SetUp() override {
        InventoryTest::SetUp();
        // Discounts 10 and 5 on cost 10 give the net cost 8.55 checked below; the description is
        // used by the price table.
        article({.codice = "8000000000001",
                 .descrizione = "ACQUA MINERALE",
                 .costo = 10.0,
                 .sconti = discounts({10, 5})});
        // The invalid entries between the two 50% discounts are skipped, so cost 100 becomes 25.
        article({.codice = "8000000000002",
                 .costo = 100.0,
                 .sconti = discounts({50, QVariant(), QVariant(), QVariant(), 50})});
        // With no discounts the net cost equals the cost, 20, which keeps the totals in the tables
        // exact.
        article({.codice = "8000000000003", .costo = 20.0});
        // A 40-character description, longer than the row's 30-character column, to show it being
        // cut.
        article({.codice = "8000000000004", .descrizione = QString(40, 'D')});
        article({.codice = "8000000000005", .descrizione = "  "});
        article({.codice = "8000000000006", .unita = QVariant()});
        // An article with an empty code, reached by typing an empty EAN.
        article({.codice = "", .descrizione = "SENZA CODICE"});
        // The stored code has trailing blanks, while the tests type it without them.
        article({.codice = "8000000000007  ", .descrizione = "CODICE CON SPAZI", .costo = 3.0});
        auto a = articlesDb();
        // A failed ASSERT only ends SetUp, so the optional is dereferenced only after this check.
        ASSERT_TRUE(a);
        articles = *a;
    }
    // A new row typed with `ean`, `quantity` and `price` (invalid: not typed).
    std::optional<Refusal> enter(Row& r, const QString& ean, const QVariant& quantity,
                                 const QVariant& price = QVariant(), QSet<int> changed = {}) {
        // Every column starts invalid, so cells not typed here carry no values from an earlier use
        // of the row.
        r.values = QVariantList(ColumnCount);
        r.values[ColEan] = ean;
        r.values[ColQuantita] = quantity;
        r.values[ColPrezzo] = price;
        // EAN and quantity always count as typed, but the price counts only when the caller passed
        // one, so an absent price lets completeRow choose the net cost.
        changed.insert(ColEan);
        changed.insert(ColQuantita);
        if (price.isValid()) changed.insert(ColPrezzo);
        // Year 2024 and month 3 become the row's anno and mese, as PriceQuantityAndTotal checks.
        return completeRow(*articles, r, changed, 2024, 3);
    }
    std::optional<platform::Database> articles;
};

TEST_F(RowEntryTest, NetCostChainsDiscountsWithoutRounding) {
    struct Case {
        const char* ean;
        double expected;
    };
    // Each expected value is the cost multiplied by every valid discount in turn: 10 × 0.90 × 0.95
    // = 8.55, 100 × 0.50 × 0.50 = 25, and 20 left as it is.
    for (const Case& c :
         {Case{"8000000000001", 8.55}, Case{"8000000000002", 25.0}, Case{"8000000000003", 20.0}})
        EXPECT_DOUBLE_EQ(netCost(*findArticle(*articles, c.ean)), c.expected) << c.ean;
}

TEST_F(RowEntryTest, PriceQuantityAndTotal) {
    struct Case {
        const char* name;
        const char* ean;
        QVariant quantity, price;
        double prezzo, colli, totrig;
    };
    // A price typed as 0 or as text falls back to the net cost, just like no price. The decimal
    // comma is read, so 1,5 × 2,5 gives 3.75. Pieces of 0.00005 are stored as 0 after rounding to
    // 4 decimals, which makes the total 0 as well.
    const Case cases[] = {
        {"net cost when no price typed", "8000000000001", "3", QVariant(), 8.55, 3, 25.65},
        {"typed price wins", "8000000000001", "3", "2", 2, 3, 6},
        {"typed 0 takes the net cost", "8000000000001", "3", "0", 8.55, 3, 25.65},
        {"typed text takes the net cost", "8000000000001", "1", "abc", 8.55, 1, 8.55},
        {"quantity 0 is accepted", "8000000000003", "0", QVariant(), 20, 0, 0},
        {"decimal comma", "8000000000003", "1,5", "2,5", 2.5, 1.5, 3.75},
        {"pieces rounded to 4 decimals", "8000000000003", "0.00005", "1", 1, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        Row r;
        ASSERT_FALSE(enter(r, c.ean, c.quantity, c.price)) << c.name;
        EXPECT_DOUBLE_EQ(r.value(ColPrezzo).toDouble(), c.prezzo) << c.name;
        EXPECT_DOUBLE_EQ(r.value(ColPezzi).toDouble(), c.colli) << c.name;
        // The total is a product of two doubles, so it is compared within 1e-9 instead of exactly.
        EXPECT_NEAR(r.value(ColTotrig).toDouble(), c.totrig, 1e-9) << c.name;
        // Every case expects imballo 1, whatever the article.
        EXPECT_EQ(r.value(ColImballo).toInt(), 1) << c.name;
        EXPECT_EQ(r.value(ColAnno).toInt(), 2024) << c.name;
        EXPECT_EQ(r.value(ColMese).toInt(), 3) << c.name;
        EXPECT_FALSE(r.value(ColNs).isValid()) << c.name;  // the store numbers it
    }
}

TEST_F(RowEntryTest, RefusalsInTheirOrder) {
    struct Case {
        const char* name;
        QString ean;
        QVariant quantity;
        QString message;
        bool critical;
    };
    // Blank description is reported before the missing quantity of the same row, and only the two
    // quantity refusals are critical.
    const Case cases[] = {
        {"unknown article", "9999", "1", "Attenzione !!    Articolo non trovato !!", false},
        {"blank description before a missing quantity", "8000000000005", QVariant(),
         "Attenzione !!!   Inserire la Descrizione  nell' Articolo.", false},
        {"no unit", "8000000000006", "1",
         "Attenzione !!!   Inserire l' Unità di Misura  nell' Articolo", false},
        {"no code", "", "1", "Attenzione !!!    Inserire il Codice Ean nell' Articolo.", false},
        {"no quantity", "8000000000001", QVariant(), "Attenzione !!!    Inserire la Quantità.",
         true},
        {"quantity not a number", "8000000000001", "tre", "Attenzione !!!    Inserire la Quantità.",
         true},
    };
    for (const Case& c : cases) {
        Row r;
        const std::optional<Refusal> refusal = enter(r, c.ean, c.quantity);
        ASSERT_TRUE(refusal) << c.name;
        EXPECT_EQ(refusal->message, c.message) << c.name;
        EXPECT_EQ(refusal->critical, c.critical) << c.name;
    }
}

TEST_F(RowEntryTest, ArticleFillsTheRowAndTypedCellsStay) {
    Row r;
    // The 40-character description is cut to its first 30 characters.
    ASSERT_FALSE(enter(r, "8000000000004", "1"));
    EXPECT_EQ(r.value(ColDescrizione).toString(), QString(30, 'D'));
    EXPECT_EQ(r.value(ColUnitaM).toString(), "PZ");
    EXPECT_EQ(r.value(ColIva).toInt(), 22);
    // the code is found without its trailing blanks; the EAN the user typed is stored as typed
    Row spaced;
    ASSERT_FALSE(enter(spaced, "8000000000007", "2"));
    EXPECT_EQ(spaced.value(ColEan).toString(), "8000000000007");
    EXPECT_EQ(spaced.value(ColDescrizione).toString(),
              QString("CODICE CON SPAZI").leftJustified(30));
    // an existing row whose quantity alone changed takes EAN and description from the article
    Row existing;
    existing.id = 1;
    existing.values = QVariantList(ColumnCount);
    existing.values[ColEan] = "8000000000003";
    existing.values[ColDescrizione] = "VECCHIA";
    existing.values[ColQuantita] = "4";
    existing.values[ColPrezzo] = 1.25;
    existing.values[ColMese] = 3;
    existing.values[ColNs] = 9;
    // Only ColQuantita is marked as changed, so the stored price 1.25 stays and the total is 4 ×
    // 1.25 = 5.0. The description, however, is replaced by the article's.
    ASSERT_FALSE(completeRow(*articles, existing, {ColQuantita}, 2024, 3));
    EXPECT_EQ(existing.value(ColDescrizione).toString(),
              QString("ARTICOLO DI PROVA").leftJustified(30));
    EXPECT_DOUBLE_EQ(existing.value(ColPrezzo).toDouble(), 1.25);
    EXPECT_DOUBLE_EQ(existing.value(ColTotrig).toDouble(), 5.0);
    EXPECT_FALSE(existing.value(ColNs).isValid());  // renumbered when stored
    // typed description, VAT, month and number are stored as typed
    Row typed;
    typed.values = QVariantList(ColumnCount);
    typed.values[ColEan] = "8000000000003";
    typed.values[ColQuantita] = "1";
    typed.values[ColDescrizione] = "mia descrizione";
    typed.values[ColIva] = "10";
    typed.values[ColMese] = "4";
    typed.values[ColNs] = "12";
    // Marking these columns as changed is what keeps completeRow from overwriting them with the
    // article's values.
    ASSERT_FALSE(completeRow(
        *articles, typed, {ColEan, ColQuantita, ColDescrizione, ColIva, ColMese, ColNs}, 2024, 3));
    EXPECT_EQ(typed.value(ColDescrizione).toString(), "mia descrizione");
    EXPECT_EQ(typed.value(ColIva).toInt(), 10);
    EXPECT_EQ(typed.value(ColMese).toInt(), 4);
    EXPECT_EQ(typed.value(ColNs).toInt(), 12);
}

TEST(RowEntryPreview, EnterShowsTotalAndPieces) {
    // Quantity 4 at price 1,5 gives 6. A missing price, or a quantity that is not a number, gives
    // a total of 0 rather than a refusal.
    Preview p = enterPreview("4", "1,5");
    EXPECT_DOUBLE_EQ(p.total, 6.0);
    EXPECT_EQ(p.pieces.toString(), "4");
    p = enterPreview("4", QVariant());
    EXPECT_DOUBLE_EQ(p.total, 0.0);
    p = enterPreview("x", 2.0);
    EXPECT_DOUBLE_EQ(p.total, 0.0);
}

}  // namespace

/*
 * Checks the inventory table functions (readRows, storeRow, deleteRows), the month and not-valued
 * rules, the articles database setting and the grid model against the InventoryTest fixture
 * database. Most tests first call month() to seed rows, then act through the code under test and
 * read the results back with readRows, stored() or count() queries. The grid test drives GridModel
 * under a fatal QAbstractItemModelTester, so any inconsistent model signal fails the test at once.
 */
#include <QAbstractItemModelTester>

#include "inventory/inventory_fixture.h"
#include "inventory/inventorydb.h"
#include "inventory/inventorygridmodel.h"

using inventory_test::InventoryTest;
using namespace inventory;

namespace {

// Reduces rows to their descriptions so the expectations check both which rows come back and in
// what order.
QStringList descriptions(const QVector<Row>& rows) {
    QStringList out;
    for (const Row& r : rows) out << r.value(ColDescrizione).toString();
    return out;
}

class InventoryDbTest : public InventoryTest {
protected:
    // March 2024: two acquired rows without a number, numbered rows out of storing order, and the
    // same month of 2023.
    void month() {
        // Rows given no year or month fall in March 2024, the month the tests read back.
        row({.ns = 2, .ean = "8000000000003", .descrizione = "zucchero"});
        row({.ns = QVariant(),
             .ean = "8000000000002",
             .descrizione = "AAA Articolo non Trovato !!!!"});
        row({.ns = 1, .ean = "8000000000001", .descrizione = "L'ACQUA"});
        row({.ns = QVariant(), .ean = "8000000000005", .descrizione = "Biscotti"});
        row({.anno = 2023, .ns = 7, .descrizione = "ANNO PRIMA"});
    }
};

// Unnumbered rows come first, then numbered ones by ns: L'ACQUA (1) comes before zucchero (2)
// though zucchero was stored first; the 2023 row shows only in its own year, and April is empty.
TEST_F(InventoryDbTest, MonthRowsInNumberOrderUnnumberedFirst) {
    month();
    EXPECT_EQ(descriptions(readRows(*inv, {2024, 3})),
              QStringList({"AAA Articolo non Trovato !!!!", "Biscotti", "L'ACQUA", "zucchero"}));
    EXPECT_EQ(descriptions(readRows(*inv, {2023, 3})), QStringList({"ANNO PRIMA"}));
    EXPECT_TRUE(readRows(*inv, {2024, 4}).isEmpty());
}

TEST_F(InventoryDbTest, SearchesAreBoundAndCaseBlind) {
    month();
    struct Case {
        const char* name;
        Search search;
        QString text;
        QStringList expected;
    };
    // The expected lists show a search keeping the rows whose field is at or after the text,
    // case-blind, in that field's order: "b" drops only the AAA row, and EAN 8000000000003 returns
    // the rows with 8000000000003 and 8000000000005. Text starting with a quote sorts before every
    // letter, so the SQL text lists all four rows, as the empty text does.
    const Case cases[] = {
        {"quote in description", Search::Descrizione, "l'acqua", {"L'ACQUA", "zucchero"}},
        {"lower case finds upper", Search::Descrizione, "b", {"Biscotti", "L'ACQUA", "zucchero"}},
        {"empty lists all in description order",
         Search::Descrizione,
         "",
         {"AAA Articolo non Trovato !!!!", "Biscotti", "L'ACQUA", "zucchero"}},
        {"sql in the text is text",
         Search::Descrizione,
         "' OR 1=1 --",
         {"AAA Articolo non Trovato !!!!", "Biscotti", "L'ACQUA", "zucchero"}},
        {"ean from the typed code", Search::Ean, "8000000000003", {"zucchero", "Biscotti"}},
    };
    for (const Case& c : cases) {
        QString error;
        EXPECT_EQ(descriptions(readRows(*inv, {2024, 3, c.search, c.text}, &error)), c.expected)
            << c.name;
        EXPECT_TRUE(error.isEmpty()) << c.name << error.toStdString();
    }
}

TEST_F(InventoryDbTest, StoredRowTakesMonthHighestPlusOne) {
    month();
    // An id of 0 is a row not yet stored; storeRow fills in r.id and, with a null number, takes
    // the month's highest plus one: March 2024 holds 1 and 2, so 3, and the 2023 row's 7 is
    // ignored.
    Row r{0, {2.0, "8000000000009", "NUOVO", "PZ", 1, 1.0, 22, 2.0, 2.0, 2024, 3, QVariant()}};
    ASSERT_TRUE(storeRow(*inv, r));
    EXPECT_EQ(r.value(ColNs).toInt(), 3);
    EXPECT_EQ(stored(r.id)->value("ns").toInt(), 3);
    // another year's higher number does not count; a month of acquired rows only starts at 1
    row({.anno = 2025, .mese = 1, .ns = QVariant()});
    // 2025/1 holds only an unnumbered row, so the first numbered row stored there gets 1.
    Row first{0, {1.0, "8000000000009", "PRIMO", "PZ", 1, 1.0, 22, 1.0, 1.0, 2025, 1, QVariant()}};
    ASSERT_TRUE(storeRow(*inv, first));
    EXPECT_EQ(first.value(ColNs).toInt(), 1);
    // a changed row moves to the end of the numbering; a typed number is kept
    r.values[ColQuantita] = 5.0;
    // Clearing the number renumbers the row from the month's current highest, r's own 3, which
    // gives 4.
    r.values[ColNs] = QVariant();
    ASSERT_TRUE(storeRow(*inv, r));
    EXPECT_EQ(stored(r.id)->value("ns").toInt(), 4);
    EXPECT_EQ(stored(r.id)->value("quantita").toDouble(), 5.0);
    r.values[ColNs] = 40;
    ASSERT_TRUE(storeRow(*inv, r));
    EXPECT_EQ(stored(r.id)->value("ns").toInt(), 40);
}

TEST_F(InventoryDbTest, WriteToVanishedRowFailsAndDeleteIsAllOrNone) {
    const qint64 a = row({.ns = 1});
    const qint64 b = row({.ns = 2});
    // gone carries the id of a, which the next line deletes, so storeRow has no row to update; the
    // count of 1 shows that it inserted nothing either.
    Row gone{a, {1.0, "8000000000009", "X", "PZ", 1, 1.0, 22, 1.0, 1.0, 2024, 3, 5}};
    ASSERT_TRUE(deleteRows(*inv, {a}));
    QString error;
    EXPECT_FALSE(storeRow(*inv, gone, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(count("SELECT count(*) FROM inventario"), 1);
    // a failing statement inside the run keeps every row
    ASSERT_TRUE(
        inv->exec("CREATE TRIGGER no_del BEFORE DELETE ON inventario WHEN old.ns = 2 "
                  "BEGIN SELECT RAISE(ABORT, 'bloccata'); END"));
    // The trigger aborts deleting b (ns 2); c could be deleted by itself, so a count of 2 shows
    // that c's delete was undone along with b's.
    const qint64 c = row({.ns = 3});
    EXPECT_FALSE(deleteRows(*inv, {c, b}));
    EXPECT_EQ(count("SELECT count(*) FROM inventario"), 2);
}

// Accepted months run from 2000 to 2049 and from 1 to 12; "03" reads as 3, and non-numeric or
// empty text gives no month.
TEST(InventoryRules, MonthSelection) {
    struct Case {
        const char* anno;
        const char* mese;
        std::optional<Month> expected;
    };
    const Case cases[] = {
        {"1999", "1", std::nullopt},     {"2000", "1", Month{2000, 1}},
        {"2049", "12", Month{2049, 12}}, {"2050", "1", std::nullopt},
        {"2024", "0", std::nullopt},     {"2024", "13", std::nullopt},
        {"2024", "03", Month{2024, 3}},  {"abc", "3", std::nullopt},
        {"2024", "abc", std::nullopt},   {"", "", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<Month> m = checkMonth(c.anno, c.mese);
        ASSERT_EQ(m.has_value(), c.expected.has_value()) << c.anno << "/" << c.mese;
        if (m) {
            EXPECT_EQ(m->anno, c.expected->anno);
            EXPECT_EQ(m->mese, c.expected->mese);
        }
    }
}

// Only an upper-case "AAA" at the very start marks a row as not valued: lower case, a leading
// space or only two letters do not.
TEST(InventoryRules, NotValuedIsUpperCaseAaaAtTheStart) {
    EXPECT_TRUE(isNotValued("AAA Articolo non Trovato !!!!"));
    EXPECT_TRUE(isNotValued("AAA"));
    EXPECT_TRUE(isNotValued("AAAB"));
    EXPECT_FALSE(isNotValued("aaa Articolo"));
    EXPECT_FALSE(isNotValued(" AAA"));
    EXPECT_FALSE(isNotValued("AA"));
    EXPECT_FALSE(isNotValued(""));
}

// An empty setting fails with an error that names the key; a path to a missing file also fails,
// and no file is created under root().
TEST_F(InventoryDbTest, ArticlesDatabaseNeedsItsSetting) {
    platform::Settings::setValue(platform::Key::InventoryArticlesDb, QString());
    QString error;
    EXPECT_FALSE(articlesDb(&error));
    EXPECT_TRUE(error.contains("inventory/articles_db")) << error.toStdString();
    platform::Settings::setValue(platform::Key::InventoryArticlesDb, "plano/manca.db");
    EXPECT_FALSE(articlesDb(&error));
    EXPECT_FALSE(QFile::exists(root() + "/plano/manca.db"));
}

TEST_F(InventoryDbTest, GridModelKeepsEditsUntilStored) {
    month();
    GridModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_TRUE(model.load(*inv, {2024, 3}));
    // month() stored five rows, four in March 2024 and one in 2023; the later table counts start
    // from those five.
    EXPECT_EQ(model.rowCount(), 5);  // four rows and the empty one
    EXPECT_EQ(model.headerData(ColPrezzo, Qt::Horizontal).toString(), "Prezzo ");
    EXPECT_EQ(model.headerData(ColUnitaM, Qt::Horizontal).toString(), "UM");
    EXPECT_FALSE(model.flags(model.index(0, ColTotrig)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model.flags(model.index(0, ColNs)) & Qt::ItemIsEditable);
    // whole-number cells refuse text; quantity takes it for the row check to refuse
    EXPECT_FALSE(model.setData(model.index(0, ColMese), "abc"));
    // Quantity takes "abc" as a pending edit; isDirty turns on, and cancelRow throws the edit
    // away.
    EXPECT_TRUE(model.setData(model.index(0, ColQuantita), "abc"));
    EXPECT_TRUE(model.isDirty(0));
    model.cancelRow(0);
    EXPECT_FALSE(model.isDirty(0));
    // typing in the empty row makes a new row; the hook refuses it and nothing is written
    model.setBeforeStore(
        [](Row&, const QSet<int>&) { return std::optional<Refusal>(Refusal{"no"}); });
    // Typing into the trailing empty row (index 4) turns it into a new row and appends another
    // empty one, hence 6; the refusing hook leaves the typed value in the grid and the table at
    // its five rows, and cancelRow then drops the unstored row.
    ASSERT_TRUE(model.setData(model.index(4, ColEan), "8000000000009"));
    EXPECT_EQ(model.rowCount(), 6);
    EXPECT_EQ(model.storeRow(4)->message, "no");
    EXPECT_EQ(model.data(model.index(4, ColEan)).toString(), "8000000000009");
    EXPECT_EQ(count("SELECT count(*) FROM inventario"), 5);
    model.cancelRow(4);
    EXPECT_EQ(model.rowCount(), 5);
    // the grid deletes at once
    ASSERT_TRUE(model.removeRows(0, 1));
    EXPECT_EQ(count("SELECT count(*) FROM inventario WHERE anno = 2024"), 3);
}

}  // namespace

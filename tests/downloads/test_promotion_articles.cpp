// The promotion article file: new EANs and articles added under the promotion group.
#include <gtest/gtest.h>

#include "common/db.h"
#include "downloads/pricelist_fixture.h"
#include "downloads/promotionarticles.h"
#include "support/fixture.h"

using namespace testing_go;

namespace {

// Defaults give a new article 4711 with a new EAN and "Rifatturazione" at column 200; each test
// overrides only the fields it needs.
struct PromoLine {
    QByteArray code = "004711";
    QByteArray ean = "8001111111111";
    QByteArray price = "000001234";
    QByteArray mark = "Rifatturazione";
    int markAt = 200;
    QByteArray desart = "PASTA DI SEMOLA 500G";
    QByteArray year = "2024";
    QByteArray number = "00017";
};

// One line of the file, every field at its column.
QByteArray promoLine(const PromoLine& p) {
    // Columns are 1-based: put writes text over the blanks starting at that column.
    QByteArray line(213, ' ');
    auto put = [&](int start, const QByteArray& text) {
        line.replace(start - 1, text.size(), text);
    };
    put(1, p.year);
    put(6, p.number);
    put(21, p.code);
    put(28, p.ean);
    put(42, p.desart);
    put(73, "  12");
    put(78, "PZ");
    put(81, "10");
    put(99, p.price);
    put(111, "PRIMA   ");
    put(122, "SECONDA ");
    put(p.markAt, p.mark);
    // The line is at least 213 characters and grows only when the mark ends past them, as with
    // markAt 201.
    return line.left(qMax(213, p.markAt + int(p.mark.size()) - 1));
}

// Database holding one existing article, 815, with its EAN, which every load must leave as it is.
class PromotionArticles : public RootTest {
protected:
    void SetUp() override {
        RootTest::SetUp();
        auto opened = db::main();
        ASSERT_TRUE(opened);
        db.emplace(*opened);
        ASSERT_TRUE(
            db->exec("INSERT INTO articolo (codart, desart, przart, ea1art, tipges) "
                     "VALUES (815, 'ESISTENTE', 2.5, '8000000000815', 'M')"));
        ASSERT_TRUE(db->exec("INSERT INTO codean (eanare, codare) VALUES ('8000000000815', 815)"));
    }
    // Lines are joined with CRLF, read, then loaded, so each case goes through both steps.
    downloads::PromotionLoad load(const QList<QByteArray>& lines) {
        QByteArray file;
        for (const QByteArray& l : lines) file += l + "\r\n";
        return downloads::loadPromotionArticles(*db, downloads::readPromotionArticles(file));
    }
    QStringList eans() const {
        return rows(*db, "SELECT eanare, statoe, codare FROM codean ORDER BY rowid");
    }
    QStringList articles() const {
        return rows(*db,
                    "SELECT codart, stato, Colli, desart, umart, imbart, ivart, przart, ea1art, "
                    "fl3art, desgru, dessot, desfor, tipges, tipart FROM articolo ORDER BY codart");
    }
    std::optional<platform::Database> db;
};

// Row of article 815 as seeded; the other columns are NULL.
const QString kOld = "815|~|~|ESISTENTE|~|~|~|2.5|8000000000815|~|~|~|~|M|~";
const QString kOldEan = "8000000000815|~|815";

// The code loses its leading zeros, price 000001234 has three implied decimals (1.234), the
// description is padded to 30 and the exact mark at column 200 gives tipges D.
TEST_F(PromotionArticles, NewEanAndNewArticle) {
    const auto r = load({promoLine({})});
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(eans(), QStringList({kOldEan, "8001111111111|PROM|4711"}));
    EXPECT_EQ(articles(), QStringList({kOld,
                                       "4711|PROM|~|PASTA DI SEMOLA 500G          |PZ|12|10|1.234|"
                                       "8001111111111|Si|PROMOZIONI|ARTICOLI IN PROMOZ.|..|D|S"}));
}

TEST_F(PromotionArticles, EdgeLines) {
    struct Case {
        const char* name;
        QList<QByteArray> lines;
        QStringList addedEans;      // "ean|code"
        QStringList addedArticles;  // "code|tipges|przart"
        int unreadable = 0;
    };
    // A known EAN adds nothing even for an unknown code; a zero or blank EAN is skipped; a
    // repeated new EAN keeps the first line's article; a second EAN of one new article adds only
    // the EAN, keeping the first line's price; a mark in capitals or one column on gives M.
    const Case cases[] = {
        {"known article: only the EAN", {promoLine({.code = "000815"})}, {"8001111111111|815"}, {}},
        {"known EAN: nothing, even for a new code",
         {promoLine({.code = "009999", .ean = "8000000000815"})},
         {},
         {}},
        {"zero EAN", {promoLine({.ean = "0000000000000"})}, {}, {}},
        {"blank EAN", {promoLine({.ean = "             "})}, {}, {}},
        {"same new EAN twice",
         {promoLine({}), promoLine({.code = "005555"})},
         {"8001111111111|4711"},
         {"4711|D|1.234"}},
        {"two EANs of one new article",
         {promoLine({}), promoLine({.ean = "8002222222222", .price = "000009999"})},
         {"8001111111111|4711", "8002222222222|4711"},
         {"4711|D|1.234"}},
        {"mark in capitals",
         {promoLine({.mark = "RIFATTURAZIONE"})},
         {"8001111111111|4711"},
         {"4711|M|1.234"}},
        {"mark one column on",
         {promoLine({.markAt = 201})},
         {"8001111111111|4711"},
         {"4711|M|1.234"}},
        {"three implied decimals",
         {promoLine({.price = "000123456"})},
         {"8001111111111|4711"},
         {"4711|D|123.456"}},
        {"code not a number", {promoLine({.code = "12A456"})}, {}, {}, 1},
        {"price not a number", {promoLine({.price = "00001,2X4"})}, {}, {}, 1},
        {"short line", {QByteArray("2024 00017")}, {}, {}},
    };
    // Before each case every row after the seeded ones is deleted, so each case starts from
    // article 815 alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(db->exec("DELETE FROM codean WHERE rowid > 1"));
        ASSERT_TRUE(db->exec("DELETE FROM articolo WHERE codart <> 815"));
        const auto r = load(c.lines);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        // Only a code or price that is not a number counts as unreadable; the short line is
        // ignored without being counted.
        EXPECT_EQ(r.unreadable, c.unreadable);
        EXPECT_EQ(rows(*db, "SELECT eanare, codare FROM codean WHERE rowid > 1 ORDER BY rowid"),
                  c.addedEans);
        EXPECT_EQ(rows(*db, "SELECT codart, tipges, przart FROM articolo WHERE codart <> 815"),
                  c.addedArticles);
        EXPECT_EQ(rows(*db, "SELECT * FROM articolo WHERE codart = 815").size(), 1);
        EXPECT_EQ(articles().first(), kOld);
    }
}

// The second line's EAN insert is refused, so the first line's EAN and article must be rolled back
// as well.
TEST_F(PromotionArticles, FailedWriteKeepsEveryTable) {
    ASSERT_TRUE(
        db->exec("CREATE TRIGGER no_second BEFORE INSERT ON codean "
                 "WHEN NEW.eanare = '8002222222222' BEGIN SELECT RAISE(ABORT, 'no'); END"));
    const auto r = load({promoLine({}), promoLine({.code = "000005", .ean = "8002222222222"})});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(eans(), QStringList{kOldEan});
    EXPECT_EQ(articles(), QStringList{kOld});
}

}  // namespace

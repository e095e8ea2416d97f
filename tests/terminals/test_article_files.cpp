/*
 * Tests the article files written for the terminals. The Telxon file is built from the articolo
 * and codean tables and compared byte by byte with a fixture file, along with its progress
 * reports, empty or null data and a path that cannot be written. The Meteor records are built from
 * an article list and compared with a golden file.
 */
#include <gtest/gtest.h>

#include "common/records.h"
#include "terminals/meteor.h"
#include "terminals/telxon.h"
#include "terminals/terminals_fixture.h"

using namespace terminals;

namespace {
// An unreadable fixture gives an empty array, so the comparison fails rather than the test
// stopping.
QByteArray fixture(const char* name) {
    QFile f(QStringLiteral(GO_FIXTURES_DIR "/terminals/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
}  // namespace

class TelxonArticleFile : public orders_test::OrdersTest {
protected:
    QString file() const { return native("c:\\Telxon\\dati\\articoli.dat"); }
};

TEST_F(TelxonArticleFile, WarehouseArticlesByCodeThenTheirEansByEan) {
    const QString d35 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345678";
    article({.codart = 1234567, .desart = "OLIO", .imbart = 120.0});
    article({.codart = 7, .desart = "PASTA", .imbart = 6.0});
    article({.codart = 12345, .desart = d35, .imbart = 5.0});
    article({.codart = 123456, .desart = "", .imbart = 12.0, .tipges = "m"});
    article({.codart = 50, .desart = "FRESCO", .imbart = 1.0, .tipges = "D"});
    ean("8001234567890", 12345);
    ean("8000000000050", 50);   // a delivery article: no line
    ean("8009999999999", 999);  // no article: no line
    ean("8000000000007", 7);
    ean("12345678", 7);  // stored with 8 characters

    std::vector<telxon::ArticleFileProgress> seen;
    int articles = -1;
    QString error;
    ASSERT_TRUE(
        telxon::writeArticleFile(*db, file(), &articles, &error,
                                 [&](const telxon::ArticleFileProgress& p) { seen.push_back(p); }))
        << error.toStdString();
    // Four of the five articles are written. The one with tipges "D" is left out, while lowercase
    // "m" is kept.
    EXPECT_EQ(articles, 4);
    EXPECT_EQ(readFile(file()), fixture("telxon_articoli.dat"));
    ASSERT_EQ(seen.size(), 4u + 5u);  // every EAN moves the bar, with a line or without
    // The bar moves by 30000 divided by the items of the pass. That is 30000 / 4 = 7500 per
    // article, then 30000 / 5 = 6000 per EAN in the second pass, ending at 30000.
    EXPECT_EQ(seen.at(0).bar, 7500);
    EXPECT_EQ(seen.at(3).count, 4);
    EXPECT_FALSE(seen.at(4).articlePass);
    EXPECT_EQ(seen.at(4).bar, 6000);
    EXPECT_EQ(seen.back().bar, 30000);

    // a second run replaces the file
    exec("DELETE FROM codean");
    exec("DELETE FROM articolo WHERE codart <> 7");
    ASSERT_TRUE(telxon::writeArticleFile(*db, file(), &articles, &error));
    // Only PASTA is left and there are no EANs, so the file holds just its record: nothing from
    // the first run remains.
    EXPECT_EQ(readFile(file()), QByteArray("0000000000007PASTA                         006*\r\n"));
}

TEST_F(TelxonArticleFile, HundredArticlesWrapTheBarBeforeTheLast) {
    for (int i = 1; i <= 100; ++i) article({.codart = i});
    int last = 0;
    int count = 0;
    int articles = 0;
    ASSERT_TRUE(telxon::writeArticleFile(*db, file(), &articles, nullptr,
                                         [&](const telxon::ArticleFileProgress& p) {
                                             if (p.articlePass) {
                                                 last = p.bar;
                                                 count = p.count;
                                             }
                                         }));
    // Each of the 100 steps is 300. The value reported for the hundredth article is 300, not
    // 30000, while count still reaches 100.
    EXPECT_EQ(last, 300);
    EXPECT_EQ(count, 100);
}

TEST_F(TelxonArticleFile, EmptyTablesAndNullFields) {
    int articles = -1;
    ASSERT_TRUE(telxon::writeArticleFile(*db, file(), &articles, nullptr));
    // With empty tables the file is still created, and it is empty.
    EXPECT_EQ(articles, 0);
    EXPECT_TRUE(QFileInfo(file()).exists());
    EXPECT_TRUE(readFile(file()).isEmpty());
    exec("INSERT INTO articolo (codart, tipges) VALUES (9, 'M')");
    exec("INSERT INTO codean (eanare, codare) VALUES (NULL, 9)");
    ASSERT_TRUE(telxon::writeArticleFile(*db, file(), &articles, nullptr));
    // A null description becomes 30 blanks and a null pack 000. The EAN row with a NULL code still
    // gives a record: 13 blank code characters plus the 30 blanks, 43 in all.
    EXPECT_EQ(readFile(file()), "0000000000009" + QByteArray(30, ' ') + "000*\r\n" +
                                    QByteArray(43, ' ') + "000*\r\n");
}

TEST_F(TelxonArticleFile, UnwritableFileIsReported) {
    // Writing a file inside articoli.dat makes that path a folder, so the writer cannot create its
    // file there.
    writeFile(native("c:\\Telxon\\dati\\articoli.dat\\x"), "");  // a folder in the file's place
    QString error;
    EXPECT_FALSE(telxon::writeArticleFile(*db, file(), nullptr, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(MeteorArticleFile, RecordsFromTheListMatchTheGoldenFile) {
    const QList<QByteArray> list = records::splitLines(fixture("meteor_elenco.txt"));
    ASSERT_EQ(list.size(), 7);
    QList<int> bars;
    QByteArray lastEan;
    const QList<QByteArray> out = meteor::recordsFromList(
        list, [&](const meteor::ListProgress& p) { bars << p.bar; }, &lastEan);
    EXPECT_EQ(records::joinLines(out), fixture("meteor_articoli.dat"));
    EXPECT_EQ(lastEan, "123");
    EXPECT_EQ(bars.first(), 4286);  // 30000 / 7 = 4285.7143
    // Six rounded steps of 4286 make 25716.
    EXPECT_EQ(bars.at(5), 25716);
    EXPECT_EQ(bars.last(), 0);  // each step rounded: 30002 passes 30000 and starts again
    QList<int> three;
    // Three lines divide 30000 evenly, so the bar ends exactly at 30000 without starting over. The
    // lastEan argument can be left out.
    meteor::recordsFromList({"a", "b", "c"},
                            [&](const meteor::ListProgress& p) { three << p.bar; });
    EXPECT_EQ(three, (QList<int>{10000, 20000, 30000}));
}

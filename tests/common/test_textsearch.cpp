// The "contains" searches through the trigram indexes: the rows found are those a search of every
// row finds, on a database made with the indexes and on one made before them (indexed at open).
#include <gtest/gtest.h>

#include <QHash>
#include <QSqlRecord>
#include <utility>

#include "articles/pricelist.h"
#include "common/db.h"
#include "common/schema.h"
#include "common/textsearch.h"
#include "orders/articlelistentry.h"
#include "orders/orderimport.h"
#include "support/articles_data.h"
#include "support/fixture.h"

using namespace articles_test;
using pricelist::Search;
using pricelist::Source;

namespace {

// Descriptions and suppliers with letters of both cases, accents, wildcards, quotes, and letters
// that case folding puts with others (long s, Kelvin and Ångström signs, sharp s, final sigma,
// dotted and dotless i, the titlecase digraph).
struct Row {
    QString desart, desfor;
};
const Row kRows[] = {
    {"L'ACQUA MINERALE", "FONTE SPA"},
    {"SCONTO 50% PASTA", "MOLINO"},
    {"SCONTO 50 PASTA", "molino bianco"},
    {"OLIO_EXTRA", "FRANTOIO"},
    {"OLIO EXTRA", "VECCHIO FORNITORE"},
    {"CAFFÈ MOKA", "TORREFAZIONE"},
    {"caffè moka", "torrefazione"},
    {"STELLA *** ", "\"VIGNA\" SRL"},
    {"PERÙ ANANAS", "ÈLITE"},
    {"ſALE FINO", "\u212AELVIN"},
    {"SALE FINO", "KELVIN"},
    {"\u212BNGSTROM", "ÅNGSTROM"},
    {"STRAßE", "STRASSE"},
    {"ΣΊΣΥΦΟΣ", "σίσυφος"},
    {"İSTANBUL", "ıstanbul"},
    {"ǅEMAL", "ǆemal"},
    {"DA TOGLIERE", "DA TOGLIERE"},
};

// Articles 1.. with the rows above, each with an EAN of its code; a few more codes with letters.
// Then edits that the triggers must follow: a supplier renamed, a price changed, an article and
// an EAN removed, an EAN rewritten.
void fill(const platform::Database& db) {
    qint32 code = 0;
    for (const Row& r : kRows) {
        ++code;
        addArticle(db, {.codart = code, .desart = r.desart, .desfor = r.desfor});
        addEan(db, QString("80000000000%1").arg(code, 2, 10, QChar('0')), code);
    }
    ASSERT_TRUE(db.exec("INSERT INTO articolo (codart, tipges) VALUES (99, 'M')"));  // no texts
    addEan(db, "8001234567890", 1);
    addEan(db, "80012345678AB", 2);
    addEan(db, "abc1234", 3);
    addEan(db, "0000000000006", 6);
    ASSERT_TRUE(db.exec("INSERT INTO codean (codare) VALUES (99)"));
    ASSERT_TRUE(db.exec("UPDATE articolo SET desfor = 'Frantoio D''Oro' WHERE codart = 5"));
    ASSERT_TRUE(db.exec("UPDATE articolo SET przart = 2 WHERE codart = 1"));
    ASSERT_TRUE(db.exec("DELETE FROM articolo WHERE codart = 17"));
    ASSERT_TRUE(db.exec("DELETE FROM codean WHERE codare = 17"));
    ASSERT_TRUE(
        db.exec("UPDATE codean SET eanare = '8009999999999' WHERE eanare = '8000000000004'"));
}

// The typed texts; `served` when the index gives the rows (three characters in a row it folds as
// contiene() does), else every row is read.
struct Typed {
    const char* name;
    QString text;
    bool served;
};
const Typed kTyped[] = {
    {"word", "acqua", true},
    {"word in capitals", "ACQUA", true},
    {"apostrophe", "l'acqua", true},
    {"apostrophe alone", "'", false},
    {"percent is no wildcard", "50%", true},
    {"percent alone", "%", false},
    {"underscore is no wildcard", "O_E", true},
    {"star", "***", true},
    {"double quotes", "\"vigna\"", true},
    {"double quote and letters", "\"vi", true},
    {"accent of another case", "caffè", true},
    {"accent in capitals", "CAFFÈ", true},
    {"accent between", "è m", true},
    {"accent at the end", "perù", true},
    {"accent alone", "È", false},
    {"two characters", "mo", false},
    {"one character", "e", false},
    {"empty", "", false},
    {"blank inside", "a e", true},
    {"plain s against long s", "sale", true},
    {"long s", "ſal", true},
    {"long s with an accent", "ſalè", true},
    {"plain k against Kelvin sign", "kelvin", true},
    {"Kelvin sign", "\u212Aelv", true},
    {"Kelvin sign with an accent", "\u212Aelvì", true},
    {"ring against Ångström sign", "ångs", true},
    {"Ångström sign", "\u212Bngs", true},
    {"sharp s", "straße", true},
    {"double s", "STRASSE", true},
    {"Greek", "σίσυφος", false},
    {"final sigma", "φος", false},
    {"dotted capital I", "İst", true},
    {"dotless i", "ıst", true},
    {"plain ist", "ist", true},
    {"titlecase digraph", "ǆem", true},
    {"renamed supplier", "d'oro", true},
    {"supplier before its renaming", "vecchio", true},
    {"removed article", "togliere", true},
    {"ean start", "8001234", true},
    {"ean middle", "234567890", true},
    {"ean end", "0006", true},
    {"rewritten ean", "99999", true},
    {"ean before its rewriting", "0000004", true},
    {"ean with letters", "78ab", true},
    {"letters of an ean", "AB", false},
    {"zeros", "000000000000", true},
};

QString line(const QList<qint32>& codes) {
    QStringList out;
    for (qint32 c : codes) out << QString::number(c);
    return out.join(' ');
}

// Every search of every typed text, as "<typed>: <search>: <codes in list order>"; with the
// indexes when `useIndex` (and the database has them), else reading every row.
QStringList results(const platform::Database& db, bool useIndex) {
    auto codes = [&](const QString& sql, const QVariantList& params) {
        QString err;
        QList<qint32> out;
        for (const QSqlRecord& r : db.all(sql, params, &err)) out << r.value("Codice").toInt();
        EXPECT_TRUE(err.isEmpty()) << err.toStdString();
        return out;
    };
    QStringList out;
    for (const Typed& t : kTyped) {
        const QString name = QString::fromUtf8(t.name) + ": ";
        pricelist::Filter f;
        f.tipges = "M";
        f.text = t.text;
        f.useIndex = useIndex;
        for (const auto& [search, what] :
             {std::pair{Search::Description, "description"},
              std::pair{Search::Supplier, "supplier"}, std::pair{Search::Ean, "ean"}}) {
            const pricelist::Query q = pricelist::listQuery(Source::ArticleEans, search, f);
            out << name + what + ": " + line(codes(q.text(), q.params));
        }
        // the supplier box narrowing a description search
        pricelist::Filter both = f;
        both.text = "a";
        both.supplier = t.text;
        const pricelist::Query q =
            pricelist::listQuery(Source::Articles, Search::Description, both);
        out << name + "description and supplier: " + line(codes(q.text(), q.params));
        // the ordering list of the order entry
        orders::ArticleListQuery list{orders::ArticleListQuery::Form::Containing, "M", t.text,
                                      useIndex};
        out << name + "order entry list: " +
                   line(codes(QString::fromLatin1(orders::kArticleListSelect) + "articolo" +
                                  list.where() + list.order(),
                              list.params()));
        // the terminal's code scanned in part
        out << name + "sole ean: " +
                   orders::import::Lookup(db).soleEanContaining(t.text).value_or("none");
    }
    return out;
}

class ContainsSearch : public testing_go::RootTest {};

TEST_F(ContainsSearch, TheIndexGivesTheRowsOfAFullReading) {
    const platform::Database db = mainDb();
    ASSERT_TRUE(schema::hasSearchIndexes(db));
    fill(db);
    for (const Typed& t : kTyped)
        EXPECT_EQ(textsearch::trigramQuery(t.text).has_value(), t.served) << t.name;

    const QStringList indexed = results(db, true);
    // the scan: no index asked for; the sole EAN reads every row once codean's index is gone
    for (const QString& sql : schema::dropSearchTriggersSql("codean", "eanare"))
        ASSERT_TRUE(db.exec(sql));
    ASSERT_FALSE(schema::hasSearchIndex(db, "codean", "eanare"));
    const QStringList scanned = results(db, false);
    ASSERT_EQ(indexed.size(), scanned.size());
    for (int i = 0; i < indexed.size(); ++i) EXPECT_EQ(indexed[i], scanned[i]);
    // a few rows spelt out, so that the table is known to find something
    EXPECT_TRUE(scanned.contains("percent is no wildcard: description: 2 2"));  // two EANs
    EXPECT_TRUE(scanned.contains("renamed supplier: supplier: 5"));
    EXPECT_TRUE(scanned.contains("ean middle: sole ean: 8001234567890"));
    EXPECT_TRUE(scanned.contains("removed article: description: "));
}

TEST_F(ContainsSearch, RowsRenumberedBeneathTheIndexesAreFoundAgainOnceTheyAreRebuilt) {
    const platform::Database db = mainDb();
    fill(db);
    const QStringList before = results(db, true);
    // as a compaction renumbers the rows: no trigger sees it
    for (const auto& [table, column] :
         {std::pair{"articolo", "desart"}, std::pair{"articolo", "desfor"},
          std::pair{"codean", "eanare"}})
        for (const QString& sql : schema::dropSearchTriggersSql(table, column))
            ASSERT_TRUE(db.exec(sql));
    ASSERT_TRUE(db.exec("UPDATE articolo SET rowid = rowid + 1000"));
    ASSERT_TRUE(db.exec("UPDATE codean SET rowid = rowid + 1000"));
    for (const auto& [table, column] :
         {std::pair{"articolo", "desart"}, std::pair{"articolo", "desfor"},
          std::pair{"codean", "eanare"}})
        ASSERT_TRUE(schema::execAll(db, schema::searchTriggersSql(table, column)));
    ASSERT_NE(results(db, true), before);  // the indexes name rows that are gone
    QString error;
    ASSERT_TRUE(schema::rebuildSearchIndexes(db, &error)) << error.toStdString();
    EXPECT_EQ(results(db, true), before);
}

TEST(PieceCounts, OnlyTheFilesUsedLastAreKept) {
    textsearch::PieceCounts counts(2);
    const auto a = counts.of("a.db", "codean_eanare_fts");
    a->insert("\"123\"", 7);
    counts.of("b.db", "codean_eanare_fts");
    // a file met again is the one used last, and its counts are those it had
    EXPECT_EQ(counts.of("a.db", "codean_eanare_fts"), a);
    EXPECT_NE(counts.of("a.db", "articolo_desart_fts"), a);
    EXPECT_EQ(counts.files(), QStringList({"a.db", "b.db"}));
    // a third file drops the one used least lately; a search holding its counts keeps them
    const auto b = counts.of("b.db", "codean_eanare_fts");
    b->insert("\"456\"", 3);
    counts.of("c.db", "codean_eanare_fts");
    EXPECT_EQ(counts.files(), QStringList({"c.db", "b.db"}));
    EXPECT_EQ(a->value("\"123\""), 7);
    const auto again = counts.of("a.db", "codean_eanare_fts");
    EXPECT_NE(again, a);
    EXPECT_TRUE(again->isEmpty());
    EXPECT_EQ(counts.files(), QStringList({"a.db", "c.db"}));
}

TEST_F(ContainsSearch, ASoleEanNarrowedByItsRarePiecesIsTheOneAFullReadingFinds) {
    // pieces that 20,000 EANs and more hold ("800", "000") are left out of the index query
    const platform::Database db = mainDb();
    ASSERT_TRUE(db.exec("BEGIN"));
    for (int i = 0; i < 20100; ++i)
        ASSERT_TRUE(db.exec("INSERT INTO codean (eanare, codare) VALUES (?, ?)",
                            {QString("80000000%1").arg(i, 5, 10, QChar('0')), i}));
    for (const char* ean : {"8000012345670", "8000012345680", "0000000abc123", "7777777000000"})
        ASSERT_TRUE(db.exec("INSERT INTO codean (eanare, codare) VALUES (?, 1)", {ean}));
    ASSERT_TRUE(db.exec("COMMIT"));
    const QStringList parts = {
        "0020099", "8000000020099",  // rare pieces and common ones
        "00000",   "0000000",        // every piece common: many EANs
        "1234567", "12345670",       // two EANs, then one
        "ABC123",  "abc",            // letters in the other case
        "7000000", "0000",           // common pieces only, after rare ones were asked
        "99",      "7777777000000",  // too short for the index; the last EAN
        "20100",                     // none
    };
    const auto results = [&] {
        QStringList out;
        orders::import::Lookup look(db);  // one import: what each piece holds is asked once
        for (const QString& part : parts)
            out << part + ": " + look.soleEanContaining(part).value_or("none");
        return out;
    };
    const QStringList indexed = results();
    for (const QString& sql : schema::dropSearchTriggersSql("codean", "eanare"))
        ASSERT_TRUE(db.exec(sql));
    ASSERT_FALSE(schema::hasSearchIndex(db, "codean", "eanare"));
    EXPECT_EQ(indexed, results());
    EXPECT_TRUE(indexed.contains("0020099: 8000000020099"));
    EXPECT_TRUE(indexed.contains("12345670: 8000012345670"));
    EXPECT_TRUE(indexed.contains("ABC123: 0000000abc123"));
    EXPECT_TRUE(indexed.contains("00000: none"));
}

TEST_F(ContainsSearch, ADatabaseMadeBeforeTheIndexesGetsThemAtOpen) {
    // an earlier version's database: the tables and their indexes, no trigram index
    const QString file = db::nativeFile("c:\\omba\\dati.mdb");
    QStringList scanned;
    {
        auto old = platform::Database::open(file, platform::Database::Mode::CreateIfMissing);
        ASSERT_TRUE(old.has_value());
        for (const schema::Table& t : schema::mainTables())
            for (const QString& sql : schema::createStatements(t)) ASSERT_TRUE(old->exec(sql));
        fill(*old);
        ASSERT_FALSE(schema::hasSearchIndex(*old, "articolo", "desart"));
        scanned = results(*old, false);
    }
    platform::Database::closeAll();

    // the open tells how far it has gone, index by index, and nothing once they are there
    QStringList heard;
    db::setPreparationListener(
        [&](int done, int total) { heard << QString("%1/%2").arg(done).arg(total); });
    const platform::Database db = mainDb();
    EXPECT_EQ(heard, QStringList({"0/3", "1/3", "2/3", "3/3"}));
    EXPECT_TRUE(schema::hasSearchIndexes(db));
    heard.clear();
    platform::Database::closeAll();
    ASSERT_TRUE(db::main());
    db::setPreparationListener({});
    EXPECT_TRUE(heard.isEmpty());
    const QStringList indexed = results(db, true);
    ASSERT_EQ(indexed.size(), scanned.size());
    for (int i = 0; i < indexed.size(); ++i) EXPECT_EQ(indexed[i], scanned[i]);

    // the index follows the rows written after it was made
    addArticle(db, {.codart = 50, .desart = "NUOVO ARRIVO", .desfor = "FORNITORE NUOVO"});
    addEan(db, "8005555555555", 50);
    pricelist::Filter f;
    f.tipges = "M";
    f.text = "arrivo";
    const pricelist::Query q = pricelist::listQuery(Source::ArticleEans, Search::Description, f);
    EXPECT_EQ(db.scalar(q.text(), q.params).toString(), "50");
    EXPECT_EQ(orders::import::Lookup(db).soleEanContaining("55555"), "8005555555555");
}

TEST_F(ContainsSearch, TheWindowsSearchesReadTheTrigramIndex) {
    const platform::Database db = mainDb();
    fill(db);
    struct Case {
        Search search;
        const char* index;
        const char* table;  // the alias of the table read by rowid
    };
    const Case cases[] = {{Search::Description, "articolo_desart_fts", "a"},
                          {Search::Supplier, "articolo_desfor_fts", "a"},
                          {Search::Ean, "codean_eanare_fts", "e"}};
    for (const Case& c : cases) {
        pricelist::Filter f;
        f.tipges = "M";
        f.text = "12345";
        const pricelist::Query q = pricelist::listQuery(Source::ArticleEans, c.search, f);
        QStringList plan;
        for (const QSqlRecord& r : db.all("EXPLAIN QUERY PLAN " + q.text(), q.params))
            plan << r.value("detail").toString();
        const QString text = plan.join('\n');
        EXPECT_TRUE(text.contains(QString("SCAN %1 VIRTUAL TABLE").arg(c.index)))
            << text.toStdString();
        EXPECT_TRUE(
            text.contains(QString("SEARCH %1 USING INTEGER PRIMARY KEY (rowid=?)").arg(c.table)))
            << text.toStdString();
    }
}

TEST_F(ContainsSearch, TheEanBoxReadsTheIndexForARarePieceAndEveryEanForACommonOne) {
    // "800", the country's prefix, starts most EANs: reading every EAN is sooner than meeting
    // each of them through the index
    const platform::Database db = mainDb();
    ASSERT_TRUE(db.exec("BEGIN"));
    for (int i = 1; i <= 1200; ++i) {
        addArticle(db, {.codart = i, .desart = QString("ART %1").arg(i)});
        addEan(db, QString("80012%1").arg(i, 8, 10, QChar('0')), i);
    }
    addEan(db, "0123456789012", 7);
    ASSERT_TRUE(db.exec("COMMIT"));
    struct Case {
        const char* text;
        bool indexed;
        int rows;
    };
    const Case cases[] = {{"800", false, 1200}, {"9012", true, 1}, {"0001111", true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        pricelist::Filter f;
        f.tipges = "M";
        f.text = c.text;
        f.useIndex = pricelist::indexServes(db, Search::Ean, c.text);
        EXPECT_EQ(f.useIndex, c.indexed);
        const pricelist::Query q = pricelist::listQuery(Source::ArticleEans, Search::Ean, f);
        QStringList plan;
        for (const QSqlRecord& r : db.all("EXPLAIN QUERY PLAN " + q.text(), q.params))
            plan << r.value("detail").toString();
        const QString text = plan.join('\n');
        EXPECT_EQ(text.contains("codean_eanare_fts"), c.indexed) << text.toStdString();
        EXPECT_EQ(text.contains("SCAN e"), !c.indexed) << text.toStdString();
        // the rows are those of the other way
        f.useIndex = !f.useIndex;
        const pricelist::Query other = pricelist::listQuery(Source::ArticleEans, Search::Ean, f);
        const auto found = db.all(q.text(), q.params);
        EXPECT_EQ(found.size(), c.rows);
        const auto otherFound = db.all(other.text(), other.params);
        ASSERT_EQ(otherFound.size(), found.size());
        for (int i = 0; i < found.size(); ++i)
            EXPECT_EQ(found[i].value("Ean"), otherFound[i].value("Ean"));
    }
}

TEST_F(ContainsSearch, TheIndexFoldsTheServedCharactersAsContieneDoes) {
    // every character that Qt's case folding (contiene() of a part with a letter past ASCII) puts
    // with a character the index serves, and that character
    QHash<char32_t, char32_t> servedOfFold;
    for (char32_t c = 1; c < 0x250; ++c) servedOfFold.insert(QChar::toCaseFolded(c), c);
    QList<std::pair<char32_t, char32_t>> same;
    for (char32_t t = 1; t < 0x110000; ++t) {
        if (t >= 0xD800 && t < 0xE000) continue;
        const auto it = servedOfFold.constFind(QChar::toCaseFolded(t));
        if (it != servedOfFold.constEnd()) same.append({t, *it});
    }
    ASSERT_GT(same.size(), 0x250);

    // a text of three of the one is found by the trigram of three of the other
    const platform::Database db = mainDb();
    ASSERT_TRUE(
        db.exec("CREATE VIRTUAL TABLE folds USING fts5(x, tokenize='trigram', "
                "detail='none')"));
    auto thrice = [](char32_t c) { return QString::fromUcs4(&c, 1).repeated(3); };
    for (const auto& [t, c] : same)
        ASSERT_TRUE(db.exec("INSERT INTO folds (rowid, x) VALUES (?, ?)", {qint64(t), thrice(t)}));
    for (const auto& [t, c] : same)
        EXPECT_EQ(db.scalar("SELECT count(*) FROM folds WHERE folds MATCH ? AND rowid = ?",
                            {textsearch::trigramQuery(thrice(c)).value_or(QString()), qint64(t)})
                      .toInt(),
                  1)
            << "U+" << QString::number(uint(t), 16).toStdString() << " as U+"
            << QString::number(uint(c), 16).toStdString();
}

}  // namespace

// The price-list queries: the group tree, the lists and the searches with awkward typed text.
#include <gtest/gtest.h>

#include <QSqlRecord>

#include "articles/pricelist.h"
#include "common/db.h"
#include "support/articles_data.h"
#include "support/fixture.h"

using namespace articles_test;
using pricelist::Search;
using pricelist::Source;

namespace {

// Each test starts from the root fixture with the main database open. A missing database stops the
// test in SetUp, so the helpers below dereference db without checking it.
class PriceListQueries : public testing_go::RootTest {
protected:
    void SetUp() override {
        RootTest::SetUp();
        db = db::main();
        ASSERT_TRUE(db.has_value());
    }
    // The codes a list returns, in its order.
    QList<qint32> codes(Source s, Search search, const pricelist::Filter& f) {
        // Builds the query for the source, search and filter, reads every record and keeps the
        // Codice column in the list's own order. A read error fails the expectation, but the codes
        // read before it are still returned.
        const pricelist::Query q = pricelist::listQuery(s, search, f);
        QString err;
        QList<qint32> out;
        for (const QSqlRecord& r : db->all(q.text(), q.params, &err))
            out << r.value("Codice").toInt();
        EXPECT_TRUE(err.isEmpty()) << err.toStdString();
        return out;
    }
    // A filter for management type M carrying the typed text. Every other field keeps its default,
    // so tests set group, subgroup or code on the returned copy.
    pricelist::Filter typed(const QString& text) {
        pricelist::Filter f;
        f.tipges = "M";
        f.text = text;
        return f;
    }
    std::optional<platform::Database> db;
};

TEST_F(PriceListQueries, TreeFromPaddedGroupsHasEachGroupAndSubgroupOnce) {
    // the load pads to 20 characters; a hand-made article may not be padded, nor cased alike
    addArticle(*db, {.codart = 1,
                     .desart = "A",
                     .desgru = "PASTA               ",
                     .dessot = "SECCA               "});
    // Same group and subgroup as article 1 without the padding, so the tree must still list PASTA
    // and SECCA once.
    addArticle(*db, {.codart = 2, .desart = "B", .desgru = "PASTA", .dessot = "SECCA"});
    // Differs from PASTA only in letter case, which is why the check below compares the group
    // upper-cased instead of fixing which spelling survives.
    addArticle(*db, {.codart = 3,
                     .desart = "C",
                     .desgru = "Pasta               ",
                     .dessot = "FRESCA              "});
    addArticle(*db, {.codart = 4,
                     .desart = "D",
                     .desgru = "BEVANDE             ",
                     .dessot = "SECCA               "});
    // Management type D, so it is left out of the M tree even though the loop below gives it an
    // EAN.
    addArticle(*db,
               {.codart = 5, .desart = "E", .desgru = "DELIVERY", .dessot = "X", .tipges = "D"});
    // The loop stops at 5, so article 6 gets no EAN.
    addArticle(*db, {.codart = 6, .desart = "F", .desgru = "SENZA EAN", .dessot = "Y"});
    // Gives articles 1 to 5 one EAN each, with the code padded to two digits: for c = 3 the EAN is
    // 8000000000003.
    for (int c = 1; c <= 5; ++c) addEan(*db, QString("80000000000%1").arg(c, 2, 10, QChar('0')), c);

    const auto tree = pricelist::readTree(*db, Source::ArticleEans, "M");
    // DELIVERY has another type and SENZA EAN has no EAN, so only BEVANDE and PASTA remain.
    ASSERT_EQ(tree.size(), 2);
    // Groups come back sorted and without their trailing spaces.
    EXPECT_EQ(tree[0].group, "BEVANDE");
    EXPECT_EQ(tree[0].subgroups, QStringList{"SECCA"});
    EXPECT_EQ(tree[1].group.toUpper(), "PASTA");
    // Subgroups are sorted inside their group and merged across the padded, unpadded and
    // differently cased articles.
    EXPECT_EQ(tree[1].subgroups, (QStringList{"FRESCA", "SECCA"}));

    // the ordering list has no join with codean: the article without EAN brings its group
    const auto all = pricelist::readTree(*db, Source::Articles, "M");
    // Without the codean join, SENZA EAN becomes a third group that sorts after BEVANDE and PASTA,
    // while DELIVERY is still left out by its type.
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all[2].group, "SENZA EAN");
    // A management type no article has gives an empty tree, not an error.
    EXPECT_TRUE(pricelist::readTree(*db, Source::ArticleEans, "X").isEmpty());
}

TEST_F(PriceListQueries, TreeLeapsToEveryDistinctPairAsAFullReadingFindsIt) {
    // missing and blank groups and subgroups, letter case, other management types inside a pair
    // and on their own, articles without EAN
    const char* const groups[] = {nullptr, "", "   ", "A", "a ", "B", "b", "ZZ"};
    const char* const subgroups[] = {nullptr, "", "X", "x  ", "Y"};
    const char* const types[] = {"M", "D", "M", "M", "D"};
    // Codes run from 1 to 40, one for each group and subgroup pair in loop order.
    int code = 0;
    for (const char* g : groups)
        for (const char* s : subgroups) {
            ++code;
            // Skips codes 3, 10, 17, 24, 31 and 38, so those pairs have no article.
            if (code % 7 == 3) continue;  // some pairs are not there at all
            // types[code % 5] mixes M and D: code 5 takes index 0 (M) and code 6 takes index 1
            // (D).
            addArticle(*db, {.codart = code, .desart = "ART", .tipges = types[code % 5]});
            // The UPDATE writes each pair exactly as listed, and a null pointer becomes SQL NULL.
            db->exec("UPDATE articolo SET desgru = ?, dessot = ? WHERE codart = ?",
                     {g ? QVariant(g) : QVariant(), s ? QVariant(s) : QVariant(), code});
            // Only codes not divisible by 3 get an EAN. Code 6, for example, counts in the
            // Articles tree but not in the ArticleEans tree.
            if (code % 3) addEan(*db, QString::number(8000000000000LL + code), code);
        }
    // The reference reading takes every distinct pair with trailing spaces removed and compared
    // case-blind, joining codean only for ArticleEans. NULL comes back as an empty string, and
    // trimmed() also strips any leading blanks.
    auto fullReading = [&](Source source, const QString& tipges) {
        QVector<QPair<QString, QString>> rows;
        for (const QSqlRecord& r :
             db->all(QString("SELECT DISTINCT rtrim(a.desgru) COLLATE NOCASE, rtrim(a.dessot) "
                             "COLLATE NOCASE FROM articolo a %1 WHERE a.tipges = ? ORDER BY 1, 2")
                         .arg(source == Source::ArticleEans
                                  ? "CROSS JOIN codean e ON e.codare = a.codart"
                                  : ""),
                     {tipges}))
            rows.append({r.value(0).toString().trimmed(), r.value(1).toString().trimmed()});
        // Sorts again by group, then subgroup, both case-blind, so the order buildTree receives
        // does not depend on SQL collation.
        std::sort(rows.begin(), rows.end(), [](const auto& x, const auto& y) {
            const int g = x.first.compare(y.first, Qt::CaseInsensitive);
            return g != 0 ? g < 0 : x.second.compare(y.second, Qt::CaseInsensitive) < 0;
        });
        // The reference goes through buildTree as well, so the test checks the rows readTree reads
        // and not the grouping itself.
        return pricelist::buildTree(rows);
    };
    // Upper-cases both sides because the two readings may keep different spellings of one case
    // variant, such as A and "a ".
    auto shown = [](const QVector<pricelist::GroupNode>& nodes) {
        QStringList out;
        for (const auto& n : nodes)
            out << n.group.toUpper() + ": " + n.subgroups.join(',').toUpper();
        return out;
    };
    for (Source source : {Source::ArticleEans, Source::Articles}) {
        // No article has type X, so both readings must be empty. M and D each have articles and
        // must give a non-empty tree.
        for (const char* tipges : {"M", "D", "X"}) {
            QString err;
            const auto tree = pricelist::readTree(*db, source, tipges, &err);
            EXPECT_TRUE(err.isEmpty()) << err.toStdString();
            EXPECT_EQ(shown(tree), shown(fullReading(source, tipges))) << tipges;
            if (QString(tipges) != "X") {
                EXPECT_FALSE(tree.isEmpty());
            }
        }
    }
}

TEST_F(PriceListQueries, ArticleIsListedOncePerEanOnlyWhereTheListJoinsCodean) {
    // Article 10 gets three EAN rows and article 11 gets none.
    addArticle(*db, {.codart = 10, .desart = "TRE EAN", .desgru = "G", .ea1art = "1"});
    addArticle(*db, {.codart = 11, .desart = "NESSUN EAN", .desgru = "G"});
    for (const char* e : {"0000000000001", "0000000000002", "0000000000003"}) addEan(*db, e, 10);

    // With the codean join, article 10 appears once per EAN and article 11 not at all.
    EXPECT_EQ(codes(Source::ArticleEans, Search::All, typed({})), (QList<qint32>{10, 10, 10}));
    // Each article is listed once, and 11 comes before 10 just as NESSUN EAN sorts before TRE EAN.
    EXPECT_EQ(codes(Source::Articles, Search::All, typed({})), (QList<qint32>{11, 10}));
    pricelist::Filter g = typed({});
    g.group = "G";
    // The group list on ArticleEans lists article 11 and lists 10 only once, so that list does not
    // join codean.
    EXPECT_EQ(codes(Source::ArticleEans, Search::Group, g), (QList<qint32>{11, 10}));
    // The EAN search matches one codean row and lists its article once.
    EXPECT_EQ(codes(Source::ArticleEans, Search::Ean, typed("0000000000002")), (QList<qint32>{10}));
}

TEST_F(PriceListQueries, SearchesTakeTypedTextAsPlainCaseBlindText) {
    addArticle(*db, {.codart = 1, .desart = "L'ACQUA MINERALE", .desfor = "FONTE SPA"});
    addArticle(*db, {.codart = 2, .desart = "SCONTO 50% PASTA", .desfor = "MOLINO"});
    addArticle(*db, {.codart = 3, .desart = "SCONTO 50 PASTA", .desfor = "MOLINO"});
    addArticle(*db, {.codart = 4, .desart = "OLIO_EXTRA", .desfor = "FRANTOIO"});
    addArticle(*db, {.codart = 5, .desart = "OLIO EXTRA", .desfor = "FRANTOIO"});
    addArticle(*db, {.codart = 6, .desart = "CAFFÈ MOKA", .desfor = "TORREFAZIONE"});
    addArticle(*db, {.codart = 7, .desart = "STELLA *** ", .desfor = "\"VIGNA\""});
    for (int c = 1; c <= 7; ++c) addEan(*db, QString("00000000000%1").arg(c, 2, 10, QChar('0')), c);

    struct Case {
        const char* name;
        Search search;
        QString text;
        QList<qint32> expected;
    };
    // Each text would match more articles if it were a LIKE or glob pattern: 50% would also find
    // article 3, and O_E would also find OLIO EXTRA. In the supplier case, 3 comes before 2
    // because after SCONTO 50 the space sorts before %.
    const Case cases[] = {
        {"apostrophe", Search::Description, "l'acqua", {1}},
        {"percent is no wildcard", Search::Description, "50%", {2}},
        {"underscore is no wildcard", Search::Description, "O_E", {4}},
        {"accented letter of another case", Search::Description, "caffè", {6}},
        {"star is a plain character", Search::Description, "***", {7}},
        {"double quotes", Search::Supplier, "\"vigna\"", {7}},
        {"supplier in lower case", Search::Supplier, "molino", {3, 2}},
        {"ean part", Search::Ean, "0006", {6}},
        {"no match", Search::Description, "ZZZ", {}},
    };
    // Every case uses the ArticleEans source and the M filter, so each article carries exactly one
    // EAN.
    for (const Case& c : cases)
        EXPECT_EQ(codes(Source::ArticleEans, c.search, typed(c.text)), c.expected) << c.name;
}

TEST_F(PriceListQueries, CodeSearchStartsFromTheLeadingNumber) {
    // Each article's description is its own code.
    for (int c : {50, 123, 124, 900}) addArticle(*db, {.codart = c, .desart = QString::number(c)});
    struct Case {
        const char* text;
        QList<qint32> expected;
    };
    // codeFromText keeps the leading number and the search lists codes from it upward: 123abc
    // gives 123, and 123.5 gives 124, so 123 drops out. Text without a number, or empty text,
    // lists everything. A number above every stored code lists nothing.
    const Case cases[] = {{"123abc", {123, 124, 900}}, {"abc", {50, 123, 124, 900}},
                          {"", {50, 123, 124, 900}},   {"  124", {124, 900}},
                          {"123.5", {124, 900}},       {"99999999999", {}}};
    for (const Case& c : cases) {
        pricelist::Filter f = typed({});
        // The code goes into Filter::code, not the text, so the typed text stays empty.
        f.code = pricelist::codeFromText(c.text);
        EXPECT_EQ(codes(Source::Articles, Search::Code, f), c.expected) << c.text;
    }
}

TEST_F(PriceListQueries, SupplierSearchKeepsToTheChosenGroupAndMatchingEanState) {
    // Article 1 has an empty state and article 3 has state S, while the EAN rows carry their own
    // state below.
    addArticle(*db, {.codart = 1,
                     .desart = "A",
                     .desgru = "PASTA               ",
                     .desfor = "MOLINO",
                     .stato = ""});
    addArticle(*db,
               {.codart = 2, .desart = "B", .desgru = "BEVANDE             ", .desfor = "MOLINO"});
    addArticle(*db, {.codart = 3,
                     .desart = "C",
                     .desgru = "PASTA               ",
                     .desfor = "MOLINO",
                     .stato = "S"});
    addEan(*db, "0000000000001", 1);
    addEan(*db, "0000000000002", 2);
    addEan(*db, "0000000000003", 3, "X");  // another state: not listed by supplier

    pricelist::Filter f = typed("MOL");
    // Article 3 is left out because its EAN has another state. Article 2 comes before 1 just as
    // BEVANDE sorts before PASTA.
    EXPECT_EQ(codes(Source::ArticleEans, Search::Supplier, f), (QList<qint32>{2, 1}));
    f.group = "PASTA";
    // The chosen group narrows the supplier search to PASTA.
    EXPECT_EQ(codes(Source::ArticleEans, Search::Supplier, f), (QList<qint32>{1}));
    // Without the codean join, the EAN state no longer excludes article 3, so both PASTA articles
    // are listed.
    EXPECT_EQ(codes(Source::Articles, Search::Supplier, f), (QList<qint32>{1, 3}));
}

TEST_F(PriceListQueries, SubgroupListOfTheCopyTableSpansGroups) {
    // Each copy row carries its article data plus an EAN string; the last argument is left empty.
    addCopyRow(*db, {.codart = 1, .desart = "A", .desgru = "PASTA", .dessot = "BIO"}, "1", {});
    addCopyRow(*db, {.codart = 2, .desart = "B", .desgru = "BEVANDE", .dessot = "BIO"}, "2", {});
    addCopyRow(*db, {.codart = 3, .desart = "C", .desgru = "PASTA", .dessot = "ALTRO"}, "3", {});
    pricelist::Filter f = typed({});
    f.subgroup = "BIO";
    // The subgroup search on the copy table ignores the group, so BIO under BEVANDE and BIO under
    // PASTA are both listed.
    EXPECT_EQ(codes(Source::CopyTable, Search::Subgroup, f), (QList<qint32>{2, 1}));
    // the consultation lists a subgroup inside its own group
    addArticle(*db, {.codart = 1, .desart = "A", .desgru = "PASTA", .dessot = "BIO"});
    addArticle(*db, {.codart = 2, .desart = "B", .desgru = "BEVANDE", .dessot = "BIO"});
    f.group = "PASTA";
    // With the group set, the Articles list keeps only PASTA's BIO article.
    EXPECT_EQ(codes(Source::Articles, Search::Group, f), (QList<qint32>{1}));
}

TEST(PriceListText, EanTypedInTheOrderingWindow) {
    // Fewer than 13 digits are left-padded with zeros to 13.
    EXPECT_EQ(pricelist::eanFromText("12345"), QString("0000000012345"));
    // Surrounding spaces are dropped before the check.
    EXPECT_EQ(pricelist::eanFromText(" 8001234567890 "), QString("8001234567890"));
    // A fourteenth digit is cut off, so only the first 13 digits are kept.
    EXPECT_EQ(pricelist::eanFromText("80012345678901"), QString("8001234567890"));
    // Text without digits, or empty text, gives no EAN at all.
    EXPECT_FALSE(pricelist::eanFromText("abc").has_value());
    EXPECT_FALSE(pricelist::eanFromText("").has_value());
}

TEST(PriceListText, Captions) {
    const pricelist::ListInfo l{"LISTINO 01", "01/03/2024", "31/03/2024"};
    // The list name follows Listino with no space, M reads Magazzino, and the dates are the
    // validity period.
    EXPECT_EQ(pricelist::consultationCaption(l, "M"),
              "Consultazione ListinoLISTINO 01 Magazzino  valido  dal 01/03/2024 al 31/03/2024");
    // An empty ListInfo still produces the fixed words, leaving every name and date empty.
    EXPECT_EQ(pricelist::consultationCaption({}, "M"),
              "Consultazione Listino Magazzino  valido  dal  al ");
    EXPECT_EQ(pricelist::copyTableCaption(l, "M"),
              "Consultazione Listino aggiornato al 01/03/2024 LISTINO 01 Magazzino ");
    // Type D reads Delivery, and only the start date appears in this caption.
    EXPECT_EQ(pricelist::copyTableCaption(l, "D"),
              "Consultazione Listino aggiornato al 01/03/2024 LISTINO 01 Delivery ");
}

}  // namespace

// The plans of the list queries on a table of some size: a later index or query change that
// sends them back to scanning and sorting every article shows here.
TEST_F(PriceListQueries, ListQueriesKeepTheirPlans) {
    // 300 articles spread over 7 groups (i % 7) and 5 subgroups (i % 5), with one common supplier
    // and one EAN each.
    for (int i = 1; i <= 300; ++i) {
        addArticle(*db, {.codart = i,
                         .desart = QString("ART %1").arg(i),
                         .desgru = QString("GRUPPO %1").arg(i % 7),
                         .dessot = QString("SOTTO %1").arg(i % 5),
                         .desfor = "FORNITORE"});
        addEan(*db, QString::number(8000000000000LL + i), i);
    }
    // Gives six articles (50, 100 … 300) a Colli of 2, so that column is not uniform when ANALYZE
    // gathers its statistics.
    db->exec("UPDATE articolo SET Colli = 2 WHERE codart % 50 = 0");
    // ANALYZE stores the statistics SQLite's planner reads, so the plans below reflect the rows
    // just loaded.
    db->exec("ANALYZE");
    // EXPLAIN QUERY PLAN returns one row per step with a detail column. Joining the steps lets one
    // contains() check cover the whole plan.
    auto plan = [&](const pricelist::Query& q) {
        QStringList steps;
        for (const QSqlRecord& r : db->all("EXPLAIN QUERY PLAN " + q.text(), q.params))
            steps << r.value("detail").toString();
        return steps.join(" | ");
    };
    // One filter serves every search below, and each search reads only its own field: text, group
    // or code.
    pricelist::Filter f = typed("80");
    f.group = "GRUPPO 3";
    f.code = 10;
    // a common supplier (the trigram index left aside) is read in the list's order
    pricelist::Filter common = typed("forn");
    // With the text index set aside, the supplier search has to keep to articolo_fornitori.
    common.useIndex = false;
    struct Row {
        const char* name;
        pricelist::Query query;
        const char* uses;     // must appear in the plan
        const char* refuses;  // must not
    };
    // In SQLite's plan text, SCAN a means the whole aliased table is read and TEMP B-TREE means
    // rows are sorted or de-duplicated apart. So each refused phrase marks a full read or a sort
    // that an index should spare.
    const Row rows[] = {
        {"group list", pricelist::listQuery(Source::ArticleEans, Search::Group, f),
         "articolo_gruppi", "SCAN a"},
        {"EAN search drives from codean", pricelist::listQuery(Source::ArticleEans, Search::Ean, f),
         "SEARCH a USING INDEX articolo_primary", "SCAN a"},
        {"common supplier", pricelist::listQuery(Source::ArticleEans, Search::Supplier, common),
         "articolo_fornitori", "TEMP B-TREE"},
        {"code search", pricelist::listQuery(Source::ArticleEans, Search::Code, f),
         "articolo_primary", "TEMP B-TREE"},
        {"quantities to order", pricelist::listQuery(Source::Articles, Search::Confirm, f),
         "articolo_ordinati", "TEMP B-TREE"},
    };
    for (const Row& r : rows) {
        const QString p = plan(r.query);
        EXPECT_TRUE(p.contains(r.uses)) << r.name << ": " << p.toStdString();
        EXPECT_FALSE(p.contains(r.refuses)) << r.name << ": " << p.toStdString();
    }
}

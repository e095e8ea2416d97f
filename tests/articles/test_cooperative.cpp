// The cooperative's article files loaded into the article tables, and the terminal variation file.
#include <gtest/gtest.h>

#include <QFile>
#include <QSqlRecord>

#include "articles/cooperative.h"
#include "support/articles_data.h"
#include "support/fixture.h"

using namespace articles_test;

namespace {

// One record of the 63-character article file.
QByteArray rec(const char* code, const char* desc, const char* unit, const char* pack,
               const char* vat, const char* price, const char* ean) {
    // Only code, description and EAN are padded; the unit, pack, VAT and price must be passed at
    // their exact widths of 2, 3, 2 and 7 to make 63 bytes.
    return QByteArray(code).leftJustified(6, ' ') + QByteArray(desc).leftJustified(30, ' ') + unit +
           pack + vat + price + QByteArray(ean).leftJustified(13, ' ');
}

QByteArray join(const QList<QByteArray>& lines) {
    QByteArray out;
    // Every line, the last included, ends with CR LF.
    for (const QByteArray& l : lines) out += l + "\r\n";
    return out;
}

// Two EANs of one article, a new article, a re-priced one, a short line, code 0, a code that is
// not a number and a blank EAN.
QList<QByteArray> receptionLines() {
    return {rec("000012", "ACQUA NATURALE", "CT", "  6", "22", "0001250", "8000000000011"),
            rec("000012", "ACQUA NATURALE 2", "CT", "  6", "22", "0001300", "8000000000012"),
            rec("000015", "BIRRA", "PZ", " 24", "22", "0000900", "8000000000015"),
            rec("000020", "PASTA", "CT", " 12", "04", "0012345", "8000000000020"),
            "000030SHORT",
            rec("000000", "ZERO", "CT", "  1", "22", "0000100", "8000000000099"),
            rec("12AB  ", "SIGLA", "CT", "  1", "22", "0000100", "8000000000098"),
            rec("000031", "SENZA EAN", "PZ", "  1", "10", "0000500", "")};
}

// Every row of a table, as text, in a fixed order: what "the tables are as they were" compares.
QStringList dump(const platform::Database& db, const QString& table, const QString& order) {
    QStringList out;
    // The table and order are spliced into the SQL text, so callers pass only fixed names.
    for (const QSqlRecord& r : db.all("SELECT * FROM " + table + " ORDER BY " + order)) {
        QStringList cells;
        // Each cell becomes text and cells are joined with '|', so a null shows as an empty field,
        // as in the "…|12|" rows of codean.
        for (int i = 0; i < r.count(); ++i) cells << r.value(i).toString();
        out << cells.join('|');
    }
    return out;
}

class Reception : public testing_go::RootTest {
protected:
    void SetUp() override {
        RootTest::SetUp();
        // Every test starts from these two articles and the EAN of article 20 recorded against 99,
        // so each test can check what is kept and what is re-pointed.
        db = mainDb();
        // article 20 exists with fields the reception must keep; its EAN points at article 99
        addArticle(*db, {.codart = 20,
                         .desart = "PASTA VECCHIA",
                         .desgru = "ALIMENTARI",
                         .przart = 1,
                         .desfor = "MOLINO",
                         .umart = "PZ",
                         .tipges = "M"});
        addArticle(*db, {.codart = 99, .desart = "ALTRO"});
        addEan(*db, "8000000000020", 99);
        file = root() + "/articoli.txt";
        varart = cooperative::varartPath();
    }
    // The field name is spliced into the query and only the code is bound, so field must be a
    // literal column name.
    QString value(qint32 codart, const char* field) const {
        return db
            ->scalar(QStringLiteral("SELECT %1 FROM articolo WHERE codart = ?").arg(field),
                     {codart})
            .toString();
    }

    // Filled in SetUp from mainDb().
    std::optional<platform::Database> db;
    QString file;
    QString varart;
};

TEST_F(Reception, LoadsArticlesEansAndTheTerminalFile) {
    writeFile(file, join(receptionLines()));
    int lastProgress = -1;
    // The callback receives the current line and the total, and keeps the last bar value computed
    // from them.
    const cooperative::Result r = cooperative::loadArticles(
        *db, file, varart, [&](int line, int lines, const QString&, const QString&) {
            lastProgress = cooperative::progressValue(line, lines);
        });
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.lines, 8);
    EXPECT_EQ(r.loaded, 6);
    ASSERT_EQ(r.skipped.size(), 2);
    EXPECT_EQ(r.skipped[0].line, 6);
    EXPECT_EQ(r.skipped[1].line, 7);
    // The last line gives the full bar value 20000.
    EXPECT_EQ(lastProgress, 20000);

    QFile golden(QStringLiteral(GO_FIXTURES_DIR "/articles/varart.golden"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    // The terminal file must match the golden file byte for byte.
    EXPECT_EQ(readFile(varart), golden.readAll());

    // the last record of an article wins; the price is in currency units
    EXPECT_EQ(value(12, "desart"), QString("ACQUA NATURALE 2").leftJustified(30, ' '));
    // The price field is read in thousandths: "0001300" gives 1.3 and "0012345" gives 12.345.
    EXPECT_DOUBLE_EQ(value(12, "przart").toDouble(), 1.3);
    EXPECT_EQ(value(12, "ea1art"), "8000000000012");
    EXPECT_EQ(value(12, "fl3art"), "Si");
    EXPECT_EQ(value(15, "imbart").toInt(), 24);
    // an existing article keeps its group, supplier and management type
    EXPECT_DOUBLE_EQ(value(20, "przart").toDouble(), 12.345);
    EXPECT_EQ(value(20, "ivart").toInt(), 4);
    EXPECT_EQ(value(20, "umart"), "CT");
    EXPECT_EQ(value(20, "desgru"), "ALIMENTARI");
    EXPECT_EQ(value(20, "desfor"), "MOLINO");
    EXPECT_EQ(value(20, "tipges"), "M");
    // a short line reads as padded: VAT, price and EAN blank
    EXPECT_EQ(value(30, "ivart").toInt(), 0);
    EXPECT_DOUBLE_EQ(value(30, "przart").toDouble(), 0);
    EXPECT_EQ(value(30, "ea1art"), QString(13, ' '));
    // nothing for code 0 or a code that is not a number
    EXPECT_EQ(
        db->scalar("SELECT count(*) FROM articolo WHERE codart IN (0, 12) OR desart LIKE 'SIGLA%'")
            .toInt(),
        1);
    // one row per EAN; the EAN of article 99 now points at 20; no row for a blank EAN
    EXPECT_EQ(dump(*db, "codean", "eanare"),
              QStringList({"8000000000011|12|", "8000000000012|12|", "8000000000015|15|",
                           "8000000000020|20|"}));
}

// Neither a blank nor an all-zero EAN creates a codean row, yet the 13 characters are stored in
// ea1art exactly as the file gives them.
TEST_F(Reception, ABlankOrZeroEanIsKeptAsTheFileGivesItButFindsNoArticle) {
    const struct {
        const char* name;
        QByteArray ean;  // the 13 characters of the record
    } cases[] = {{"blank", QByteArray(13, ' ')}, {"zeros", "0000000000000"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(file, join({rec("000040", "SENZA EAN", "PZ", "  2", "10", "0000500", c.ean)}));
        const cooperative::Result r = cooperative::loadArticles(*db, file, varart);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_EQ(value(40, "ea1art"), QString::fromLatin1(c.ean));
        const QByteArray code = "0000000000040";
        // Each article writes two pairs of lines, one keyed by its EAN and one by its code
        // zero-padded to 13: key + 33 blanks + "*", then key + 30-character description + pack +
        // "*".
        EXPECT_EQ(readFile(varart), c.ean + QByteArray(33, ' ') + "*\r\n" + c.ean +
                                        QByteArray("SENZA EAN").leftJustified(30) + "  2*\r\n" +
                                        code + QByteArray(33, ' ') + "*\r\n" + code +
                                        QByteArray("SENZA EAN").leftJustified(30) + "  2*\r\n");
        EXPECT_EQ(
            db->scalar("SELECT count(*) FROM codean WHERE eanare = ?", {QString(c.ean)}).toInt(),
            0);
    }
}

TEST_F(Reception, AFailureHalfWayLeavesTablesAndTerminalFileAsTheyWere) {
    struct Case {
        const char* name;
        QList<QByteArray> lines;
        const char* trigger;  // a database that fails on one row
        const char* named;    // the line the message names
    };
    QList<QByteArray> badPrice = receptionLines();
    badPrice[3] = rec("000020", "PASTA", "CT", " 12", "04", "00A2345", "8000000000020");
    const Case cases[] = {
        {"database refuses line 8", receptionLines(),
         "CREATE TRIGGER fail BEFORE INSERT ON articolo WHEN NEW.codart = 31 "
         "BEGIN SELECT RAISE(ABORT, 'disco pieno'); END",
         "riga 8"},
        {"price not a number on line 4", badPrice, nullptr, "riga 4"},
    };
    // The snapshots are taken once, before either case, so both cases must leave exactly this
    // state behind.
    writeFile(varart, "VECCHIO FILE\r\n");
    const QStringList articles = dump(*db, "articolo", "codart");
    const QStringList eans = dump(*db, "codean", "eanare");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.trigger) {
            ASSERT_TRUE(db->exec(c.trigger));
        }
        writeFile(file, join(c.lines));
        const cooperative::Result r = cooperative::loadArticles(*db, file, varart);
        EXPECT_FALSE(r.ok);
        // The error must name the failing line as "riga N", in any case.
        EXPECT_TRUE(r.error.contains(c.named, Qt::CaseInsensitive)) << r.error.toStdString();
        EXPECT_EQ(dump(*db, "articolo", "codart"), articles);
        EXPECT_EQ(dump(*db, "codean", "eanare"), eans);
        EXPECT_EQ(readFile(varart), "VECCHIO FILE\r\n");
        if (c.trigger) {
            // Dropped so that the next case does not also fail on article 31.
            ASSERT_TRUE(db->exec("DROP TRIGGER fail"));
        }
    }
}

TEST_F(Reception, AnEmptyOrMissingFileLoadsNothing) {
    writeFile(varart, "VECCHIO FILE\r\n");
    writeFile(file, "");
    // An empty file is a failure with 0 lines read, not a successful load of nothing.
    cooperative::Result r = cooperative::loadArticles(*db, file, varart);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.lines, 0);
    EXPECT_TRUE(r.error.contains("nessun articolo da caricare")) << r.error.toStdString();

    r = cooperative::loadArticles(*db, root() + "/manca.txt", varart);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(root() + "/manca.txt")) << r.error.toStdString();
    // After both failures the earlier terminal file is still there unchanged.
    EXPECT_EQ(readFile(varart), "VECCHIO FILE\r\n");
}

TEST(ReceptionProgress, StaysOnTheBar) {
    // Zero lines give 0 with no division; one of three gives 20000/3 cut down to 6666; the last
    // line of any count gives 20000.
    EXPECT_EQ(cooperative::progressValue(1, 0), 0);
    EXPECT_EQ(cooperative::progressValue(1, 3), 6666);
    EXPECT_EQ(cooperative::progressValue(7999, 7999), 20000);
    EXPECT_EQ(cooperative::progressValue(40000, 40000), 20000);  // beyond 16 bits
}

TEST_F(Reception, ArticlesWithoutEanTakeThePriceInThousandths) {
    addEan(*db, "8000000000777", 20);
    // The layout without EAN: 7-digit code, 30-character description, unit, 2 ignored bytes, pack,
    // VAT, 3 ignored bytes and a 7-digit price in thousandths.
    auto rec56 = [](const char* code, const char* desc, const char* pack, const char* vat,
                    const char* price) {
        return QByteArray(code).leftJustified(7, ' ') + QByteArray(desc).leftJustified(30, ' ') +
               "CT" + "xx" + pack + vat + "yyy" + price;
    };
    writeFile(file, join({rec56("0000020", "PASTA NUOVA", " 12", "04", "0012500"),
                          rec56("0000040", "NUOVO", "  6", "22", "0000990"),
                          rec56("0000000", "ZERO", "  1", "22", "1")}));
    const cooperative::Result r = cooperative::loadArticlesNoEan(*db, file);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.loaded, 2);
    ASSERT_EQ(r.skipped.size(), 1);
    EXPECT_EQ(r.skipped[0].line, 3);
    EXPECT_DOUBLE_EQ(value(20, "przart").toDouble(), 12.5);
    EXPECT_EQ(value(20, "imbart").toInt(), 12);
    // Article 20 loses its ea1art but keeps its group, and its codean row stays.
    EXPECT_EQ(value(20, "ea1art"), "");
    EXPECT_EQ(value(20, "desgru"), "ALIMENTARI");
    EXPECT_EQ(value(40, "desart"), QString("NUOVO").leftJustified(30, ' '));
    // An unknown code creates the article: "0000990" becomes 0.99.
    EXPECT_DOUBLE_EQ(value(40, "przart").toDouble(), 0.99);
    // the EAN rows stay
    EXPECT_EQ(db->scalar("SELECT count(*) FROM codean WHERE codare = 20").toInt(), 1);
}

TEST_F(Reception, EansFindTheirArticleByDescription) {
    // two articles share a description: the lower code takes the EAN
    addArticle(*db, {.codart = 7, .desart = "LATTE"});
    addArticle(*db, {.codart = 3, .desart = "LATTE"});
    addArticle(*db, {.codart = 8, .desart = QString("BURRO").leftJustified(30, ' ')});
    // The EAN layout: a leading blank, the 13-digit EAN, a 30-character description and 5 bytes
    // that are not read.
    auto rec49 = [](const char* ean, const char* desc) {
        return " " + QByteArray(ean).leftJustified(13, ' ') +
               QByteArray(desc).leftJustified(30, ' ') + "zzzzz";
    };
    writeFile(file, join({rec49("8000000000501", "LATTE"), rec49("8000000000502", "LATTE"),
                          rec49("8000000000020", "BURRO"),  // already linked to 99: re-pointed
                          rec49("8000000000503", "NESSUNO"), rec49("", "BURRO")}));
    const cooperative::Result r = cooperative::loadEans(*db, file);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.loaded, 3);
    ASSERT_EQ(r.skipped.size(), 2);
    EXPECT_EQ(r.skipped[0].line, 4);
    EXPECT_EQ(r.skipped[1].line, 5);
    // Both LATTE EANs go to article 3; ea1art holds the last one read, and article 7 gets none.
    EXPECT_EQ(value(3, "ea1art"), "8000000000502");
    EXPECT_EQ(value(7, "ea1art"), "");
    // BURRO is stored padded to 30, yet it matches the description from the file, and the EAN
    // formerly linked to 99 now points at 8.
    EXPECT_EQ(value(8, "ea1art"), "8000000000020");
    EXPECT_EQ(dump(*db, "codean", "eanare"),
              QStringList({"8000000000020|8|", "8000000000501|3|", "8000000000502|3|"}));
}

}  // namespace

/*
 * Checks that eancode compares EAN texts as an SQLite column with COLLATE NOCASE does, asking
 * SQLite itself for the expected answer to every pair. It also checks that the no-EAN test agrees
 * with the SQL fragment that readers use to filter rows. Each comparison is tried in both orders,
 * through the key built from a text (also into a reused, longer buffer), and through QString where
 * the UTF-8 survives the round trip.
 */
#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include "common/eancode.h"

namespace {

// What the EAN column itself says of two texts: SQLite's NOCASE on their bytes as they are.
bool sameForSqlite(const QByteArray& a, const QByteArray& b) {
    const QString name = QStringLiteral("eancode-nocase");
    bool same = false;
    {
        // An earlier call already added the named connection, so it is reused instead of added
        // again. The block scope ends the connection and query handles before returning.
        QSqlDatabase db = QSqlDatabase::contains(name) ? QSqlDatabase::database(name)
                                                       : QSqlDatabase::addDatabase("QSQLITE", name);
        db.setDatabaseName(":memory:");
        EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
        QSqlQuery q(db);
        // bytes bound as a blob and made a text unchanged: no UTF-8 check stands in between
        EXPECT_TRUE(q.prepare("SELECT CAST(? AS TEXT) = CAST(? AS TEXT) COLLATE NOCASE"));
        q.addBindValue(a);
        q.addBindValue(b);
        EXPECT_TRUE(q.exec() && q.next()) << q.lastError().text().toStdString();
        same = q.value(0).toInt() == 1;
    }
    return same;
}

QByteArray bytes(const char* text, qsizetype size) { return QByteArray(text, size); }

}  // namespace

TEST(EanCode, EqualAsTheColumnCompares) {
    const QByteArray bom = "\xef\xbb\xbf";
    struct Pair {
        const char* what;
        QByteArray a, b;
    };
    const Pair pairs[] = {
        {"same digits", "8000000000001", "8000000000001"},
        {"other digits", "8000000000001", "8000000000002"},
        {"ASCII case", "ABC-1x", "abc-1X"},
        {"not letters", "@[\\]^_", "`{|}~\x7f"},
        {"empty", "", ""},
        {"trailing blank", "8000000000001 ", "8000000000001"},
        {"sharp s and SS",
         "STRA\xc3\x9f"
         "E",
         "STRASSE"},
        {"sharp s, ASCII case",
         "STRA\xc3\x9f"
         "E",
         "stra\xc3\x9f"
         "e"},
        {"accented capital",
         "\xc3\x80"
         "BC",
         "\xc3\xa0"
         "bc"},
        {"accented, same",
         "\xc3\x80"
         "bc",
         "\xc3\x80"
         "BC"},
        {"byte-order mark", bom + "8000000000001", "8000000000001"},
        {"byte-order marks", bom + "abc", bom + "ABC"},
        {"no UTF-8, same",
         "\xc8"
         "1A",
         "\xc8"
         "1a"},
        {"no UTF-8, other",
         "\xc8"
         "12",
         "\xe8"
         "12"},
        {"NUL, same place", bytes("A\0x", 3), bytes("a\0y", 3)},
        {"NUL, other length", bytes("a\0x", 3), bytes("a\0xy", 4)},
        {"NUL against none", bytes("a\0", 2), "ab"},
        {"NUL at the end", bytes("a\0", 2), "a"},
        {"NUL in one", bytes("ab\0", 3), bytes("a\0b", 3)},
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.what);
        // The expectation comes from SQLite rather than from a literal, so it follows the
        // collation as the linked SQLite applies it, including the pairs with embedded NUL bytes.
        const bool want = sameForSqlite(p.a, p.b);
        EXPECT_EQ(eancode::same(p.a, p.b), want);
        EXPECT_EQ(eancode::same(p.b, p.a), want);
        EXPECT_EQ(eancode::key(p.a) == eancode::key(p.b), want);
        // a key made in a buffer that held a longer one first
        QByteArray into = "a longer key left from the row before";
        eancode::keyInto(p.a, into);
        EXPECT_EQ(into, eancode::key(p.a));
        // texts that a QString holds unchanged compare alike through it
        if (QString::fromUtf8(p.a).toUtf8() == p.a && QString::fromUtf8(p.b).toUtf8() == p.b) {
            EXPECT_EQ(eancode::same(QString::fromUtf8(p.a), QString::fromUtf8(p.b)), want);
        }
    }
    // the table holds both outcomes where it matters
    EXPECT_TRUE(sameForSqlite("ABC-1x", "abc-1X"));
    EXPECT_FALSE(
        sameForSqlite("STRA\xc3\x9f"
                      "E",
                      "STRASSE"));
    EXPECT_TRUE(sameForSqlite(bytes("A\0x", 3), bytes("a\0y", 3)));
}

TEST(EanCode, NoEan) {
    // Blank text and zeros alone, with spaces allowed among them, count as no EAN. A nonzero
    // digit, a letter O in place of a zero, or a lone tab does not.
    const struct {
        const char* ean;
        bool none;
    } rows[] = {
        {"", true},
        {"             ", true},
        {"0000000000000", true},
        {"00000000", true},
        {"   000000   0", true},
        {"8000000000001", false},
        {"0000000000001", false},
        {"000000000000O", false},
        {"\t", false},
    };
    // the same rule in SQL, for the readers that filter rows
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "eancode-none");
    db.setDatabaseName(":memory:");
    ASSERT_TRUE(db.open());
    QSqlQuery q(db);
    // noEanSql builds an expression around the given placeholder that yields 1 for no EAN. It is
    // prepared once and run for each row through sqlSays.
    ASSERT_TRUE(q.prepare("SELECT " + eancode::noEanSql("?")));
    auto sqlSays = [&](const QVariant& ean) {
        q.addBindValue(ean);
        EXPECT_TRUE(q.exec() && q.next()) << q.lastError().text().toStdString();
        return q.value(0).toInt() == 1;
    };
    for (const auto& r : rows) {
        EXPECT_EQ(eancode::isNoEan(QString(r.ean)), r.none) << r.ean;
        EXPECT_EQ(sqlSays(QString(r.ean)), r.none) << r.ean;
    }
    EXPECT_TRUE(eancode::isNoEan(QString()));
    // A typed null string variant binds as SQL NULL, and the SQL rule counts it as no EAN, just as
    // isNoEan does for a null QString.
    EXPECT_TRUE(sqlSays(QVariant(QMetaType::fromType<QString>())));
    EXPECT_TRUE(eancode::isNoEan(QString::fromLatin1(eancode::kNoEan)));
}

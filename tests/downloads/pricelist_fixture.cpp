/*
 * Builds the centre price lists and the earlier database state that the load tests start from, and
 * checks that a killed load leaves that state as it was. listLine writes a ListLine through
 * records::write with the centre layout's fields, and listFile joins such lines. seedPreviousList
 * fills articolo, codean, variazioni and listini as a previous load would have left them, and
 * fixtureList pairs that state with valid and awkward lines. rows and snapshot turn tables into
 * plain text so two states can be compared. reopenAfterKilledLoad takes a snapshot before the
 * killed child and another after it, and requires that they match and that the file passes its
 * integrity check.
 */
#include "downloads/pricelist_fixture.h"

#include <gtest/gtest.h>

#include <QSqlRecord>

#include "common/cp1252.h"
#include "common/db.h"
#include "common/records.h"
#include "downloads/articlefile.h"
#include "support/kill_harness.h"

namespace testing_go {

QByteArray listLine(const ListLine& l) {
    // The ListLine members go to the layout's field names: iva to ivart, price to przart, group to
    // desgru, and the validity dates from and to go to note and datafine.
    return records::write(downloads::centreLayout().fields, {{"codart", l.code},
                                                             {"desart", l.desart},
                                                             {"imbart", l.imbart},
                                                             {"ivart", l.iva},
                                                             {"przart", l.price},
                                                             {"ean", l.ean},
                                                             {"desgru", l.group},
                                                             {"note", l.from},
                                                             {"datafine", l.to}});
}

QByteArray listFile(const QList<QByteArray>& lines) { return records::joinLines(lines); }

void seedPreviousList(const platform::Database& db) {
    // fl3art is fixed at 'Si' for every article, and the twelve placeholders take each row below
    // in column order. Only 101 has a brand, department, public price, packs and a
    // sub-description; the others leave them empty, zero or NULL.
    const char* article =
        "INSERT INTO articolo (codart, desart, przart, ea1art, tipges, fl3art, marchio, codrep, "
        "przpub, Colli, umalt, umart, dessot) VALUES (?, ?, ?, ?, ?, 'Si', ?, ?, ?, ?, ?, ?, ?)";
    const QList<QVariantList> articles{
        {100, "ACQUA", 1.0, "8000000001000", "M", "", 0, 0, QVariant(), "", "CT", ""},
        {101, "BIRRA", 2.5, "8000000001010", "M", "N", 7, 3.5, 5, "PZ", "PZ", "SOTTO"},
        {102, "PASTA", 0.0, "8000000001020", "M", "", 0, 0, QVariant(), "", "CT", ""},
        {103, "RISO", 1.5, "8000000001031", "D", "", 0, 0, QVariant(), "", "CT", ""},
        {104, "OLIO", 1.0, "8000000001040", "M", "", 0, 0, QVariant(), "", "CT", ""},
        {105, "CAFFE", 3.0, "8000000001050", "M", "", 0, 0, QVariant(), "", "CT", ""},
        {106, "LATTE", 1.0, "8000000001060", "M", "", 0, 0, QVariant(), "", "CT", ""},
    };
    for (const QVariantList& a : articles) ASSERT_TRUE(db.exec(article, a));
    // Article 100 has its own EAN plus a hand-typed one that no list line carries. Article 103 has
    // its ea1art EAN and a second one, so the load meets articles with more than one EAN.
    const QList<QVariantList> eans{{"8000000001000", 100},
                                   {"9999999999999", 100},  // typed by hand
                                   {"8000000001031", 103},
                                   {"8000000001032", 103}};
    for (const QVariantList& e : eans)
        ASSERT_TRUE(db.exec("INSERT INTO codean (eanare, codare, statoe) VALUES (?, ?, '')", e));
    // A price change for code 999, which no article has, so a load has to deal with a change row
    // that has no article.
    ASSERT_TRUE(
        db.exec("INSERT INTO variazioni (codart, przart, przvec, perc) VALUES (999, 2, 1, 100)"));
    ASSERT_TRUE(db.exec("DELETE FROM listini"));  // the lists a new database comes with
    ASSERT_TRUE(
        db.exec("INSERT INTO listini (codlis, dsclistino, note, datafine) VALUES "
                "('01', 'LISTINO NORMALE', '01/01/2024', '31/01/2024'), "
                "('33', 'LISTINO AGENTI', '01/01/2024', '31/01/2024')"));
}

QByteArray fixtureList() {
    QByteArray accented = listLine({"200", "", "4500", "8000000002000"});
    // The accented description goes straight into the encoded line at offset 9, where desart
    // starts after the nine bytes of codart. È is a single cp1252 byte, so six bytes replace six
    // and the line keeps its length.
    accented.replace(9, 6, cp1252::encode(QStringLiteral("CAFFÈ ")));
    QByteArray longLine = listLine({"205", "SALE GROSSO", "350", "8000000002050"});
    // Spaces pad the line to 256 bytes and 44 'Z' follow, giving a 300-byte line whose tail lies
    // past byte 256.
    longLine = longLine.leftJustified(256, ' ') + QByteArray(44, 'Z');
    // Between a header and a trailer line: 101 with leading zeros and 102 with trailing blanks,
    // 105 twice with two EANs, 106 twice with the same EAN and two prices, an empty line, decimal
    // prices, 201 and 202 sharing one EAN, two blank EANs, and a code that is not a number.
    return listFile({
        "LISTINO CEDI DEL 01/03/2024",
        listLine({"100", "ACQUA", "1123", "8000000001000", "22", "  6", "BEVANDE", "01/02/2024",
                  "28/02/2024"}),
        listLine({"000000101", "BIRRA", "2500", "8000000001010"}),
        listLine({"102      ", "PASTA", "800", "8000000001020", " 4"}),
        listLine({"104", "OLIO", "997", "8000000001040"}),
        listLine({"105", "CAFFE", "3000", "8000000001050"}),
        listLine({"105", "CAFFE", "3300", "8000000001051"}),
        listLine({"106", "LATTE", "1100", "8000000001060"}),
        listLine({"106", "LATTE", "1200", "8000000001060"}),
        "",
        accented,
        listLine({"201", "TONNO", "   12.5", "8000000002010", "10"}),
        listLine({"202", "TONNO BIS", "   13.5", "8000000002010", ".5"}),
        listLine({"203", "SFUSO A", "1000", ""}),
        listLine({"204", "SFUSO B", "2000", "             "}),
        listLine({"20X", "CODICE ERRATO", "1000", "8000000009999"}),
        longLine,
        "TOTALE RIGHE 15                                                            ",
    });
}

QStringList rows(const platform::Database& db, const QString& sql) {
    QStringList out;
    for (const QSqlRecord& r : db.all(sql)) {
        QStringList values;
        for (int i = 0; i < r.count(); ++i)
            values << (r.isNull(i) ? QStringLiteral("~") : r.value(i).toString());
        out << values.join('|');
    }
    return out;
}

QStringList snapshot(const platform::Database& db) {
    QStringList out;
    // Each row starts with its table's name, so rows of different tables never match each other.
    // ORDER BY rowid makes a change in row order count as a difference too.
    for (const char* table : {"articolo", "codean", "variazioni", "listini"})
        out << rows(db, QString("SELECT '%1', * FROM %1 ORDER BY rowid").arg(table));
    return out;
}

std::optional<platform::Database> reopenAfterKilledLoad(
    const QString& childTest, const QString& root,
    const std::function<void(const platform::Database&)>& seed) {
    QStringList before;
    {
        auto db = db::main();
        if (!db) {
            ADD_FAILURE() << "the database does not open";
            return std::nullopt;
        }
        seed(*db);
        before = snapshot(*db);
    }
    // Closing every connection first means no handle of this process holds the file while the
    // child loads and is killed.
    platform::Database::closeAll();

    killChildPastHalf(childTest, root);
    // A fatal failure raised inside killChildPastHalf leaves nothing meaningful to reopen, so the
    // check stops here.
    if (testing::Test::HasFatalFailure()) return std::nullopt;

    auto db = db::main();
    if (!db) {
        ADD_FAILURE() << "the database does not open after the kill";
        return std::nullopt;
    }
    // After the kill the file must be whole and must hold, row for row, what was seeded: the
    // killed load left nothing behind.
    EXPECT_EQ(db->scalar("PRAGMA integrity_check").toString(), "ok");
    EXPECT_EQ(snapshot(*db), before);
    return db;
}

}  // namespace testing_go

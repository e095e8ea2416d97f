// The promotion records: what the repository writes, finds, deletes and how the lines window's
// queries select.
#include <gtest/gtest.h>

#include <QSqlRecord>

#include "platform/database.h"
#include "promotions/promolines.h"
#include "promotions/promoorder.h"
#include "promotions/promotionrecords.h"
#include "promotions/promotions_fixture.h"

using namespace promotions_test;
using promotions::LineSearch;

namespace {

class Records : public PromotionsTest {};

TEST_F(Records, LinesAreStoredPaddedCutAndNumberedPerPromotion) {
    // lines of two promotions interleaved, as an input file may give them
    promotions::Line l;
    l.bannoc = 2026;
    l.articoli = QStringLiteral("000000101");
    l.eanrig = QStringLiteral("8001");
    l.descrizione = QString(40, 'X');
    l.unitam = QStringLiteral("C");
    l.iva = QStringLiteral("4");
    l.desgru = QString(30, 'G');
    l.bdator = QDate(2026, 2, 30);  // no such day
    for (int numero : {20, 21, 20}) {
        l.bnumer = numero;
        ASSERT_TRUE(promotions::addLine(*db, l));
    }
    const auto p20 = promotions::lines(*db, {2026, 20});
    ASSERT_EQ(p20.size(), 2);
    EXPECT_EQ(p20[0].bns, 1);
    EXPECT_EQ(p20[1].bns, 2);
    EXPECT_EQ(promotions::lines(*db, {2026, 21})[0].bns, 1);
    const promotions::Line& s = p20[0];
    // Stored fields are cut or padded: description to 35, EAN to 13, unit and VAT to 2, group to
    // 20. tipmov is AR, codute is 1, no quantity is set, and the impossible date becomes NULL.
    EXPECT_EQ(s.descrizione, QString(35, 'X'));
    EXPECT_EQ(s.eanrig, "8001         ");
    EXPECT_EQ(s.unitam, "C ");
    EXPECT_EQ(s.iva, "4 ");
    EXPECT_EQ(s.desgru, QString(20, 'G'));
    EXPECT_EQ(s.tipmov, "AR");
    EXPECT_EQ(s.codute, 1);
    EXPECT_FALSE(s.sel);
    EXPECT_TRUE(db->scalar("SELECT bdator FROM locmo WHERE bnumer = 20").isNull());
}

TEST_F(Records, HeadersAreFoundOrAddedOnceAndListedByNumber) {
    promotions::Header h;
    h.anno = 2026;
    h.numero = 7;
    h.data1 = QDate(2027, 1, 1);
    EXPECT_FALSE(promotions::addHeaderIfMissing(*db, h));  // promotion 7 is there already
    h.numero = 5;
    h.tipo = QStringLiteral("G");
    EXPECT_TRUE(promotions::addHeaderIfMissing(*db, h));
    // Adding header 5 a second time also returns false.
    EXPECT_FALSE(promotions::addHeaderIfMissing(*db, h));

    QList<int> numbers;
    for (const auto& x : promotions::headers(*db)) numbers << x.numero;
    // headers lists by number. GridOnly keeps only kind G, here 5 and 8, and leaves out 7.
    EXPECT_EQ(numbers, (QList<int>{5, 7, 8}));
    numbers.clear();
    for (const auto& x : promotions::headers(*db, promotions::Kinds::GridOnly)) numbers << x.numero;
    EXPECT_EQ(numbers, (QList<int>{5, 8}));

    const auto dated = promotions::findHeader(*db, kDated);
    ASSERT_TRUE(dated);
    // The rejected add with data1 2027 left header 7's start date unchanged. The date is stored as
    // ISO text.
    EXPECT_EQ(dated->data1, QDate(2026, 3, 1));
    EXPECT_EQ(db->scalar("SELECT Data1 FROM locte WHERE numero = 7").toString(), "2026-03-01");
    const auto undated = promotions::findHeader(*db, kUndated);
    ASSERT_TRUE(undated);
    EXPECT_FALSE(undated->data1.isValid());
    EXPECT_FALSE(promotions::findHeader(*db, {2025, 7}));
}

TEST_F(Records, ImportDeletionsTakeEveryLineAndTheHeadersOfTheirKind) {
    {
        // The transaction leaves scope without a commit, so both deletions are rolled back.
        platform::Transaction tr(*db);
        ASSERT_TRUE(promotions::deleteForImport(*db, promotions::Kinds::All));
        // a failing import rolls back: the promotions stay
    }
    EXPECT_EQ(count("SELECT count(*) FROM locmo"), 12);
    EXPECT_EQ(count("SELECT count(*) FROM locte"), 2);

    // GridOnly removes every line but only the G headers.
    ASSERT_TRUE(promotions::deleteForImport(*db, promotions::Kinds::GridOnly));
    EXPECT_EQ(count("SELECT count(*) FROM locmo"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM locte"), 1);  // the wholesaler's header survives
    ASSERT_TRUE(promotions::deleteForImport(*db, promotions::Kinds::All));
    EXPECT_EQ(count("SELECT count(*) FROM locte"), 0);
}

TEST_F(Records, SupplierArticlesAreFoundByCodeAndBySupplierCode) {
    ASSERT_TRUE(db->exec(
        "INSERT INTO listi01 (codart, codafo, Desart, ivart, cofart) VALUES (101, 'F00101', "
        "'PASTA', '4 ', 0.5)"));
    // Looks the article up by codart, then by the supplier code codafo. An unknown codart gives no
    // result.
    const auto byCode = promotions::supplierArticle(*db, 101);
    ASSERT_TRUE(byCode);
    EXPECT_EQ(byCode->codafo, "F00101");
    EXPECT_EQ(byCode->cofart, 0.5);
    const auto bySupplier = promotions::supplierArticleByCode(*db, "F00101");
    ASSERT_TRUE(bySupplier);
    EXPECT_EQ(bySupplier->codart, 101);
    EXPECT_FALSE(promotions::supplierArticle(*db, 999));
}

TEST_F(Records, TypedQuantitiesFollowTheOrderingWindowsRule) {
    const qint64 id = line(kDated, 1).id;
    struct Case {
        const char* name;
        const char* typed;
        std::optional<double> stored;
    };
    // each text after the one before it, as typed key by key
    const Case cases[] = {
        {"one", "1", 1},
        {"then 12", "12", 12},
        {"point decimal", "1.5", 1.5},
        {"comma decimal, as the grid shows it", "1,5", 1.5},
        {"zero keeps", "0", 1.5},
        {"grouped, as the grid shows it", "1.234,5", 1234.5},
        {"letters keep", "abc", 1234.5},
        {"emptied clears", "", std::nullopt},
    };
    for (const Case& c : cases) {
        promotions::storeTypedSel(*db, id, QString::fromLatin1(c.typed));
        EXPECT_EQ(sel(kDated, 1), c.stored) << c.name;
    }
}

TEST_F(Records, CellsShowAmountsWithTwoDecimalsAndMarginsByTheirSign) {
    using promotions::MarginColour;
    // Costo rounds 0.125 up to "0,13", Qta shows "1,5" without a second decimal, and null prints
    // empty. For the margin colour, zero is yellow, negative is red and null has none. A null end
    // date leaves nothing after "Al ".
    EXPECT_EQ(promotions::lineCellText(promotions::Costo, 0.125), "0,13");
    EXPECT_EQ(promotions::lineCellText(promotions::MargVen, -0.01), "-0,01");
    EXPECT_EQ(promotions::lineCellText(promotions::Qta, 1.5), "1,5");
    EXPECT_EQ(promotions::lineCellText(promotions::MargVen, QVariant()), "");
    EXPECT_EQ(promotions::marginColour(0.0), MarginColour::Yellow);
    EXPECT_EQ(promotions::marginColour(-0.01), MarginColour::Red);
    EXPECT_EQ(promotions::marginColour(QVariant()), MarginColour::None);
    EXPECT_EQ(promotions::linesHeading(7, QDate(2026, 3, 1), QDate()),
              "Promozione  Nr. 7 Sell_out dal  01/03/2026  Al ");
}

TEST_F(Records, TheOrderCheckLooksAtThisPromotionsLinesWithAnEan) {
    // The check is true only for a line of this promotion that has both an EAN and a quantity.
    EXPECT_FALSE(promotions::hasOrderableQuantities(*db, kDated));
    setSel(kUndated, 1, 2);  // left in the other promotion
    setSel(kDated, 2, 3);    // no EAN
    EXPECT_FALSE(promotions::hasOrderableQuantities(*db, kDated));
    setSel(kDated, 4, 1);
    EXPECT_TRUE(promotions::hasOrderableQuantities(*db, kDated));
    // the same condition lists the lines that the check counts
    const promotions::LineQuery q = promotions::lineQuery(kDated, LineSearch::OrderCheck);
    const auto rows = db->all(q.text(), q.params);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value("bns").toInt(), 4);
}

}  // namespace

// The wholesaler's offers file: its lines, the choice of the file and its import as promotions.
#include <gtest/gtest.h>

#include <QDir>

#include "common/context.h"
#include "common/db.h"
#include "downloads/offers.h"
#include "downloads/pricelist_fixture.h"
#include "downloads/wholesaler_fixture.h"
#include "promotions/importfields.h"
#include "support/fixture.h"

using namespace testing_go;
namespace of = downloads::offers;

namespace {

// Fixed "today" for the import and for the file search; with it the tests treat O2024035.TXT as
// today's offers file.
const QDate kToday(2024, 3, 5);

// Each case traces 20000 divided by the line count, rounded half to even: 20000/3 = 6666.67 gives
// 6667, 20000/8000 = 2.5 gives 2, and 0 lines gives a step of 0 rather than a division by zero.
TEST(OfferProgress, StepIsTwentyThousandOverTheLinesHalvesToEven) {
    const std::pair<int, int> cases[] = {{4, 5000}, {3, 6667}, {8000, 2}, {20000, 1}, {0, 0}};
    for (const auto& [lines, step] : cases)
        EXPECT_EQ(promotions::progressStep(lines), step) << lines;
}

// Margin is (price − cost × (1 + VAT/100)) / price in percent: 123.45 × 1.10 = 135.795, and (200 −
// 135.795) / 200 gives 32.1; a blank VAT text counts as 0 and "4 " as 4; a zero price gives no
// margin at all.
TEST(OfferMargin, CostRoundedToThreeDecimalsVatFromItsText) {
    EXPECT_EQ(of::margin(200, 123.45, "10"), 32.1);
    EXPECT_EQ(of::margin(10, 5, "  "), 50);
    EXPECT_EQ(of::margin(10, 5, "4 "), 48);
    EXPECT_FALSE(of::margin(0, 5, "10"));
}

// Database with five articles, their EANs and the seeded promotions, plus an offers folder; each
// test writes its own file into the folder.
class OfferImport : public RootTest {
protected:
    void SetUp() override {
        RootTest::SetUp();
        auto opened = db::main();
        ASSERT_TRUE(opened);
        db.emplace(*opened);
        // The folder is created because findOfferFile and importOffers look in it and the fixture
        // does not make it.
        folder = native("\\omba");
        QDir().mkpath(folder);
        // Every article starts with offer price 9 and a blank offer type, so an article the file
        // never touches (1006) still shows 9 and blank at the end.
        const char* article =
            "INSERT INTO articolo (codart, desart, desgru, desfor, imbart, umart, ivart, przoff, "
            "tipoff) VALUES (?, ?, ?, ?, ?, ?, ?, 9, '')";
        // 1001's group is longer than 20 characters and 1002's description longer than 35, with no
        // supplier, so the expected rows show truncation and padding.
        const QList<QVariantList> articles{
            {1001, "BISCOTTI", "DOLCIARIO E COLAZIONE MATTINO", "FORNITORE UNO", 12, "PZ", 10},
            {1002, "UNA DESCRIZIONE PIU LUNGA DI TRENTACINQUE CARATTERI", "PASTA", QVariant(), 24,
             "CT", 4},
            {1003, "OLIO", "CONDIMENTI", "OLEIFICIO", 6, "CT", 22},
            {1005, "SALE", "CONDIMENTI", "SALINE", 1, "PZ", 22},
            {1006, "ACQUA", "BEVANDE", "FONTE", 6, "CT", 22},
        };
        for (const QVariantList& a : articles) ASSERT_TRUE(db->exec(article, a));
        // 1001 has three EANs, one of them 8 digits (written padded to 0000080012345), and 1004
        // has an EAN but no article row.
        const QList<QVariantList> eans{{"8000000001001", 1001}, {"80012345", 1001},
                                       {"8000000001011", 1001}, {"8000000001002", 1002},
                                       {"8000000001003", 1003}, {"8000000001004", 1004},
                                       {"8000000001005", 1005}, {"8000000001006", 1006}};
        for (const QVariantList& e : eans)
            ASSERT_TRUE(db->exec("INSERT INTO codean (eanare, codare) VALUES (?, ?)", e));
        // Existing promotions, compared through promotionSnapshot by the tests where nothing may
        // change.
        seedPromotions(*db);
    }
    // About ten lines with the cases that matter; see each comment.
    static QByteArray offerFile() {
        // The 000001/000001003 line follows a promotion 2 line yet still joins promotion 1, and
        // the blank line in the middle is passed over.
        return listFile({
            "T TESTATA OFFERTE",  // not an offer line
            offerLine("000001", "20240301", "20240315", "20240305", "20240320", "000001001",
                      "0000000012345", "0000000020000"),  // three EANs, margin 32.1
            offerLine("000002", "20240301", "20240315", "00000000", "20240331", "000001002",
                      "0000000000100", "0000000000150"),  // sell-out start no date
            offerLine("000001", "20240301", "20240315", "20240305", "20240320", "000001003",
                      "0000000000300", "0000000000450"),  // promotion 1 again, not consecutive
            offerLine("000001", "20240301", "20240315", "20240305", "20240320", "000001001",
                      "0000000012345", "0000000021000"),  // EANs already written: no line
            offerLine("000002", "20240301", "20240315", "20240301", "20240331", "000009999",
                      "0000000000100", "0000000000200"),  // no EAN: skipped
            offerLine("000003", "20240310", "20240320", "20240310", "20240320", "000001004",
                      "0000000000100", "0000000000200"),  // EAN but no article
            offerLine("000003", "20240310", "20240320", "20240310", "20240320", "00000A006",
                      "0000000000100", "0000000000200"),  // a letter in the code
            "",
            offerLine("000002", "20240301", "20240315", "20240301", "20240331", "000001005",
                      "0000000000100", "0000000000000"),  // price 0
        });
    }
    // Collects every progress step so the test can count them and check the first and last.
    of::Outcome run() {
        return of::importOffers(*db, folder, kToday, [this](int p) { steps << p; });
    }
    std::optional<platform::Database> db;
    QString folder;
    QList<int> steps;
};

// Seven of the nine offer lines produce promotion rows; the header, the line without an EAN and
// the code with a letter produce none.
TEST_F(OfferImport, OfferLinesBecomePromotions) {
    writeFile(folder + "/O2024035.TXT", offerFile());
    const of::Outcome outcome = run();
    ASSERT_EQ(outcome.result, of::Result::Loaded) << outcome.error.toStdString();
    // Promotion numbers 1, 2 and 3 give three headers; the seven lines are the locmo rows below.
    EXPECT_EQ(outcome.headers, 3);
    EXPECT_EQ(outcome.lines, 7);
    // Promotion 2's sell-out start "00000000" leaves Data1 NULL; the sell-in text is built from
    // the first line seen for each promotion.
    EXPECT_EQ(
        rows(*db,
             "SELECT Anno, Numero, Data1, Data2, dsccliente, codutente, dataor, "
             "cliente, tipo FROM locte ORDER BY rowid"),
        QStringList({"2024|1|2024-03-05|2024-03-20|Sell-in dal 01/03/2024 al 15/03/2024|1|~|~|~",
                     "2024|2|~|2024-03-31|Sell-in dal 01/03/2024 al 15/03/2024|1|~|~|~",
                     "2024|3|2024-03-10|2024-03-20|Sell-in dal 10/03/2024 al 20/03/2024|1|~|~|~"}));
    // Within a promotion bns counts on: promotion 1 gets rows 1–3 for 1001's three EANs and row 4
    // for 1003; the line for 1004 has no article, so its description, unit and supplier are blanks
    // or NULL and a blank VAT gives margin (2 − 1) / 2 = 50; price 0 leaves the margin NULL.
    EXPECT_EQ(
        rows(*db,
             "SELECT bannoc, bnumer, bns, articoli, codafo, eanrig, descrizione, unitam, "
             "imballo, iva, costof, cosmp, przpub, przpro, marg, ric, desgru, desfor, "
             "taglia, tipmov, quantita, colli, bflag2, codpro, sel, bdator, prezzo, codrep, "
             "dsccolore FROM locmo ORDER BY rowid"),
        QStringList({
            "2024|1|1|000001001|000001001|8000000001001|BISCOTTI                           |PZ|"
            "12|10|123.45|123.45|200|200|32.1|35|DOLCIARIO E COLAZION|FORNITORE UNO" +
                QString(32, ' ') + "|TAGLIO PREZZO|AR|0|0|.|1|~|~|~|~|",
            "2024|1|2|000001001|000001001|0000080012345|BISCOTTI                           |PZ|"
            "12|10|123.45|123.45|200|200|32.1|35|DOLCIARIO E COLAZION|FORNITORE UNO" +
                QString(32, ' ') + "|TAGLIO PREZZO|AR|0|0|.|1|~|~|~|~|",
            "2024|1|3|000001001|000001001|8000000001011|BISCOTTI                           |PZ|"
            "12|10|123.45|123.45|200|200|32.1|35|DOLCIARIO E COLAZION|FORNITORE UNO" +
                QString(32, ' ') + "|TAGLIO PREZZO|AR|0|0|.|1|~|~|~|~|",
            "2024|2|1|000001002|000001002|8000000001002|UNA DESCRIZIONE PIU LUNGA DI TRENTA|CT|"
            "24|4 |1|1|1.5|1.5|30.67|35|PASTA|" +
                QString(45, ' ') + "|TAGLIO PREZZO|AR|0|0|.|1|~|~|~|~|",
            "2024|1|4|000001003|000001003|8000000001003|OLIO                               |CT|"
            "6|22|3|3|4.5|4.5|18.67|35|CONDIMENTI|OLEIFICIO" +
                QString(36, ' ') + "|TAGLIO PREZZO|AR|0|0|.|1|~|~|~|~|",
            "2024|3|1|000001004|000001004|8000000001004|" + QString(35, ' ') +
                "|  |~|  |1|1|2|2|50|25|~|" + QString(45, ' ') +
                "|TAGLIO PREZZO|AR|0|0|.|1|~|~|~|~|",
            "2024|2|2|000001005|000001005|8000000001005|SALE                               |PZ|"
            "1|22|1|1|0|0|~|35|CONDIMENTI|SALINE" +
                QString(39, ' ') + "|TAGLIO PREZZO|AR|0|0|.|1|~|~|~|~|",
        }));
    // the offer price on each offered article, from its last line
    EXPECT_EQ(rows(*db, "SELECT codart, przoff, tipoff FROM articolo ORDER BY codart"),
              QStringList({"1001|210|L", "1002|1.5|L", "1003|4.5|L", "1005|0|L", "1006|9|"}));
    // the module variables as the last offer line left them
    EXPECT_EQ(ctx().w_anno_promo, 2024);
    // Promotion 2 and its row 2 come from the last offer line (article 1005), not from the highest
    // promotion number.
    EXPECT_EQ(ctx().w_numero, 2);
    EXPECT_EQ(ctx().w_ultimariga, 2);
    EXPECT_EQ(ctx().w_promo_nuova, 1);
    EXPECT_EQ(ctx().w_str352, "Sell-in dal 01/03/2024 al 15/03/2024");
    EXPECT_EQ(ctx().w_data1.date(), QDate(2024, 3, 1));
    // The last EAN handled, again from the 1005 line.
    EXPECT_EQ(QString(ctx().w_ean), "8000000001005");
    // a step of 20000 / 10 lines per EAN row, the duplicates included
    EXPECT_EQ(steps.size(), 10);
    // Ten EAN rows are counted: 3 + 1 + 1 + 3 + 1 + 1, so each step adds 20000 / 10 = 2000 and the
    // last reaches 20000.
    EXPECT_EQ(steps.first(), 2000);
    EXPECT_EQ(steps.last(), 20000);
}

// Names that do not follow the O-and-digits pattern are ignored, and the search is repeated as
// files are added.
TEST_F(OfferImport, TodaysFileElseTheNewestDateInItsName) {
    EXPECT_EQ(of::findOfferFile(folder, kToday), QString());
    for (const char* name :
         {"O2024031.TXT", "O20240215.TXT", "O20231231.TXT", "offerte.txt", "O2024.txt"})
        writeFile(folder + '/' + name, "x\r\n");
    // Without today's file, O2024031.TXT wins over the February and December names.
    EXPECT_EQ(of::findOfferFile(folder, kToday), folder + "/O2024031.TXT");
    writeFile(folder + "/o2024035.txt", "x\r\n");
    // Today's name is found in lower case too and then wins over the fallback.
    EXPECT_EQ(of::findOfferFile(folder, kToday), folder + "/o2024035.txt");
    // For a date in the next year none of these files is chosen.
    EXPECT_EQ(of::findOfferFile(folder, QDate(2025, 1, 2)), QString());
}

// Neither a missing nor an empty file touches the promotions or reports progress.
TEST_F(OfferImport, NoFileOrAnEmptyOneKeepsThePromotions) {
    const QStringList before = promotionSnapshot(*db);
    EXPECT_EQ(run().result, of::Result::NoFile);
    EXPECT_EQ(promotionSnapshot(*db), before);
    writeFile(folder + "/O2024035.TXT", "");
    EXPECT_EQ(run().result, of::Result::Empty);
    EXPECT_EQ(promotionSnapshot(*db), before);
    EXPECT_TRUE(steps.isEmpty());
}

// The trigger refuses only promotion 3's row, which comes after rows already written, so the test
// shows the whole import is undone together.
TEST_F(OfferImport, AFailedWriteKeepsThePromotions) {
    writeFile(folder + "/O2024035.TXT", offerFile());
    const QStringList before = promotionSnapshot(*db);
    ASSERT_TRUE(
        db->exec("CREATE TRIGGER refuse BEFORE INSERT ON locmo WHEN NEW.bnumer = 3 "
                 "BEGIN SELECT RAISE(ABORT, 'locmo bloccata'); END"));
    const of::Outcome outcome = run();
    EXPECT_EQ(outcome.result, of::Result::Failed);
    // The outcome's error carries the database's message.
    EXPECT_TRUE(outcome.error.contains("locmo bloccata"));
    EXPECT_EQ(promotionSnapshot(*db), before);
}

}  // namespace

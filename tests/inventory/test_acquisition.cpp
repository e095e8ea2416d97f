/*
 * Tests the import of counted lines into inventario. acquireFromMain reads a count file in one of
 * several fixed-column layouts and looks each code up in the main database, while acquirePlanorbis
 * looks codes up in the articles database named by the setting. On top of the inventory fixture,
 * SetUp puts articles 1 (ACQUA) and 2 (PASTA) and five codean rows into the main database. Each
 * import appends rows, which stored() reads back in rowid order and expectRows compares field by
 * field with rows built by acqua and notFound. Further tests cover the MainArticles lookup and the
 * helpers for count file names, code completion and progress steps.
 */
#include "common/context.h"
#include "inventory/countacquisition.h"
#include "inventory/inventory_fixture.h"
#include "support/articles_data.h"

using inventory_test::InventoryTest;
using namespace inventory;

namespace {

// What one stored row holds, in the order the table lists its fields.
struct Stored {
    QString ean;
    double quantita;
    double colli;
    QString descrizione;  // trailing blanks not shown
    double prezzo;
    double totrig;
    int iva;
    QString unitam;
    // Expected to be 0 in every run here except the Eacq ones, which expect the code codean gives
    // the EAN (999 included) and 0 when no row matches.
    qint64 articolo;
};

class AcquisitionTest : public InventoryTest {
protected:
    void SetUp() override {
        InventoryTest::SetUp();
        // Article 1 has an EAN and unit PZ. Article 2 sets neither, and later tests expect PASTA
        // with unit CT and an empty EAN.
        platform::Database main = articles_test::mainDb();
        articles_test::addArticle(main, {.codart = 1,
                                         .desart = "ACQUA",
                                         .przart = 0.5,
                                         .ea1art = "8000000000001",
                                         .ivart = 22,
                                         .umart = "PZ"});
        articles_test::addArticle(main,
                                  {.codart = 2, .desart = "PASTA", .przart = 1.25, .ivart = 4});
        articles_test::addEan(main, "8000000000001", 1);
        articles_test::addEan(main, "8000000000002", 1);    // a secondary EAN
        articles_test::addEan(main, "8000000000099", 999);  // its article is missing
        // The thirteen-digit zero-padded forms of 12345678 and 123456789012, so codes completed
        // that way find PASTA.
        articles_test::addEan(main, "0000012345678", 2);
        articles_test::addEan(main, "0123456789012", 2);
    }
    QVector<Stored> stored() const {
        QVector<Stored> out;
        // descrizione is trimmed because the first test finds it stored 30 characters long.
        for (const QSqlRecord& r : inv->all("SELECT * FROM inventario ORDER BY rowid"))
            out << Stored{
                r.value("ean").toString(),       r.value("quantita").toDouble(),
                r.value("Colli").toDouble(),     r.value("descrizione").toString().trimmed(),
                r.value("prezzo").toDouble(),    r.value("totrig").toDouble(),
                r.value("iva").toInt(),          r.value("unitam").toString(),
                r.value("articolo").toLongLong()};
        return out;
    }
    static void expectRows(const QVector<Stored>& got, const QVector<Stored>& want) {
        // A size mismatch stops the helper before any indexing; the ASSERT only leaves this
        // function.
        ASSERT_EQ(got.size(), want.size());
        for (int i = 0; i < got.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(got[i].ean, want[i].ean);
            EXPECT_DOUBLE_EQ(got[i].quantita, want[i].quantita);
            EXPECT_DOUBLE_EQ(got[i].colli, want[i].colli);
            EXPECT_EQ(got[i].descrizione, want[i].descrizione);
            EXPECT_DOUBLE_EQ(got[i].prezzo, want[i].prezzo);
            EXPECT_DOUBLE_EQ(got[i].totrig, want[i].totrig);
            EXPECT_EQ(got[i].iva, want[i].iva);
            EXPECT_EQ(got[i].unitam, want[i].unitam);
            EXPECT_EQ(got[i].articolo, want[i].articolo);
        }
    }
    static Stored notFound(const QString& ean, double quantita, qint64 articolo = 0) {
        // What an unknown code stores: a marker description, Colli 0, zero price, total and VAT,
        // and unit "00".
        return {ean, quantita, 0, "AAA Articolo non Trovato !!!!", 0, 0, 0, "00", articolo};
    }
    static Stored acqua(const QString& ean, double q, qint64 articolo = 0) {
        // Colli equals the count and the total is the count × 0.5, so acqua(..., 12) expects
        // totrig 6.
        return {ean, q, q, "ACQUA", 0.5, q * 0.5, 22, "PZ", articolo};
    }
};

TEST_F(AcquisitionTest, TelxonLines) {
    // Columns 1 to 13 hold the code and 14 to 17 the count. "  12" gives 12, the third line's "
    // 5" gives 5, and the empty last line stores thirteen blanks as an unknown code.
    const QByteArray file =
        "8000000000001  12\r\n"
        "8000000000001\r\n"              // 13 characters: quantity 0
        "8000000000001   5999 MORE\r\n"  // past 17 ignored
        "8000000000099   1\r\n"          // EAN whose article is missing
        "12345678        4\r\n"          // 8 digits left-aligned: as read
        "8000000000002    \r\n"          // blank quantity, secondary EAN
        "\r\n";                          // an empty last line
    const AcquireResult r =
        acquireFromMain(MainVariant::Telxon, CountLayout::Telxon, file, 2024, 3);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // Every line, the empty one included, makes a row: 7 in all.
    EXPECT_EQ(r.rows, 7);
    expectRows(stored(),
               {acqua("8000000000001", 12), acqua("8000000000001", 0), acqua("8000000000001", 5),
                notFound("8000000000099", 1), notFound("12345678     ", 4),
                acqua("8000000000002", 0), notFound(QString(13, ' '), 0)});
    // unnumbered, pack 1, padded description, all in the month asked for
    EXPECT_EQ(count("SELECT count(*) FROM inventario WHERE ns IS NULL AND imballo = 1 AND anno = "
                    "2024 AND mese = 3 AND length(descrizione) = 30"),
              7);
    // a second run on the same file appends the same rows again
    ASSERT_TRUE(acquireFromMain(MainVariant::Telxon, CountLayout::Telxon, file, 2024, 3).ok);
    EXPECT_EQ(count("SELECT count(*) FROM inventario"), 14);
}

// Many EANs for the size of codean are found by reading it whole: each gets the row a seek of
// its own gives, the first in storing order, letter case aside as the column compares (codean has
// 16 rows: eleven EANs and more are read whole, one is sought).
TEST_F(AcquisitionTest, ManyEansFoundAsEachAlone) {
    // Extra codean rows for the whole-table read: a later row for the first EAN pointing at
    // article 2, two case variants of Abc-1, and one starting with an accented capital. whole[0]
    // below still gives article 1, the first row stored for that EAN.
    platform::Database main = articles_test::mainDb();
    articles_test::addEan(main, "8000000000001", 2);  // a later row of the same EAN
    articles_test::addEan(main, "Abc-1", 2);
    articles_test::addEan(main, "aBC-1", 1);  // the same text but for case: never reached
    articles_test::addEan(main, "\u00c0bc", 1);
    // a text holding a NUL
    auto nul = [](const char* tail) { return "12" + QString(QChar(0)) + tail; };
    QString err;
    // Also a NULL EAN, an EAN with a NULL code, two texts holding a NUL, a blob and two casts from
    // raw bytes.
    ASSERT_TRUE(
        main.exec("INSERT INTO codean (eanare, codare) VALUES (NULL, 1), "
                  "('8000000000004', NULL), (?, 1), (?, 2), (x'41', 1), "
                  // a byte-order mark, bytes that are no UTF-8
                  "(CAST(x'efbbbf6e657373756e6f' AS TEXT), 1), (CAST(x'ff61' AS TEXT), 1)",
                  {nul("34"), nul("56")}, &err))
        << err.toStdString();
    // Probes: exact and case-changed forms, texts with a NUL, empty and null strings, a trailing
    // blank, unknown words and a leading byte-order mark.
    const QList<QString> eans = {"8000000000001",
                                 "8000000000002",
                                 "8000000000099",
                                 "0123456789012",
                                 "ABC-1",
                                 "abc-1",
                                 "Abc-1",
                                 "\u00e0bc",
                                 "\u00c0bc",
                                 "8000000000004",
                                 nul("56"),
                                 nul("78"),
                                 "A",
                                 "",
                                 QString(),
                                 "8000000000001 ",
                                 "nessuno",
                                 "\ufffda",
                                 QChar(0xfeff) + QString("nessuno")};
    // "-" means no match, a code alone means the article is missing, and otherwise the output is
    // codare and the article fields joined by |.
    auto shown = [](const std::optional<EanMatch>& m) -> std::string {
        if (!m) return "-";
        if (!m->article) return std::to_string(m->codare);
        const MainArticle& a = *m->article;
        return QStringList{QString::number(m->codare), QString::number(a.codart), a.desart, a.umart,
                           a.ivart.toString(),         a.przart.toString(),       a.ea1art}
            .join('|')
            .toStdString();
    };
    MainArticles lookup(main);
    QVector<std::optional<EanMatch>> whole;
    // some of the EANs, then all of them: each is found as its own seek finds it
    for (const bool all : {false, true}) {
        QHash<QString, int> places;
        // The first pass keeps only probes that are non-null, lower-case and free of NUL, so a
        // smaller map goes through findAll. Each key maps to its index in eans.
        for (int i = 0; i < eans.size(); ++i)
            if (all ||
                (!eans[i].isNull() && eans[i] == eans[i].toLower() && !eans[i].contains(QChar(0))))
                places.insert(eans[i], i);
        SCOPED_TRACE(places.size());
        whole = QVector<std::optional<EanMatch>>(eans.size());
        // findAll reports each match with the index stored in the map, and the callback fills
        // whole at that place.
        ASSERT_TRUE(lookup.findAll(
            places, [&](int i, const EanMatch& m) { whole[i] = m; }, &err))
            << err.toStdString();
        for (auto e = places.cbegin(); e != places.cend(); ++e) {
            SCOPED_TRACE(e.key().toStdString());
            std::optional<EanMatch> alone;
            // The same EAN looked up alone, through findAll and then through find, must give the
            // same answer as the batch.
            ASSERT_TRUE(lookup.findAll({{e.key(), 0}}, [&](int, const EanMatch& m) { alone = m; }));
            EXPECT_EQ(shown(whole[e.value()]), shown(alone));
            EXPECT_EQ(shown(whole[e.value()]), shown(lookup.find(e.key())));
        }
    }
    // what was found, so that the comparisons above are not between empty hands
    EXPECT_EQ(shown(whole[0]), "1|1|ACQUA|PZ|22|0.5|8000000000001");
    // 999 alone: the codean row exists but its article does not.
    EXPECT_EQ(shown(whole[2]), "999");
    // abc-1 matches Abc-1, which is stored before aBC-1, so it gives article 2 and not 1; PASTA's
    // ea1art is empty.
    EXPECT_EQ(shown(whole[5]), "2|2|PASTA|CT|4|1.25|");
    // The accented small letter finds no row, since SQLite's NOCASE folds only ASCII letters.
    EXPECT_EQ(shown(whole[7]), "-");
    // A codean row with a NULL code is reported as code 0 with no article.
    EXPECT_EQ(shown(whole[9]), "0");
    // NOCASE compares no further than a NUL that both texts hold at the same place
    EXPECT_EQ(shown(whole[10]), shown(whole[0]));
    EXPECT_EQ(shown(whole[11]), shown(whole[0]));
    // a byte-order mark is a character of the text like any other
    EXPECT_EQ(shown(whole[16]), "-");
    EXPECT_EQ(shown(whole[18]), shown(whole[0]));
}

TEST_F(AcquisitionTest, TelxonFileNameFromStoreCode) {
    auto record = [](const QByteArray& code) {
        // Pads the code to a full store record before parsing it.
        return parseStoreRecord(code + QByteArray(kStoreRecordLength - code.size(), ' '));
    };
    const QString base = "c:\\Telxon\\Dati\\Inv";
    // The code is right-aligned in five characters with leading zeros and its blanks kept: 123
    // gives 00123.
    EXPECT_EQ(telxonCountFile(base, record("123")), "c:\\Telxon\\Dati\\Inv00123.DAT");
    EXPECT_EQ(telxonCountFile(base, record("A1 ")), "c:\\Telxon\\Dati\\Inv00A1 .DAT");
    // Codes with a path separator, a dot or a non-ASCII byte give no name.
    for (const QByteArray& bad :
         {QByteArray("../"), QByteArray("1\\2"), QByteArray("1/2"), QByteArray("1.2"),
          QByteArray("\xc8"
                     "12")})
        EXPECT_FALSE(telxonCountFile(base, record(bad))) << bad.toStdString();
    // no store record at all: nothing to build the name from
    EXPECT_FALSE(telxonCountFile(base, parseStoreRecord("123")));
    EXPECT_FALSE(telxonCountFile(base, parseStoreRecord({})));
}

TEST_F(AcquisitionTest, MeteorFileByStoreAndZeroCountsSkipped) {
    ctx().drive = "c:";
    ctx().w_codfat = 808;
    // Store 808 reads inve1.dat, and store 809 reads dati1.dat with its own layout.
    EXPECT_EQ(meteorFile().path, "c:\\meteor\\inve1.dat");
    ctx().w_codfat = 809;
    EXPECT_EQ(meteorFile().path, "c:\\meteor\\dati1.dat");
    EXPECT_EQ(meteorFile().layout, CountLayout::MeteorDati1);

    auto line = [](const QByteArray& ean, int at, const QByteArray& quantity) {
        // The code is left-justified up to column at-1 and the count starts at column at; the line
        // is padded to 57 characters plus CRLF.
        QByteArray l = ean.leftJustified(at - 1, ' ') + quantity;
        return l.leftJustified(57, ' ') + "\r\n";
    };
    struct Case {
        CountLayout layout;
        int at;
    };
    // The count starts at column 44 in inve1 and at 47 in dati1.
    for (const Case& c : {Case{CountLayout::MeteorInve1, 44}, Case{CountLayout::MeteorDati1, 47}}) {
        SCOPED_TRACE(c.at);
        inv->exec("DELETE FROM inventario");
        // Counts of zero, blanks or letters, and the short line, are skipped, unlike the first
        // layout, which stores 0. "00003" gives 3 and the one-character "2" gives 2.
        const QByteArray file =
            line("8000000000001", c.at, "00012") + line("8000000000001", c.at, "00000") +
            line("8000000000001", c.at, "     ") + line("8000000000001", c.at, "abcde") +
            QByteArray("8000000000001  short\r\n") + line("12345678", c.at, "00003") +
            line("8000000000099", c.at, "2");
        const AcquireResult r = acquireFromMain(MainVariant::Meteor, c.layout, file, 2024, 3);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        expectRows(stored(), {acqua("8000000000001", 12), notFound("12345678     ", 3),
                              notFound("8000000000099", 2)});
    }
    // a file of zero counts writes nothing and still succeeds
    inv->exec("DELETE FROM inventario");
    EXPECT_TRUE(acquireFromMain(MainVariant::Meteor, CountLayout::MeteorInve1,
                                line("8000000000001", 44, "00000"), 2024, 3)
                    .ok);
    EXPECT_EQ(count("SELECT count(*) FROM inventario"), 0);
}

TEST_F(AcquisitionTest, EacqCodesAndSteps) {
    struct Code {
        const char* read;
        const char* completed;
    };
    // Eight digits get five leading zeros and twelve digits get one. A leading blank leaves the
    // code as read. "1 3" keeps only the 1 before the blank, padded to 13.
    for (const Code& c :
         {Code{"12345678     ", "0000012345678"}, Code{"8000000000001", "8000000000001"},
          Code{"123456789012 ", "0123456789012"}, Code{" 1234        ", " 1234        "},
          Code{"1 3          ", "0000000000001"}})
        EXPECT_EQ(completeEacqCode(c.read), c.completed) << c.read;

    // The expected steps match 1000 / lines rounded to nearest with halves to even: 6 gives 166.67
    // → 167, 400 gives 2.5 → 2 and 2000 gives 0.5 → 0. Zero lines give no step.
    const std::pair<int, std::optional<int>> steps[] = {{4, 250},   {3, 333},         {6, 167},
                                                        {400, 2},   {1000, 1},        {2000, 0},
                                                        {40000, 0}, {0, std::nullopt}};
    for (const auto& [lines, step] : steps) EXPECT_EQ(eacqStep(lines), step) << lines;
}

TEST_F(AcquisitionTest, EacqLinesAndProgress) {
    auto line = [](const QByteArray& ean, const QByteArray& quantity) {
        // The code fills columns 1 to 35 and the count starts at 36; only the first 13 columns are
        // stored as the code.
        return ean.leftJustified(35, ' ') + quantity + "\r\n";
    };
    const QByteArray file = line("12345678", "00002") + line("8000000000001", "00001") +
                            line("8000000000001", "00000") +  // skipped, the bar stays
                            line("123456789012", "1") + line("8000000000099", "3") +
                            line(" 8000000000001", "1");
    QList<int> bar;
    // The callback receives the running total after each written line.
    const AcquireResult r = acquireFromMain(MainVariant::Eacq, CountLayout::Eacq, file, 2024, 3,
                                            [&](int v) { bar << v; });
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // six lines: a step of 167 for each line written
    EXPECT_EQ(bar, QList<int>({167, 334, 501, 668, 835}));
    // 12345678 and 123456789012 complete to PASTA's padded EANs and take its price: 2 × 1.25 =
    // 2.5. The code with a leading blank keeps the blank and loses its last digit to the 13-column
    // cut.
    expectRows(stored(), {{"0000012345678", 2, 2, "PASTA", 1.25, 2.5, 4, "CT", 2},
                          acqua("8000000000001", 1, 1),
                          {"0123456789012", 1, 1, "PASTA", 1.25, 1.25, 4, "CT", 2},
                          notFound("8000000000099", 3, 999),
                          notFound(" 800000000000", 1)});

    // four counted lines move the bar by quarters; an empty file writes nothing
    bar.clear();
    const QByteArray four = line("8000000000001", "1").repeated(4);
    ASSERT_TRUE(acquireFromMain(MainVariant::Eacq, CountLayout::Eacq, four, 2024, 4, [&](int v) {
                    bar << v;
                }).ok);
    // A step of 1000 / 4 = 250 after each of the four lines.
    EXPECT_EQ(bar, QList<int>({250, 500, 750, 1000}));
    const AcquireResult empty = acquireFromMain(MainVariant::Eacq, CountLayout::Eacq, {}, 2024, 5,
                                                [&](int v) { bar << v; });
    EXPECT_TRUE(empty.ok);
    // An empty input succeeds with no rows.
    EXPECT_EQ(empty.rows, 0);
}

TEST_F(AcquisitionTest, PlanorbisSeeksPricesAndNumbers) {
    // Cost 20 less 10% and then 5%: 20 × 0.9 × 0.95 = 17.1. Its unit CTN is expected cut to CT.
    article({.codice = "12345678",
             .descrizione = "BISCOTTI",
             .unita = "CTN",
             .iva = 10,
             .costo = 20.0,
             .sconti = discounts({10, 5})});
    // 9.99 × 0.67 × 0.97 = 6.492501, expected as 6.4925, so the price is rounded to four decimals.
    article({.codice = "0555",
             .descrizione = "OLIO",
             .unita = "LT",
             .iva = 22,
             .costo = 9.99,
             .sconti = discounts({33, 3})});
    // Numbers already used: 40 in March and 90 in April.
    row({.ns = 40, .descrizione = "GIA' CONTATO"});
    row({.mese = 4, .ns = 90, .descrizione = "ALTRO MESE"});
    auto line = [](const QByteArray& code, const QByteArray& quantity) {
        // The code fills columns 1 to 46 and the count starts at column 47.
        return code.leftJustified(46, ' ') + quantity + "\r\n";
    };
    const QByteArray file = line("0000012345678", "00002") +  // found at once
                            line("0000000000555", "00001") +  // found as "0555"
                            line("8001234567890", "00004") +  // found by neither
                            line("0000012345678", "00000");   // a count of 0 is kept
    const AcquireResult r = acquirePlanorbis(file, 2024, 3);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // mid(2) skips the two rows added above.
    const QVector<Stored> got = stored().mid(2);
    // Codes are stored with their leading zeros dropped and padded to 13; a count of 0 still
    // writes a row, with total 0.
    expectRows(got, {{"12345678     ", 2, 2, "BISCOTTI", 17.1, 34.2, 10, "CT", 0},
                     {"0555         ", 1, 1, "OLIO", 6.4925, 6.4925, 22, "LT", 0},
                     notFound("8001234567890", 4),
                     {"12345678     ", 0, 0, "BISCOTTI", 17.1, 0, 10, "CT", 0}});
    QList<int> ns;
    for (const QSqlRecord& rec :
         inv->all("SELECT ns FROM inventario WHERE anno = 2024 AND mese = 3 ORDER BY rowid"))
        ns << rec.value(0).toInt();
    // Numbering continues from the highest number of the same year and month only, so April's 90
    // is ignored and March goes on from 40.
    EXPECT_EQ(ns, QList<int>({40, 41, 42, 43, 44}));
}

TEST_F(AcquisitionTest, PlanorbisNeedsItsArticlesDatabase) {
    // With no articles database set, the import fails without writing, and its error names the
    // missing setting.
    platform::Settings::setValue(platform::Key::InventoryArticlesDb, "");
    const AcquireResult r =
        acquirePlanorbis("0000012345678" + QByteArray(33, ' ') + "00001", 2024, 3);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains("inventory/articles_db")) << r.error.toStdString();
    EXPECT_EQ(count("SELECT count(*) FROM inventario"), 0);
}

}  // namespace

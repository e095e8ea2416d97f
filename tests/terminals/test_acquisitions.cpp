/*
 * Tests how the records scanned by the Telxon, C8000 and PDT3100 terminals become order lines.
 * They cover lookup by EAN or by article code, quantities, pack counts and totals, promotion
 * prices, and the records reported or printed as not found. Each fixture test starts from
 * TerminalsTest's ACQUA (code 10, pack 6, price 1.25), PASTA (code 4321, pack 12, price 0.8) and
 * their EANs. Progress callbacks are collected to check the number of steps and the final value.
 */
#include <gtest/gtest.h>

#include "common/records.h"
#include "platform/printer.h"
#include "support/pagecheck.h"
#include "terminals/c8000.h"
#include "terminals/layouts.h"
#include "terminals/scans.h"
#include "terminals/telxon.h"
#include "terminals/terminals_fixture.h"

using namespace terminals;
using terminals_test::TerminalsTest;

namespace {
// The description of a line whose code names no article, padded to 35 characters like a found
// description.
const QString kUnknown = QString("Articolo non Trovato !!!!!!!").leftJustified(35);
}

TEST(TelxonOrderFile, NameHoldsThreeCharactersOfTheStoreCode) {
    const QString path = QStringLiteral("c:\\Telxon\\Dati\\Ord");
    // The name is the path, then "00", then the first three characters of the store code padded
    // with a blank, then .DAT. So 1234 keeps 123, and 12 becomes "12 ".
    EXPECT_EQ(telxon::orderFileName(path, 809), "c:\\Telxon\\Dati\\Ord00809.DAT");
    EXPECT_EQ(telxon::orderFileName(path, 1234), "c:\\Telxon\\Dati\\Ord00123.DAT");
    EXPECT_EQ(telxon::orderFileName(path, 12), "c:\\Telxon\\Dati\\Ord0012 .DAT");
}

class TelxonAcquisition : public TerminalsTest {};

TEST_F(TelxonAcquisition, RecordsBecomeLinesInFileOrder) {
    article({.codart = 99999, .desart = "NON USARE", .imbart = 1.0});
    const QList<QByteArray> records{
        "80012345678900004",  // EAN of ACQUA
        "0000000004321 3",    // the code of PASTA, 15 bytes
        "0000000055555  2",   // a code of no article
        "00000000000000001",  // thirteen zeros: not article 99999
        "",                   // a blank line
        "12345678901230009",  // neither an EAN nor a code
        "80099999999990001",  // an EAN whose article is gone
        "80012345678900000xx",
    };
    QList<int> shown;
    const telxon::Acquired got =
        telxon::acquire(*db, records, QDate(2026, 3, 10), [&](int s) { shown << s; });
    // Every record becomes a line, including the blank and unknown ones, so eight records give
    // eight lines and eight progress steps.
    ASSERT_EQ(got.lines.size(), 8);
    EXPECT_EQ(shown.size(), 8);
    EXPECT_EQ(shown.last(), 1000);  // 125 a record

    const orders::Line& acqua = got.lines.at(0);
    EXPECT_EQ(acqua.articoli, 10);
    EXPECT_EQ(acqua.eanrig, "8001234567890");
    EXPECT_EQ(acqua.descrizione, QString("ACQUA").leftJustified(35));
    // Quantity 4 is read from the digits after the 13-byte code. colli 24 is 4 times ACQUA's pack
    // of 6, and totrig 30 is 24 × 1.25.
    EXPECT_EQ(acqua.quantita, 4);
    EXPECT_EQ(acqua.colli, 24);
    EXPECT_DOUBLE_EQ(acqua.totrig, 30);
    const orders::Line& pasta = got.lines.at(1);
    EXPECT_EQ(pasta.articoli, 4321);
    EXPECT_EQ(pasta.eanrig, "8000000004321");  // a code takes the article's main EAN
    EXPECT_EQ(pasta.quantita, 3);
    // 3 packs × 12 pieces × 0.8 gives 28.8.
    EXPECT_DOUBLE_EQ(pasta.totrig, 3 * 0.8 * 12);

    const QStringList unknownCodes{"0000000055555", "0000000000000", "             ",
                                   "1234567890123", "8009999999999"};
    for (int i = 2; i <= 6; ++i) {
        const orders::Line& l = got.lines.at(i);
        EXPECT_EQ(l.articoli, 999999) << i;
        EXPECT_EQ(l.descrizione, kUnknown) << i;
        EXPECT_EQ(l.unitam, "00") << i;
        EXPECT_EQ(l.eanrig, unknownCodes.at(i - 2)) << i;  // the code as read
        EXPECT_EQ(l.totrig, 0) << i;
    }
    EXPECT_EQ(got.lines.at(2).quantita, 2);
    // The blank record counts 0. The last record is an ACQUA EAN followed by 0000 and letters, so
    // it is found and counts 0.
    EXPECT_EQ(got.lines.at(4).quantita, 0);
    EXPECT_EQ(got.lines.at(7).quantita, 0);
    // notFound holds each unknown record cut or padded to 17 bytes: the 16-byte one gains a
    // trailing blank and the empty one becomes 17 blanks. Found records, including the last ACQUA
    // one, are not in it.
    EXPECT_EQ(got.notFound,
              (QList<QByteArray>{"0000000055555  2 ", "00000000000000001", QByteArray(17, ' '),
                                 "12345678901230009", "80099999999990001"}));
}

TEST_F(TelxonAcquisition, PromotionValidOnTheOrderDateGivesThePrice) {
    const QString acqua = "8001234567890";
    promo(acqua, "2026-01-01", "2026-01-20", 0.50);  // stored first, over by the order date
    promo(acqua, "2026-01-25", "2026-02-05", 0.90);  // valid
    promo(acqua, "2026-01-30", "2026-02-01", 0.70);  // valid too, stored after
    const struct {
        QDate day;
        std::optional<double> price;
    } rows[] = {
        {QDate(2026, 2, 1), 0.90},  {QDate(2026, 1, 25), 0.90},  // first day included
        {QDate(2026, 2, 5), 0.90},                               // last day included
        {QDate(2026, 2, 6), {}},                                 // ended the day before
        {QDate(2026, 1, 10), 0.50}, {QDate(2026, 1, 22), {}},
    };
    for (const auto& r : rows) {
        const auto p = telxon::promotionPrice(*db, acqua, r.day);
        EXPECT_EQ(p.has_value(), r.price.has_value()) << r.day.toString().toStdString();
        if (p && r.price) {
            EXPECT_DOUBLE_EQ(*p, *r.price);
        }
    }
    promo("8000000004321", "2026-03-10", "2026-03-10", 0);  // a one-day promotion at price 0
    const telxon::Acquired got =
        telxon::acquire(*db, {"80012345678900002", "0000000004321   1"}, QDate(2026, 2, 1));
    EXPECT_DOUBLE_EQ(got.lines.at(0).prezzo, 0.90);
    // Two packs of six at the promotion price 0.90 total 10.8.
    EXPECT_DOUBLE_EQ(got.lines.at(0).totrig, 2 * 0.90 * 6);
    EXPECT_DOUBLE_EQ(got.lines.at(1).prezzo, 0.8);  // no promotion that day
    // On 2026-03-10 the one-day promotion at price 0 is valid, yet the list price 0.8 stays.
    EXPECT_DOUBLE_EQ(
        telxon::acquire(*db, {"0000000004321   1"}, QDate(2026, 3, 10)).lines.at(0).prezzo, 0.8);
}

// Article 999999, the code given to unknown lines, is found normally when it exists. It is not
// reported, and it keeps its list price 2.0 even with a promotion valid on the date.
TEST_F(TelxonAcquisition, Article999999TakesItsListPrice) {
    article({.codart = 999999, .desart = "VARIE", .imbart = 1.0, .przart = 2.0});
    ean("8000000999999", 999999);
    promo("8000000999999", "2026-01-01", "2026-12-31", 0.10);
    const telxon::Acquired got = telxon::acquire(*db, {"80000009999990003"}, QDate(2026, 3, 1));
    EXPECT_EQ(got.lines.at(0).descrizione, QString("VARIE").leftJustified(35));
    EXPECT_DOUBLE_EQ(got.lines.at(0).prezzo, 2.0);
    EXPECT_TRUE(got.notFound.isEmpty());
}

class C8000Acquisition : public TerminalsTest {
protected:
    // Uses the program's own splitter, so CR LF, a lone CR and a missing final line end all split
    // as in a real file: the nine lines below give nine steps.
    static QList<QByteArray> lines(const QByteArray& content) {
        return records::splitLines(content);
    }
};

TEST_F(C8000Acquisition, NewOrderLeavesOutAndPrintsWhatNamesNoArticle) {
    ean("8007777777771", 4321);  // two EANs hold "77777"
    ean("8007777777772", 4321);
    const QByteArray file =
        "8001234567890,4\r\n"   // CR LF
        "12345678,1x\r"         // a lone CR; an EAN-8
        "8001234567890 ,2\r\n"  // a blank before the comma
        "999,2.5\r\n"           // a short code in no EAN
        "04321,3\r\n"           // a short code in one EAN
        "77777,1\r\n"           // a short code in two EANs
        "senza virgola\r\n"     // no code
        "8009999999999,1\r\n"   // an EAN whose article is gone
        "8001234567890,2.5";    // no line end at the end
    QList<int> shown;
    const Acquired got = c8000::acquireNew(*db, lines(file), [&](int s) { shown << s; });
    EXPECT_EQ(shown.size(), 9);
    EXPECT_EQ(shown.last(), 999);  // 111 a line
    // Only four of the nine lines name exactly one article: the full ACQUA EAN twice, the EAN-8
    // zero-filled to 13, and "04321", which matches a single EAN. "77777" matches two EANs and so
    // counts as not found.
    ASSERT_EQ(got.lines.size(), 4);
    EXPECT_EQ(got.lines.at(0).eanrig, "8001234567890");
    EXPECT_EQ(got.lines.at(0).quantita, 4);
    EXPECT_EQ(got.lines.at(0).colli, 24);
    EXPECT_DOUBLE_EQ(got.lines.at(0).totrig, 30);
    EXPECT_EQ(got.lines.at(1).eanrig, "0000012345678");
    EXPECT_EQ(got.lines.at(1).quantita, 1);
    EXPECT_EQ(got.lines.at(2).eanrig, "8000000004321");
    EXPECT_EQ(got.lines.at(2).articoli, 4321);
    // 2.5 keeps only its integer part.
    EXPECT_EQ(got.lines.at(3).quantita, 2);
    // printed keeps each unmatched code as written, trailing blank included. A line without a
    // comma is printed as its whole text.
    EXPECT_EQ(got.printed,
              (QStringList{"8001234567890 ", "999", "77777", "senza virgola", "8009999999999"}));

    c8000::printNotFound(got.printed);
    const platform::PrintDocument& doc = platform::PrintJob::lastFinished();
    ASSERT_EQ(platform::PrintJob::finished().size(), 1);  // one document for the whole file
    EXPECT_TRUE(testing_go::insideThePages(doc));
    // Each printed line is the fixed message, two blanks, "->>" and the code.
    EXPECT_EQ(doc.texts(), (QStringList{"Articolo non Trovato !!!!!!!  ->>8001234567890 ",
                                        "Articolo non Trovato !!!!!!!  ->>999",
                                        "Articolo non Trovato !!!!!!!  ->>77777",
                                        "Articolo non Trovato !!!!!!!  ->>senza virgola",
                                        "Articolo non Trovato !!!!!!!  ->>8009999999999"}));
    EXPECT_EQ(doc.page(0).textItems().at(0).font.size, 12);
}

TEST_F(C8000Acquisition, NothingPrintedWhenEveryCodeIsFound) {
    const Acquired got = c8000::acquireNew(*db, lines("8001234567890,1\r\n"));
    EXPECT_TRUE(got.printed.isEmpty());
    c8000::printNotFound(got.printed);
    EXPECT_TRUE(platform::PrintJob::finished().isEmpty());
    // An empty file yields no lines.
    EXPECT_TRUE(c8000::acquireNew(*db, {}).lines.isEmpty());
}

TEST_F(C8000Acquisition, AdditionLooksUpThePaddedCodeAndKeepsUnknownCodes) {
    const QByteArray file =
        "12345678,2\r\n"
        "8001234567890 ,1\r\n"
        "04321,3\r\n"  // no partial search when adding
        ",4\r\n"
        "8001234567890,123456\r\n";
    const Acquired got = c8000::acquireAdd(*db, lines(file));
    // When adding, an unknown code stays as a line of article 999999, unlike in a new order. Only
    // the line with no code before the comma is left out.
    ASSERT_EQ(got.lines.size(), 4);
    EXPECT_EQ(got.lines.at(0).eanrig, "0000012345678");
    EXPECT_EQ(got.lines.at(0).articoli, 10);
    EXPECT_EQ(got.lines.at(1).eanrig, "8001234567890");
    EXPECT_EQ(got.lines.at(2).articoli, 999999);
    // "04321" is zero-filled to 13 and looked up whole, so it matches no EAN.
    EXPECT_EQ(got.lines.at(2).eanrig, "0000000004321");
    EXPECT_EQ(got.lines.at(2).quantita, 3);
    // Six quantity digits keep the first five, so 123456 reads as 12345.
    EXPECT_EQ(got.lines.at(3).quantita, 12345);
    // The unknown code is printed padded, and the line without a code as its full text.
    EXPECT_EQ(got.printed, (QStringList{"0000000004321", ",4"}));
}

// A terminal's file saved with lone LFs reads as the same records as its CR LF twin.
TEST_F(TerminalsTest, AnLfOnlyDataFileGivesTheLinesOfItsCrLfTwin) {
    // Flattens a result to "article:ean:quantity" per line, then "?" plus each unfound entry, so
    // two reads can be compared as one list.
    const auto summary = [](const QVector<orders::Line>& lines, const auto& unfound) {
        QStringList out;
        for (const orders::Line& l : lines)
            out << QString("%1:%2:%3").arg(l.articoli).arg(l.eanrig).arg(l.quantita);
        for (const auto& u : unfound) out << "?" + QString(u);
        return out;
    };
    const QDate day(2026, 3, 10);
    const struct {
        const char* name;
        QByteArray crlf;
        std::function<QStringList(const QList<QByteArray>&)> read;
    } rows[] = {
        {"Telxon order file", "80012345678900004\r\n0000000004321  3\r\n0000000055555  2\r\n",
         [&](const QList<QByteArray>& l) {
             const telxon::Acquired got = telxon::acquire(*db, l, day);
             return summary(got.lines, got.notFound);
         }},
        {"C8000 file", "8001234567890,4\r\n12345678,1\r\n999,2\r\n",
         [&](const QList<QByteArray>& l) {
             const Acquired got = c8000::acquireNew(*db, l);
             return summary(got.lines, got.printed);
         }},
        {"PDT3100 file",
         QByteArray(17, ' ') + "8001234567890000004\r\n" + QByteArray(17, ' ') +
             "8000000004321000003\r\n",
         [&](const QList<QByteArray>& l) {
             const Acquired got = scans::acquireNew(*db, pdt3100Layout(), l);
             return summary(got.lines, got.printed);
         }},
    };
    // Each file is written twice through dataFile, once as given and once with every CR LF turned
    // into LF. Both are read with readDataFile and must give equal lines and an equal summary.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        QByteArray lf = r.crlf;
        lf.replace("\r\n", "\n");
        QList<QByteArray> crlfLines, lfLines;
        QString message;
        ASSERT_TRUE(readDataFile(dataFile("c:\\dati\\crlf.dat", r.crlf), &crlfLines, &message));
        ASSERT_TRUE(readDataFile(dataFile("c:\\dati\\lf.dat", lf), &lfLines, &message));
        EXPECT_EQ(lfLines, crlfLines);
        const QStringList expected = r.read(crlfLines);
        // The summary must hold at least two entries, so two empty reads cannot pass as equal.
        EXPECT_GE(expected.size(), 2);
        EXPECT_EQ(r.read(lfLines), expected);
    }
}

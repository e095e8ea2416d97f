/*
 * Tests for committing one typed grid row into order 2026/7 through conferma_riga, and also cover
 * fitEan and writeOlderHeader. SetUp creates the order header and a set of articles, most of them
 * lacking one thing (pack size, VAT, description or EAN), plus an EAN pointing to a code with no
 * article. commit() runs conferma_riga in the form asked for, and lines() reads the order's rows
 * back. Each test checks the returned cancel, critical and message fields, what the GridLine shows
 * afterwards, and what movimenti holds.
 */
#include <gtest/gtest.h>

#include "common/context.h"
#include "orders/olderorder.h"
#include "orders/orders_fixture.h"
#include "orders/rowcommit.h"
#include "support/damage.h"

using namespace orders;
using orders_test::OrdersTest;

namespace {

// The order every RowCommitTest commits into; SetUp writes its header.
const OrderKey kOrder{2026, 7};

// The cells typed, in grid order: code, packs, EAN, description, unit, pack size, price, VAT.
GridLine typed(const QStringList& cells) {
    GridLine g;
    // Cells beyond the list keep the GridLine's defaults, so {"120", "2"} fills only code and
    // packs.
    for (int i = 0; i < cells.size(); ++i) g.cells[i] = cells.at(i);
    return g;
}

class RowCommitTest : public OrdersTest {
protected:
    void SetUp() override {
        OrdersTest::SetUp();
        header(kOrder.anno, kOrder.numero);
        // With a CT unit and 6 per pack at 1.5, 2 packs give 12 pieces and 18 in total.
        article({.codart = 120,
                 .desart = "PASTA",
                 .umart = "CT",
                 .imbart = 6,
                 .przart = 1.5,
                 .ivart = 10,
                 .ea1art = "8001234567890",
                 .desgru = "PASTE"});
        article({.codart = 130,
                 .desart = "ACQUA",
                 .umart = "PZ",
                 .imbart = 1,
                 .przart = 0.4,
                 .ivart = 22});
        // Article 130 is reached from the EAN 8001111111111 through ean().
        ean("8001111111111", 130);
        article({.codart = 140,
                 .desart = "CARAMELLE",
                 .umart = "BS",
                 .imbart = 10,
                 .przart = 0.25,
                 .ivart = 10});
        // Stored with leading zeros, so the 8 digits "40123455" find article 140 only after fitEan
        // restores them.
        ean("0000040123455", 140);
        // Articles 150 to 180 each lack one thing (pack size, VAT, description, EAN), and each
        // drives its own refusal message below.
        article({.codart = 150, .desart = "SENZA IMBALLO", .imbart = 0});
        article({.codart = 160, .desart = "SENZA IVA", .ivart = 0});
        article({.codart = 170, .desart = ""});
        article({.codart = 180, .desart = "SENZA EAN", .ea1art = ""});
        ean("8005555555555", 555);  // an EAN whose article is gone
    }
    // Defaults to the older editor form and customer "MARKET ROSSI". A blank customer is refused,
    // as RowWithoutCustomerIsHeldBack shows.
    RowCommitResult commit(GridLine& g, RowCommitForm form = RowCommitForm::OlderEditor,
                           const QString& customer = "MARKET ROSSI") {
        return conferma_riga(*db, g, customer, kOrder, form);
    }
    QVector<Line> lines() const { return readLines(*db, kOrder); }
};

TEST(FitEan, DigitsGetTheirZerosBackOtherTextIsBlankFilled) {
    // Every result here is 13 characters. 8 digits get five leading zeros and 12 digits get one.
    // 14 digits are cut to 13, and anything else is padded with blanks on the right.
    const std::pair<const char*, const char*> cases[] = {
        {"40123455", "0000040123455"},        // EAN-8
        {"800123456789", "0800123456789"},    // 12 digits that lost a zero
        {"8001234567890", "8001234567890"},   // 13 digits as they are
        {"1234567", "1234567      "},         // too short to be an EAN
        {"ABC123", "ABC123       "},          //
        {"12345678901234", "1234567890123"},  // too long: cut
        {"", "             "},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(fitEan(in), out) << in;
}

// One row committed in the older grid: what is told, and what the order holds afterwards.
TEST_F(RowCommitTest, OlderGridCommitsRowsByCodeOrEanAndRefusesWhatIsIncomplete) {
    // A null message expects the row written with the listed values. Otherwise it expects a
    // refusal with that message and nothing stored.
    struct Case {
        const char* name;
        QStringList cells;
        const char* message;  // nullptr: written
        int articoli = 0;
        const char* ean = "";
        const char* unit = "";
        double packs = 0, pieces = 0, amount = 0;
    };
    // Worked amounts: CT multiplies price by pieces (2 × 6 × 1.5 = 18), while PZ and BS multiply
    // by packs (3 × 0.4 = 1.2; 1 × 0.25 = 0.25 though BS has 10 pieces). "2,5" becomes 2 and "3.5"
    // becomes 4, so halves go to the even number, and "0,4" rounds to 0 and is refused.
    const Case cases[] = {
        {"known code, CT of 6: price x pieces",
         {"120", "2"},
         nullptr,
         120,
         "8001234567890",
         "CT",
         2,
         12,
         18},
        {"known code with another EAN: the main EAN",
         {"120", "1", "8009999999999"},
         nullptr,
         120,
         "8001234567890",
         "CT",
         1,
         6,
         9},
        {"known EAN, no code",
         {"", "3", "8001111111111"},
         nullptr,
         130,
         "8001111111111",
         "PZ",
         3,
         3,
         1.2},
        {"EAN-8 with its zeros put back",
         {"777", "1", "40123455"},
         nullptr,
         140,
         "0000040123455",
         "BS",
         1,
         10,
         0.25},
        {"unknown article typed whole, PZ: price x packs",
         {"999999", "2", "2000000000017", "PANE CASA", "PZ", "1", "2,5", "4"},
         nullptr,
         999999,
         "2000000000017",
         "PZ",
         2,
         2,
         5},
        {"unknown article with a price of 0",
         {"999999", "1", "2000000000017", "OMAGGIO", "PZ", "1", "0", "4"},
         nullptr,
         999999,
         "2000000000017",
         "PZ",
         1,
         1,
         0},
        {"2.5 packs count as 2", {"120", "2,5"}, nullptr, 120, "8001234567890", "CT", 2, 12, 18},
        {"3.5 packs count as 4", {"120", "3.5"}, nullptr, 120, "8001234567890", "CT", 4, 24, 36},
        {"unknown code and EAN", {"4444", "1", "8000000000000"}, kRowArticleNotFoundMessage},
        {"unknown code, no EAN", {"4444", "1"}, kRowArticleNotFoundMessage},
        {"EAN of an article that is gone", {"", "1", "8005555555555"}, kRowArticleNotFoundMessage},
        {"no description", {"170", "1"}, kNoDescriptionMessage},
        {"no EAN", {"180", "1"}, kNoEanMessage},
        {"no packs", {"120", ""}, kNoQuantityMessage},
        {"0 packs", {"120", "0"}, kNoQuantityMessage},
        {"packs rounding to 0", {"120", "0,4"}, kNoQuantityMessage},
        {"pack size 0", {"150", "1"}, kNoPackMessage},
        {"VAT 0", {"160", "1"}, kNoVatMessage},
        {"no price", {"999999", "1", "2000000000017", "PANE", "PZ", "1", "", "4"}, kNoPriceMessage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptying movimenti per case leaves only this case's line in stored, so its number is
        // always 1.
        exec("DELETE FROM movimenti");
        GridLine g = typed(c.cells);
        const RowCommitResult r = commit(g);
        const QVector<Line> stored = lines();
        if (c.message) {
            EXPECT_TRUE(r.cancel);
            EXPECT_EQ(r.message, QString::fromUtf8(c.message));
            EXPECT_TRUE(stored.isEmpty());
            continue;
        }
        EXPECT_FALSE(r.cancel) << r.message.toStdString();
        ASSERT_EQ(stored.size(), 1);
        const Line& l = stored.first();
        EXPECT_EQ(l.articoli, c.articoli);
        EXPECT_EQ(l.eanrig, c.ean);
        EXPECT_EQ(l.unitam, c.unit);
        EXPECT_DOUBLE_EQ(l.quantita, c.packs);
        EXPECT_DOUBLE_EQ(l.colli, c.pieces);
        EXPECT_DOUBLE_EQ(l.totrig, c.amount);
        // bdator is expected to be 2026-03-10 for every case, whatever was typed.
        EXPECT_EQ(l.bns, 1);
        EXPECT_EQ(l.bdator, QDate(2026, 3, 10));
        // the row shows what was written
        EXPECT_EQ(g.id, l.id);
        EXPECT_EQ(g.cell(GcAnno), "2026");
        EXPECT_EQ(g.cell(GcNumero), "7");
        EXPECT_EQ(g.bns, "1");
    }
}

TEST_F(RowCommitTest, RowWithoutCustomerIsHeldBack) {
    // Both forms refuse a customer made of blanks with kNoCustomerMessage, and movimenti stays
    // empty.
    for (RowCommitForm form : {RowCommitForm::OlderEditor, RowCommitForm::OrderEditor}) {
        GridLine g = typed({"120", "2"});
        const RowCommitResult r = commit(g, form, "   ");
        EXPECT_TRUE(r.cancel);
        EXPECT_EQ(r.message, kNoCustomerMessage);
        EXPECT_EQ(g.cell(GcDescrizione), "");  // not even looked up
    }
    EXPECT_EQ(count("SELECT count(*) FROM movimenti"), 0);
}

// A list that cannot be read says why: the article may well exist, it is not refused as missing.
TEST_F(RowCommitTest, ARowWhoseArticleCannotBeReadIsToldAsTheDamageNotAsAMissingArticle) {
    // Three hundred filler articles make articolo larger before its file is damaged.
    for (int code = 1000; code < 1300; ++code)
        article({.codart = code, .desart = QStringLiteral("ARTICOLO DI RIEMPIMENTO %1").arg(code)});
    // the rows looked up go last, into the pages that fail
    exec("UPDATE articolo SET rowid = rowid + 100000 WHERE codart IN (120, 130)");
    // The connection is dropped before damageTable edits the file, then reopened with db::main().
    const QString file = db->file();
    db.reset();
    testing_go::damageTable(file, "articolo");
    db = db::main();
    ASSERT_TRUE(db);
    // In both forms, a lookup by code and one by EAN (code "0") end cancelled and critical. The
    // message contains noticeSubject(file) rather than kRowArticleNotFoundMessage.
    for (RowCommitForm form : {RowCommitForm::OlderEditor, RowCommitForm::OrderEditor})
        for (const QStringList& cells :
             {QStringList{"120", "2"}, QStringList{"0", "2", "8001111111111"}}) {
            SCOPED_TRACE(cells.join(' ').toStdString());
            GridLine g = typed(cells);
            const RowCommitResult r = commit(g, form);
            EXPECT_TRUE(r.cancel);
            EXPECT_TRUE(r.critical);
            EXPECT_TRUE(r.message.contains(platform::Database::noticeSubject(file)))
                << r.message.toStdString();
        }
    EXPECT_EQ(count("SELECT count(*) FROM movimenti"), 0);
}

TEST_F(RowCommitTest, LinesAreNumberedAfterTheHighestAndKeepTheirNumber) {
    line(kOrder, 1, "8000000000001", "UNO", "PZ", 1, 1, 1);
    line(kOrder, 2, "8000000000002", "DUE", "PZ", 1, 1, 1);
    line(kOrder, 5, "8000000000005", "CINQUE", "PZ", 1, 1, 1);
    line(kOrder, QVariant(), "8000000000009", "SENZA NUMERO", "PZ", 1, 1, 1);
    line(2026, 8, {.bns = 40});                      // another order's lines do not count
    exec("UPDATE movimenti SET articoli = 999999");  // rewritten as they stand

    GridLine fresh = typed({"120", "1"});
    ASSERT_FALSE(commit(fresh).cancel);
    // The new row takes 6, the highest number of this order plus one; order 2026/8's 40 is
    // ignored.
    EXPECT_EQ(fresh.bns, "6");

    const QVector<Line> before = lines();
    // Returns a default Line when no description matches.
    auto byDescription = [&](const QString& d) {
        for (const Line& l : lines())
            if (l.descrizione == d) return l;
        return Line{};
    };
    GridLine two = GridLine::fromLine(byDescription("DUE"));
    two.setCell(GcQuantita, "3");
    ASSERT_FALSE(commit(two).cancel);
    EXPECT_EQ(byDescription("PASTA").bns, 6);
    EXPECT_EQ(two.bns, "2");
    EXPECT_DOUBLE_EQ(byDescription("DUE").quantita, 3);
    // a line read without a number gets one when it is written again
    GridLine unnumbered = GridLine::fromLine(byDescription("SENZA NUMERO"));
    unnumbered.setCell(GcArticoli, "130");
    ASSERT_FALSE(commit(unnumbered).cancel);
    // The unnumbered line gets 7, the next after 6.
    EXPECT_EQ(byDescription("ACQUA").bns, 7);
    // Both rewrites updated rows in place, so the count is unchanged.
    EXPECT_EQ(lines().size(), before.size());
}

// The order editor's copy: every article must be in the master, the article decides the checks,
// the group comes with the completion and the line number is left for the entry windows.
TEST_F(RowCommitTest, OrderEditorFormDiffersAsItsGridNeeds) {
    struct Case {
        const char* name;
        QStringList cells;
        const char* message;
    };
    // The older grid accepts an unknown article typed whole, but this form refuses it. Pack size
    // and description come from the article even when the typed cells hold others.
    const Case refusals[] = {
        {"unknown article typed whole",
         {"999999", "2", "2000000000017", "PANE CASA", "PZ", "1", "2,5", "4"},
         kRowArticleNotFoundMessage},
        {"unknown code, no EAN", {"4444", "1"}, kRowArticleNotFoundMessage},
        {"EAN not in codean", {"4444", "1", "8000000000000"}, kRowArticleNotFoundMessage},
        {"EAN of an article that is gone", {"", "1", "8005555555555"}, kRowArticleNotFoundMessage},
        {"the article's pack size, not the typed one",
         {"150", "1", "", "X", "CT", "6", "1", "10"},
         kNoPackMessage},
        {"the article's description", {"170", "1", "", "TYPED"}, kNoDescriptionMessage},
        {"no packs", {"120", ""}, kNoQuantityMessage},
    };
    for (const Case& c : refusals) {
        SCOPED_TRACE(c.name);
        GridLine g = typed(c.cells);
        const RowCommitResult r = commit(g, RowCommitForm::OrderEditor);
        EXPECT_TRUE(r.cancel);
        EXPECT_EQ(r.message, QString::fromUtf8(c.message));
        EXPECT_EQ(g.cells, typed(c.cells).cells);  // completed only once the checks pass
    }
    EXPECT_EQ(count("SELECT count(*) FROM movimenti"), 0);

    line(kOrder, 3, "8000000000003", "TRE", "PZ", 1, 1, 1);
    // The counter starts at 0. After the commit it is 4, the highest number of the order (3) plus
    // one, and the line takes 4 as well.
    ctx().w_ultimariga = 0;
    // The typed description, unit and price are replaced by the article's PASTA, CT and 1.5, so
    // the total is 2 × 6 × 1.5 = 18.
    GridLine g = typed({"120", "2", "", "TYPED", "PZ", "1", "9", "4"});
    ASSERT_FALSE(commit(g, RowCommitForm::OrderEditor).cancel);
    EXPECT_EQ(ctx().w_ultimariga, 4);
    const Line l = lines().last();
    EXPECT_EQ(l.bns, 4);
    EXPECT_EQ(l.descrizione, "PASTA");
    EXPECT_EQ(l.desgru, "PASTE");
    EXPECT_DOUBLE_EQ(l.prezzo, 1.5);
    EXPECT_DOUBLE_EQ(l.totrig, 18);

    // the older grid keeps no group and leaves the line counter alone
    GridLine older = typed({"120", "1"});
    ASSERT_FALSE(commit(older).cancel);
    EXPECT_EQ(ctx().w_ultimariga, 4);
    EXPECT_FALSE(lines().last().desgru.has_value());
}

TEST_F(RowCommitTest, OlderHeaderIsAddedWithItsStateAndRewrittenWithoutItsSite) {
    // OlderHeader holds, in order, a value ("S", "N" or other), the customer number, the customer
    // name, codlis and a date.
    const OrderKey k{2026, 20};
    bool added = false;
    OlderHeader h{"S", 1, "MARKET ROSSI", "01", QDate(2026, 3, 10)};
    // A first write with "S" adds the header with fl3ts "I", the given date, the name padded to 35
    // and a null codsede.
    ASSERT_TRUE(writeOlderHeader(*db, k, h, &added));
    EXPECT_TRUE(added);
    auto stored = readHeader(*db, k);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->fl3ts, "I");
    EXPECT_EQ(stored->dataor, QDate(2026, 3, 10));
    EXPECT_EQ(stored->dsccliente, QString("MARKET ROSSI").leftJustified(35));
    EXPECT_TRUE(field("SELECT [codsede] FROM testa WHERE numero = 20").isNull());

    ASSERT_TRUE(setHeaderSite(*db, k, 2, "NEGOZIO CENTRO"));
    exec("UPDATE testa SET fl3ts = 'T', dataor = '2026-01-02' WHERE numero = 20");
    // A second write replaces customer, codlis and name, but keeps fl3ts, dataor and the site set
    // by setHeaderSite.
    h = {"N", 3, "ALTRO SOCIO", "33", QDate(2026, 5, 5)};
    ASSERT_TRUE(writeOlderHeader(*db, k, h, &added));
    EXPECT_FALSE(added);
    stored = readHeader(*db, k);
    EXPECT_EQ(stored->cliente, 3);
    EXPECT_EQ(stored->codlis, "33");
    EXPECT_EQ(stored->dsccliente.trimmed(), "ALTRO SOCIO");
    EXPECT_EQ(stored->fl3ts, "T");
    EXPECT_EQ(stored->dataor, QDate(2026, 1, 2));
    EXPECT_EQ(stored->codsede, 2);
    EXPECT_EQ(stored->dscsede.trimmed(), "NEGOZIO CENTRO");

    // nothing without a customer name, for "N" without a header, or for another value
    for (const OlderHeader& none :
         {OlderHeader{"S", 1, "  ", "01", {}}, OlderHeader{"N", 1, "MARKET", "01", {}},
          OlderHeader{"X", 1, "MARKET", "01", {}}})
        ASSERT_TRUE(writeOlderHeader(*db, {2026, 21}, none, &added));
    EXPECT_FALSE(headerExists(*db, {2026, 21}));
}

}  // namespace

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include "common/numbers.h"
#include "common/ui/forms.h"
#include "orders/olderorder.h"
#include "orders/orderlines.h"
#include "orders/orders_fixture.h"
#include "orders/ui/ord02.h"
#include "orders/ui/ord02p.h"
#include "orders/ui/ord03.h"
#include "support/cells.h"

using namespace orders;
using orders_test::OrdersTest;

namespace {

// Stands for the transmission window, which lives in another part of the program.
class TrxStub : public Form {
public:
    using Form::Form;
};

class Ord02pTest : public OrdersTest {
protected:
    ord02p* open(const OrderKey& k, const char* nuovo = "N") {
        ModuleContext& c = ctx();
        c.w_anno = k.anno;
        c.w_numero = k.numero;
        c.w_data = QDateTime(QDate(2026, 3, 1), QTime(0, 0));
        c.w_nuovo = nuovo;
        ord02p* w = forms::show<ord02p>();
        EXPECT_NE(w, nullptr);
        return w;
    }
    template <class T>
    T* child(const char* name) {
        T* w = forms::instance<ord02p>()->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QTableView* grid() { return child<QTableView>("DBGrid1"); }
    OlderGridModel* model() { return forms::instance<ord02p>()->Data1(); }
    QString box(const char* name) { return child<QLineEdit>(name)->text(); }
    void click(const char* name) { QTest::mouseClick(child<QPushButton>(name), Qt::LeftButton); }
    QStringList gridColumn(int col) {
        QStringList out;
        for (int r = 0; r < model()->storedCount(); ++r)
            out << model()->data(model()->index(r, col)).toString();
        return out;
    }
    // Types `cells` into row `row` of the grid, from column 0, leaving each cell by Tab.
    void typeRow(int row, const QStringList& cells) {
        for (int c = 0; c < cells.size(); ++c) {
            if (cells.at(c).isEmpty()) continue;
            ASSERT_TRUE(testing_go::typeInCell(grid(), model()->index(row, c), cells.at(c),
                                               testing_go::Leave::Tab))
                << c;
        }
    }
    // Clicks the first cell of `row`.
    void leaveTo(int row) {
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {},
                          grid()->visualRect(model()->index(row, 0)).center());
        testing_go::settle();
    }
    // Article 120, CT of 6 pieces at 1.5.
    void pasta() {
        article({.codart = 120,
                 .desart = "PASTA",
                 .umart = "CT",
                 .imbart = 6,
                 .przart = 1.5,
                 .ivart = 10,
                 .ea1art = "8001234567890"});
    }

    // Order 2026/7 with one line of article 120: 4 packs, 24 pieces, 36 euros.
    OrderKey pastaOrder() {
        const OrderKey k = header(2026, 7);
        pasta();
        pastaLine(k, 1, 120, 4);
        return k;
    }

    // Order 2026/7 alone, written anew with the windows closed: line 1 of article `first` and line
    // 2 of article 120, each of `packs` packs.
    OrderKey twoLines(int first, double packs) {
        forms::unloadAll();
        testing_go::settle();
        exec("DELETE FROM movimenti");
        exec("DELETE FROM testa");
        const OrderKey k = header(2026, 7);
        pastaLine(k, 1, first, packs);
        pastaLine(k, 2, 120, packs);
        return k;
    }

    // A line of pasta in cartons of 6 pieces at 1.5, VAT 10.
    void pastaLine(const OrderKey& k, int bns, int articoli, double packs) {
        line(k.anno, k.numero,
             {.bns = bns,
              .articoli = articoli,
              .descrizione = "PASTA",
              .eanrig = "8001234567890",
              .unitam = "CT",
              .imballo = 6,
              .prezzo = 1.5,
              .iva = 10,
              .quantita = packs,
              .colli = 6 * packs,
              .totrig = 9 * packs});
    }

    // 30 lines of article 101..130 (descriptions "ART 01".."ART 30"), the CT ones of 6 pieces.
    OrderKey thirtyLines() {
        const OrderKey k = header(2026, 7);
        for (int i = 1; i <= 30; ++i) {
            const bool ct = i % 3 == 0;
            line(k.anno, k.numero,
                 {.bns = i,
                  .articoli = 131 - i,
                  .descrizione = QString("ART %1").arg(i, 2, 10, QChar('0')),
                  .unitam = ct ? "CT" : "PZ",
                  .imballo = ct ? 6.0 : 1.0,
                  .prezzo = 0.5 * i,
                  .iva = i % 2 ? 10.0 : 22.0,
                  .quantita = 2,
                  .colli = ct ? 12.0 : 2.0,
                  .totrig = 0.5 * i * (ct ? 12 : 2)});
        }
        return k;
    }
};

TEST_F(Ord02pTest, NewOrderGetsItsHeaderWithStateAndNoSite) {
    ctx().w_codsede = 2;
    ctx().w_dscsede = "NEGOZIO CENTRO";
    open({2026, 12}, "S");
    EXPECT_EQ(forms::instance<ord02p>()->windowTitle(), "Gestione Ordini ");
    const auto h = readHeader(*db, {2026, 12});
    ASSERT_TRUE(h);
    EXPECT_EQ(h->fl3ts, "I");
    EXPECT_EQ(h->dataor, QDate(2026, 3, 10));
    EXPECT_EQ(h->dsccliente.trimmed(), "MARKET ROSSI");
    EXPECT_TRUE(field("SELECT [codsede] FROM testa WHERE numero = 12").isNull());
    EXPECT_EQ(ctx().w_nuovo, "N");
    EXPECT_EQ(box("numerw"), "12");
    EXPECT_EQ(box("dataw"), "01/03/2026");
    EXPECT_EQ(child<QComboBox>("DBCombo2")->count(), 2);

    // choosing a site writes it into the header
    QComboBox* sites = child<QComboBox>("DBCombo2");
    sites->setCurrentIndex(1);
    emit sites->activated(1);
    EXPECT_EQ(readHeader(*db, {2026, 12})->dscsede.trimmed(), "NEGOZIO CENTRO");
    EXPECT_EQ(ctx().w_codsede, 2);
}

TEST_F(Ord02pTest, LongOrderOpensOnItsLastLine) {
    for (int lines : {30, 24}) {
        SCOPED_TRACE(lines);
        exec("DELETE FROM movimenti");
        const OrderKey k = header(2026, lines);
        for (int i = 1; i <= lines; ++i) line(k, i, "8001", "A", "PZ", 1, 1, 1);
        open(k);
        EXPECT_EQ(grid()->currentIndex().row(), lines > 24 ? lines - 1 : 0);
        forms::unload<ord02p>();
        testing_go::settle();
    }
}

TEST_F(Ord02pTest, SearchesPositionTheListWithWhatIsTypedBound) {
    const OrderKey k = thirtyLines();
    exec("UPDATE movimenti SET descrizione = 'ART 05 L''OLIO' WHERE bns = 5");
    open(k);
    QLineEdit* codw = child<QLineEdit>("codw");
    QTest::keyClicks(codw, "120");
    QStringList codes = gridColumn(GcArticoli);
    ASSERT_EQ(codes.size(), 11);
    EXPECT_EQ(codes.first(), "120");
    EXPECT_EQ(codes.last(), "130");
    testing_go::typeInBox(codw, "abc");  // no number: every line, in code order
    codes = gridColumn(GcArticoli);
    ASSERT_EQ(codes.size(), 30);
    EXPECT_EQ(codes.first(), "101");

    QLineEdit* ricw = child<QLineEdit>("ricw");
    QTest::keyClicks(ricw, "ART 05 L'");
    EXPECT_EQ(gridColumn(GcDescrizione).first(), "ART 05 L'OLIO");
    EXPECT_EQ(gridColumn(GcDescrizione).size(), 26);
    testing_go::typeInBox(ricw, "%");  // a plain character: everything sorts after it
    EXPECT_EQ(gridColumn(GcDescrizione).size(), 30);
    testing_go::typeInBox(ricw, "ART 2%");
    EXPECT_EQ(gridColumn(GcDescrizione).first(), "ART 20");
    EXPECT_EQ(count("SELECT count(*) FROM movimenti"), 30);
}

TEST_F(Ord02pTest, TotaleOrdineShowsTheEditorsTotalsAndChangesNoLine) {
    const OrderKey k = thirtyLines();
    const QVector<Line> before = readLines(*db, k);
    open(k);
    testing_go::typeInBox(child<QLineEdit>("codw"), "125");
    click("Command3");
    EXPECT_EQ(model()->storedCount(), 30);  // the search is dropped
    EXPECT_EQ(grid()->currentIndex().row(), 0);
    const QStringList older{box("txtimp"), box("txttiva"), box("txttot"), box("totcow")};
    EXPECT_EQ(older.last(), "60");

    const QVector<Line> after = readLines(*db, k);
    ASSERT_EQ(after.size(), before.size());
    for (int i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].colli, before[i].colli) << i;
        EXPECT_EQ(after[i].totrig, before[i].totrig) << i;
    }
    forms::unload<ord02p>();
    testing_go::settle();
    ctx().w_anno = k.anno;
    ctx().w_numero = k.numero;
    ord02* editor = ord02::open();
    ASSERT_NE(editor, nullptr);
    auto editorBox = [&](const char* name) { return editor->findChild<QLineEdit*>(name)->text(); };
    EXPECT_EQ(older, (QStringList{editorBox("txtimp"), editorBox("txttiva"), editorBox("txttot"),
                                  editorBox("totcow")}));
}

TEST_F(Ord02pTest, CancellaRemovesTheOrderOnly) {
    const OrderKey k = thirtyLines();
    const OrderKey other = header(2026, 8);
    line(other, 1, "8001", "ALTRO", "PZ", 1, 1, 1);
    open(k);
    testing_go::typeInBox(child<QLineEdit>("codw"), "125");
    boxes.answer(msg::Answer::No);
    click("Command6");
    EXPECT_EQ(count("SELECT count(*) FROM movimenti"), 31);
    boxes.answer(msg::Answer::Yes);
    click("Command6");
    testing_go::settle();
    const msg::Request& asked = boxes.shown().last();
    EXPECT_EQ(asked.text, "Attenzione  !!  Sei sicuro di voler Cancellare questo Ordine ?");
    EXPECT_EQ(asked.title, "Cancellazione Ordine");
    EXPECT_EQ(asked.defaultButton, 2);
    EXPECT_FALSE(headerExists(*db, k));
    EXPECT_EQ(lineCount(*db, k), 0);
    EXPECT_TRUE(headerExists(*db, other));
    EXPECT_EQ(lineCount(*db, other), 1);
    EXPECT_FALSE(forms::isLoaded<ord02p>());
    EXPECT_TRUE(forms::isLoaded<Ord03>());
}

TEST_F(Ord02pTest, RowsTypedInTheGridAreCommittedWhenLeft) {
    const OrderKey k = header(2026, 7);
    line(k, 1, "8001", "UNO", "PZ", 1, 1, 1);
    line(k, 4, "8004", "QUATTRO", "PZ", 1, 1, 1);
    pasta();
    open(k);
    ASSERT_EQ(model()->rowCount(), 3);  // two lines and the row for a new one

    // Enter shows packs as pieces and price x packs until the row is committed
    typeRow(2, {"120", "4", "", "", "", "", "2,5"});
    QTest::keyClick(grid(), Qt::Key_Return);
    EXPECT_EQ(model()->data(model()->index(2, GcPezzi)).toString(), "4");
    EXPECT_EQ(model()->data(model()->index(2, GcTotale)).toString(), "10");
    EXPECT_EQ(count("SELECT count(*) FROM movimenti"), 2);

    leaveTo(0);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.last().toStdString();
    const QVector<Line> lines = readLines(*db, k);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines.last().bns, 5);
    EXPECT_EQ(lines.last().descrizione, "PASTA");
    EXPECT_DOUBLE_EQ(lines.last().colli, 24);
    EXPECT_DOUBLE_EQ(lines.last().totrig, 36);
    EXPECT_EQ(model()->data(model()->index(2, GcPezzi)).toString(), "24");

    // a refused row keeps what was typed and the grid stays on it
    typeRow(3, {"4444", "1"});
    leaveTo(0);
    EXPECT_EQ(boxes.last(), kRowArticleNotFoundMessage);
    EXPECT_EQ(grid()->currentIndex().row(), 3);
    EXPECT_EQ(model()->data(model()->index(3, GcArticoli)).toString(), "4444");
    EXPECT_EQ(count("SELECT count(*) FROM movimenti"), 3);
    // Escape in the open cell closes its box, a second one drops the row
    if (QWidget* cell = grid()->indexWidget(grid()->currentIndex()))
        QTest::keyClick(cell, Qt::Key_Escape);
    QTest::keyClick(grid(), Qt::Key_Escape);
    EXPECT_EQ(model()->rowCount(), 4);

    // no customer: held back, nothing written
    child<QComboBox>("DBCombo1")->setEditText("");
    typeRow(1, {"", "7"});
    leaveTo(0);
    EXPECT_EQ(boxes.last(), kNoCustomerMessage);
    EXPECT_DOUBLE_EQ(readLines(*db, k).at(1).quantita, 1);
    QTest::keyClick(grid(), Qt::Key_Escape);

    // a row picked by its selector goes at once, without a question
    boxes.clear();
    grid()->selectRow(0);
    QTest::keyClick(grid(), Qt::Key_Delete);
    EXPECT_TRUE(boxes.texts().isEmpty());
    EXPECT_EQ(lineCount(*db, k), 2);
    EXPECT_EQ(box("txtimp"), "");
}

// The grid stores a row when it is left, so nothing of a refused quantity reaches the line; the
// cell gets back what the line holds (a new row: nothing), the other cells stay to be corrected.
// A cell typed and left by any key or click keeps what was typed; leaving the row commits it, and
// the grid shows the stored number in Italian with its decimals.
TEST_F(Ord02pTest, TypedCellsAreKeptWhateverLeavesThem) {
    using testing_go::Leave;
    struct Case {
        int articoli;
        int column;
        QString typed;
        const char* field;
        double stored;
        const char* shown;
    };
    // what the grid shows reads back as that number
    const Case cases[] = {
        {120, GcQuantita, "5", "quantita", 5, "5,000"},
        {120, GcQuantita, "2,125", "quantita", 2, "2,000"},  // whole packs
        {120, GcQuantita, "9999", "quantita", 9999, "9.999,000"},
        {120, GcQuantita, num::shown(1234.567, 3), "quantita", 1235, "1.235,000"},
        {kArticleNotFound, GcPrezzo, "99999,999", "prezzo", 99999.999, "99.999,999"},
        {kArticleNotFound, GcPrezzo, "2,125", "prezzo", 2.125, "2,125"},
        {kArticleNotFound, GcPrezzo, num::shown(1234.567, 3), "prezzo", 1234.567, "1.234,567"},
        {kArticleNotFound, GcPrezzo, num::shown(0.001, 3), "prezzo", 0.001, "0,001"},
        {kArticleNotFound, GcPrezzo, num::shown(9999.999, 3), "prezzo", 9999.999, "9.999,999"},
    };
    pasta();
    for (Leave how : {Leave::Enter, Leave::Tab, Leave::Down, Leave::Click}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(testing_go::leaveName(how)) + " " + c.typed.toStdString());
            open(twoLines(c.articoli, 1));
            ASSERT_TRUE(testing_go::typeInCell(grid(), model()->index(0, c.column), c.typed, how,
                                               model()->index(1, c.column)));
            if (grid()->currentIndex().row() == 0) QTest::keyClick(grid(), Qt::Key_Down);
            testing_go::settle();
            EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.last().toStdString();
            EXPECT_DOUBLE_EQ(
                field(QStringLiteral("SELECT [%1] FROM movimenti WHERE bns = 1").arg(c.field))
                    .toDouble(),
                c.stored);
            EXPECT_EQ(testing_go::shownText(grid(), model()->index(0, c.column)), c.shown);
            // the row's total and pieces grow with what was typed: shown whole
            for (int column : {c.column, int(GcTotale), int(GcPezzi)})
                EXPECT_TRUE(testing_go::shownWhole(grid(), model()->index(0, column)))
                    << testing_go::shownText(grid(), model()->index(0, column)).toStdString();
        }
    }
}

// A cell of whole numbers (the pieces per pack, the VAT rate) of a line the master does not know
// shows plain digits, the same once the row is committed and once the order is read again, and what
// it shows types back; a point there groups thousands. A fraction, a value the field cannot hold or
// a text that is no number is refused with its message, and the line keeps what it held.
TEST_F(Ord02pTest, WholeNumberCellsTakeOnlyTheWholeNumbersTheyHold) {
    const num::WholeRange vat{0, 99};
    struct Case {
        int column;
        const char* field;
        const char* typed;
        double stored;      // the field afterwards
        const char* shown;  // what the cell shows
        double pieces;      // Colli: the packs (2) times the pieces per pack
        QString message;    // none: taken
    };
    const Case cases[] = {
        {GcImballo, "imballo", "1234", 1234, "1234", 2468, {}},
        {GcImballo, "imballo", "1.234", 1234, "1234", 2468, {}},
        {GcImballo, "imballo", "12,5", 6, "6", 12,
         num::wholeNumberMessage("12,5", num::kInt32Range)},
        {GcImballo, "imballo", "tre", 6, "6", 12, num::notANumberMessage("tre")},
        {GcIva, "iva", "1234", 10, "10", 12, num::wholeNumberMessage("1234", vat)},
        {GcIva, "iva", "1.234", 10, "10", 12, num::wholeNumberMessage("1.234", vat)},
        {GcIva, "iva", "12,5", 10, "10", 12, num::wholeNumberMessage("12,5", vat)},
        {GcIva, "iva", "tre", 10, "10", 12, num::notANumberMessage("tre")},
        {GcIva, "iva", "4", 4, "4", 12, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.typed);
        const OrderKey k = twoLines(kArticleNotFound, 2);
        open(k);
        boxes.clear();
        ASSERT_TRUE(testing_go::typeInCell(grid(), model()->index(0, c.column), c.typed,
                                           testing_go::Leave::Tab));
        QTest::keyClick(grid(), Qt::Key_Down);
        testing_go::settle();
        EXPECT_EQ(boxes.texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        const Line l = readLines(*db, k).at(0);
        EXPECT_DOUBLE_EQ(c.column == GcImballo ? l.imballo : l.iva, c.stored);
        EXPECT_DOUBLE_EQ(l.colli, c.pieces);
        EXPECT_EQ(testing_go::shownText(grid(), model()->index(0, c.column)), c.shown);
        // the order read again
        forms::unloadAll();
        testing_go::settle();
        open(k);
        EXPECT_EQ(testing_go::shownText(grid(), model()->index(0, c.column)), c.shown);
    }
}

TEST_F(Ord02pTest, PacksBeyondWhatALineCarriesAreRefusedAndTheCellGetsBackTheLines) {
    const OrderKey k = pastaOrder();
    open(k);
    struct Case {
        const char* name;
        int row;
        QStringList cells;
        const char* packsShown;
    };
    // the packs are rounded to whole ones: 9.999,999 are 10.000, more than the 9.999 a line takes
    const Case cases[] = {{"stored line", 0, {"", "1000000"}, "4"},
                          {"new line", 1, {"120", "10000"}, ""},
                          {"rounded up", 1, {"120", "9.999,999"}, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        typeRow(c.row, c.cells);
        leaveTo(c.row == 0 ? 1 : 0);
        EXPECT_EQ(boxes.texts(), QStringList{tooManyWholePacksMessage()});
        EXPECT_EQ(grid()->currentIndex().row(), c.row);
        EXPECT_EQ(model()->data(model()->index(c.row, GcQuantita)).toString(), c.packsShown);
        QTest::keyClick(grid(), Qt::Key_Escape);
    }
    const QVector<Line> lines = readLines(*db, k);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_DOUBLE_EQ(lines[0].quantita, 4);
    EXPECT_DOUBLE_EQ(lines[0].totrig, 36);
}

// A number cell given a text that is no number says so and keeps what it showed; nothing is
// written.
TEST_F(Ord02pTest, NumberCellsRefuseATextThatIsNoNumber) {
    const OrderKey k = pastaOrder();
    open(k);
    for (int column :
         {int(GcArticoli), int(GcQuantita), int(GcImballo), int(GcPrezzo), int(GcIva)}) {
        for (const QString typed : {"tre", "1,2,3", "1.23,4"}) {
            SCOPED_TRACE(std::to_string(column) + " " + typed.toStdString());
            boxes.clear();
            const QModelIndex cell = model()->index(0, column);
            const QVariant before = model()->data(cell);
            ASSERT_TRUE(testing_go::typeInCell(grid(), cell, typed, testing_go::Leave::Tab));
            EXPECT_EQ(boxes.texts(), QStringList{num::notANumberMessage(typed)});
            EXPECT_EQ(model()->data(cell), before);
            EXPECT_FALSE(model()->isDirty(0));
        }
    }
    leaveTo(1);
    const QVector<Line> lines = readLines(*db, k);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_DOUBLE_EQ(lines[0].quantita, 4);
    EXPECT_DOUBLE_EQ(lines[0].prezzo, 1.5);
}

TEST_F(Ord02pTest, EntryButtonsNeedAPriceList) {
    open(header(2026, 7));
    ctx().w_listino = "00";
    click("Command1");
    EXPECT_EQ(boxes.last(), "ATTENZIONE !!!! Non è stato selezionato il Listino ...");
    click("Command5");
    EXPECT_EQ(boxes.last(), "ATTENZIONE !!!! Non è stato selezionato il Cliente ...");
    EXPECT_EQ(boxes.shown().last().icon, msg::Icon::Critical);
    EXPECT_EQ(forms::count(), 1);
}

TEST_F(Ord02pTest, TrxOrdineHandsTheOrderToTheTransmissionWindow) {
    const OrderKey k = header(2026, 7);
    ctx().w_data = QDateTime(QDate(2026, 3, 1), QTime(0, 0));
    open(k);
    if (!forms::isRegistered("trxord")) {
        EXPECT_FALSE(child<QPushButton>("Command7")->isEnabled());
        forms::registerForm<TrxStub>("trxord");
    }
    EXPECT_TRUE(child<QPushButton>("Command7")->isEnabled());
    ctx().w_anno = 2020;  // another window moved the context meanwhile
    ctx().w_numero = 99;
    click("Command7");
    testing_go::settle();
    EXPECT_FALSE(forms::isLoaded<ord02p>());
    EXPECT_NE(forms::loadedWindow("trxord"), nullptr);
    EXPECT_EQ(ctx().w_anno, 2026);
    EXPECT_EQ(ctx().w_numero, 7);
    EXPECT_EQ(ctx().w_data.date(), QDate(2026, 3, 1));
    EXPECT_EQ(readHeader(*db, k)->fl3ts, "I");
    forms::unloadWindow("trxord");
}

TEST_F(Ord02pTest, UscitaOnlyClosesAndClearsTheSelection) {
    const OrderKey k = header(2026, 7);
    ctx().w_anno_sel = 2026;
    ctx().w_numero_sel = 7;
    ctx().w_data_testo = "01/03/2026";
    open(k);
    click("Command2");
    testing_go::settle();
    EXPECT_FALSE(forms::isLoaded<ord02p>());
    EXPECT_EQ(forms::count(), 0);
    EXPECT_TRUE(headerExists(*db, k));  // an empty order stays
    EXPECT_EQ(ctx().w_anno_sel, 0);
    EXPECT_EQ(ctx().w_numero_sel, 0);
    EXPECT_EQ(ctx().w_data_testo.trimmed(), "");
}

// The site list opens on the site the header holds: Up from the second site chooses the first,
// which the header then holds.
TEST_F(Ord02pTest, ArrowsInTheSiteListGoOnFromTheSiteShown) {
    const OrderKey k = header(2026, 7);
    exec("UPDATE testa SET codsede = 2, dscsede = 'NEGOZIO CENTRO'");
    open(k);
    auto* sites = child<QComboBox>("DBCombo2");
    ASSERT_EQ(sites->currentText(), "NEGOZIO CENTRO");
    sites->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(sites->window()));
    sites->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_EQ(sites->currentText(), "MAGAZZINO NORD");
    EXPECT_EQ(readHeader(*db, k)->codsede, 1);
    EXPECT_EQ(readHeader(*db, k)->dscsede.trimmed(), "MAGAZZINO NORD");
}

// A cell's box opens as the arrows reach it, its text selected: the arrows go on from cell to cell
// until the clerk types, what is typed replaces the cell's text, and then the arrows move in it.
TEST_F(Ord02pTest, ArrowsGoFromCellToCellUntilTheClerkTypes) {
    const OrderKey k = pastaOrder();
    open(k);
    grid()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(grid()->window()));
    grid()->setFocus();
    grid()->setCurrentIndex(model()->index(0, GcImballo));
    const auto key = [](Qt::Key k) {
        QTest::keyClick(QApplication::focusWidget(), k);
        testing_go::settle();
    };
    for (int column = GcImballo - 1; column >= GcQuantita; --column) {
        key(Qt::Key_Left);
        EXPECT_EQ(grid()->currentIndex().column(), column);
    }
    key(Qt::Key_Right);
    key(Qt::Key_Left);
    ASSERT_EQ(grid()->currentIndex().column(), GcQuantita);
    QTest::keyClicks(QApplication::focusWidget(), "9");
    key(Qt::Key_Right);
    key(Qt::Key_Left);
    EXPECT_EQ(grid()->currentIndex().column(), GcQuantita);
    EXPECT_EQ(grid()->currentIndex().row(), 0);
    key(Qt::Key_Down);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.last().toStdString();
    EXPECT_DOUBLE_EQ(readLines(*db, k).at(0).quantita, 9);
    EXPECT_DOUBLE_EQ(readLines(*db, k).at(0).imballo, 6);
}

}  // namespace

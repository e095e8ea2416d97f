#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "common/clock.h"
#include "common/context.h"
#include "common/numbers.h"
#include "common/ui/forms.h"
#include "common/ui/ui.h"
#include "inventory/inventory_fixture.h"
#include "inventory/ui/ord01a.h"
#include "inventory/ui/ord08a.h"
#include "inventory/ui/ord08b.h"
#include "inventory/ui/ord09.h"
#include "inventory/vat.h"
#include "platform/printer.h"
#include "support/cells.h"

using inventory_test::InventoryTest;
using namespace inventory;

namespace {

template <class W>
W* child(QWidget* w, const char* name) {
    W* c = w->findChild<W*>(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
}
void click(QWidget* w, const char* name) {
    QTest::mouseClick(child<QPushButton>(w, name), Qt::LeftButton);
}

class EditorTest : public InventoryTest {
protected:
    void SetUp() override {
        InventoryTest::SetUp();
        clock_::setFixed(QDateTime(QDate(2024, 3, 15), QTime(9, 0)));
        ctx().w_codfat = 809;
        ctx().w_dsccliente = "MARKET ROSSI";
        article({.codice = "8000000000001",
                 .descrizione = "ACQUA MINERALE",
                 .costo = 10.0,
                 .sconti = discounts({10, 5})});
        article({.codice = "8000000000003", .descrizione = "ZUCCHERO", .costo = 2.0});
    }
    // March 2024 with two acquired rows and three numbered ones; March 2023 too.
    void month() {
        row({.ns = QVariant(),
             .ean = "8000000000009",
             .descrizione = "AAA Articolo non Trovato !!!!",
             .prezzo = 0,
             .iva = 0,
             .totrig = 0});
        row({.ns = QVariant(),
             .ean = "8000000000008",
             .descrizione = "AAA Articolo non Trovato !!!!",
             .prezzo = 0,
             .iva = 0,
             .totrig = 0});
        row({.ns = 1, .ean = "8000000000001", .descrizione = "L'ACQUA", .totrig = 10.0});
        row({.ns = 2, .ean = "8000000000003", .descrizione = "Zucchero", .totrig = 2.5});
        row({.ns = 5, .ean = "8000000000004", .descrizione = "biscotti", .totrig = 4.0});
        row({.anno = 2023, .ns = 1, .descrizione = "ANNO PRIMA"});
    }
    ord08b* open(int anno = 2024, int mese = 3) {
        ctx().w_anno_sel = qint16(anno);
        ctx().w_mese_sel = qint16(mese);
        ord08b* e = forms::show<ord08b>();
        EXPECT_NE(e, nullptr);
        grid = child<QTableView>(e, "DBGrid1");
        return e;
    }
    QStringList gridColumn(ord08b* e, int column) const {
        QStringList out;
        for (int r = 0; r < e->model()->storedCount(); ++r)
            out << e->model()->index(r, column).data().toString();
        return out;
    }
    // Types into cells of `row`, leaving each by Tab, then clicks row `next` to leave the row.
    void type(ord08b* e, int row, const QList<std::pair<int, QString>>& cells, int next) {
        for (const auto& [column, text] : cells)
            ASSERT_TRUE(testing_go::typeInCell(grid, e->model()->index(row, column), text,
                                               testing_go::Leave::Tab))
                << column;
        clickCell(e->model()->index(next, ColQuantita));
    }
    void clickCell(const QModelIndex& cell) {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
        testing_go::settle();
    }
    QTableView* grid = nullptr;
};

TEST_F(EditorTest, MonthSelection) {
    struct Case {
        const char* anno;
        const char* mese;
        bool accepted;
        const char* shownMonth;
    };
    const Case cases[] = {{"1999", "1", false, ""},   {"2000", "1", true, "1"},
                          {"2049", "12", true, "12"}, {"2050", "1", false, ""},
                          {"2024", "0", false, ""},   {"2024", "13", false, ""},
                          {"2024", "03", true, "3"},  {"abc", "3", false, ""}};
    for (const Case& c : cases) {
        resetContext();
        Ord09* w = forms::show<Ord09>();
        EXPECT_EQ(child<QLineEdit>(w, "annow")->text(), "2024");
        EXPECT_EQ(child<QLineEdit>(w, "mesew")->text(), "3");
        testing_go::typeInBox(child<QLineEdit>(w, "annow"), c.anno);
        testing_go::typeInBox(child<QLineEdit>(w, "mesew"), c.mese);
        click(w, "Command1");
        testing_go::settle();
        EXPECT_EQ(forms::isLoaded<Ord09>(), !c.accepted) << c.anno << "/" << c.mese;
        EXPECT_EQ(forms::isLoaded<ord08b>(), c.accepted) << c.anno << "/" << c.mese;
        if (c.accepted) {
            EXPECT_EQ(child<QLineEdit>(forms::instance<ord08b>(), "mesew")->text(), c.shownMonth);
            EXPECT_EQ(ctx().w_anno_sel, QString(c.anno).toInt());
        }
        forms::unloadAll();
        testing_go::settle();
    }
    EXPECT_TRUE(boxes.shown().isEmpty());
    ctx().w_anno_sel = 2024;
    ctx().w_mese_sel = 3;
    click(forms::show<Ord09>(), "Command2");
    EXPECT_EQ(ctx().w_anno_sel, 0);
    EXPECT_EQ(ctx().w_mese_sel, 0);
    // the main window's "Modifica " reaches the selection by name
    EXPECT_TRUE(forms::isRegistered("Ord09"));
}

// "Totali" or "Stampa" pressed right after a quantity is typed over a stored one counts the typed
// quantity: the row is stored first, once.
TEST_F(EditorTest, CommandsCountTheQuantityJustTyped) {
    writeFile(native("c:\\omba\\datiazi.txt"), QByteArray("12 ").leftJustified(114, ' '));
    // 9 x 1,00 + 2,50 + 4,00, as each command shows it
    const std::pair<const char*, const char*> commands[] = {{"Command3", "15,50"},
                                                            {"Command4", "15,5"}};
    for (const auto& [command, total] : commands) {
        SCOPED_TRACE(command);
        forms::unloadAll();
        testing_go::settle();
        ASSERT_TRUE(inv->exec("DELETE FROM inventario"));
        month();
        ord08b* e = open();
        const int acqua = int(gridColumn(e, ColDescrizione).indexOf("L'ACQUA"));
        ASSERT_TRUE(
            testing_go::typeInCellAndStay(grid, e->model()->index(acqua, ColQuantita), "9"));
        click(e, command);
        testing_go::settle();
        EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.last().toStdString();
        EXPECT_EQ(child<QLineEdit>(e, "txttot")->text(), total);
        const auto r = inv->first(
            "SELECT quantita, ns FROM inventario WHERE ean = "
            "'8000000000001' AND anno = 2024");
        ASSERT_TRUE(r);
        EXPECT_DOUBLE_EQ(r->value(0).toDouble(), 9);
        EXPECT_EQ(r->value(1).toInt(), 6);
    }
}

TEST_F(EditorTest, LoadsTheMonthAndLaysOutTheGrid) {
    month();
    ord08b* e = open();
    EXPECT_EQ(e->windowTitle(), "Gestione Inventario - Planorbis");
    EXPECT_EQ(child<QLineEdit>(e, "annow")->text(), "2024");
    EXPECT_EQ(gridColumn(e, ColNs), QStringList({"", "", "1", "2", "5"}));
    EXPECT_EQ(grid->model()->headerData(ColPezzi, Qt::Horizontal).toString(), "Pezzi");
    EXPECT_EQ(grid->columnWidth(ColDescrizione), ui::twips(4100));
    // closing clears the year but keeps the month
    click(e, "Command2");
    testing_go::settle();
    EXPECT_FALSE(forms::isLoaded<ord08b>());
    EXPECT_EQ(ctx().w_anno_sel, 0);
    EXPECT_EQ(ctx().w_mese_sel, 3);
}

TEST_F(EditorTest, SearchesWithQuoteThenDeleteTheListedRows) {
    month();
    ord08b* e = open();
    QLineEdit* ricw = child<QLineEdit>(e, "ricw");
    QTest::keyClicks(ricw, "l'a");
    EXPECT_EQ(gridColumn(e, ColDescrizione), QStringList({"L'ACQUA", "Zucchero"}));
    EXPECT_EQ(ricw->palette().color(QPalette::Base), QColor(255, 255, 0));
    EXPECT_NE(child<QLineEdit>(e, "codw")->palette().color(QPalette::Base), QColor(255, 255, 0));
    // "Totali" over the listed rows
    click(e, "Command3");
    EXPECT_EQ(child<QLineEdit>(e, "txttot")->text(), "12,50");
    EXPECT_EQ(child<QLineEdit>(e, "notrow")->text(), "");
    // "No" keeps everything; "Yes" deletes the listed rows and closes
    boxes.answer(msg::Answer::No);
    click(e, "Command6");
    EXPECT_EQ(count("SELECT count(*) FROM inventario"), 6);
    ASSERT_EQ(boxes.shown().size(), 1);
    const msg::Request& ask = boxes.shown().first();
    EXPECT_EQ(ask.text, "Attenzione  !!  Sei sicuro di voler Cancellare questo Inventario ?");
    EXPECT_EQ(ask.title, "Cancellazione Ordine");
    EXPECT_EQ(ask.icon, msg::Icon::Critical);
    EXPECT_EQ(ask.defaultButton, 2);
    boxes.answer(msg::Answer::Yes);
    click(e, "Command6");
    testing_go::settle();
    EXPECT_FALSE(forms::isLoaded<ord08b>());
    EXPECT_EQ(
        count("SELECT count(*) FROM inventario WHERE descrizione IN ('L''ACQUA', 'Zucchero')"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM inventario"), 4);
}

TEST_F(EditorTest, TypedRowsLandInTheEditorsMonth) {
    month();
    ord08b* e = open();
    const int empty = e->model()->storedCount();
    // another window moves the context meanwhile: the editor keeps its own year and month
    ctx().w_anno_sel = 0;
    ctx().w_mese_sel = 7;
    type(e, empty, {{ColQuantita, "3"}, {ColEan, "8000000000001"}}, 0);
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.last().toStdString();
    auto r = inv->first("SELECT * FROM inventario WHERE anno = 2024 AND mese = 3 AND ns = 6");
    ASSERT_TRUE(r);
    EXPECT_DOUBLE_EQ(r->value("prezzo").toDouble(), 8.55);
    EXPECT_DOUBLE_EQ(r->value("totrig").toDouble(), 25.65);
    EXPECT_DOUBLE_EQ(r->value("Colli").toDouble(), 3);
    EXPECT_EQ(r->value("descrizione").toString(), QString("ACQUA MINERALE").leftJustified(30));
    EXPECT_TRUE(r->value("articolo").isNull());
    // a changed quantity renumbers the row
    type(e, 3, {{ColQuantita, "7"}}, 0);
    EXPECT_EQ(count("SELECT ns FROM inventario WHERE descrizione LIKE 'ZUCCHERO%' AND anno = 2024"),
              7);
}

TEST_F(EditorTest, FirstTypedRowAfterAcquiredRowsIsNumberOne) {
    row({.mese = 4, .ns = QVariant(), .descrizione = "AAA Articolo non Trovato !!!!"});
    ord08b* e = open(2024, 4);
    type(e, 1, {{ColQuantita, "1"}, {ColEan, "8000000000003"}}, 0);
    EXPECT_EQ(count("SELECT ns FROM inventario WHERE ean = '8000000000003'"), 1);
}

TEST_F(EditorTest, RefusedRowStaysInEditing) {
    ord08b* e = open();
    type(e, 0, {{ColQuantita, "2"}, {ColEan, "123"}}, 1);
    EXPECT_EQ(boxes.last(), "Attenzione !!    Articolo non trovato !!");
    EXPECT_EQ(grid->currentIndex().row(), 0);
    EXPECT_EQ(e->model()->index(0, ColEan).data().toString(), "123");
    EXPECT_EQ(count("SELECT count(*) FROM inventario"), 0);
    // corrected, it is stored when the row is left
    boxes.clear();
    ASSERT_TRUE(testing_go::typeInCell(grid, e->model()->index(0, ColEan), "8000000000003",
                                       testing_go::Leave::Click,
                                       e->model()->index(1, ColQuantita)));
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_EQ(count("SELECT count(*) FROM inventario"), 1);
}

TEST_F(EditorTest, EnterPreviewsTotalAndPieces) {
    ord08b* e = open();
    ASSERT_TRUE(testing_go::typeInCell(grid, e->model()->index(0, ColQuantita), "4",
                                       testing_go::Leave::Tab));
    ASSERT_TRUE(testing_go::typeInCell(grid, e->model()->index(0, ColPrezzo), "1,5",
                                       testing_go::Leave::Enter));
    EXPECT_EQ(e->model()->index(0, ColTotrig).data().toString(), "6");
    EXPECT_EQ(e->model()->index(0, ColPezzi).data().toString(), "4");
    EXPECT_EQ(count("SELECT count(*) FROM inventario"), 0);
}

// A cell typed and left by any key or click keeps what was typed; leaving the row stores it, and
// the grid shows the stored number in Italian with its decimals.
TEST_F(EditorTest, TypedCellsAreKeptWhateverLeavesThem) {
    using testing_go::Leave;
    struct Case {
        int column;
        QString typed;
        const char* field;
        double stored;
        const char* shown;
    };
    // what the grid shows reads back as that number
    const Case cases[] = {
        {ColQuantita, "5", "quantita", 5, "5,000"},
        {ColQuantita, "2,125", "quantita", 2.125, "2,125"},
        {ColQuantita, "9999,999", "quantita", 9999.999, "9.999,999"},
        {ColPrezzo, "99999,999", "prezzo", 99999.999, "99.999,999"},
        {ColQuantita, num::shown(1234.567, 3), "quantita", 1234.567, "1.234,567"},
        {ColQuantita, num::shown(0.001, 3), "quantita", 0.001, "0,001"},
        {ColQuantita, num::shown(9999.999, 3), "quantita", 9999.999, "9.999,999"},
        {ColPrezzo, num::shown(1234.567, 3), "prezzo", 1234.567, "1.234,567"},
        {ColPrezzo, num::shown(0.001, 3), "prezzo", 0.001, "0,001"},
        {ColPrezzo, num::shown(9999.999, 3), "prezzo", 9999.999, "9.999,999"},
    };
    for (Leave how : {Leave::Enter, Leave::Tab, Leave::Down, Leave::Click}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(testing_go::leaveName(how)) + " " + c.typed.toStdString());
            forms::unloadAll();
            testing_go::settle();
            ASSERT_TRUE(inv->exec("DELETE FROM inventario"));
            row({.ns = 1, .ean = "8000000000001", .quantita = 1, .prezzo = 2.0});
            row({.ns = 2, .ean = "8000000000003", .quantita = 1, .prezzo = 2.0});
            ord08b* e = open();
            const QAbstractItemModel* m = e->model();
            ASSERT_TRUE(testing_go::typeInCell(grid, m->index(0, c.column), c.typed, how,
                                               m->index(1, c.column)));
            if (grid->currentIndex().row() == 0) QTest::keyClick(grid, Qt::Key_Down);
            testing_go::settle();
            EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.last().toStdString();
            EXPECT_DOUBLE_EQ(inv->scalar(QStringLiteral("SELECT [%1] FROM inventario WHERE ean = "
                                                        "'8000000000001'")
                                             .arg(c.field))
                                 .toDouble(),
                             c.stored);
            for (int r = 0; r < e->model()->storedCount(); ++r) {
                if (m->index(r, ColEan).data().toString() == "8000000000001") {
                    EXPECT_EQ(testing_go::shownText(grid, m->index(r, c.column)), c.shown);
                }
            }
        }
    }
}

// A number cell given a text that is no number says so and keeps what it showed (the price would
// otherwise give way to the article's); a quantity that is none is refused by the row's check.
TEST_F(EditorTest, NumberCellsRefuseATextThatIsNoNumber) {
    row({.ns = 1, .ean = "8000000000001", .quantita = 1, .prezzo = 2.0});
    ord08b* e = open();
    const QAbstractItemModel* m = e->model();
    for (int column : {int(ColPrezzo), int(ColIva), int(ColMese), int(ColNs)}) {
        for (const QString typed : {"tre", "1,2,3", "1.23,4"}) {
            SCOPED_TRACE(std::to_string(column) + " " + typed.toStdString());
            boxes.clear();
            const QVariant before = m->index(0, column).data();
            ASSERT_TRUE(
                testing_go::typeInCell(grid, m->index(0, column), typed, testing_go::Leave::Tab));
            EXPECT_EQ(boxes.texts(), QStringList{num::notANumberMessage(typed)});
            EXPECT_EQ(m->index(0, column).data(), before);
        }
    }
    boxes.clear();
    type(e, 0, {{ColQuantita, "tre"}}, 1);
    EXPECT_EQ(boxes.texts(), QStringList{"Attenzione !!!    Inserire la Quantità."});
    EXPECT_EQ(grid->currentIndex().row(), 0);
    EXPECT_DOUBLE_EQ(inv->scalar("SELECT prezzo FROM inventario").toDouble(), 2.0);
    EXPECT_DOUBLE_EQ(inv->scalar("SELECT quantita FROM inventario").toDouble(), 1.0);
}

// A cell of whole numbers (the row number, the VAT rate, the month) shows plain digits, the same
// once the row is stored and once the month is read again, and what it shows types back; a point
// there groups thousands. A fraction, a value the field cannot hold or a text that is no number is
// refused with its message, and the cell and the row keep what they held.
TEST_F(EditorTest, WholeNumberCellsTakeOnlyTheWholeNumbersTheyHold) {
    const num::WholeRange vat{0, 99}, month{1, 12};
    const auto whole = [](const char* typed, num::WholeRange r) {
        return num::wholeNumberMessage(typed, r);
    };
    struct Case {
        int column;
        const char* field;
        const char* typed;
        const char* stored;  // the field afterwards, and what the cell shows
        QString message;     // none: taken
    };
    const Case cases[] = {
        {ColNs, "ns", "1234", "1234", {}},
        {ColNs, "ns", "1.234", "1234", {}},
        {ColNs, "ns", "12,5", "1", whole("12,5", num::kInt16Range)},
        {ColNs, "ns", "tre", "1", num::notANumberMessage("tre")},
        {ColIva, "iva", "1234", "22", whole("1234", vat)},
        {ColIva, "iva", "1.234", "22", whole("1.234", vat)},
        {ColIva, "iva", "12,5", "22", whole("12,5", vat)},
        {ColIva, "iva", "tre", "22", num::notANumberMessage("tre")},
        {ColIva, "iva", "10", "10", {}},
        {ColMese, "mese", "1234", "3", whole("1234", month)},
        {ColMese, "mese", "1.234", "3", whole("1.234", month)},
        {ColMese, "mese", "12,5", "3", whole("12,5", month)},
        {ColMese, "mese", "tre", "3", num::notANumberMessage("tre")},
    };
    const auto rowOf = [](const QAbstractItemModel* m, const char* ean) {
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->index(r, ColEan).data().toString() == ean) return r;
        return -1;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.typed);
        forms::unloadAll();
        testing_go::settle();
        ASSERT_TRUE(inv->exec("DELETE FROM inventario"));
        row({.ns = 1, .ean = "8000000000001", .iva = 22});
        row({.ns = 2, .ean = "8000000000003", .iva = 22});
        ord08b* e = open();
        const QAbstractItemModel* m = e->model();
        boxes.clear();
        ASSERT_TRUE(
            testing_go::typeInCell(grid, m->index(0, c.column), c.typed, testing_go::Leave::Tab));
        QTest::keyClick(grid, Qt::Key_Down);
        testing_go::settle();
        EXPECT_EQ(boxes.texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        EXPECT_EQ(inv->scalar(QStringLiteral("SELECT CAST([%1] AS TEXT) FROM inventario WHERE "
                                             "ean = '8000000000001'")
                                  .arg(c.field))
                      .toString(),
                  c.stored);
        EXPECT_EQ(testing_go::shownText(grid, m->index(0, c.column)), c.stored);
        // the month read again
        forms::unloadAll();
        testing_go::settle();
        e = open();
        const int r = rowOf(e->model(), "8000000000001");
        ASSERT_GE(r, 0);
        EXPECT_EQ(testing_go::shownText(grid, e->model()->index(r, c.column)), c.stored);
    }
}

// A new row: the quantity, Tab, the EAN typed and Enter; the EAN stays, Enter shows the total, and
// Down stores the row completed from its article.
TEST_F(EditorTest, EnterInANewRowKeepsTheTypedEan) {
    ord08b* e = open();
    const QAbstractItemModel* m = e->model();
    ASSERT_TRUE(
        testing_go::typeInCell(grid, m->index(0, ColQuantita), "3", testing_go::Leave::Tab));
    auto* ean = qobject_cast<QLineEdit*>(grid->indexWidget(m->index(0, ColEan)));
    ASSERT_NE(ean, nullptr);
    QTest::keyClicks(ean, "8000000000001");
    QTest::keyClick(ean, Qt::Key_Return);
    testing_go::settle();
    EXPECT_EQ(m->index(0, ColEan).data().toString(), "8000000000001");
    EXPECT_EQ(testing_go::shownText(grid, m->index(0, ColQuantita)), "3");
    EXPECT_EQ(count("SELECT count(*) FROM inventario"), 0);
    QTest::keyClick(grid, Qt::Key_Down);
    testing_go::settle();
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.last().toStdString();
    const auto r = inv->first("SELECT quantita, prezzo, totrig FROM inventario");
    ASSERT_TRUE(r);
    EXPECT_DOUBLE_EQ(r->value(0).toDouble(), 3);
    EXPECT_DOUBLE_EQ(r->value(1).toDouble(), 8.55);
    EXPECT_EQ(testing_go::shownText(grid, m->index(0, ColTotrig)), "25,650");
}

// A new row typed with the largest numbers: the cells its article fills in, and those it makes,
// widen their columns when the row is stored, in an empty month as below 40 narrower rows. The
// 13-digit EAN is a fraction of a pixel wider than its rounded width, which the view elides.
TEST_F(EditorTest, ATypedRowShowsWhatItsArticleFillsInWhole) {
    article({.codice = "8000000000007", .descrizione = "PROSCIUTTO INTERO", .costo = 99999.999});
    for (const int stored : {0, 40}) {
        SCOPED_TRACE(stored);
        forms::unloadAll();
        ASSERT_TRUE(inv->exec("DELETE FROM inventario"));
        for (int ns = 1; ns <= stored; ++ns) row({.ns = ns, .ean = "800"});
        ord08b* e = open();
        const QAbstractItemModel* m = e->model();
        const int r = e->model()->storedCount();
        ASSERT_TRUE(testing_go::typeInCell(grid, m->index(r, ColQuantita), "9999,999",
                                           testing_go::Leave::Tab));
        ASSERT_TRUE(testing_go::typeInCell(grid, m->index(r, ColEan), "8000000000007",
                                           testing_go::Leave::Tab));
        QTest::keyClick(grid, Qt::Key_Down);
        testing_go::settle();
        EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.last().toStdString();
        ASSERT_EQ(count("SELECT count(*) FROM inventario WHERE ean = '8000000000007'"), 1);
        EXPECT_EQ(testing_go::shownText(grid, m->index(r, ColPrezzo)), "99.999,999");
        for (int c = 0; c < m->columnCount(); ++c) {
            if (grid->isColumnHidden(c)) continue;
            EXPECT_TRUE(testing_go::shownWhole(grid, m->index(r, c)))
                << m->headerData(c, Qt::Horizontal).toString().toStdString() << ": "
                << testing_go::shownText(grid, m->index(r, c)).toStdString();
        }
    }
}

TEST_F(EditorTest, PrintsEveryRowTwiceInARow) {
    month();
    writeFile(native("c:\\omba\\datiazi.txt"), QByteArray("12 ").leftJustified(114, ' '));
    ord08b* e = open();
    grid->setCurrentIndex(e->model()->index(3, ColQuantita));  // the grid stands mid-way
    click(e, "Command4");
    click(e, "Command4");
    const QList<platform::PrintDocument>& docs = platform::PrintJob::finished();
    ASSERT_EQ(docs.size(), 2);
    for (const platform::PrintDocument& d : docs) {
        EXPECT_TRUE(d.texts().contains(
            "   Totale Imponibile = 16,50   Totale Iva = 3,63   Totale generale = 20,13"))
            << d.texts().join('\n').toStdString();
        EXPECT_TRUE(
            d.texts().contains("   Totale Pezzi = 3            Totale Pezzi non valorizzati  = 2"));
    }
    EXPECT_EQ(child<QLineEdit>(e, "txttot")->text(), "16,5");
    EXPECT_EQ(grid->currentIndex().row(), 3);
    EXPECT_FALSE(forms::loadedWindow("prt01"));
    EXPECT_EQ(state().w_datiazi.field(1), "12 ");
}

// A clerk without a mouse: Tab goes round the cells of a row and, from its last cell, on out of
// the grid to every button of either editor; Shift+Tab from a row's first cell goes back out of it.
// Space presses the button reached.
TEST_F(EditorTest, TabGoesOnFromTheGridToEveryButton) {
    month();
    const QSet<QString> buttons{"Command1", "Command4", "Command3", "Command6", "Command2"};
    for (const bool generic : {false, true}) {
        SCOPED_TRACE(generic ? "ord08a" : "ord08b");
        forms::unloadAll();
        testing_go::settle();
        ctx().w_anno_sel = 2024;
        ctx().w_mese_sel = 3;
        Form* e = generic ? static_cast<Form*>(forms::show<ord08a>()) : forms::show<ord08b>();
        ASSERT_NE(e, nullptr);
        e->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(e));
        auto* g = child<QTableView>(e, "DBGrid1");
        const QAbstractItemModel* m = g->model();
        const auto inGrid = [g] {
            QWidget* f = QApplication::focusWidget();
            return f == g || g->isAncestorOf(f);
        };
        // from a cell in the middle of a row, its box open
        g->setFocus();
        g->setCurrentIndex(m->index(2, ColEan));
        ASSERT_NE(g->indexWidget(m->index(2, ColEan)), nullptr);
        QSet<QString> reached;
        for (int i = 0; i < 30 && reached != buttons; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            if (auto* b = qobject_cast<QPushButton*>(QApplication::focusWidget()))
                reached << b->objectName();
        }
        EXPECT_EQ(reached, buttons);
        g->setFocus();
        g->setCurrentIndex(m->index(2, ColQuantita));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_FALSE(inGrid());
        // Space on "Totali", reached by Tab from a row down the grid
        g->setFocus();
        g->setCurrentIndex(m->index(3, ColQuantita));
        auto* totali = child<QPushButton>(e, "Command3");
        for (int i = 0; i < 30 && QApplication::focusWidget() != totali; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), totali);
        // "Totali" brings the grid back to its first row and leaves the keys on the button: a
        // second Space presses it again and types nothing into that row
        for (int press = 0; press < 2; ++press) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
            EXPECT_EQ(child<QLineEdit>(e, "txttot")->text(), "16,50");
            EXPECT_EQ(g->currentIndex().row(), 0);
            EXPECT_EQ(QApplication::focusWidget(), totali);
        }
        EXPECT_EQ(g->indexWidget(g->currentIndex()), nullptr);
        EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.last().toStdString();
    }
}

// At the widest values the month's amount has more digits than a double holds: "Totali" and the
// print put every one of them in the total box, as the report prints them.
TEST_F(EditorTest, TheTotalBoxShowsEveryDigitOfTheWidestAmount) {
    for (int ns = 1; ns <= 130; ++ns)
        row({.ns = ns,
             .quantita = 9999.999,
             .prezzo = 99999.999,
             .totrig = 998999890110.001,
             .colli = 9989999.001});
    ord08b* e = open();
    click(e, "Command3");
    EXPECT_EQ(child<QLineEdit>(e, "txttot")->text(), "129.869.985.714.300,13");
    click(e, "Command4");
    testing_go::settle();
    EXPECT_TRUE(platform::PrintJob::lastFinished().texts().last().startsWith(
        "   Totale Imponibile = 129.869.985.714.300,13"));
    EXPECT_EQ(child<QLineEdit>(e, "txttot")->text(), "129869985714300,13");
}

class StandIn : public Form {
public:
    using Form::Form;
};

TEST_F(EditorTest, HandsTheSelectedOrderToTransmission) {
    forms::registerForm<StandIn>("trxord");
    ord08b* e = open();
    ctx().w_anno_sel = 2024;
    ctx().w_numero_sel = 12;
    ctx().w_data_testo = "05/03/2024";
    e->trasmetti();
    EXPECT_EQ(ctx().w_trx_anno, 2024);
    EXPECT_EQ(ctx().w_trx_numero, 12);
    EXPECT_EQ(ctx().w_trx_data.str(), "05/03/2024");
    EXPECT_TRUE(forms::isLoaded<StandIn>());
}

TEST_F(EditorTest, ArticlePicker) {
    article({.codice = "8012345678901", .descrizione = QString("PANETTONE ") + QString(40, 'X')});
    ord08b* e = open();
    ctx().w_codart_sel = 5;
    click(e, "Command1");
    EXPECT_EQ(ctx().w_codart_sel, 0);
    EXPECT_EQ(ctx().w_desart_sel.str(), QString(35, ' '));
    Ord01A* p = forms::instance<Ord01A>();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(forms::isLoaded<ord08b>());
    auto* combo = child<QComboBox>(p, "DBCombo1");
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(0), "ACQUA MINERALE");  // by description
    combo->setCurrentIndex(1);
    emit combo->activated(1);
    EXPECT_EQ(child<QLineEdit>(p, "Text1")->text(), "8012345678901");
    click(p, "Command1");
    testing_go::settle();
    EXPECT_FALSE(forms::isLoaded<Ord01A>());
    EXPECT_EQ(ctx().w_codart_sel, 8012345678901.0);
    EXPECT_EQ(ctx().w_desart_sel.str(), (QString("PANETTONE ") + QString(40, 'X')).left(35));
    // "Annulla" clears the hand-over
    click(forms::show<Ord01A>(), "Command2");
    EXPECT_EQ(ctx().w_codart_sel, 0);
    EXPECT_EQ(ctx().w_desart_sel.str(), QString(35, ' '));
    // without the articles database the list stays empty
    testing_go::settle();
    platform::Settings::setValue(platform::Key::InventoryArticlesDb, "plano/manca.db");
    EXPECT_EQ(child<QComboBox>(forms::show<Ord01A>(), "DBCombo1")->count(), 0);
}

}  // namespace

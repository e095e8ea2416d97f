/*
 * Exercises the order editor ord02 on orders seeded through the fixture: loading headers and
 * sites, paging, searching, typing packs at each keystroke against the 9.999,999 limit, cycling
 * units, totals, deleting lines and orders, and how the editor closes. open() points the context
 * at an order with a fixed date and calls ord02::open. The child helpers always go through the
 * instance forms currently hold, so widgets are found again after every reopen. Lines are read
 * back from the database by line number, to compare what was stored with what the grid and the
 * total boxes show. Messages are recorded by the fixture's boxes, except in one test that lets a
 * real box show.
 */
#include <gtest/gtest.h>
#include <qpa/qwindowsysteminterface.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QWindow>
#include <optional>

#include "common/numbers.h"
#include "common/ui/forms.h"
#include "orders/orderlines.h"
#include "orders/orders_fixture.h"
#include "orders/ui/art07.h"
#include "orders/ui/ord01.h"
#include "orders/ui/ord02.h"
#include "orders/ui/ord03.h"
#include "support/cells.h"

using namespace orders;
using orders_test::column;
using orders_test::OrdersTest;

namespace {
// Column indexes of the editor's flex1 grid; ColBns holds the line number.
enum {
    ColColli = 2,
    ColEan = 3,
    ColDescr = 4,
    ColUM = 5,
    ColTotale = 9,
    ColPezzi = 10,
    ColBns = 13
};
}

class Ord02Test : public OrdersTest {
protected:
    // ord02::open loads whatever order the context names, so year, number and a fixed 01/03/2026
    // date are set first.
    ord02* open(const OrderKey& k) {
        ctx().w_anno = k.anno;
        ctx().w_numero = k.numero;
        ctx().w_data = QDateTime(QDate(2026, 3, 1), QTime(0, 0));
        ord02* e = ord02::open();
        EXPECT_NE(e, nullptr);
        return e;
    }
    template <class T>
    T* child(const char* name) {
        // Needs an ord02 loaded: each widget is looked up again on the current instance by its
        // object name.
        T* w = forms::instance<ord02>()->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QTableWidget* grid() { return child<QTableWidget>("flex1"); }
    QLineEdit* box(const char* name) { return child<QLineEdit>(name); }
    void click(const char* name) { QTest::mouseClick(child<QPushButton>(name), Qt::LeftButton); }
    // Picks a row and types into the packs box, keystroke by keystroke, in the active window (a
    // key or click that leaves the box takes the focus from it).
    void typePacks(int row, const QString& text) {
        // The window is activated and awaited first, because the click and the keys need the focus
        // in the active window. Clicking the packs cell hands quanw out for that row.
        grid()->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(grid()->window()));
        orders_test::clickCell(grid(), row, ColColli);
        QTest::keyClicks(box("quanw"), text);
    }
    Line stored(const OrderKey& k, int bns) {
        // Scans the stored lines for the line number; if it is absent, a failure is added and a
        // default Line comes back, so the test goes on.
        for (const Line& l : readLines(*db, k))
            if (l.bns == bns) return l;
        ADD_FAILURE() << "no line " << bns;
        return {};
    }
    QStringList bnsShown() { return column(grid(), ColBns); }
    // The numbers from..to inclusive as text, e.g. 19..21 gives "19", "20", "21", to compare with
    // the line-number column.
    static QStringList numbers(int from, int to) {
        QStringList n;
        for (int i = from; i <= to; ++i) n << QString::number(i);
        return n;
    }
};

TEST_F(Ord02Test, NewOrderGetsItsHeaderAtOnceAndUscitaRemovesItWhenEmpty) {
    open({2026, 12});
    // The header is written as the editor opens, before any line is added.
    auto h = readHeader(*db, {2026, 12});
    ASSERT_TRUE(h);
    EXPECT_EQ(h->fl3ts, "I");
    // The header's dataor is expected as 10/03/2026, while the date box shows the context's
    // 01/03/2026.
    EXPECT_EQ(h->dataor, QDate(2026, 3, 10));
    EXPECT_EQ(ctx().w_nuovo, "N");
    EXPECT_EQ(box("numerw")->text(), "12");
    EXPECT_EQ(box("dataw")->text(), "01/03/2026");
    // Command2 on an empty order deletes its header, closes the editor and shows Ord03.
    click("Command2");
    testing_go::settle();
    EXPECT_FALSE(headerExists(*db, {2026, 12}));
    EXPECT_FALSE(forms::isLoaded<ord02>());
    EXPECT_TRUE(forms::isLoaded<Ord03>());
}

TEST_F(Ord02Test, CloseBoxKeepsTheEmptyHeaderAndClearsTheChoice) {
    ctx().w_numero_sel = 5;
    ctx().w_data_testo = "01/03/2026";
    open({2026, 12});
    // The close box, unlike Command2, keeps the empty header, resets the chosen number and the
    // ten-character date text, and opens no Ord03.
    forms::instance<ord02>()->close();
    testing_go::settle();
    EXPECT_TRUE(headerExists(*db, {2026, 12}));
    EXPECT_EQ(ctx().w_numero_sel, 0);
    EXPECT_EQ(ctx().w_data_testo.str(), QString(10, ' '));
    EXPECT_FALSE(forms::isLoaded<Ord03>());
}

TEST_F(Ord02Test, ExistingHeaderFeedsTheContextAndABlankListBecomes01) {
    // An existing order with list "00" and one line, opened with customer 9 left in the context.
    const OrderKey k = header(2026, 3, "I", "00");
    ASSERT_TRUE(
        db->exec("UPDATE testa SET codsede = 1, dscsede = 'MAGAZZINO NORD', dataor = '2026-02-01' "
                 "WHERE numero = 3"));
    line(k, 1, "8001", "PASTA", "CT", 6, 1, 2);
    ctx().w_codcliente = 9;
    open(k);
    // The header's customer replaces the context's, and list 01 is written into both the context
    // and the header.
    EXPECT_EQ(ctx().w_codcliente, 1);
    EXPECT_EQ(ctx().w_codsede, 1);
    EXPECT_EQ(ctx().w_listino, "01");
    EXPECT_EQ(child<QComboBox>("DBCombo2")->currentText(), "MAGAZZINO NORD");
    EXPECT_EQ(box("codsedw")->text(), "1");
    const auto h = readHeader(*db, k);
    EXPECT_EQ(h->codlis, "01");
    EXPECT_EQ(h->dataor, QDate(2026, 2, 1)) << "an existing header keeps its date";
}

// The context still holds the site of the order opened before: an order shows and keeps its own
// site, one without a site takes the store's, and the boxes show the header as the load wrote it.
TEST_F(Ord02Test, AnOrderHasItsOwnSiteOrTheStoresAndShowsItsHeaderAsWritten) {
    const struct {
        const char* name;
        const char* header;  // the header as its writer left it; nullptr: none yet
        int site;
        const char* siteName;
        int customer;
    } cases[] = {
        {"no header yet", nullptr, 0, "SEDE LEGALE", 1},
        {"no site name", "codsede = 0, dscsede = NULL", 0, "SEDE LEGALE", 1},
        {"a blank site name", "codsede = 0, dscsede = ' '", 0, "", 1},
        {"its own site", "codsede = 1, dscsede = 'MAGAZZINO NORD'", 1, "MAGAZZINO NORD", 1},
        {"another point of sale's order",
         "cliente = 42, dsccliente = '*************', codsede = 3, dscsede = '******'", 3, "******",
         42},
    };
    const OrderKey k{2026, 7};
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        exec("DELETE FROM testa");
        if (t.header) {
            header(2026, 7);
            exec(QString("UPDATE testa SET %1").arg(t.header));
        }
        ModuleContext& c = ctx();
        c.w_codcliente = 1;
        c.storeCodsede = 0;
        c.storeDscsede = "SEDE LEGALE";
        c.w_codsede = 2;
        c.w_dscsede = "NEGOZIO CENTRO";
        open(k);
        const auto h = readHeader(*db, k);
        ASSERT_TRUE(h);
        EXPECT_EQ(h->codsede, t.site);
        EXPECT_EQ(h->dscsede.trimmed(), t.siteName);
        EXPECT_EQ(h->cliente, t.customer);
        EXPECT_EQ(h->dsccliente.trimmed(), "MARKET ROSSI");
        EXPECT_EQ(box("codsedw")->text(), QString::number(t.site));
        EXPECT_EQ(child<QComboBox>("DBCombo2")->currentText(), t.siteName);
        EXPECT_EQ(box("codcliw")->text(), QString::number(t.customer));
        EXPECT_EQ(child<QComboBox>("DBCombo1")->currentText(), "MARKET ROSSI");
        EXPECT_EQ(c.w_codsede, t.site);
        EXPECT_EQ(c.w_dscsede.trimmed(), t.siteName);
        // The editor is closed each pass, so the next open loads the header anew.
        forms::instance<ord02>()->close();
        testing_go::settle();
    }
}

TEST_F(Ord02Test, PagesBy19LineNumbers) {
    const OrderKey k = header(2026, 1);
    for (int i = 1; i <= 25; ++i)
        line(k, i, QString("80%1").arg(i, 2, 10, QChar('0')), "ART", "CT", 1, 1, 1);
    ord02* e = open(k);
    EXPECT_EQ(bnsShown(), numbers(1, 25));
    EXPECT_EQ(e->Data1()->rows().size(), 25);
    click("Command3");
    EXPECT_EQ(bnsShown(), numbers(19, 25));
    click("Command3");  // nothing from 38: back to the last page
    EXPECT_EQ(bnsShown(), numbers(19, 25));
    EXPECT_EQ(ctx().w_primariga, 19);
    click("Command8");
    EXPECT_EQ(bnsShown(), numbers(1, 25));
    EXPECT_EQ(ctx().w_primariga, 1);
    click("Command3");
    EXPECT_EQ(bnsShown(), numbers(20, 25));
    // vedo writes the amounts with three decimals.
    EXPECT_EQ(column(grid(), ColTotale).first(), "1,000") << "vedo formats the amounts";
}

TEST_F(Ord02Test, SearchesPositionAndTakeTypedTextAsPlainCharacters) {
    const OrderKey k = header(2026, 1);
    line(k, 1, "8001000000001", "ZUCCHERO", "CT", 1, 1, 1);
    line(k, 2, "7001000000001", "L'OLIO", "CT", 1, 1, 1);
    line(k, 3, "9001000000001", "SCONTO 50% A", "CT", 1, 1, 1);
    line(k, 4, "8000900000001", "SCONTO 50*B", "CT", 1, 1, 1);
    line(k, 5, "8101000000001", "latte", "CT", 1, 1, 1);
    open(k);
    // The EAN box positions on the first EAN not below "8001" and lists from there in EAN order,
    // so 7001… is left out.
    QTest::keyClicks(box("codw"), "8001");
    EXPECT_EQ(column(grid(), ColEan),
              (QStringList{"8001000000001", "8101000000001", "9001000000001"}));
    box("codw")->clear();
    EXPECT_EQ(bnsShown(), numbers(1, 5)) << "an emptied EAN box lists every line in line order";
    // The description search ignores case ("latte" sorts between "L'OLIO" and "SCONTO") and lists
    // from the typed text. The apostrophe, % and * are taken as plain characters: "SCONTO 50*"
    // starts after "SCONTO 50% A", since '%' sorts before '*'.
    QTest::keyClicks(box("ricw"), "L'");
    EXPECT_EQ(column(grid(), ColDescr),
              (QStringList{"L'OLIO", "latte", "SCONTO 50% A", "SCONTO 50*B", "ZUCCHERO"}));
    box("ricw")->clear();
    QTest::keyClicks(box("ricw"), "SCONTO 50*");
    EXPECT_EQ(column(grid(), ColDescr), (QStringList{"SCONTO 50*B", "ZUCCHERO"}));
    box("ricw")->clear();
    QTest::keyClicks(box("ricw"), "SCONTO 50%");
    EXPECT_EQ(column(grid(), ColDescr), (QStringList{"SCONTO 50% A", "SCONTO 50*B", "ZUCCHERO"}));
    // A text with a quote and SQL words is searched as characters: no line is lost and no message
    // is shown.
    box("codw")->setText("'; DELETE FROM movimenti; --");
    EXPECT_EQ(lineCount(*db, k), 5);
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(Ord02Test, TypedPacksPerUnit) {
    struct Row {
        const char* unit;
        double amount;  // price 2.50, 6 pieces a pack, 4 packs typed
    };
    // Price 2,50, 6 pieces a pack, 4 packs typed. CT is priced by pieces, 24 × 2,5 = 60; the other
    // units by packs, 4 × 2,5 = 10. Totals: 60 + 4 × 10 = 100 taxable, 10 of VAT at the 10% the
    // lines carry, 110 in all, and 20 packs (5 lines × 4).
    const Row rows[] = {{"CT", 60}, {"PZ", 10}, {"BS", 10}, {"FR", 10}, {"PD", 10}};
    const OrderKey k = header(2026, 1);
    int bns = 0;
    for (const Row& r : rows)
        line(k, ++bns, "8001", QString("ART ") + r.unit, r.unit, 6, 2.5, 1, 10);
    open(k);
    for (int i = 0; i < 5; ++i) {
        typePacks(i, "4");
        const Line l = stored(k, i + 1);
        EXPECT_EQ(l.quantita, 4) << rows[i].unit;
        EXPECT_DOUBLE_EQ(l.totrig, rows[i].amount) << rows[i].unit;
        EXPECT_EQ(l.colli, 24) << rows[i].unit << ": pieces follow the packs";
        EXPECT_EQ(grid()->item(i, ColPezzi)->text(), "24,000");
    }
    EXPECT_EQ(box("txtimp")->text(), "100,00");
    EXPECT_EQ(box("txttiva")->text(), "10,00");
    EXPECT_EQ(box("txttot")->text(), "110,00");
    EXPECT_EQ(box("totcow")->text(), "20");
}

TEST_F(Ord02Test, EachKeystrokeIsSavedAndNonNumbersStoreNothing) {
    const OrderKey k = header(2026, 1);
    line(k, 1, "8001", "A", "PZ", 6, 2.5, 3);
    open(k);
    // Clicking the cell hands the box out empty, so '1' stores 1 (2,50 at 2,5 a piece), and '2'
    // makes 12 (30,00).
    orders_test::clickCell(grid(), 0, ColColli);
    QTest::keyClick(box("quanw"), '1');
    EXPECT_EQ(stored(k, 1).quantita, 1);
    EXPECT_EQ(box("txtimp")->text(), "2,50");
    QTest::keyClick(box("quanw"), '2');
    EXPECT_EQ(stored(k, 1).quantita, 12);
    EXPECT_EQ(box("txtimp")->text(), "30,00");
    struct Row {
        const char* typed;
        double packs;
    };
    // "2.5" and "2,5" both store 2,5; "0" and "x" store nothing and leave the 2,5.
    for (const Row& r : {Row{"2.5", 2.5}, Row{"2,5", 2.5}, Row{"0", 2.5}, Row{"x", 2.5}}) {
        box("quanw")->clear();
        QTest::keyClicks(box("quanw"), r.typed);
        EXPECT_EQ(stored(k, 1).quantita, r.packs) << r.typed;
    }
    EXPECT_EQ(grid()->item(0, ColColli)->text(), "2,500")
        << "the cell shows what is stored, not the x";
}

// The order file carries at most 9.999,999 packs a line: the editor's packs box, quick entry and
// the article list each refuse more with a message, and keep what the line or article held.
// The packs box stores at each keystroke, whatever key or click then leaves it; the row shows the
// stored packs to the thousandth and its amount in the three-decimal format, also when the text
// typed stored nothing. What the grid shows reads back as that number; a text that is no number
// is refused as the box is left, and the line keeps its packs.
TEST_F(Ord02Test, PacksTypedShowAsStoredWhateverLeavesTheBox) {
    struct Case {
        QString typed;
        double stored;
        const char* packs;
        bool refused = false;
    };
    // refused marks texts that are no number: they are told with the not-a-number message as the
    // box is left, and the line keeps its 1.
    const Case cases[] = {{"abc", 1, "1,000", true},
                          {"2,125", 2.125, "2,125"},
                          {"9999,999", 9999.999, "9.999,999"},
                          {num::shown(1234.567, 3), 1234.567, "1.234,567"},
                          {num::shown(0.001, 3), 0.001, "0,001"},
                          {num::shown(9999.999, 3), 9999.999, "9.999,999"},
                          {"12,5,", 1, "1,000", true}};
    // Every case is run under each of the four ways of leaving the box.
    const char* leaves[] = {"Enter", "Tab", "Down", "click"};
    for (const char* how : leaves) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(how) + " " + c.typed.toStdString());
            boxes.clear();
            // All forms are unloaded and the rows deleted, so each pass starts on a freshly loaded
            // editor.
            forms::unloadAll();
            exec("DELETE FROM movimenti");
            exec("DELETE FROM testa");
            const OrderKey k = header(2026, 1);
            // 999 pieces a pack at 1024,49, so 9999,999 packs give 9.989.999,001 pieces, the
            // widest values the columns must hold.
            line(k, 1, "8001", "UNO", "PZ", 999, 1024.49, 1);
            line(k, 2, "8002", "DUE", "PZ", 1, 1, 1);
            open(k);
            typePacks(0, c.typed);
            if (how == std::string("Enter")) QTest::keyClick(box("quanw"), Qt::Key_Return);
            if (how == std::string("Tab")) QTest::keyClick(box("quanw"), Qt::Key_Tab);
            if (how == std::string("Down")) QTest::keyClick(box("quanw"), Qt::Key_Down);
            if (how == std::string("click")) orders_test::clickCell(grid(), 1, ColDescr);
            testing_go::settle();  // the refusal is told once the key or click is over
            EXPECT_EQ(boxes.texts(),
                      c.refused ? QStringList{num::notANumberMessage(c.typed)} : QStringList{});
            const Line l = stored(k, 1);
            EXPECT_DOUBLE_EQ(l.quantita, c.stored);
            EXPECT_EQ(grid()->item(0, ColColli)->text(), c.packs);
            EXPECT_EQ(grid()->item(0, ColTotale)->text(), orders::gridAmount(l.totrig));
            // 9.989.999,001 pieces: the columns widen to what the line now holds
            for (int col : {ColColli, ColTotale, ColPezzi})
                EXPECT_TRUE(testing_go::shownWhole(grid(), grid()->model()->index(0, col)))
                    << grid()->item(0, col)->text().toStdString();
        }
    }
    // gridAmount writes three decimals with thousands points.
    EXPECT_EQ(orders::gridAmount(1024.49), "1.024,490");
}

// Typed packs change the order's totals under the grid: at the widest amounts each box still
// shows its total whole, also in the window narrowed as far as it goes.
TEST_F(Ord02Test, TotalsOfTypedPacksShowWhole) {
    const OrderKey k = header(2026, 1);
    line(k, 1, "8001", "UNO", "PZ", 999, 99999.999, 1);
    line(k, 2, "8002", "DUE", "PZ", 999, 99999.999, 9999.999);
    open(k);
    typePacks(0, "9999,999");
    QTest::keyClick(box("quanw"), Qt::Key_Tab);
    testing_go::settle();
    // A width of 1 narrows the window as far as its minimum allows.
    forms::instance<ord02>()->resize(1, forms::instance<ord02>()->height());
    testing_go::settle();
    for (const char* name : {"txtimp", "txttiva", "txttot", "totcow"})
        EXPECT_TRUE(testing_go::shownWhole(box(name)))
            << name << " " << box(name)->text().toStdString();
}

TEST_F(Ord02Test, NoWindowTakesMorePacksThanAnOrderCarries) {
    // The limit is checked in three windows: the editor's packs box, quick entry, and the article
    // list.
    const QString refused = "ATTENZIONE !!!! La quantità supera il massimo di 9.999,999 colli ...";
    const OrderKey k = header(2026, 1);
    line(k, 1, "8001", "A", "PZ", 6, 2.5, 3);
    article({.codart = 10, .desart = "OLIO"});
    ASSERT_TRUE(db->exec("UPDATE articolo SET Colli = 4 WHERE codart = 10"));
    open(k);

    typePacks(0, "9999,999");
    EXPECT_DOUBLE_EQ(stored(k, 1).quantita, 9999.999);
    boxes.clear();
    // '9' appended makes 9999,9999, over the limit. The line goes back to the 3 it held when the
    // typing began, and the box is handed out empty.
    QTest::keyClick(box("quanw"), '9');
    testing_go::settle();  // told once the keystroke is over
    EXPECT_EQ(boxes.texts(), QStringList{refused});
    EXPECT_DOUBLE_EQ(stored(k, 1).quantita, 3) << "what the line held when the typing began";
    EXPECT_EQ(box("quanw")->text(), "") << "handed out anew";
    EXPECT_EQ(grid()->item(0, ColColli)->text(), "3,000");

    click("Command5");
    auto* quick = forms::instance<Ord01>();
    ASSERT_NE(quick, nullptr);
    quick->findChild<QLineEdit*>("codarw")->setText("10");
    // A whole number far over the limit is refused with tooManyWholePacksMessage, and no line is
    // added.
    quick->findChild<QLineEdit*>("colliw")->setText("99999999999");
    boxes.clear();
    quick->carica();
    EXPECT_EQ(boxes.texts(), QStringList{tooManyWholePacksMessage()});
    EXPECT_EQ(lineCount(*db, k), 1);

    // Command1 opens the article list art07. Its model refuses 10000 with the same message,
    // returns false, and keeps Colli at 4 both stored and shown.
    click("Command1");
    auto* list = forms::instance<art07>();
    ASSERT_NE(list, nullptr);
    QAbstractItemModel* articles = list->findChild<QTableView*>("DBGrid1")->model();
    boxes.clear();
    EXPECT_FALSE(articles->setData(articles->index(0, 0), "10000"));
    EXPECT_EQ(boxes.texts(), QStringList{refused});
    EXPECT_EQ(field("SELECT Colli FROM articolo WHERE codart = 10").toDouble(), 4);
    EXPECT_EQ(articles->data(articles->index(0, 0)).toDouble(), 4);
}

// The packs box writes at each keystroke: typing 1000000 over 4 writes 1, 10, 100 and 1000, and the
// keystroke that is refused puts back the 4 the line held before the edit, in the database and on
// screen, before the message. An edit begins where the window hands the box out anew: a click, an
// arrow, or the message of a refusal.
TEST_F(Ord02Test, ARefusedKeystrokePutsBackWhatTheLineHeldWhenTheTypingBegan) {
    const QString refused = "ATTENZIONE !!!! La quantità supera il massimo di 9.999,999 colli ...";
    const OrderKey k = header(2026, 1);
    // Carton of 6 at 2,5, 4 packs: 24 pieces and 60.
    line(k, 1, "8001", "A", "CT", 6, 2.5, 4);  // 24 pieces, amount 60
    line(k, 2, "8002", "B", "PZ", 1, 1, 1);
    open(k);
    const QString taxable = box("txtimp")->text();
    QLineEdit* quanw = box("quanw");
    orders_test::clickCell(grid(), 0, ColColli);
    // Each digit is stored as it is typed: 1, 10, 100, 1000.
    const std::pair<char, double> keystrokes[] = {{'1', 1}, {'0', 10}, {'0', 100}, {'0', 1000}};
    for (const auto& [key, packs] : keystrokes) {
        QTest::keyClick(quanw, key);
        EXPECT_DOUBLE_EQ(stored(k, 1).quantita, packs);
    }
    EXPECT_NE(box("txtimp")->text(), taxable);
    std::optional<Line> whileShown;
    // whenShown reads the stored line while the message is up, to show that the 4 is put back
    // before the message appears.
    boxes.whenShown([&](const msg::Request&) { whileShown = stored(k, 1); });
    // The fifth digit makes 10000, over 9999,999.
    QTest::keyClick(quanw, '0');
    testing_go::settle();  // told once the keystroke is over
    EXPECT_EQ(boxes.texts(), QStringList{refused});
    ASSERT_TRUE(whileShown);
    EXPECT_DOUBLE_EQ(whileShown->quantita, 4);
    const Line l = stored(k, 1);
    EXPECT_DOUBLE_EQ(l.quantita, 4);
    EXPECT_DOUBLE_EQ(l.colli, 24);
    EXPECT_DOUBLE_EQ(l.totrig, 60);
    EXPECT_EQ(grid()->item(0, ColColli)->text(), "4,000");
    EXPECT_EQ(grid()->item(0, ColPezzi)->text(), "24,000");
    EXPECT_EQ(grid()->item(0, ColTotale)->text(), "60,000");
    EXPECT_EQ(box("txtimp")->text(), taxable);

    // the next digit after the refusal begins new packs; down and up again begin another edit
    QTest::keyClick(quanw, '5');
    EXPECT_DOUBLE_EQ(stored(k, 1).quantita, 5);
    QTest::keyClick(quanw, Qt::Key_Down);
    QTest::keyClick(quanw, Qt::Key_Up);
    QTest::keyClicks(quanw, "99999");
    testing_go::settle();
    EXPECT_DOUBLE_EQ(stored(k, 1).quantita, 5);
    EXPECT_EQ(grid()->item(0, ColColli)->text(), "5,000");
    EXPECT_DOUBLE_EQ(stored(k, 2).quantita, 1);
}

// Keys that come at once, in the window system's queue, as a busy program gets what was typed
// meanwhile: those behind the keystroke that the box refuses go to the box, up in its own loop, and
// the ones after it to the packs box, as at the clerk's pace; none is added to the packs put back.
TEST_F(Ord02Test, KeysThatComeAtOnceBehindARefusedKeystrokeGoToItsBox) {
    const OrderKey k = header(2026, 1);
    line(k, 1, "8001", "A", "CT", 6, 2.5, 4);
    open(k);
    grid()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(grid()->window()));
    orders_test::clickCell(grid(), 0, ColColli);
    QWindow* editor = grid()->window()->windowHandle();
    // Posts a press and a release for each character through the window system, to be delivered
    // later, so the keys queue as if typed while the program was busy; '\r' goes as Return with no
    // text.
    const auto atOnce = [&](const QString& keys) {
        for (const QChar c : keys) {
            const int key = c == '\r' ? int(Qt::Key_Return) : c.unicode();
            const QString text = c == '\r' ? QString() : QString(c);
            for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
                QWindowSystemInterface::handleKeyEvent<
                    QWindowSystemInterface::AsynchronousDelivery>(editor, type, key, Qt::NoModifier,
                                                                  text);
        }
    };
    // the box shown for real, in its own loop; answered by Return once it has been up a while
    // unless the keys answer it themselves
    std::optional<double> whileUp;
    QPointer<QMessageBox> seen;
    QElapsedTimer up;
    QTimer answerer;
    // Polls every 10 ms for a visible modal message box, remembers when each new one appeared, and
    // after 1000 ms records the stored packs and answers it with Return. It acts only if the keys
    // have not closed the box already.
    QObject::connect(&answerer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        if (box != seen) {
            seen = box;
            up.start();
        }
        if (up.elapsed() < 1000) return;
        whileUp = stored(k, 1).quantita;
        QTest::keyClick(box, Qt::Key_Return);
    });
    answerer.start(10);
    // With no answerer, real QMessageBoxes show; boxes.resume at the end gives the recorder back.
    msg::setAnswerer(nullptr);
    // Waits up to 5 s for no modal box to be up and the stored packs to equal the value given.
    const auto answered = [&](double packs) {
        return QTest::qWaitFor(
            [&] { return !QApplication::activeModalWidget() && stored(k, 1).quantita == packs; },
            5000);
    };

    // refused at the fifth 9: the 1 goes to the box
    atOnce("999991");
    EXPECT_TRUE(QTest::qWaitFor([&] { return whileUp.has_value(); }, 5000));
    EXPECT_TRUE(answered(4));
    EXPECT_EQ(whileUp, 4);
    testing_go::settle();
    EXPECT_DOUBLE_EQ(stored(k, 1).quantita, 4);
    EXPECT_EQ(grid()->item(0, ColColli)->text(), "4,000");

    // the box answered by the Return that came with the keys: the 9 begins new packs
    whileUp.reset();
    // 1234 is taken and the 5 makes 12345, refused. The 6 and the Return go to the box, and the
    // Return closes it; the 9 then goes to the emptied packs box and stores 9.
    atOnce("123456\r9");
    EXPECT_TRUE(answered(9));
    EXPECT_FALSE(whileUp) << "the Return that came with the keys did not answer the box";
    testing_go::settle();
    EXPECT_DOUBLE_EQ(stored(k, 1).quantita, 9);
    EXPECT_EQ(grid()->item(0, ColColli)->text(), "9,000");
    boxes.resume();
}

TEST_F(Ord02Test, DoubleClickCyclesTheUnitAndRewritesTheAmount) {
    const OrderKey k = header(2026, 1);
    line(k, 1, "8001", "A", "CT", 6, 0.333, 4);
    line(k, 2, "8002", "B", "CT", 0, 2, 4);
    ASSERT_TRUE(db->exec("UPDATE movimenti SET totrig = 8 WHERE bns = 2"));
    line(k, 3, "8003", "C", "00", 6, 0.333, 4);
    open(k);
    struct Step {
        const char* unit;
        double amount;
    };
    for (const Step& s : {Step{"PZ", 1.33}, Step{"BS", 7.99}, Step{"FR", 7.99}, Step{"PD", 7.99},
                          Step{"CT", 7.99}}) {
        // The last argument makes clickCell double-click.
        orders_test::clickCell(grid(), 0, ColUM, true);
        EXPECT_EQ(stored(k, 1).unitam, s.unit);
        EXPECT_DOUBLE_EQ(stored(k, 1).totrig, s.amount) << s.unit;
        EXPECT_EQ(grid()->item(0, ColUM)->text(), s.unit);
    }
    orders_test::clickCell(grid(), 1, ColUM, true);
    EXPECT_EQ(stored(k, 2).unitam, "PZ");
    EXPECT_DOUBLE_EQ(stored(k, 2).totrig, 8) << "no pieces per pack: the amount stays";
    orders_test::clickCell(grid(), 2, ColUM, true);
    EXPECT_EQ(stored(k, 3).unitam, "00");
    EXPECT_DOUBLE_EQ(stored(k, 3).totrig, 7.99);
    EXPECT_EQ(stored(k, 1).colli, 24) << "a unit change leaves the pieces";
}

TEST_F(Ord02Test, NumbersAlignRightAndTextsLeft) {
    const OrderKey k = header(2026, 1);
    line(k, 1, "8001", "ACQUA", "CT", 6, 0.5, 4);
    open(k);
    const QStringList headings{"Articoli", "Colli",    "CodiceEan", "Descrizione", "UM",
                               "Imb",      "Prezzo_C", "Iva",       "Totale",      "Pezzi"};
    for (int col = 1; col <= headings.size(); ++col) {
        SCOPED_TRACE(headings.at(col - 1).toStdString());
        // Only the EAN, description and unit columns are texts; every other column of row 0 must
        // align right.
        const bool number =
            !QStringList{"CodiceEan", "Descrizione", "UM"}.contains(headings.at(col - 1));
        EXPECT_EQ(bool(grid()->item(0, col)->textAlignment() & Qt::AlignRight), number);
    }
}

TEST_F(Ord02Test, VatTotalsOverMixedRates) {
    const OrderKey k = header(2026, 1);
    // VAT per line: 10 × 4% = 0,4, 20 × 10% = 2, 1000 × 22% = 220. SALE has 0 packs and adds
    // nothing. Taxable 1030, VAT 222,40, total 1252,40, and 3 packs.
    line(k, 1, "8001", "PANE", "PZ", 1, 10, 1, 4);
    line(k, 2, "8002", "OLIO", "PZ", 1, 20, 1, 10);
    line(k, 3, "8003", "DETERSIVO", "PZ", 1, 1000, 1, 22);
    line(k, 4, "8004", "SALE", "PZ", 1, 0.5, 0, 22);
    open(k);
    const Totals t = orderTotals(*db, k);
    EXPECT_DOUBLE_EQ(t.vat, 0.4 + 2 + 220);
    EXPECT_EQ(box("txtimp")->text(), "1.030,00");
    EXPECT_EQ(box("txttiva")->text(), "222,40");
    EXPECT_EQ(box("txttot")->text(), "1.252,40");
    EXPECT_EQ(box("totcow")->text(), "3");
    // totalsText writes 0,5 as ",50", with no zero in front, and zero packs as empty text.
    EXPECT_EQ(totalsText({false, 0.5, 0, 0}).imponibile, ",50");
    EXPECT_EQ(totalsText({false, 0.5, 0, 0}).colli, "");
}

TEST_F(Ord02Test, DeleteKeyRemovesTheLineAndKeepsTheGap) {
    const OrderKey k = header(2026, 1);
    for (int i = 1; i <= 3; ++i) line(k, i, "8001", "A", "PZ", 1, 1, i);
    open(k);
    grid()->setCurrentCell(1, ColDescr);
    QTest::keyClick(grid(), Qt::Key_Delete);
    EXPECT_EQ(bnsShown(), (QStringList{"1", "3"}));
    EXPECT_EQ(lineCount(*db, k), 2);
    EXPECT_EQ(box("txtimp")->text(), "4,00");
    // A line appended afterwards takes 4, one past the highest number, so the gap at 2 stays.
    EXPECT_EQ(appendLine(*db, k, makeLine(Writer::QuickEntry, 1, kNoEan, "N", "PZ", 1, 1, 22, 1)),
              4);
    grid()->setCurrentCell(0, ColDescr);
    QTest::keyClick(grid(), Qt::Key_Delete);
    grid()->setCurrentCell(0, ColDescr);
    QTest::keyClick(grid(), Qt::Key_Delete);
    EXPECT_EQ(lineCount(*db, k), 1) << "the line appended after the load stays";
}

TEST_F(Ord02Test, TypingAfterTheBottomRowWasDeletedChangesNothing) {
    const OrderKey k = header(2026, 1);
    for (int i = 1; i <= 2; ++i) line(k, i, "8001", "A", "PZ", 1, 1, 1);
    open(k);
    grid()->setCurrentCell(1, ColDescr);
    QTest::keyClick(grid(), Qt::Key_Delete);
    // The packs box still names the deleted bottom row; typing after the delete stores on no line.
    QTest::keyClicks(box("quanw"), "5");  // the row it named is gone
    EXPECT_EQ(stored(k, 1).quantita, 1);
    EXPECT_EQ(lineCount(*db, k), 1);
}

TEST_F(Ord02Test, DeletingTheLastLineEmptiesTheTotals) {
    const OrderKey k = header(2026, 1);
    line(k, 1, "8001", "A", "PZ", 1, 1, 1);
    open(k);
    EXPECT_EQ(box("txtimp")->text(), "1,00");
    grid()->setCurrentCell(0, ColDescr);
    QTest::keyClick(grid(), Qt::Key_Delete);
    // Deleting the only line leaves every total box empty, not zero.
    for (const char* name : {"txtimp", "txttiva", "txttot", "totcow"})
        EXPECT_EQ(box(name)->text(), "") << name;
}

TEST_F(Ord02Test, ArrowsInThePacksBoxMoveBetweenRows) {
    const OrderKey k = header(2026, 1);
    for (int i = 1; i <= 3; ++i) line(k, i, "8001", "A", "PZ", 1, 1, 1);
    open(k);
    // With no row chosen, Up stays and Down goes to the first row, where the keys typed into quanw
    // are stored.
    QTest::keyClick(grid(), Qt::Key_Up);  // no row chosen yet: Up stays, Down goes to the first row
    QTest::keyClick(grid(), Qt::Key_Down);
    EXPECT_EQ(grid()->currentRow(), 0);
    QTest::keyClicks(box("quanw"), "4");
    EXPECT_EQ(stored(k, 1).quantita, 4);
    typePacks(0, "5");
    // Down moves to the next row and empties the box; Down on the last row stays there.
    QTest::keyClick(box("quanw"), Qt::Key_Down);
    EXPECT_EQ(box("quanw")->text(), "");
    QTest::keyClicks(box("quanw"), "7");
    QTest::keyClick(box("quanw"), Qt::Key_Down);
    QTest::keyClick(box("quanw"), Qt::Key_Down);  // already on the last row
    QTest::keyClicks(box("quanw"), "9");
    EXPECT_EQ(stored(k, 1).quantita, 5);
    EXPECT_EQ(stored(k, 2).quantita, 7);
    EXPECT_EQ(stored(k, 3).quantita, 9);
}

TEST_F(Ord02Test, ARequeryForgetsTheRowBeingEdited) {
    const OrderKey k = header(2026, 1);
    line(k, 1, "8001", "A", "PZ", 1, 1, 1);
    line(k, 2, "8002", "B", "PZ", 1, 1, 1);
    open(k);
    orders_test::clickCell(grid(), 0, ColColli);
    // The search requeries the grid and drops the row being edited, so the 6 typed is stored on
    // neither line.
    QTest::keyClicks(box("ricw"), "B");  // line B is now the first row
    QTest::keyClicks(box("quanw"), "6");
    EXPECT_EQ(stored(k, 1).quantita, 1);
    EXPECT_EQ(stored(k, 2).quantita, 1);
}

TEST_F(Ord02Test, TransmittedOrderCannotGrowBeDeletedOrSentButCanBeEdited) {
    const OrderKey k = header(2026, 1, "T");
    line(k, 1, "8001", "A", "CT", 6, 1, 1);
    open(k);
    // A transmitted order cannot add lines, delete or send, but can page, leave and edit packs
    // without losing its "T" state.
    for (const char* name : {"Command1", "Command5", "Command6", "Command7"})
        EXPECT_FALSE(child<QPushButton>(name)->isEnabled()) << name;
    for (const char* name : {"Command2", "Command3", "Command8"})
        EXPECT_TRUE(child<QPushButton>(name)->isEnabled()) << name;
    typePacks(0, "3");
    EXPECT_EQ(stored(k, 1).quantita, 3);
    EXPECT_EQ(readHeader(*db, k)->fl3ts, "T");
}

TEST_F(Ord02Test, AnOpenOrderHasEveryButton) {
    open(header(2026, 1));
    for (const char* name :
         {"Command1", "Command5", "Command4", "Command6", "Command7", "Command9"})
        EXPECT_TRUE(child<QPushButton>(name)->isEnabled()) << name;
}

TEST_F(Ord02Test, EliminaOrdineAsksThenDeletesEveryLineWhateverThePage) {
    const OrderKey k = header(2026, 1);
    const OrderKey other = header(2026, 2);
    for (int i = 1; i <= 25; ++i) line(k, i, "8001", "A", "PZ", 1, 1, 1);
    line(other, 1, "8001", "A", "PZ", 1, 1, 1);
    open(k);
    click("Command3");
    // The order is deleted from its second page: answered No, nothing goes, and the question's
    // text, title and default button 2 are checked.
    boxes.answer(msg::Answer::No);
    click("Command6");
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.last(), "Attenzione  !!  Sei sicuro di voler Cancellare questo Ordine ?");
    EXPECT_EQ(boxes.shown().last().title, "Cancellazione Ordine");
    EXPECT_EQ(boxes.shown().last().defaultButton, 2);
    EXPECT_EQ(lineCount(*db, k), 25);
    // Yes removes every line of the order, not just the page shown, along with its header; the
    // other order keeps its line, and Ord03 is shown.
    boxes.answer(msg::Answer::Yes);
    click("Command6");
    testing_go::settle();
    EXPECT_EQ(lineCount(*db, k), 0);
    EXPECT_FALSE(headerExists(*db, k));
    EXPECT_EQ(lineCount(*db, other), 1);
    EXPECT_TRUE(forms::isLoaded<Ord03>());
}

TEST_F(Ord02Test, SiteChoiceWritesTheHeaderOnlyWithAName) {
    const OrderKey k = header(2026, 1);
    line(k, 1, "8001", "A", "PZ", 1, 1, 1);
    open(k);
    auto* combo = child<QComboBox>("DBCombo2");
    // The site list holds two entries; the pick is made by emitting activated, as the user's
    // choice would.
    ASSERT_EQ(combo->count(), 2);
    const int negozio = combo->findText("NEGOZIO CENTRO");
    combo->setCurrentIndex(negozio);
    emit combo->activated(negozio);
    EXPECT_EQ(readHeader(*db, k)->codsede, 2);
    // The site name is stored padded with spaces to 35 characters.
    EXPECT_EQ(readHeader(*db, k)->dscsede, QString("NEGOZIO CENTRO").leftJustified(35));
    EXPECT_EQ(box("codsedw")->text(), "2");
    EXPECT_EQ(ctx().w_codsede, 2);
}

TEST_F(Ord02Test, OpeningAnotherOrderReloadsTheEditor) {
    const OrderKey a = header(2026, 1), b = header(2026, 2);
    line(a, 1, "8001", "A", "PZ", 1, 1, 1);
    line(b, 1, "8002", "B", "PZ", 1, 1, 1);
    line(b, 2, "8003", "C", "PZ", 1, 1, 1);
    open(a);
    // The date text set before the handover is kept through the reload.
    ctx().w_data_testo = "01/03/2026";  // set by the window that hands order b over
    ord02* e = open(b);
    EXPECT_EQ(e->orderKey(), b);
    EXPECT_EQ(grid()->rowCount(), 2);
    EXPECT_EQ(box("numerw")->text(), "2");
    EXPECT_EQ(ctx().w_data_testo, "01/03/2026");
    // Opening the order already shown returns the same window.
    EXPECT_EQ(open(b), e) << "the same order is only brought forward";
}

TEST_F(Ord02Test, EntryWindowsRefreshThroughThePublicProcedures) {
    const OrderKey k = header(2026, 1);
    for (int i = 1; i <= 20; ++i) line(k, i, "8001", "A", "PZ", 1, 1, 1);
    ord02* e = open(k);
    // A line written outside the editor: a carton of 6 at 1,5 with 3 packs, 18 × 1,5 = 27. Added
    // to the 20 lines at 1 a piece, that makes 47 taxable.
    const auto last =
        appendLine(*db, k, makeLine(Writer::QuickEntry, 5, kNoEan, "NUOVA", "CT", 6, 1.5, 22, 3));
    ASSERT_EQ(last, 21);
    ctx().w_primariga = qint16(pageOf(*last));
    // The rows are refreshed first, then the totals are recalculated and the grid redrawn from
    // w_primariga.
    e->Data1()->refresh();
    e->caltot();
    e->vedo();
    EXPECT_EQ(bnsShown(), numbers(19, 21));
    EXPECT_EQ(box("txtimp")->text(), "47,00");
    // restyleListino gives Command1 the caption "Listino".
    e->restyleListino();
    EXPECT_EQ(child<QPushButton>("Command1")->text(), "Listino");
}

// The site list opens on the site the order shows, and the arrows go on from it: Up from the
// second site chooses the first, Down from none the first; what they choose is the order's site.
TEST_F(Ord02Test, ArrowsInTheSiteListGoOnFromTheSiteShown) {
    const struct {
        const char* site;  // the header's site as its writer left it
        Qt::Key key;
        int chosen;
        const char* chosenName;
    } cases[] = {
        {"codsede = 2, dscsede = 'NEGOZIO CENTRO'", Qt::Key_Up, 1, "MAGAZZINO NORD"},
        {"codsede = 0, dscsede = ' '", Qt::Key_Down, 1, "MAGAZZINO NORD"},
    };
    const OrderKey k{2026, 1};
    for (const auto& t : cases) {
        SCOPED_TRACE(t.site);
        exec("DELETE FROM testa");
        header(2026, 1);
        exec(QString("UPDATE testa SET %1").arg(t.site));
        line(k, 1, "8001", "A", "PZ", 1, 1, 1);
        open(k);
        auto* sites = child<QComboBox>("DBCombo2");
        sites->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(sites->window()));
        sites->setFocus();
        // The key goes to whatever widget holds the focus after setFocus, which may be a child of
        // the combo.
        QTest::keyClick(QApplication::focusWidget(), t.key);
        EXPECT_EQ(sites->currentText(), t.chosenName);
        EXPECT_EQ(box("codsedw")->text(), QString::number(t.chosen));
        const auto h = readHeader(*db, k);
        EXPECT_EQ(h->codsede, t.chosen);
        EXPECT_EQ(h->dscsede.trimmed(), t.chosenName);
        forms::instance<ord02>()->close();
        testing_go::settle();
        // Lines are deleted so the next case's line(k, 1, …) does not meet the first one.
        exec("DELETE FROM movimenti");
    }
}

/*
 * GoogleTest cases that drive the order search list (Ord03) through its child widgets, found by
 * object name, and then check the grid, the recorded message boxes, the database and the ord02
 * editor that the list opens. Each test seeds order headers, and sometimes lines, through the
 * OrdersTest helpers. It then shows the list, types into the boxes or clicks its buttons and
 * options, and reads the results back. Text3 holds the year, Text4 the last number, Command1
 * searches, Command2 is Nuovo and Command4 is Modifica. editor() belongs after an action that
 * closes the list: it settles pending events and expects the list to be unloaded before it returns
 * the editor.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "app/allwindows.h"
#include "common/ui/forms.h"
#include "orders/orders_fixture.h"
#include "orders/ui/ord02.h"
#include "orders/ui/ord03.h"
#include "shell/ui/main.h"
#include "support/cells.h"

using namespace orders;
using orders_test::column;
using orders_test::OrdersTest;

namespace {
// Grid column indexes the tests read: the order date, the order number and the state.
enum { ColData = 1, ColNumero = 2, ColStato = 5 };
}

class Ord03Test : public OrdersTest {
protected:
    Ord03* list() { return forms::show<Ord03>(); }
    template <class T>
    T* child(const char* name) {
        // Searches the Ord03 instance that is loaded now. A missing name fails the test, and the
        // widget name is added to the failure message.
        T* w = forms::instance<Ord03>()->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QTableWidget* grid() { return child<QTableWidget>("flex1"); }
    void click(const char* name) { child<QAbstractButton>(name)->click(); }
    // The order numbers in the grid, top to bottom, as text.
    QStringList shown() { return column(grid(), ColNumero); }
    void search(const QString& year) {
        // The search runs on whatever year was typed, so a later check sees that year's list.
        testing_go::typeInBox(child<QLineEdit>("Text3"), year);
        click("Command1");
    }
    // The editor opened by the list, after the list has gone.
    ord02* editor() {
        // Lets the deferred unload of the list and the showing of the editor run before the
        // checks.
        testing_go::settle();
        EXPECT_FALSE(forms::isLoaded<Ord03>());
        return forms::instance<ord02>();
    }
};

TEST_F(Ord03Test, EmptyYearShowsZeroAndNuovoHandsOverOne) {
    header(2025, 1);
    list();
    // The only header is in 2025, yet 2026 is proposed, so Text4 counts 0 and the grid stays
    // empty.
    EXPECT_EQ(child<QLineEdit>("Text3")->text(), "2026");
    EXPECT_EQ(child<QLineEdit>("Text4")->text(), "0");
    EXPECT_EQ(grid()->rowCount(), 0);
    EXPECT_TRUE(child<QRadioButton>("Option3")->isChecked());
    click("Command2");
    ord02* e = editor();
    ASSERT_NE(e, nullptr);
    // With a last number of 0, Nuovo takes number 1, and the header written for it has state I.
    EXPECT_EQ(e->orderKey(), (OrderKey{2026, 1}));
    EXPECT_EQ(readHeader(*db, {2026, 1})->fl3ts, "I");
    EXPECT_EQ(ctx().w_nuovo, "N") << "the editor wrote the header";
    EXPECT_EQ(ctx().w_data.date(), QDate(2026, 3, 10));
}

TEST_F(Ord03Test, StateOptionsFilterTheYearOfTheLastSearch) {
    // Order 2 gets state T, order 3 no state and the rest state I. The 2025 order with state T is
    // there to catch a filter that ignores the year.
    for (int n = 1; n <= 7; ++n)
        header(2026, n, n == 2 ? QVariant("T") : n == 3 ? QVariant() : QVariant("I"));
    header(2025, 1, "T");
    list();
    EXPECT_EQ(child<QLineEdit>("Text4")->text(), "7");
    EXPECT_EQ(shown(), (QStringList{"1", "4", "5", "6", "7"}));
    click("Option4");
    EXPECT_EQ(shown(), QStringList{"2"});
    EXPECT_EQ(column(grid(), ColStato), QStringList{"T"});
    click("Option5");
    EXPECT_EQ(shown().size(), 7) << "a header without a state shows under Tutti";
    testing_go::typeInBox(child<QLineEdit>("Text3"), "2025");  // typed, not searched
    click("Option4");
    // Option4 still lists 2026's T order, so the filter keeps the year of the last search, not the
    // year in the box.
    EXPECT_EQ(shown(), QStringList{"2"});
    EXPECT_EQ(column(grid(), ColData).first(), "01/03/2026");
}

TEST_F(Ord03Test, SearchByYearListsEveryStateAndItsLastNumber) {
    for (int n : {1, 2, 5}) header(2026, n, n == 2 ? "T" : "I");
    for (int n = 1; n <= 3; ++n) header(2024, n, "T");
    list();
    search("2024");
    // A year search lists every state, T included, although the default option has not been
    // changed.
    EXPECT_EQ(shown(), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(child<QLineEdit>("Text4")->text(), "3");
    search("2023");
    EXPECT_EQ(child<QLineEdit>("Text4")->text(), "0");
    search("2026");
    EXPECT_EQ(shown(), (QStringList{"1", "2", "5"}));
    click("Command2");
    // Text4 shows 5 here, so Nuovo takes 6 and leaves 3 and 4 unused.
    EXPECT_EQ(editor()->orderKey(), (OrderKey{2026, 6})) << "the next free number after the gap";
}

TEST_F(Ord03Test, SearchByDate) {
    header(2026, 1);
    header(2026, 2);
    // Order 2 is moved to a date of its own so that a date search can tell the two orders apart.
    ASSERT_TRUE(db->exec("UPDATE testa SET dataor = '2026-03-05' WHERE numero = 2"));
    list();
    // Option1 switches the search from year to the date in Text1.
    child<QRadioButton>("Option1")->setChecked(true);
    testing_go::typeInBox(child<QLineEdit>("Text1"), "05/03/2026");
    click("Command1");
    EXPECT_EQ(shown(), QStringList{"2"});
    testing_go::typeInBox(child<QLineEdit>("Text1"), "06/03/2026");
    click("Command1");
    EXPECT_EQ(grid()->rowCount(), 0);
    EXPECT_EQ(child<QLineEdit>("Text4")->text(), "2") << "a date search keeps the last number";
    // An impossible day is refused with the same message as a missing date.
    testing_go::typeInBox(child<QLineEdit>("Text1"), "31/02/2026");
    click("Command1");
    EXPECT_EQ(boxes.last(), " Attenzione!!! Devi Inserire la data dell' Ordine ");
}

TEST_F(Ord03Test, NuovoTakesTheNumberFreeWhenItIsPressed) {
    header(2026, 1);
    list();
    EXPECT_EQ(child<QLineEdit>("Text4")->text(), "1");
    header(2026, 2);  // written by another window meanwhile
    line({2026, 2}, 1, "8001", "ALTRO", "PZ", 1, 1, 1);
    // Text4 still shows 1, but Nuovo takes 3. The number is read again on the click, so order 2
    // and its line stay as another window wrote them.
    click("Command2");
    EXPECT_EQ(editor()->orderKey(), (OrderKey{2026, 3}));
    EXPECT_EQ(lineCount(*db, {2026, 2}), 1);
    EXPECT_EQ(readHeader(*db, {2026, 2})->dsccliente, "MARKET ROSSI");
}

TEST_F(Ord03Test, NuovoRefusesYearZero) {
    list();
    // A year that is not a number counts as zero.
    testing_go::typeInBox(child<QLineEdit>("Text3"), "ab");
    click("Command2");
    EXPECT_EQ(boxes.last(), "Attenzione!!! Anno contabile non può essere zero ...");
    EXPECT_TRUE(forms::isLoaded<Ord03>());
    EXPECT_EQ(field("SELECT count(*) FROM testa").toInt(), 0);
}

TEST_F(Ord03Test, ModificaOpensTheChosenOrder) {
    for (int n = 1; n <= 3; ++n) header(2026, n);
    line({2026, 2}, 1, "8001", "PASTA", "PZ", 1, 1, 1);
    list();
    click("Command4");
    EXPECT_EQ(boxes.last(), "Attenzione!!! Devi prima selezionere un Ordine ...");
    EXPECT_TRUE(forms::isLoaded<Ord03>());
    // Row 1 holds order 2. Choosing it also puts that order's date in the context.
    orders_test::clickCell(grid(), 1, ColNumero);
    EXPECT_EQ(ctx().w_data_testo, "01/03/2026");
    click("Command4");
    ord02* e = editor();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->orderKey(), (OrderKey{2026, 2}));
    // The editor loads the chosen order's single line.
    EXPECT_EQ(e->flex1()->rowCount(), 1);
}

// The row highlighted by the arrow keys is the chosen one, not the one clicked before.
TEST_F(Ord03Test, ModificaOpensTheRowHighlightedByTheArrowKeys) {
    for (int n = 1; n <= 21; ++n) header(2026, n);
    list();
    orders_test::clickCell(grid(), 1, ColNumero);  // order 2
    // One Down key per pass until the highlighted row shows 21. The cap of 30 ends the loop if the
    // keys never get there.
    for (int i = 0; i < 30 && grid()->item(grid()->currentRow(), ColNumero)->text() != "21"; ++i)
        QTest::keyClick(grid(), Qt::Key_Down);
    // Row 20 holds order 21, far from row 1, which was clicked first.
    ASSERT_EQ(grid()->currentRow(), 20);
    click("Command4");
    ord02* e = editor();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->orderKey(), (OrderKey{2026, 21}));
}

// A clerk without a mouse: Tab reaches the list, the arrow keys highlight an order, Tab goes on
// from the list to the buttons and Space on "Modifica " opens that order.
TEST_F(Ord03Test, KeysAloneOpenTheHighlightedOrder) {
    for (int n = 1; n <= 3; ++n) header(2026, n);
    Ord03* w = list();
    w->activateWindow();
    // Key clicks go to QApplication::focusWidget(), which belongs to this window only once the
    // window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    const auto press = [](Qt::Key key) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, key);
    };
    // Tabs through the form, up to 20 times, until the grid has the focus.
    for (int i = 0; i < 20 && QApplication::focusWidget() != grid(); ++i) press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), grid());
    for (int i = 0; i < 3 && grid()->currentRow() != 1; ++i) press(Qt::Key_Down);
    ASSERT_EQ(grid()->item(grid()->currentRow(), ColNumero)->text(), "2");
    // The tab order runs from the grid to Nuovo and then to Modifica, checked one key at a time.
    press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), child<QPushButton>("Command2")) << "Nuovo";
    press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), child<QPushButton>("Command4")) << "Modifica ";
    press(Qt::Key_Space);
    ord02* e = editor();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->orderKey(), (OrderKey{2026, 2}));
}

TEST_F(Ord03Test, DoubleClickOpensTheRowUnderIt) {
    for (int n = 1; n <= 3; ++n) header(2026, n);
    list();
    // The last argument makes it a double click. Row 2 holds order 3.
    orders_test::clickCell(grid(), 2, ColNumero, true);
    EXPECT_EQ(editor()->orderKey(), (OrderKey{2026, 3}));
}

// The list goes while its own double click is still being handled: the editor it replaces may
// not take the list down with it before the handler returns.
TEST_F(Ord03Test, DoubleClickWhileAnEditorIsOpenMovesItToTheRowUnderIt) {
    for (int n = 1; n <= 3; ++n) header(2026, n);
    ctx().w_anno = 2026;
    ctx().w_numero = 1;
    // An editor is already open on order 1 before the list is shown.
    ASSERT_TRUE(ord02::open());
    list();
    orders_test::clickCell(grid(), 2, ColNumero, true);
    ord02* e = editor();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->orderKey(), (OrderKey{2026, 3}));
    EXPECT_TRUE(e->isVisible());
}

TEST_F(Ord03Test, AChoiceDoesNotSurviveASearch) {
    header(2026, 4);
    header(2025, 1);
    list();
    orders_test::clickCell(grid(), 0, ColNumero);
    // The search clears the row chosen in 2026's list. Keeping it would have paired number 4 with
    // the year 2025.
    search("2025");
    click("Command4");
    EXPECT_EQ(boxes.last(), "Attenzione!!! Devi prima selezionere un Ordine ...");
    EXPECT_FALSE(headerExists(*db, {2025, 4})) << "no empty order made up from two lists";
}

TEST_F(Ord03Test, EditorUscitaComesBackToTheList) {
    header(2026, 1);
    line({2026, 1}, 1, "8001", "PASTA", "PZ", 1, 1, 1);
    list();
    orders_test::clickCell(grid(), 0, ColNumero);
    click("Command4");
    // The editor's own Command2 closes it and brings the list back with the order still listed.
    QTest::mouseClick(editor()->findChild<QPushButton*>("Command2"), Qt::LeftButton);
    testing_go::settle();
    EXPECT_TRUE(forms::isLoaded<Ord03>());
    EXPECT_TRUE(headerExists(*db, {2026, 1}));
    EXPECT_EQ(shown(), QStringList{"1"});
}

TEST_F(Ord03Test, MainWindowGestioneShowsTheList) {
    app::registerAllWindows();
    ASSERT_TRUE(Main::isRegistered("Ord03"));
    EXPECT_TRUE(Main::showWindow("Ord03"));
    EXPECT_TRUE(forms::isLoaded<Ord03>());
    // Showing by the registered name gives the same window that the fixture shows directly.
    EXPECT_EQ(forms::instance<Ord03>()->windowTitle(), "Ricerca Ordini");
}

TEST_F(Ord03Test, TheLastNumberShowsSixDigitsWhole) {
    header(2026, 123456);
    list();
    // Six digits fit in Text4 without being cut.
    EXPECT_EQ(child<QLineEdit>("Text4")->text(), "123456");
}

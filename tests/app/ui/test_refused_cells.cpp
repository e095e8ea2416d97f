// A cell given a text it refuses and left by any key or a click, the box that says why shown for
// real and answered by Return in its own modal loop: the program goes on, the cell keeps what it
// held, and the next keys land in the refused cell. The freed box of a cell is used inside Qt,
// where the sanitizer build does not look: run it in the plain build, repeated.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <functional>
#include <iterator>
#include <vector>

#include "common/context.h"
#include "common/db.h"
#include "common/numbers.h"
#include "common/schema.h"
#include "common/ui/forms.h"
#include "inventory/inventorydb.h"
#include "orders/orders_fixture.h"
#include "orders/orderstore.h"
#include "orders/rowcommit.h"
#include "orders/ui/ord02.h"
#include "platform/settings.h"
#include "support/cells.h"

namespace {

using testing_go::Leave;

const Leave kLeaves[] = {Leave::Enter, Leave::Tab, Leave::Down, Leave::Click};

// The window is active again once the box is gone: the keys go where it keeps its focus.
void activeAgain(QWidget* window) { EXPECT_TRUE(QTest::qWaitForWindowActive(window)); }

// Whether every box shown is answered, the events it left handled.
bool boxesAnswered() {
    const bool answered = QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }, 5000);
    testing_go::settle();
    return answered;
}

// The clerk's next keys: each goes to the widget that has the focus, as on the keyboard.
void typeOnward(const QString& text, Qt::Key leave) {
    for (const QChar c : text) {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr) << "no widget has the focus";
        QTest::keyClick(focused, c.toLatin1());
    }
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), leave);
    testing_go::settle();
}

class RefusedCells : public orders_test::OrdersTest {
protected:
    void SetUp() override {
        OrdersTest::SetUp();
        // order 2026/7 of two lines, for the editors of an order
        const orders::OrderKey k = header(2026, 7);
        line(k, 1, "8000000000001", "ACQUA", "PZ", 6, 1.5, 4, 10);
        line(k, 2, "8000000000002", "BIRRA", "PZ", 6, 1.5, 2, 10);
        ctx().w_anno = k.anno;
        ctx().w_numero = k.numero;
        ctx().w_data = QDateTime(QDate(2026, 3, 1), QTime(0, 0));
        // the warehouse list of the order entry: 3 packs of the first article typed
        article({.codart = 1, .desart = "ACQUA", .colli = 3});
        article({.codart = 2, .desart = "BIRRA"});
        // two rows of the inventory of March 2026
        QString err;
        auto inv = db::inventory(&err);
        ASSERT_TRUE(inv) << err.toStdString();
        for (int ns : {1, 2})
            ASSERT_TRUE(inv->exec(
                "INSERT INTO inventario ([anno],[mese],[ns],[articolo],[ean],[descrizione],"
                "[unitam],[imballo],[quantita],[Colli],[prezzo],[iva],[totrig]) VALUES "
                "(2026,3,?,0,?,'ARTICOLO','PZ',1,1,1,1.0,22,1.0)",
                {ns, QString("800000000000%1").arg(ns)}, &err))
                << err.toStdString();
        ctx().w_anno_sel = 2026;
        ctx().w_mese_sel = 3;
        // their articles in the sibling program's table, which completes a row stored
        auto articles = platform::Database::open(root() + "/plano/articoli.db",
                                                 platform::Database::Mode::CreateIfMissing, &err);
        ASSERT_TRUE(articles) << err.toStdString();
        ASSERT_TRUE(schema::create(*articles, schema::articlesTables(), &err)) << err.toStdString();
        for (const char* ean : {"8000000000001", "8000000000002"})
            ASSERT_TRUE(articles->exec(
                "INSERT INTO articoli ([codice],[descrizione],[unità_misura],[Iva],[costo]) "
                "VALUES (?,'ARTICOLO','PZ',22,1.0)",
                {ean}, &err))
                << err.toStdString();
        platform::Settings::setValue(platform::Key::InventoryArticlesDb, "plano/articoli.db");
    }

    // Opens `window` afresh and gives its grid of cells.
    QTableView* openGrid(const QString& window) {
        forms::unloadAll();
        testing_go::settle();
        Form* shown = nullptr;
        if (window == "art07") {
            // the order editor's "Listino" opens it over the order
            Form* editor = ord02::open();
            if (!editor) return nullptr;
            QTest::mouseClick(editor->findChild<QPushButton*>("Command1"), Qt::LeftButton);
            shown = forms::loadedWindow("art07");
        } else {
            shown = forms::showWindow(window);
        }
        testing_go::settle();
        return shown ? shown->findChild<QTableView*>("DBGrid1") : nullptr;
    }
};

TEST_F(RefusedCells, EveryGridTellsWhyAndGoesOnFromTheRefusedCell) {
    const num::WholeRange month{1, 12}, vat{0, 99};
    struct Case {
        const char* window;
        int column;
        const char* typed;  // refused
        QString message;
        const char* next;  // typed afterwards, taken
    };
    const Case cases[] = {
        {"ord08b", inventory::ColMese, "13", num::wholeNumberMessage("13", month), "4"},
        {"ord08b", inventory::ColIva, "12,5", num::wholeNumberMessage("12,5", vat), "10"},
        {"ord08b", inventory::ColNs, "tre", num::notANumberMessage("tre"), "7"},
        {"ord08b", inventory::ColPrezzo, "tre", num::notANumberMessage("tre"), "2,5"},
        {"ord08a", inventory::ColMese, "13", num::wholeNumberMessage("13", month), "4"},
        {"ord08a", inventory::ColPrezzo, "tre", num::notANumberMessage("tre"), "2,5"},
        {"ord02p", orders::GcImballo, "12,5", num::wholeNumberMessage("12,5", num::kInt32Range),
         "8"},
        {"ord02p", orders::GcIva, "tre", num::notANumberMessage("tre"), "4"},
        {"ord02p", orders::GcPrezzo, "tre", num::notANumberMessage("tre"), "2,5"},
        {"art07", 0, "tre", num::notANumberMessage("tre"), "2"},
        {"art07", 0, "10000", orders::tooManyPacksMessage(), "2"},
    };
    for (Leave how : kLeaves) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.window) + " " + testing_go::leaveName(how) + " " + c.typed);
            QTableView* grid = openGrid(c.window);
            boxes.clear();
            ASSERT_NE(grid, nullptr);
            const QAbstractItemModel* m = grid->model();
            const QModelIndex cell = m->index(0, c.column);
            const QVariant before = cell.data();
            {
                testing_go::RealBoxes real(boxes);
                ASSERT_TRUE(testing_go::typeInCell(grid, cell, c.typed, how, m->index(1, 2)));
                EXPECT_TRUE(boxesAnswered());
                EXPECT_EQ(real.texts(), QStringList{c.message});
            }
            EXPECT_EQ(m->index(0, c.column).data(), before);
            EXPECT_EQ(grid->currentIndex(), m->index(0, c.column));
            activeAgain(grid->window());
            typeOnward(c.next, Qt::Key_Tab);
            EXPECT_EQ(num::typedNumber(testing_go::shownText(grid, m->index(0, c.column))),
                      num::typedNumber(c.next));
            EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.last().toStdString();
        }
    }
}

// The order editor takes the packs in its own box beside the grid: a text that is no number is
// refused as the box is left, more packs than a line carries as they are typed. Either way the
// line keeps its packs, the next keys go on in the packs box, and the next digit begins new packs.
TEST_F(RefusedCells, TheOrderEditorsPacksBoxTellsWhyAndGoesOn) {
    const orders::OrderKey k{2026, 7};
    for (const testing_go::QuantityRefusal& c :
         testing_go::quantityRefusals(std::vector<Leave>(std::begin(kLeaves), std::end(kLeaves)))) {
        SCOPED_TRACE(c.name());
        forms::unloadAll();
        testing_go::settle();
        exec("UPDATE movimenti SET quantita = 2 WHERE bns = 1");
        ord02* editor = ord02::open();
        ASSERT_NE(editor, nullptr);
        boxes.clear();
        auto* grid = editor->findChild<QTableWidget*>("flex1");
        auto* packs = editor->findChild<QLineEdit*>("quanw");
        grid->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
        orders_test::clickCell(grid, 0, 2);
        {
            testing_go::RealBoxes real(boxes);
            testing_go::refuseInBox(grid, packs, c, grid->model()->index(1, 4));
            EXPECT_TRUE(boxesAnswered());
            EXPECT_EQ(real.texts(), QStringList{c.message});
        }
        EXPECT_DOUBLE_EQ(orders::readLines(*db, k).at(0).quantita, 2);
        EXPECT_EQ(grid->item(0, 2)->text(), "2,000");
        activeAgain(editor);
        EXPECT_EQ(QApplication::focusWidget(), packs);
        typeOnward("5", Qt::Key_Return);
        EXPECT_DOUBLE_EQ(orders::readLines(*db, k).at(0).quantita, 5);
        EXPECT_DOUBLE_EQ(orders::readLines(*db, k).at(1).quantita, 2);
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.last().toStdString();
    }
}

}  // namespace

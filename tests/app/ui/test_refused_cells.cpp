// A cell given a text it refuses and left by any key, a click or the window's close, the box that
// says why shown for real and answered by Return in its own modal loop: the program goes on, the
// window stays open, the cell keeps what it held, and the next keys land in the refused cell. The
// keys of a grid typed in place go into the cell the clerk sees: the arrows move in a cell he asks
// to edit, a row refused goes back to the cell he left, and Esc drops a row. The freed box of a
// cell is used inside Qt, where the sanitizer build does not look: run it in the plain build,
// repeated.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlRecord>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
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
#include "platform/printer.h"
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
        if (!shown) return nullptr;
        // the keys go to the window once it is active (a window manager activates it later)
        shown->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(shown));
        return shown->findChild<QTableView*>("DBGrid1");
    }

    // Every row the window's table holds, field by field, a row a line.
    std::string stored(const QString& window) const {
        QString err;
        const std::optional<platform::Database> d = window == "ord02p" ? db : db::inventory(&err);
        EXPECT_TRUE(d) << err.toStdString();
        if (!d) return {};
        QStringList rows;
        for (const QSqlRecord& r :
             d->all(window == "ord02p" ? "SELECT * FROM movimenti ORDER BY rowid"
                                       : "SELECT * FROM inventario ORDER BY rowid")) {
            QStringList fields;
            for (int i = 0; i < r.count(); ++i) fields << r.value(i).toString();
            rows << fields.join('|');
        }
        return rows.join('\n').toStdString();
    }
};

// What a grid row shows, cell by cell.
QVariantList shownRow(const QAbstractItemModel* m, int row) {
    QVariantList cells;
    for (int c = 0; c < m->columnCount(); ++c) cells << m->index(row, c).data();
    return cells;
}

// Presses the mouse on `cell` where the clerk's pointer would: on the cell's box when it is open.
void pointerOn(QTableView* grid, const QModelIndex& cell,
               const std::function<void(QWidget* under, QPoint at)>& press) {
    const QPoint centre = grid->visualRect(cell).center();
    QWidget* under = grid->viewport()->childAt(centre);
    if (!under) under = grid->viewport();
    press(under, under->mapFrom(grid->viewport(), centre));
}

// The grids typed in place: a number cell of each, and the quantity and description of a row.
struct TypedGrid {
    const char* window;
    int number;
    int quantity;
    int description;
};
const TypedGrid kTypedGrids[] = {
    {"ord02p", orders::GcQuantita, orders::GcQuantita, orders::GcDescrizione},
    {"ord08a", inventory::ColPrezzo, inventory::ColQuantita, inventory::ColDescrizione},
    {"ord08b", inventory::ColQuantita, inventory::ColQuantita, inventory::ColDescrizione}};
const TypedGrid& typedGrid(const QString& window) {
    return *std::find_if(std::begin(kTypedGrids), std::end(kTypedGrids),
                         [&](const TypedGrid& g) { return window == g.window; });
}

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
// refused as the box is left (by a key, a click, or a command of the editor), more packs than a
// line carries as they are typed. Either way one box tells why over the editor, no command runs,
// the line keeps its packs, the next keys go on in the packs box, and the next digit begins new
// packs.
TEST_F(RefusedCells, TheOrderEditorsPacksBoxTellsWhyAndGoesOn) {
    const orders::OrderKey k{2026, 7};
    // a second page, for "Avanti" and "Indietro" to move from
    for (int bns = 3; bns <= orders::kPageLines + 2; ++bns)
        line(k, bns, "8000000000002", "BIRRA", "PZ", 6, 1.5, 2);
    struct Case {
        std::string name;
        std::function<void(QTableWidget*, QLineEdit*)> refuse;
        QString message;
        bool secondPage = false;  // the line typed for is the first of the second page
    };
    std::vector<Case> cases;
    for (const testing_go::QuantityRefusal& c :
         testing_go::quantityRefusals(std::vector<Leave>(std::begin(kLeaves), std::end(kLeaves))))
        cases.push_back({c.name(),
                         [c](QTableWidget* grid, QLineEdit* packs) {
                             testing_go::refuseInBox(grid, packs, c, grid->model()->index(1, 4));
                         },
                         c.message});
    // "Listino", "Inserimento Veloce", "Indietro", "Avanti", "Stampa", "Elimina Ordine",
    // "Trasmetti Ordine", "Esporta" ("Uscita": AWindowClosedWithARefusedCellStaysOpen)
    for (const char* command : {"Command1", "Command5", "Command8", "Command3", "Command4",
                                "Command6", "Command7", "Command9"})
        cases.push_back({std::string("tre ") + command,
                         [command](QTableWidget* grid, QLineEdit* packs) {
                             QTest::keyClicks(packs, "tre");
                             QTest::mouseClick(grid->window()->findChild<QPushButton*>(command),
                                               Qt::LeftButton);
                         },
                         num::notANumberMessage("tre"), command == std::string("Command8")});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        forms::unloadAll();
        testing_go::settle();
        exec("UPDATE movimenti SET quantita = 2");
        ord02* editor = ord02::open();
        ASSERT_NE(editor, nullptr);
        boxes.clear();
        auto* grid = editor->findChild<QTableWidget*>("flex1");
        auto* packs = editor->findChild<QLineEdit*>("quanw");
        grid->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
        if (c.secondPage)
            QTest::mouseClick(editor->findChild<QPushButton*>("Command3"), Qt::LeftButton);
        // the line in the grid's first row, from 0: a page begins at its line number
        const int first = c.secondPage ? orders::pageForward(0) - 1 : 0;
        orders_test::clickCell(grid, 0, 2);
        const qsizetype printed = platform::PrintJob::finished().size();
        {
            testing_go::RealBoxes real(boxes);
            c.refuse(grid, packs);
            EXPECT_TRUE(boxesAnswered());
            EXPECT_EQ(real.texts(), QStringList{c.message});
            EXPECT_EQ(real.over(), QList<const QWidget*>{editor});
        }
        if (forms::loadedWindow("ord02") != editor) {
            ADD_FAILURE() << "the editor closed";
            continue;
        }
        EXPECT_TRUE(editor->isEnabled());
        for (const char* other : {"art07", "Ord01", "Ord03"})
            EXPECT_EQ(forms::loadedWindow(other), nullptr) << other << " opened";
        EXPECT_EQ(platform::PrintJob::finished().size(), printed);
        EXPECT_DOUBLE_EQ(orders::readLines(*db, k).at(first).quantita, 2);
        EXPECT_EQ(grid->item(0, 2)->text(), "2,000");
        activeAgain(editor);
        EXPECT_EQ(QApplication::focusWidget(), packs);
        typeOnward("5", Qt::Key_Return);
        const QVector<orders::Line> lines = orders::readLines(*db, k);
        for (int i = 0; i < lines.size(); ++i)
            EXPECT_DOUBLE_EQ(lines.at(i).quantita, i == first ? 5 : 2) << "line " << i + 1;
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.last().toStdString();
    }
}

// The clerk asks to edit a cell (F2, a double click, a click on it), whether its box opened as the
// cell was reached or is opened by the asking: Left and Right then move in its text, and a digit
// typed goes in among the cell's own digits, the cells beside it untouched.
TEST_F(RefusedCells, ArrowsMoveInTheTextOfACellTheClerkAsksToEdit) {
    enum class Ask { F2, DoubleClick, Click };
    const std::pair<Ask, const char*> asks[] = {
        {Ask::F2, "F2"}, {Ask::DoubleClick, "double click"}, {Ask::Click, "click"}};
    for (const TypedGrid& g : kTypedGrids) {
        for (const bool boxOpen : {true, false}) {
            for (const auto& [ask, askName] : asks) {
                for (const Qt::Key key : {Qt::Key_Left, Qt::Key_Right}) {
                    SCOPED_TRACE(std::string(g.window) + (boxOpen ? " box open, " : " box shut, ") +
                                 askName + (key == Qt::Key_Left ? ", Left" : ", Right"));
                    QTableView* grid = openGrid(g.window);
                    ASSERT_NE(grid, nullptr);
                    const QAbstractItemModel* m = grid->model();
                    const QModelIndex cell = m->index(0, g.number);
                    const QVariantList before = shownRow(m, 0);
                    grid->activateWindow();
                    ASSERT_TRUE(QTest::qWaitForWindowActive(grid->window()));
                    grid->setFocus();
                    grid->setCurrentIndex(cell);  // the grid opens the cell's box
                    ASSERT_NE(grid->indexWidget(cell), nullptr);
                    if (!boxOpen) {
                        QTest::keyClick(grid->indexWidget(cell), Qt::Key_Escape);
                        testing_go::settle();
                    }
                    ASSERT_EQ(grid->indexWidget(cell) != nullptr, boxOpen);
                    switch (ask) {
                        case Ask::F2:
                            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
                            break;
                        case Ask::DoubleClick:
                            pointerOn(grid, cell, [](QWidget* under, QPoint at) {
                                QTest::mouseClick(under, Qt::LeftButton, {}, at);
                            });
                            pointerOn(grid, cell, [](QWidget* under, QPoint at) {
                                QTest::mousePress(under, Qt::LeftButton, {}, at);
                                QTest::mouseDClick(under, Qt::LeftButton, {}, at);
                                QTest::mouseRelease(under, Qt::LeftButton, {}, at);
                            });
                            break;
                        case Ask::Click:
                            pointerOn(grid, cell, [](QWidget* under, QPoint at) {
                                QTest::mouseClick(under, Qt::LeftButton, {}, at);
                            });
                            break;
                    }
                    // a click on the current cell opens its box once no double click can follow
                    ASSERT_TRUE(QTest::qWaitFor([&] { return grid->indexWidget(cell); }));
                    QPointer<QLineEdit> box = qobject_cast<QLineEdit*>(grid->indexWidget(cell));
                    ASSERT_NE(box, nullptr);
                    ASSERT_EQ(QApplication::focusWidget(), box);
                    const QString text = box->text();
                    QTest::keyClick(box, key);
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_7);
                    ASSERT_EQ(grid->currentIndex(), cell);
                    ASSERT_EQ(grid->indexWidget(cell), box);
                    QString typed = box->text();
                    const int cursor = box->cursorPosition();
                    ASSERT_GT(cursor, 0);
                    EXPECT_EQ(typed.at(cursor - 1), '7');
                    EXPECT_EQ(typed.remove(cursor - 1, 1), text);
                    QTest::keyClick(box, Qt::Key_Tab);
                    testing_go::settle();
                    const QVariantList after = shownRow(m, 0);
                    for (int c = 0; c < m->columnCount(); ++c)
                        if (c != g.number) {
                            EXPECT_EQ(after[c], before[c]) << "column " << c;
                        }
                    EXPECT_NE(after[g.number], before[g.number]);
                }
            }
        }
    }
}

// A row refused as the clerk clicks another row goes back to the cell he left, whatever column the
// click was on: the next keys go there, and Esc, Esc drops what was typed.
TEST_F(RefusedCells, ARowRefusedByAClickGoesBackToTheCellLeft) {
    for (const TypedGrid& g : kTypedGrids) {
        SCOPED_TRACE(g.window);
        QTableView* grid = openGrid(g.window);
        ASSERT_NE(grid, nullptr);
        const QAbstractItemModel* m = grid->model();
        const int quantity = g.quantity;
        const int description = g.description;
        const std::string before = stored(g.window);
        const QVariantList shown = shownRow(m, 0);
        boxes.clear();
        {
            // no quantity: the row is refused
            testing_go::RealBoxes real(boxes);
            ASSERT_TRUE(testing_go::clearCell(grid, m->index(0, quantity), Leave::Click,
                                              m->index(1, description)));
            EXPECT_TRUE(boxesAnswered());
            EXPECT_EQ(real.texts().size(), 1) << real.texts().join(" | ").toStdString();
        }
        EXPECT_EQ(grid->currentIndex(), m->index(0, quantity));
        activeAgain(grid->window());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_3);
        auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(grid->indexWidget(m->index(0, quantity)), box);
        EXPECT_EQ(box->text(), "3");
        EXPECT_EQ(m->index(0, description).data(), shown[description]);
        QTest::keyClick(box, Qt::Key_Escape);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        testing_go::settle();
        EXPECT_EQ(shownRow(m, 0), shown);
        EXPECT_EQ(stored(g.window), before);
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.last().toStdString();
    }
}

// Esc in the cell, then Esc on the row, drops what was typed in it: a new row goes and is not
// stored, a changed row shows its earlier values again, and nothing is written.
TEST_F(RefusedCells, EscEscDropsTheRowAndStoresNothing) {
    struct Case {
        const char* window;
        bool newRow;
        QStringList typed;  // from the row's first cell (a new row) or its quantity, Tab between
    };
    const Case cases[] = {
        {"ord02p", true, {"2", "5"}},
        {"ord02p", false, {"9"}},
        {"ord08a", true, {"5", "8000000000002"}},
        {"ord08a", false, {"9"}},
        {"ord08b", true, {"5", "8000000000002"}},
        {"ord08b", false, {"9"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.window) + (c.newRow ? " new row" : " changed row"));
        QTableView* grid = openGrid(c.window);
        ASSERT_NE(grid, nullptr);
        const QAbstractItemModel* m = grid->model();
        const std::string before = stored(c.window);
        const int rows = m->rowCount();
        const int row = c.newRow ? rows - 1 : 0;  // the empty row at the bottom takes a new one
        const QVariantList shown = shownRow(m, 0);
        const int column = c.newRow ? 0 : typedGrid(c.window).quantity;
        boxes.clear();
        ASSERT_NE(testing_go::typeInCellAndStay(grid, m->index(row, column), c.typed.first()),
                  nullptr);
        for (const QString& text : c.typed.mid(1)) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTest::keyClicks(QApplication::focusWidget(), text);
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        testing_go::settle();
        if (c.newRow) {
            ASSERT_EQ(m->rowCount(), rows + 1);
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        testing_go::settle();
        EXPECT_EQ(m->rowCount(), rows);
        EXPECT_EQ(shownRow(m, 0), shown);
        EXPECT_EQ(stored(c.window), before);
        // reopened, the window shows what it showed
        const QAbstractItemModel* again = openGrid(c.window)->model();
        EXPECT_EQ(again->rowCount(), rows);
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.last().toStdString();
    }
}

// A window closed with a refused text in a cell (the window manager's close, or the window's own
// exit or confirmation) stays open: the box comes over it, and the next keys go on in the cell.
TEST_F(RefusedCells, AWindowClosedWithARefusedCellStaysOpen) {
    struct Case {
        const char* window;
        int column;  // of the grid; -1: the order editor's packs box
        const char* exit;
        QString message;
        const char* next;
    };
    const Case cases[] = {
        {"ord02p", orders::GcPrezzo, "Command2", num::notANumberMessage("tre"), "2,5"},
        {"ord08a", inventory::ColPrezzo, "Command2", num::notANumberMessage("tre"), "2,5"},
        {"ord08b", inventory::ColPrezzo, "Command2", num::notANumberMessage("tre"), "2,5"},
        {"art07", 0, "Command1", num::notANumberMessage("tre"), "2"},
        {"ord02", -1, "Command2", num::notANumberMessage("tre"), "3"},
    };
    const orders::OrderKey k{2026, 7};
    for (const bool windowManager : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.window) + (windowManager ? " Alt+F4" : " own button"));
            exec("UPDATE movimenti SET quantita = 4 WHERE bns = 1");
            QLineEdit* packs = nullptr;
            QTableView* grid = nullptr;
            QAbstractItemModel* m = nullptr;
            QVariant before;
            if (c.column < 0) {
                forms::unloadAll();
                testing_go::settle();
                ord02* editor = ord02::open();
                ASSERT_NE(editor, nullptr);
                auto* lines = editor->findChild<QTableWidget*>("flex1");
                packs = editor->findChild<QLineEdit*>("quanw");
                lines->activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
                orders_test::clickCell(lines, 0, 2);
                QTest::keyClicks(packs, "tre");
            } else {
                grid = openGrid(c.window);
                ASSERT_NE(grid, nullptr);
                m = grid->model();
                before = m->index(0, c.column).data();
                ASSERT_NE(testing_go::typeInCellAndStay(grid, m->index(0, c.column), "tre"),
                          nullptr);
            }
            Form* window = forms::loadedWindow(c.window);
            ASSERT_NE(window, nullptr);
            boxes.clear();
            {
                testing_go::RealBoxes real(boxes);
                if (windowManager)
                    window->windowHandle()->close();
                else
                    QTest::mouseClick(window->findChild<QPushButton*>(c.exit), Qt::LeftButton);
                EXPECT_TRUE(boxesAnswered());
                EXPECT_EQ(real.texts(), QStringList{c.message});
                EXPECT_EQ(real.over(), QList<const QWidget*>{window});
            }
            ASSERT_EQ(forms::loadedWindow(c.window), window) << "the window closed";
            EXPECT_TRUE(window->isVisible());
            activeAgain(window);
            if (packs) {
                EXPECT_EQ(QApplication::focusWidget(), packs);
                typeOnward(c.next, Qt::Key_Return);
                EXPECT_DOUBLE_EQ(orders::readLines(*db, k).at(0).quantita, 3);
            } else {
                EXPECT_EQ(m->index(0, c.column).data(), before);
                EXPECT_EQ(grid->currentIndex(), m->index(0, c.column));
                typeOnward(c.next, Qt::Key_Tab);
                EXPECT_EQ(num::typedNumber(testing_go::shownText(grid, m->index(0, c.column))),
                          num::typedNumber(c.next));
            }
            EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.last().toStdString();
        }
    }
}

}  // namespace

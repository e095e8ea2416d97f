// Over the demo store: whichever way a clerk leaves a window (its close box or Alt+F4, which the
// window manager turns into the same close, a close event, the window's own exit), what he typed
// and has not yet left is kept as that exit keeps it; and a grid that only lists rows lets Tab go
// on to the next control, while a grid typed into keeps Tab for its cells.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QWindow>
#include <functional>

#include "common/context.h"
#include "common/db.h"
#include "common/schema.h"
#include "common/ui/forms.h"
#include "inventory/inventorydb.h"
#include "inventory/ui/inventoryeditor.h"
#include "orders/orderstore.h"
#include "orders/rowcommit.h"
#include "orders/ui/ord02p.h"
#include "platform/settings.h"
#include "promotions/promolines.h"
#include "promotions/promotionrecords.h"
#include "support/articles_data.h"
#include "support/cells.h"
#include "support/fixture.h"

namespace {

// A fixture over the demo store gives each test window the state it needs: an inventory row for
// this month, a sibling articles database, and promotion 7 of this year, all built in SetUp from
// the same three articles. SetUp then shows the main window and keeps a copy of the context it set
// up. open() unloads every window, restores that copy, adds what the named window expects, and
// shows the window. The first test types into each window, leaves it each way, and reads the value
// back from the database. The second test checks whether Tab and Shift+Tab stay in each window's
// grids.
class WaysOut : public testing_go::RootTest {
protected:
    void SetUp() override {
        RootTest::SetUp();
        ASSERT_EQ(articles_test::fillDemoStore(root()), "");
        db = articles_test::mainDb();
        year = QDate::currentDate().year();
        month = QDate::currentDate().month();
        // Three stocked articles whose EAN begins with 80, lowest codes first; everything below
        // indexes them as 0, 1 and 2, so fewer than three stops the setup.
        const QList<QSqlRecord> articles = db->all(
            "SELECT codart, ea1art, desart, umart, imbart, przart, ivart FROM articolo "
            "WHERE tipges = 'M' AND ea1art LIKE '80%' ORDER BY codart LIMIT 3");
        ASSERT_EQ(articles.size(), 3);
        // counted is the article the inventory holds. added is an article the inventory lacks but
        // the sibling database knows. The third article appears only in the promotion.
        counted = articles[0].value("ea1art").toString();
        added = articles[1].value("ea1art").toString();
        fillInventory(articles);
        fillPromotion(articles);
        // the main window reads the store record into the context, as at every start
        ASSERT_NE(forms::showWindow("Main"), nullptr);
        testing_go::settle();
        // Taken after the main window has loaded the store record, so contextFor can restore the
        // same starting context whatever an earlier window changed.
        started = ctx();
    }

    // This month's inventory counts the first article 7 times; the sibling program knows the
    // first two articles.
    void fillInventory(const QList<QSqlRecord>& articles) {
        QString err;
        auto inv = db::inventory(&err);
        ASSERT_TRUE(inv) << err.toStdString();
        const QSqlRecord& a = articles[0];
        // One row, ns 1, with quantita and Colli both 7 and totrig 7 × price; at a price of 2.5,
        // totrig is 17.5.
        ASSERT_TRUE(inv->exec(
            "INSERT INTO inventario ([anno],[mese],[ns],[articolo],[ean],[descrizione],[unitam],"
            "[imballo],[quantita],[Colli],[prezzo],[iva],[totrig]) VALUES "
            "(?,?,1,?,?,?,?,1,7,7,?,?,?)",
            {year, month, a.value("codart"), a.value("ea1art"), a.value("desart"), a.value("umart"),
             a.value("przart"), a.value("ivart"), 7 * a.value("przart").toDouble()},
            &err))
            << err.toStdString();
        // Opened at the path the setting below names relative to the store's root. Only the first
        // two articles are written, so the third is unknown there.
        auto sibling = platform::Database::open(root() + "/plano/articoli.db",
                                                platform::Database::Mode::CreateIfMissing, &err);
        ASSERT_TRUE(sibling) << err.toStdString();
        ASSERT_TRUE(schema::create(*sibling, schema::articlesTables(), &err)) << err.toStdString();
        for (const QSqlRecord& r : articles.mid(0, 2))
            ASSERT_TRUE(
                sibling->exec("INSERT INTO articoli ([codice],[descrizione],"
                              "[unità_misura],[Iva],[costo]) VALUES (?,?,?,?,?)",
                              {r.value("ea1art"), r.value("desart"), r.value("umart"),
                               r.value("ivart"), r.value("przart")},
                              &err))
                << err.toStdString();
        platform::Settings::setValue(platform::Key::InventoryArticlesDb, "plano/articoli.db");
    }

    // Promotion 7 of this year over the three articles, none ordered yet.
    void fillPromotion(const QList<QSqlRecord>& articles) {
        promotions::Header h;
        h.anno = year;
        h.numero = 7;
        h.data1 = QDate(year, 3, 1);
        h.data2 = QDate(year, 3, 15);
        h.dsccliente = QStringLiteral("Sell-in");
        h.cliente = 1;
        // Header 7 for this year runs 1 to 15 March; contextFor gives art19 the same number and
        // dates.
        ASSERT_TRUE(promotions::addHeaderIfMissing(*db, h));
        for (const QSqlRecord& a : articles) {
            promotions::Line l;
            l.bannoc = year;
            l.bnumer = 7;
            l.eanrig = a.value("ea1art").toString();
            QString err;
            // Each line carries only the year, number 7 and the article's EAN, so no article is
            // ordered yet.
            ASSERT_TRUE(promotions::addLine(*db, l, &err)) << err.toStdString();
        }
    }

    // What the window that opens `name` sets first.
    void contextFor(const QString& name) {
        ModuleContext& c = ctx();
        // Resets to the snapshot first, so fields set for an earlier window do not leak into this
        // one.
        c = started;
        // Year and month as used in fillInventory, so these windows list the row with 7 counted.
        if (name.startsWith("ord08")) {
            c.w_anno_sel = qint16(year);
            c.w_mese_sel = qint16(month);
        } else if (name == "art19") {
            c.w_anno_promo = year;
            c.w_numero = 7;
            c.w_data1 = QDateTime(QDate(year, 3, 1), QTime(0, 0));
            c.w_data2 = QDateTime(QDate(year, 3, 15), QTime(0, 0));
            c.w_promo_nuova = 1;
        } else {  // order 2, 25 lines
            c.w_anno = year;
            c.w_numero = 2;
            c.w_data = QDateTime(QDate(year, 1, 11), QTime(0, 0));
        }
    }

    Form* open(const QString& name) {
        // Unloading first means forms::loadedWindow afterwards sees only this window. Clearing
        // boxes means the later checks see only boxes this window raised.
        forms::unloadAll();
        testing_go::settle();
        contextFor(name);
        boxes.clear();
        Form* w = forms::showWindow(name);
        testing_go::settle();
        // Only when the window was shown: open returns null on failure, which callers assert
        // against.
        if (w) w->activateWindow();
        return w;
    }

    double scalar(const QString& sql, const QVariantList& params = {}) const {
        // A missing value reads as 0, because an empty QVariant converts to 0.0.
        return db->scalar(sql, params).toDouble();
    }
    double inventoryQuantity(const QString& ean) const {
        // Takes the latest row for the EAN, the highest ns. It gives -1 when the inventory
        // database cannot be opened, a value no typed number (91 and up) can match.
        auto inv = db::inventory();
        return inv ? inv->scalar(
                            "SELECT quantita FROM inventario WHERE ean = ? ORDER BY ns DESC "
                            "LIMIT 1",
                            {ean})
                         .toDouble()
                   : -1;
    }

    std::optional<platform::Database> db;
    int year = 0;
    int month = 0;
    QString counted;  // the article the inventory holds
    QString added;    // an article the inventory does not hold yet
    ModuleContext started;
};

template <class W>
W* child(QWidget* w, const char* name) {
    // A missing child counts as a non-fatal failure named after it, and the caller gets null.
    W* c = w->findChild<W*>(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
}

void clickCell(QTableView* grid, int row, int column) {
    // Clicks the centre of the cell's rectangle in viewport coordinates, as a mouse would.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->model()->index(row, column)).center());
}

int rowOf(const QAbstractItemModel* m, int column, const QString& value) {
    // Compares trimmed text, so padded codes still match; the first match wins.
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->index(r, column).data().toString().trimmed() == value) return r;
    return -1;
}

TEST_F(WaysOut, EveryWayOutKeepsWhatWasTyped) {
    using Type = std::function<void(Form*, const QString& typed)>;
    struct Window {
        const char* name;
        const char* ownExit;  // the button; nullptr for a window left by its close box only
        Type type;            // types `typed` and leaves nothing
        // Reads back what the window wrote, in the same unit as the typed number.
        std::function<double()> stored;
        bool writes = true;  // false: the window writes nothing until its own command
    };
    // over the quantity of the counted article
    const Type overCounted = [&](Form* w, const QString& typed) {
        auto* grid = child<QTableView>(w, "DBGrid1");
        // Finds the counted article by EAN rather than by position, because the grid's order is
        // not assumed.
        const int row = rowOf(grid->model(), inventory::ColEan, counted);
        ASSERT_GE(row, 0);
        ASSERT_TRUE(testing_go::typeInCellAndStay(
            grid, grid->model()->index(row, inventory::ColQuantita), typed));
    };
    // a new row: its quantity left by Tab, its EAN typed
    const Type newRow = [&](Form* w, const QString& typed) {
        auto* e = static_cast<InventoryEditor*>(w);
        auto* grid = child<QTableView>(w, "DBGrid1");
        // storedCount() is the index just past the stored rows, which is the grid's new row.
        const int row = e->model()->storedCount();
        // The quantity is left by Tab so it is committed to the row; the EAN is then typed and
        // left pending, and stored() looks up the added EAN.
        ASSERT_TRUE(testing_go::typeInCell(grid, e->model()->index(row, inventory::ColQuantita),
                                           typed, testing_go::Leave::Tab));
        ASSERT_TRUE(
            testing_go::typeInCellAndStay(grid, e->model()->index(row, inventory::ColEan), added));
    };
    // Set by the type lambdas and read later by lineQuantity, so each closure captures it by
    // reference.
    qint64 line = 0;
    const auto lineQuantity = [&] {
        const std::optional<orders::Line> l = orders::readLine(*db, line);
        return l ? double(l->quantita) : -1;
    };
    qint32 article = 0;
    const auto articlePacks = [&] {
        return scalar("SELECT Colli FROM articolo WHERE codart = ?", {article});
    };
    QString promoted;
    const Window windows[] = {
        {"ord08b", "Command2", overCounted, [&] { return inventoryQuantity(counted); }},
        {"ord08b", "Command2", newRow, [&] { return inventoryQuantity(added); }},
        {"ord08a", "Command2", overCounted, [&] { return inventoryQuantity(counted); }},
        {"ord02p", "Command2",
         [&](Form* w, const QString& typed) {
             orders::OlderGridModel* m = static_cast<ord02p*>(w)->Data1();
             auto* grid = child<QTableView>(w, "DBGrid1");
             line = m->ids().first();
             ASSERT_TRUE(
                 testing_go::typeInCellAndStay(grid, m->index(0, orders::GcQuantita), typed));
         },
         lineQuantity},
        {"art07", nullptr,
         [&](Form* w, const QString& typed) {
             auto* grid = child<QTableView>(w, "DBGrid1");
             // Column 1 holds the article code that articlePacks queries; the packs are typed into
             // column 0.
             article = grid->model()->index(0, 1).data().toInt();
             ASSERT_TRUE(testing_go::typeInCellAndStay(grid, grid->model()->index(0, 0), typed));
         },
         articlePacks},
        {"art06b", "Cmdesc",
         [&](Form* w, const QString& typed) {
             auto* grid = child<QTableView>(w, "flex1");
             article = grid->model()->index(0, 1).data().toInt();
             clickCell(grid, 0, 11);
             QTest::keyClicks(child<QLineEdit>(w, "quanw"), typed);
         },
         articlePacks},
        {"art19", "Cmdesc_1",
         [&](Form* w, const QString& typed) {
             auto* flex = child<QTableWidget>(w, "flex1");
             // Remembered so stored() can find this promotion line's sel in locmo.
             promoted = flex->item(0, promotions::Ean)->text().trimmed();
             clickCell(flex, 0, promotions::Descrizione);
             QTest::keyClicks(child<QLineEdit>(w, "quanw"), typed);
         },
         [&] {
             return scalar("SELECT sel FROM locmo WHERE bannoc = ? AND bnumer = 7 AND eanrig = ?",
                           {year, promoted});
         }},
        {"ord02", "Command2",
         [&](Form* w, const QString& typed) {
             auto* flex = child<QTableWidget>(w, "flex1");
             // The line's id is kept in the first cell's UserRole, not shown as text.
             line = flex->item(0, 0)->data(Qt::UserRole).toLongLong();
             clickCell(flex, 0, 2);  // the packs
             QTest::keyClicks(child<QLineEdit>(w, "quanw"), typed);
         },
         lineQuantity},
        // a code and packs typed and not written: no way out writes the line
        {"Ord01", "Command2",
         [&](Form* w, const QString& typed) {
             testing_go::typeInBox(child<QLineEdit>(w, "codarw"), counted);
             testing_go::typeInBox(child<QLineEdit>(w, "colliw"), typed);
         },
         [&] {
             // Order 2's line count must not change, since the typed line is never written.
             return double(orders::lineCount(*db, {year, 2}));
         },
         false},
    };
    enum class Way { CloseBox, CloseEvent, OwnExit };
    const std::pair<Way, const char*> ways[] = {{Way::CloseBox, "close box or Alt+F4"},
                                                {Way::CloseEvent, "close()"},
                                                {Way::OwnExit, "own exit"}};
    // Pre-incremented before each pass, so the typed values are 91, 92, and so on. Each pass types
    // a new number, and an earlier pass's value cannot satisfy its check.
    int value = 90;
    for (const Window& window : windows) {
        for (const auto& [way, wayName] : ways) {
            // art07 has no exit button and is left only by its close box.
            if (way == Way::OwnExit && !window.ownExit) continue;
            SCOPED_TRACE(std::string(window.name) + " by " + wayName);
            Form* w = open(window.name);
            ASSERT_NE(w, nullptr) << boxes.texts().join(" | ").toStdString();
            // For windows that write nothing, the stored value is read before typing and must come
            // out the same; for the others, it must equal the typed number.
            const std::optional<double> unchanged =
                window.writes ? std::nullopt : std::optional(window.stored());
            const QString typed = QString::number(++value);
            window.type(w, typed);
            switch (way) {
                case Way::CloseBox:
                    // the window manager's close reaches the window as the platform's close
                    ASSERT_TRUE(w->windowHandle());
                    // Closing the QWindow takes the same route as a close from the window manager,
                    // not QWidget::close.
                    w->windowHandle()->close();
                    break;
                case Way::CloseEvent:
                    w->close();
                    break;
                case Way::OwnExit:
                    QTest::mouseClick(child<QPushButton>(w, window.ownExit), Qt::LeftButton);
                    break;
            }
            testing_go::settle();
            EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join(" | ").toStdString();
            // The window must be unloaded, not merely hidden.
            EXPECT_EQ(forms::loadedWindow(window.name), nullptr) << "the window stays";
            EXPECT_DOUBLE_EQ(window.stored(), unchanged.value_or(typed.toDouble()));
        }
    }
}

// Tab and Shift+Tab from a grid: on to the next control when the grid only lists rows, on to
// another cell when the clerk types into it.
TEST_F(WaysOut, TabLeavesTheGridsThatOnlyListRows) {
    // true marks a grid that only lists rows, so focus must leave it; ord08b and art07 are typed
    // into and must keep Tab for their cells.
    const std::pair<const char*, bool> windows[] = {
        {"Ord03", true}, {"ord02", true},  {"art06", true},   {"art06b", true}, {"art08", true},
        {"art19", true}, {"art16t", true}, {"ord08b", false}, {"art07", false}};
    for (const auto& [name, onlyLists] : windows) {
        SCOPED_TRACE(name);
        Form* w = open(name);
        ASSERT_NE(w, nullptr) << boxes.texts().join(" | ").toStdString();
        int grids = 0;
        for (QTableView* grid : w->findChildren<QTableView*>()) {
            // Hidden, model-less or empty grids are skipped and not counted; each window needs at
            // least one grid that is tested.
            if (!grid->isVisible() || !grid->model() || grid->model()->rowCount() == 0) continue;
            ++grids;
            for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
                grid->setFocus();
                // Column 1 rather than 0, so that Shift+Tab in a typed grid still has a cell
                // before it.
                grid->setCurrentIndex(grid->model()->index(0, 1));
                // Sent to whichever widget holds focus after setFocus, which may be the grid
                // itself or a child of it.
                QTest::keyClick(QApplication::focusWidget(), key,
                                key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
                QWidget* now = QApplication::focusWidget();
                // Focus on the grid or on a child such as a cell editor counts as staying in the
                // grid.
                EXPECT_EQ(now == grid || grid->isAncestorOf(now), !onlyLists)
                    << grid->objectName().toStdString()
                    << (key == Qt::Key_Tab ? " Tab" : " Shift+Tab");
            }
        }
        EXPECT_GT(grids, 0) << "no grid with rows";
    }
}

}  // namespace

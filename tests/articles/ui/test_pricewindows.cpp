// The price-list windows driven as a user does: searches, tree, card, quantities and "Conferma".
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

#include "app/allwindows.h"
#include "articles/ui/aggean.h"
#include "articles/ui/art03.h"
#include "articles/ui/art06.h"
#include "articles/ui/art06b.h"
#include "articles/ui/art09.h"
#include "common/clock.h"
#include "common/context.h"
#include "common/numbers.h"
#include "orders/priceorder.h"
#include "orders/ui/ord02.h"
#include "shell/ui/main.h"
#include "support/articles_data.h"
#include "support/cells.h"
#include "support/damage.h"
#include "support/fixture.h"

using namespace articles_test;

namespace {

// The fixture pins the clock to 15 March 2024 and the context to warehouse "M", list "01" and
// customer 1. It adds a list valid through March and four articles in two groups. Article 2 gets
// two EANs and article 3 none, so the consultation, which lists one row per EAN, shows four rows.
class PriceWindows : public testing_go::RootTest {
protected:
    // RootTest::SetUp must run first so that mainDb() exists. The clock is fixed before any window
    // reads the date, which later tests rely on for titles and order dates.
    void SetUp() override {
        RootTest::SetUp();
        clock_::setFixed(QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
        db = mainDb();
        ctx().w_tipges = "M";
        ctx().w_listino = "01";
        ctx().w_codcliente = 1;
        ctx().w_dsccliente = "NEGOZIO";
        addList(*db, "01", "LISTINO 01", "01/03/2024", "31/03/2024");
        // Group and subgroup names are stored padded to twenty characters. The tree and the group
        // boxes show them trimmed, which is what the tests compare against.
        addArticle(*db, {.codart = 1,
                         .desart = "L'ACQUA NATURALE",
                         .desgru = "BEVANDE             ",
                         .dessot = "ACQUE               ",
                         .przart = 0.3,
                         .desfor = "FONTE",
                         .imbart = 6});
        addArticle(*db, {.codart = 2,
                         .desart = "BIRRA CHIARA",
                         .desgru = "BEVANDE             ",
                         .dessot = "BIRRE               ",
                         .przart = 0.9,
                         .desfor = "BIRRIFICIO",
                         .imbart = 24});
        addArticle(*db, {.codart = 3,
                         .desart = "ACQUA FRIZZANTE",
                         .desgru = "BEVANDE             ",
                         .dessot = "ACQUE               ",
                         .przart = 0.35,
                         .desfor = "FONTE",
                         .imbart = 6});
        addArticle(*db, {.codart = 4,
                         .desart = "SPAGHETTI",
                         .desgru = "PASTA               ",
                         .dessot = "SECCA               ",
                         .przart = 0.8,
                         .desfor = "MOLINO",
                         .imbart = 20});
        // Article 2 has two EANs (…002 and …022), so it appears twice in the consultation. The EAN
        // search later finds it by the second one.
        addEan(*db, "8000000000001", 1);
        addEan(*db, "8000000000002", 2);
        addEan(*db, "8000000000022", 2);
        addEan(*db, "8000000000004", 4);
    }
    // Reads the code column of every row the model has already fetched, in display order. Rows
    // still waiting behind canFetchMore are not included.
    static QList<qint32> listed(PriceListWindow* w, int codeColumn) {
        QList<qint32> out;
        auto* m = w->gridModel();
        for (int r = 0; r < m->rowCount(); ++r) out << m->data(m->index(r, codeColumn)).toInt();
        return out;
    }
    // Clicks the centre of the cell. An invalid rect comes from a hidden column or a row of -1
    // from rowOf. The assertion then returns from this helper only, and the calling test goes on.
    static void clickCell(QTableView* grid, int row, int column) {
        const QRect rect = grid->visualRect(grid->model()->index(row, column));
        ASSERT_TRUE(rect.isValid());
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, rect.center());
    }
    // Returns -1 when the code is not among the fetched rows.
    static int rowOf(PriceListWindow* w, int codeColumn, qint32 code) {
        return int(listed(w, codeColumn).indexOf(code));
    }
    // The searches in these windows run on Return, so the text alone does not change the list.
    static void enter(QWidget* w, const char* box, const QString& text) {
        auto* b = w->findChild<QLineEdit*>(box);
        testing_go::typeInBox(b, text);
        QTest::keyClick(b, Qt::Key_Return);
    }
    // Expanding first gives child items a visible rect. A collapsed child has an empty rect, and
    // the click would land at the origin.
    static void clickNode(QTreeWidget* tree, QTreeWidgetItem* item) {
        tree->expandAll();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                          tree->visualItemRect(item).center());
    }
    // The fixture holds db in an optional because it is only assigned in SetUp, after RootTest has
    // prepared the database.
    std::optional<platform::Database> db;
};

// Walks the consultation window: title, group tree, searches, tree filters, then the card and the
// exit.
TEST_F(PriceWindows, ConsultationListsSearchesAndOpensTheCard) {
    art06* w = forms::show<art06>();
    ASSERT_NE(w, nullptr);
    // The title is compared whole, spaces included, as the window joins list name, warehouse and
    // validity dates.
    EXPECT_EQ(w->windowTitle(),
              "Consultazione ListinoLISTINO 01 Magazzino  valido  dal 01/03/2024 al 31/03/2024");
    auto* tree = w->findChild<QTreeWidget*>("TreeView1");
    // Two groups: BEVANDE, with ACQUE and BIRRE beneath it, and PASTA.
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), "BEVANDE");
    EXPECT_EQ(tree->topLevelItem(0)->childCount(), 2);
    // one row per EAN; the article without EAN is missing
    EXPECT_EQ(listed(w, 0), (QList<qint32>{2, 2, 1, 4}));

    // The apostrophe must reach the query as text: "l'acqua" lists article 1 only. The box keeps
    // the case as typed.
    enter(w, "ricw", "l'acqua");
    EXPECT_EQ(listed(w, 0), QList<qint32>{1});
    EXPECT_EQ(w->findChild<QLineEdit*>("ricw")->text(), "l'acqua");
    // The code box accepts text with trailing letters; the expected list pins what the window
    // makes of "3abc".
    enter(w, "codw", "3abc");
    EXPECT_EQ(listed(w, 0), (QList<qint32>{4}));

    // a group node, then the supplier search stays inside that group
    clickNode(tree, tree->topLevelItem(1));
    EXPECT_EQ(w->findChild<QLineEdit*>("deslisw")->text(), "PASTA");
    EXPECT_EQ(listed(w, 0), QList<qint32>{4});
    // An empty supplier search keeps the group filter, so article 4 alone remains.
    enter(w, "forw", "");
    EXPECT_EQ(listed(w, 0), QList<qint32>{4});
    // a subgroup node lists that subgroup of its group
    clickNode(tree, tree->topLevelItem(0)->child(1));
    EXPECT_EQ(w->findChild<QLineEdit*>("Deslisw2")->text(), "BIRRE");
    EXPECT_EQ(listed(w, 0), QList<qint32>{2});
    // the description search forgets the group
    enter(w, "ricw", "");
    EXPECT_EQ(w->findChild<QLineEdit*>("deslisw")->text(), "");
    EXPECT_EQ(w->findChild<QLineEdit*>("ricw")->palette().color(QPalette::Base),
              QColor(255, 192, 255));

    // Row 0 is article 2, and a click in column 1 opens its card.
    clickCell(w->findChild<QTableView*>("DBGrid1"), 0, 1);
    art03* card = forms::instance<art03>();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->findChild<QLineEdit*>("codarw")->text(), "2");
    // Command1 on the card opens the EAN window aggean.
    QTest::mouseClick(card->findChild<QPushButton*>("Command1"), Qt::LeftButton);
    ASSERT_TRUE(forms::isLoaded<aggean>());
    // Cmdesc closes the consultation and aggean with it. settle lets the deferred closes run
    // before the checks, and the card stays loaded.
    QTest::mouseClick(w->findChild<QPushButton*>("Cmdesc"), Qt::LeftButton);
    testing_go::settle();
    EXPECT_FALSE(forms::isLoaded<art06>());
    EXPECT_FALSE(forms::isLoaded<aggean>());
    EXPECT_TRUE(forms::isLoaded<art03>());
}

// In the ordering window the code sits in column 1 and each article appears once, article 3
// included, ordered 3, 2, 1, 4.
TEST_F(PriceWindows, OrderingWindowTakesQuantitiesForThePickedArticle) {
    art06b* w = forms::show<art06b>();
    ASSERT_NE(w, nullptr);
    auto* grid = w->findChild<QTableView*>("flex1");
    auto* quanw = w->findChild<QLineEdit*>("quanw");
    EXPECT_EQ(listed(w, 1), (QList<qint32>{3, 2, 1, 4}));

    // Column 11 holds the packs ("Colli"). Clicking it picks article 2 for the quanw box.
    clickCell(grid, rowOf(w, 1, 2), 11);
    // Each keystroke is stored at once, so "12" reaches both the database and the grid row before
    // any Return.
    QTest::keyClicks(quanw, "12");
    EXPECT_EQ(quantity(*db, 2).toDouble(), 12);
    EXPECT_EQ(w->gridModel()->value(rowOf(w, 1, 2), "Colli").toDouble(), 12);
    // emptying the box clears the quantity; a 0 typed then leaves it as it is
    QTest::keyClick(quanw, Qt::Key_Backspace);
    QTest::keyClick(quanw, Qt::Key_Backspace);
    EXPECT_FALSE(quantity(*db, 2).isValid());
    EXPECT_FALSE(w->gridModel()->value(rowOf(w, 1, 2), "Colli").isValid());
    // A lone "0" stores nothing. The backspace and "4" that follow leave article 2 at 4.
    QTest::keyClicks(quanw, "0");
    EXPECT_FALSE(quantity(*db, 2).isValid());
    QTest::keyClick(quanw, Qt::Key_Backspace);
    QTest::keyClicks(quanw, "4");

    // a search without a click leaves the quantity box on article 2
    enter(w, "ricw", "spag");
    QTest::keyClick(quanw, Qt::Key_Backspace);
    QTest::keyClicks(quanw, "5");
    EXPECT_EQ(quantity(*db, 2).toDouble(), 5);
    EXPECT_FALSE(quantity(*db, 4).isValid());

    // a click that opens another article's card highlights that article: the box writes to it
    clickCell(grid, 0, 2);
    ASSERT_TRUE(forms::isLoaded<art03>());
    EXPECT_EQ(quanw->text(), "");
    QTest::keyClicks(quanw, "3");
    EXPECT_EQ(quantity(*db, 4).toDouble(), 3);
    EXPECT_EQ(quantity(*db, 2).toDouble(), 5);

    // a click in the Iva column picks the row too, and empties the box without clearing the stored
    // quantity
    clickCell(grid, 0, 9);
    EXPECT_EQ(quanw->text(), "");
    EXPECT_EQ(quantity(*db, 4).toDouble(), 3);
    QTest::keyClicks(quanw, "2");
    EXPECT_EQ(quantity(*db, 4).toDouble(), 2);
    EXPECT_EQ(quantity(*db, 2).toDouble(), 5);

    // picked again: 0 keeps the 2 on screen and stored, an emptied box clears, a negative is stored
    clickCell(grid, 0, 11);
    QTest::keyClicks(quanw, "0");
    EXPECT_EQ(quantity(*db, 4).toDouble(), 2);
    EXPECT_EQ(w->gridModel()->value(0, "Colli").toDouble(), 2);
    QTest::keyClick(quanw, Qt::Key_Backspace);
    EXPECT_FALSE(quantity(*db, 4).isValid());
    QTest::keyClicks(quanw, "-1");
    EXPECT_EQ(quantity(*db, 4).toDouble(), -1);
    EXPECT_EQ(w->gridModel()->value(0, "Colli").toDouble(), -1);

    // the EAN search looks the code up exactly
    enter(w, "gruw", "8000000000022");
    EXPECT_EQ(listed(w, 1), QList<qint32>{2});
    enter(w, "gruw", "abc");
    EXPECT_EQ(boxes.last(), "ATTENZIONE !!! Codice Ean non esiste !!!");
}

// The quantity typed for the picked article shows in its row of the list as stored, in Italian to
// the thousandth, whatever key or click then leaves the box (the box reads a lone point as
// decimals, and what the list shows as that number).
TEST_F(PriceWindows, OrderingWindowShowsTypedPacksAsStored) {
    using testing_go::Leave;
    // Each case gives the typed text, the value expected in articolo, and the text the grid cell
    // must show.
    struct Case {
        QString typed;
        double stored;
        const char* shown;
    };
    // Three cases type with a point. The other three type the Italian form from num::shown, with a
    // dot for thousands and a comma for decimals; the box must read both to the same stored
    // number.
    const Case cases[] = {{"3", 3, "3,000"},
                          {"2.125", 2.125, "2,125"},
                          {"9999.999", 9999.999, "9.999,999"},
                          {num::shown(1234.567, 3), 1234.567, "1.234,567"},
                          {num::shown(0.001, 3), 0.001, "0,001"},
                          {num::shown(9999.999, 3), 9999.999, "9.999,999"}};
    // Each case runs under each way of leaving the box: Enter, Tab and a click elsewhere in the
    // grid.
    for (Leave how : {Leave::Enter, Leave::Tab, Leave::Click}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(testing_go::leaveName(how)) + " " + c.typed.toStdString());
            // Unloading every window and settling gives each case a fresh window with no picked
            // article left over.
            forms::unloadAll();
            testing_go::settle();
            art06b* w = forms::show<art06b>();
            auto* grid = w->findChild<QTableView*>("flex1");
            auto* quanw = w->findChild<QLineEdit*>("quanw");
            const int row = rowOf(w, 1, 2);
            clickCell(grid, row, 11);
            QTest::keyClicks(quanw, c.typed);
            if (how == Leave::Enter) QTest::keyClick(quanw, Qt::Key_Return);
            if (how == Leave::Tab) QTest::keyClick(quanw, Qt::Key_Tab);
            // Leaving by click picks another article (4), which must not disturb what was stored
            // for article 2.
            if (how == Leave::Click) clickCell(grid, rowOf(w, 1, 4), 6);
            EXPECT_EQ(quantity(*db, 2).toDouble(), c.stored);
            EXPECT_EQ(testing_go::shownText(grid, w->gridModel()->index(row, 11)), c.shown);
            // Any message is a failure. The last one is printed to show why.
            EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.last().toStdString();
        }
    }
}

// A text that is no number is refused when the clerk leaves it, and the article keeps what it
// held before the typing began, though the ordering window stored "12" on the way to "12abc".
// The copy table's cell refuses it at once. Both say why.
TEST_F(PriceWindows, OrderingWindowsRefuseATextThatIsNoNumber) {
    // A prior value of 4 lets the test tell restoring from clearing.
    ASSERT_TRUE(db->exec("UPDATE articolo SET Colli = 4 WHERE codart = 2"));
    art06b* w = forms::show<art06b>();
    auto* grid = w->findChild<QTableView*>("flex1");
    auto* quanw = w->findChild<QLineEdit*>("quanw");
    const int row = rowOf(w, 1, 2);
    // On "12abc" the keystrokes store 1 and then 12 before the letters. The refusal on Return must
    // still put back 4, the value held before the typing began.
    for (const QString typed : {"tre", "12abc", "1,2,3", "1.23,4"}) {
        SCOPED_TRACE(typed.toStdString());
        boxes.clear();
        clickCell(grid, row, 11);
        QTest::keyClicks(quanw, typed);
        QTest::keyClick(quanw, Qt::Key_Return);
        // Exactly one message, naming the refused text.
        EXPECT_EQ(boxes.texts(), QStringList{num::notANumberMessage(typed)});
        EXPECT_EQ(quantity(*db, 2).toDouble(), 4);
        EXPECT_EQ(quanw->text(), "4");
        EXPECT_EQ(testing_go::shownText(grid, w->gridModel()->index(row, 11)), "4,000");
    }

    // The copy row starts with no packs. w_numero is set so that art09 has an order to work for.
    addCopyRow(*db, {.codart = 2, .desart = "BIRRA", .imbart = 24}, "8000000000002", {});
    ctx().w_numero = 12;
    art09* copy = forms::show<art09>();
    auto* m = copy->gridModel();
    auto* copyGrid = copy->findChild<QTableView*>("DBGrid1");
    // The Italian form typed into cell column 0 is stored as the same double. For example,
    // "1.234,567" stores 1234.567.
    for (double v : {1234.567, 0.001, 9999.999}) {
        boxes.clear();
        ASSERT_TRUE(testing_go::typeInCell(copyGrid, m->index(0, 0), num::shown(v, 3),
                                           testing_go::Leave::Enter));
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.last().toStdString();
        EXPECT_EQ(db->scalar("SELECT Colli FROM doppio").toDouble(), v);
    }
    boxes.clear();
    // The refusal leaves the last accepted value, 9999.999.
    ASSERT_TRUE(testing_go::typeInCell(copyGrid, m->index(0, 0), "tre", testing_go::Leave::Enter));
    EXPECT_EQ(boxes.texts(), QStringList{num::notANumberMessage("tre")});
    EXPECT_EQ(db->scalar("SELECT Colli FROM doppio").toDouble(), 9999.999);
}

// More packs than an order line carries: both ordering windows say so and keep what the article
// held. The ordering window stores at each keystroke: typing 1000000 over 4 stores 1, 10, 100 and
// 1000, and the refused keystroke puts back the 4 held before the typing began.
TEST_F(PriceWindows, OrderingWindowsRefuseMorePacksThanAnOrderCarries) {
    // The limit is 9.999,999 packs, so the fifth digit, making 10000, is refused.
    const QString refused = "ATTENZIONE !!!! La quantità supera il massimo di 9.999,999 colli ...";
    ASSERT_TRUE(db->exec("UPDATE articolo SET Colli = 4 WHERE codart = 2"));
    art06b* w = forms::show<art06b>();
    auto* quanw = w->findChild<QLineEdit*>("quanw");
    const int row = rowOf(w, 1, 2);
    clickCell(w->findChild<QTableView*>("flex1"), row, 11);
    // Each keystroke is stored: 1, 10, 100, 1000.
    const std::pair<char, double> keystrokes[] = {{'1', 1}, {'0', 10}, {'0', 100}, {'0', 1000}};
    for (const auto& [key, packs] : keystrokes) {
        QTest::keyClick(quanw, key);
        EXPECT_EQ(quantity(*db, 2).toDouble(), packs);
    }
    QTest::keyClick(quanw, '0');
    EXPECT_EQ(boxes.texts(), QStringList{refused});
    // The article goes back to the 4 held before typing, not to the last stored 1000.
    EXPECT_EQ(quantity(*db, 2).toDouble(), 4);
    EXPECT_EQ(quanw->text(), "4");
    EXPECT_EQ(w->gridModel()->data(w->gridModel()->index(row, 11)).toDouble(), 4);

    addCopyRow(*db, {.codart = 2, .desart = "BIRRA", .imbart = 24}, "8000000000002", {});
    ctx().w_numero = 12;
    art09* copy = forms::show<art09>();
    auto* m = copy->gridModel();
    boxes.clear();
    // The copy cell refuses 10000 on Enter, and its Colli stays null as created.
    ASSERT_TRUE(testing_go::typeInCell(copy->findChild<QTableView*>("DBGrid1"), m->index(0, 0),
                                       "10000", testing_go::Leave::Enter));
    EXPECT_EQ(boxes.texts(), QStringList{refused});
    EXPECT_TRUE(db->scalar("SELECT Colli FROM doppio").isNull());
}

// The consultation's grid reads its rows as it scrolls, keeping its query open: another instance
// of the program writing meanwhile must neither wait for it nor find the database locked.
TEST_F(PriceWindows, AnotherInstanceWritesWhileAGridIsPartlyFetched) {
    {
        platform::Transaction tr(*db);
        for (int c = 100; c < 700; ++c) {
            addArticle(*db, {.codart = c, .desart = QString("ARTICOLO %1").arg(c), .przart = 1});
            addEan(*db, QString("80000000%1").arg(c, 5, 10, QChar('0')), c);
        }
        ASSERT_TRUE(tr.commit());
    }
    art06* w = forms::show<art06>();
    // More rows to fetch means the grid still holds its query open.
    ASSERT_TRUE(w->gridModel()->canFetchMore());
    {
        // A second named connection stands for another instance. The busy timeout lets it wait up
        // to 5000 ms for a lock instead of failing at once. BEGIN IMMEDIATE takes the write lock
        // at the start, so it fails if the open read blocks writers.
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "another instance");
        other.setDatabaseName(db->file());
        other.setConnectOptions("QSQLITE_BUSY_TIMEOUT=5000");
        ASSERT_TRUE(other.open());
        QSqlQuery q(other);
        EXPECT_TRUE(q.exec("BEGIN IMMEDIATE")) << q.lastError().text().toStdString();
        EXPECT_TRUE(q.exec("INSERT INTO clienti (codcliente, dsccliente) VALUES (1, 'NEGOZIO')"))
            << q.lastError().text().toStdString();
        EXPECT_TRUE(q.exec("COMMIT")) << q.lastError().text().toStdString();
        // Resetting the query and closing the connection before removeDatabase keeps Qt from
        // removing a connection that is still in use.
        q = QSqlQuery();
        other.close();
    }
    QSqlDatabase::removeDatabase("another instance");
    // and this instance still writes
    {
        // The test's own connection must also start and commit a write while the query stays open.
        platform::Transaction tr(*db);
        EXPECT_TRUE(tr.started()) << tr.error().toStdString();
        QString err;
        EXPECT_TRUE(db->exec("UPDATE articolo SET desart = 'X' WHERE codart = 1", {}, &err))
            << err.toStdString();
        EXPECT_TRUE(tr.commit(&err)) << err.toStdString();
    }
    EXPECT_EQ(db->scalar("SELECT dsccliente FROM clienti WHERE codcliente = 1").toString(),
              "NEGOZIO");
    while (w->gridModel()->canFetchMore()) w->gridModel()->fetchMore();
    EXPECT_EQ(w->gridModel()->rowCount(), 604);
}

// Confirm with no quantities warns and keeps the window. Answering No writes nothing. Answering
// Yes creates order 1 of 2024 and opens the editor on it.
TEST_F(PriceWindows, ConfirmWritesTheOrderAndOpensTheEditorOnIt) {
    art06b* w = forms::show<art06b>();
    // nothing typed: the window says so and stays
    boxes.answer(msg::Answer::Yes);
    QTest::mouseClick(w->findChild<QPushButton*>("Command1"), Qt::LeftButton);
    EXPECT_EQ(boxes.last(), "ATTENZIONE !!! Non è stata inserita  nessuna quantità !!!");
    EXPECT_TRUE(forms::isLoaded<art06b>());

    // Stores 3 packs of article 2 and 1 pack of article 1 directly, as the quantity box would.
    ASSERT_TRUE(priceorder::storeQuantity(*db, 2, "M", "3"));
    ASSERT_TRUE(priceorder::storeQuantity(*db, 1, "M", "1"));
    boxes.answer(msg::Answer::No);
    QTest::mouseClick(w->findChild<QPushButton*>("Command1"), Qt::LeftButton);
    EXPECT_EQ(db->scalar("SELECT count(*) FROM movimenti").toInt(), 0);

    boxes.clear();
    boxes.answer(msg::Answer::Yes);
    QTest::mouseClick(w->findChild<QPushButton*>("Command1"), Qt::LeftButton);
    testing_go::settle();
    // After Yes, only the question is shown. Writing the order adds no further box.
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].title, "Conferma articoli ");
    EXPECT_FALSE(forms::isLoaded<art06b>());
    EXPECT_EQ(ctx().w_numero, 1);
    EXPECT_EQ(ctx().w_anno, 2024);
    EXPECT_EQ(ctx().w_ultimariga, 2);
    EXPECT_EQ(ctx().w_data.date(), QDate(2024, 3, 15));
    ord02* editor = forms::instance<ord02>();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(editor->isEnabled());
    EXPECT_EQ(editor->orderKey(), (orders::OrderKey{2024, 1}));
    const auto& rows = editor->Data1()->rows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].articoli, 2);
    // 3 packs × 24 per pack × 0.9 = 64.8.
    EXPECT_NEAR(rows[0].totrig, 64.8, 1e-9);
    EXPECT_EQ(rows[1].articoli, 1);
    // Confirming clears the stored quantities.
    EXPECT_FALSE(priceorder::hasQuantities(*db));
}

// An open editor on order 2024/5 receives the new line instead of a new order being created.
TEST_F(PriceWindows, ConfirmAddsToTheOrderOpenInTheEditor) {
    ASSERT_TRUE(
        db->exec("INSERT INTO testa (anno, numero, dataor, cliente, fl3ts) VALUES (2024, 5, "
                 "'2024-03-01', 1, 'I')"));
    ASSERT_TRUE(
        db->exec("INSERT INTO movimenti (bannoc, bnumer, bns, articoli) VALUES (2024, 5, 1, 4), "
                 "(2024, 5, 2, 3)"));
    ctx().w_anno = 2024;
    ctx().w_numero = 5;
    ctx().w_data = QDateTime(QDate(2024, 3, 1), QTime(0, 0));
    ord02* editor = ord02::open();
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->Data1()->rows().size(), 2);
    // The price-list Confirm must enable the editor again.
    editor->setEnabled(false);  // as while its own price-list entry is open

    art06b* w = forms::show<art06b>();
    auto* grid = w->findChild<QTableView*>("flex1");
    // Picks article 1 and types 2 packs.
    clickCell(grid, rowOf(w, 1, 1), 11);
    QTest::keyClicks(w->findChild<QLineEdit*>("quanw"), "2");
    boxes.answer(msg::Answer::Yes);
    QTest::mouseClick(w->findChild<QPushButton*>("Command1"), Qt::LeftButton);
    testing_go::settle();

    // The instance is looked up again because Confirm may have reloaded the editor.
    editor = forms::instance<ord02>();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isEnabled());
    EXPECT_EQ(editor->orderKey(), (orders::OrderKey{2024, 5}));
    ASSERT_EQ(editor->Data1()->rows().size(), 3);
    EXPECT_EQ(editor->Data1()->rows()[2].articoli, 1);
    // The new line numbers on from the existing 1 and 2. The order keeps its date, and testa still
    // has one row.
    EXPECT_EQ(editor->Data1()->rows()[2].bns, qint16(3));
    EXPECT_EQ(ctx().w_data.date(), QDate(2024, 3, 1));
    EXPECT_EQ(db->scalar("SELECT count(*) FROM testa").toInt(), 1);
}

// Only article 2 gets packs, so a single line is written to order 2024/12, taken from w_numero.
TEST_F(PriceWindows, CopyTableQuantitiesGoToTheOrderOfTheContext) {
    addCopyRow(
        *db,
        {.codart = 2, .desart = "BIRRA CHIARA", .desgru = "BEVANDE", .przart = 0.9, .imbart = 24},
        "8000000000002", {});
    addCopyRow(*db,
               {.codart = 1, .desart = "L'ACQUA", .desgru = "BEVANDE", .przart = 0.3, .imbart = 6},
               "8000000000001", {});
    // w_anno starts at 0. After Confirm it must hold 2024.
    ctx().w_anno = 0;
    ctx().w_numero = 12;
    art09* w = forms::show<art09>();
    ASSERT_NE(w, nullptr);
    // The copy table's title shows the list start date.
    EXPECT_EQ(w->windowTitle(),
              "Consultazione Listino aggiornato al 01/03/2024 LISTINO 01 Magazzino ");
    auto* m = w->gridModel();
    ASSERT_EQ(m->rowCount(), 2);
    const int row = rowOf(w, 1, 2);
    // Only column 0 (packs) is editable. The code column is not.
    EXPECT_TRUE(m->flags(m->index(row, 0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(m->flags(m->index(row, 1)) & Qt::ItemIsEditable);
    auto* grid = w->findChild<QTableView*>("DBGrid1");
    const QVariant before = db->scalar("SELECT Colli FROM doppio WHERE codart = 2");
    // The refused "tre" leaves the row's value as it was.
    ASSERT_TRUE(testing_go::typeInCell(grid, m->index(row, 0), "tre", testing_go::Leave::Enter));
    EXPECT_EQ(db->scalar("SELECT Colli FROM doppio WHERE codart = 2"), before);  // refused
    ASSERT_TRUE(testing_go::typeInCell(grid, m->index(row, 0), "3", testing_go::Leave::Enter));
    EXPECT_EQ(db->scalar("SELECT Colli FROM doppio WHERE codart = 2").toDouble(), 3);

    // a click on the row selector opens the card; a click in a cell does not
    QTest::mouseClick(w->findChild<QTableView*>("DBGrid1")->viewport(), Qt::LeftButton, {},
                      w->findChild<QTableView*>("DBGrid1")->visualRect(m->index(row, 0)).center());
    EXPECT_FALSE(forms::isLoaded<art03>());

    boxes.answer(msg::Answer::Yes);
    QTest::mouseClick(w->findChild<QPushButton*>("Command2"), Qt::LeftButton);
    testing_go::settle();
    EXPECT_FALSE(forms::isLoaded<art09>());
    EXPECT_EQ(ctx().w_anno, 2024);
    EXPECT_EQ(ctx().w_numero, 12);
    const auto lines = orders::readLines(*db, {2024, 12});
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].articoli, 2);
    // 3 packs × 24 per pack = 72.
    EXPECT_DOUBLE_EQ(lines[0].colli, 72);
    // Written packs are cleared from doppio.
    EXPECT_TRUE(db->scalar("SELECT Colli FROM doppio WHERE codart = 2").isNull());
    // the editor is loaded, not shown, with the order's lines
    ord02* editor = forms::instance<ord02>();
    ASSERT_NE(editor, nullptr);
    // The editor is loaded hidden, already holding the new line.
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(editor->Data1()->rows().size(), 1);
}

// Each row gets 2 packs and an EAN that counts as none. Confirm must treat all five as unselected.
TEST_F(PriceWindows, CopyTableQuantitiesOfRowsWithoutAnEanSelectNothing) {
    // every spelling of no EAN, each row with packs typed
    const QVariant noEans[] = {QVariant(), QString(""), QString(13, ' '), QString("0000000000000"),
                               QString("   0000000000")};
    // Codes run 21 to 25, so the rows do not collide with the fixture's articles.
    qint32 code = 20;
    for (const QVariant& none : noEans) {
        // The row is created with an EAN, which the UPDATE then replaces with the spelling under
        // test.
        addCopyRow(*db, {.codart = ++code, .desart = "SENZA EAN", .imbart = 6}, "x", 2);
        ASSERT_TRUE(db->exec("UPDATE doppio SET eanare = ? WHERE codart = ?", {none, code}));
    }
    ctx().w_numero = 12;
    art09* w = forms::show<art09>();
    boxes.answer(msg::Answer::Yes);
    QTest::mouseClick(w->findChild<QPushButton*>("Command2"), Qt::LeftButton);
    testing_go::settle();
    EXPECT_EQ(boxes.last(), "ATTENZIONE !!! Non è stata fatta nessuna selezione !!!");
    EXPECT_TRUE(forms::isLoaded<art09>());
    EXPECT_EQ(db->scalar("SELECT count(*) FROM testa").toInt(), 0);
    EXPECT_EQ(db->scalar("SELECT count(*) FROM movimenti").toInt(), 0);
    // 5 rows × 2 packs = 10, so no quantity was consumed.
    EXPECT_EQ(db->scalar("SELECT sum(Colli) FROM doppio").toInt(), 10);
}

// The table is renamed after the window has loaded it, so only Confirm's read fails.
TEST_F(PriceWindows, CopyTableThatCannotBeReadAtConfirmSaysWhyNotThatNothingIsSelected) {
    addCopyRow(*db, {.codart = 2, .desart = "BIRRA", .imbart = 24}, "8000000000002", 3);
    ctx().w_numero = 12;
    art09* w = forms::show<art09>();
    ASSERT_TRUE(db->exec("ALTER TABLE doppio RENAME TO doppio_altrove"));
    boxes.clear();
    boxes.answer(msg::Answer::Yes);
    QTest::mouseClick(w->findChild<QPushButton*>("Command2"), Qt::LeftButton);
    testing_go::settle();
    // the question, then the reason alone
    ASSERT_EQ(boxes.shown().size(), 2) << boxes.texts().join("\n---\n").toStdString();
    EXPECT_EQ(boxes.shown().last().icon, msg::Icon::Critical);
    EXPECT_TRUE(boxes.last().contains(db->file())) << boxes.last().toStdString();
    EXPECT_TRUE(boxes.last().contains("doppio")) << boxes.last().toStdString();
    EXPECT_TRUE(forms::isLoaded<art09>());
    EXPECT_EQ(db->scalar("SELECT count(*) FROM testa").toInt(), 0);
}

// With order number 0 Confirm warns and closes the window. movimenti gets no line, and the packs
// stay at 3.
TEST_F(PriceWindows, CopyTableWithoutOrderNumberWritesNothing) {
    addCopyRow(*db, {.codart = 2, .desart = "BIRRA", .imbart = 24}, "8000000000002", 3);
    ctx().w_numero = 0;
    art09* w = forms::show<art09>();
    boxes.answer(msg::Answer::Yes);
    QTest::mouseClick(w->findChild<QPushButton*>("Command2"), Qt::LeftButton);
    testing_go::settle();
    EXPECT_TRUE(
        boxes.last().startsWith("ATTENZIONE !!! i dati dell'ordine non possono essere registrati"));
    EXPECT_FALSE(forms::isLoaded<art09>());
    EXPECT_EQ(db->scalar("SELECT count(*) FROM movimenti").toInt(), 0);
    EXPECT_EQ(db->scalar("SELECT Colli FROM doppio").toDouble(), 3);
}

// registerAllWindows lets the main window's menu and buttons create the price-list windows.
TEST_F(PriceWindows, MainWindowOpensThePriceListsAndGetsItsButtonBack) {
    app::registerAllWindows();
    Main* m = forms::show<Main>();
    ASSERT_NE(m, nullptr);
    m->action("mnuins")->trigger();
    EXPECT_TRUE(forms::isLoaded<art06>());

    // The button is given a red palette and a new text by hand. Closing the ordering window must
    // restore "Listino" and the application's button colour.
    QAbstractButton* listino = m->button("Command9");
    ASSERT_NE(listino, nullptr);
    QTest::mouseClick(listino, Qt::LeftButton);
    art06b* w = forms::instance<art06b>();
    ASSERT_NE(w, nullptr);
    QPalette red = listino->palette();
    red.setColor(QPalette::Button, Qt::red);
    listino->setPalette(red);
    listino->setText("Listino aperto");
    w->close();
    testing_go::settle();
    EXPECT_FALSE(forms::isLoaded<art06b>());
    EXPECT_EQ(listino->text(), "Listino");
    EXPECT_EQ(listino->palette().color(QPalette::Button),
              QApplication::palette(listino).color(QPalette::Button));
    // the order editor was not open and stays closed
    EXPECT_FALSE(forms::isLoaded<ord02>());
}

}  // namespace

// The Ean column must be wide enough for a 13-digit code. Prices show in Italian form with three
// decimals, right-aligned, and fit their column.
TEST_F(PriceWindows, AClerkReadsWholeEansAndPricesInItalianForm) {
    addArticle(*db, {.codart = 9,
                     .desart = "OLIO",
                     .desgru = "CONDIMENTI",
                     .dessot = "OLI",
                     .przart = 1234.568});
    addEan(*db, "8001234567890", 9);
    art06* w = forms::show<art06>();
    auto* grid = w->findChild<QTableView*>("DBGrid1");
    enter(w, "codw", "9");
    ASSERT_EQ(listed(w, 0), QList<qint32>{9});
    const QAbstractItemModel* m = grid->model();
    int ean = -1, price = -1;
    // The columns are found by header: "Ean" without regard to case, "Prezzo" exactly.
    for (int c = 0; c < m->columnCount(); ++c) {
        const QString h = m->headerData(c, Qt::Horizontal).toString();
        if (h.compare("Ean", Qt::CaseInsensitive) == 0) ean = c;
        if (h == "Prezzo") price = c;
    }
    ASSERT_GE(ean, 0);
    ASSERT_GE(price, 0);
    EXPECT_GE(grid->columnWidth(ean), grid->fontMetrics().horizontalAdvance("8001234567890"));
    struct Row {
        double stored;
        const char* shown;
    };
    const Row rows[] = {
        {1234.568, "1.234,568"}, {0.3, "0,300"}, {0, "0,000"}, {1000000, "1.000.000,000"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.shown);
        // After the price changes, the search runs again so the grid reads the row afresh.
        db->exec("UPDATE articolo SET przart = ? WHERE codart = 9", {r.stored});
        enter(w, "codw", "9");
        const QModelIndex cell = m->index(0, price);
        EXPECT_EQ(m->data(cell).toString(), QString::fromLatin1(r.shown));
        EXPECT_TRUE(Qt::Alignment(m->data(cell, Qt::TextAlignmentRole).toInt()) & Qt::AlignRight);
        EXPECT_GE(grid->columnWidth(price), grid->fontMetrics().horizontalAdvance(r.shown));
    }
}

TEST_F(PriceWindows, ADamagedArticleTableIsNamedNotListedShort) {
    {
        // Codes 5 to 400 with EANs "80" plus the code in eleven digits give a table large enough
        // to span several pages before it is damaged.
        platform::Transaction t(*db);
        for (qint32 code = 5; code <= 400; ++code) {
            addArticle(*db, {.codart = code,
                             .desart = QStringLiteral("ARTICOLO %1").arg(code),
                             .desgru = "VARIE               ",
                             .dessot = "VARIE               ",
                             .przart = 1,
                             .desfor = "DITTA"});
            addEan(*db, QStringLiteral("80%1").arg(code, 11, 10, QLatin1Char('0')), code);
        }
        ASSERT_TRUE(t.commit());
    }
    const QString file = db->file();
    testing_go::damageTable(file, "articolo");

    art06* w = forms::show<art06>();
    auto* m = w->gridModel();
    while (m->canFetchMore(QModelIndex())) m->fetchMore(QModelIndex());
    testing_go::settle();
    // The grid must end empty, with one critical message naming the file and advising a restore
    // from backup.
    EXPECT_EQ(m->rowCount(), 0);  // not the rows before the damage, as if they were the list
    ASSERT_EQ(boxes.shown().size(), 1) << boxes.texts().join('\n').toStdString();
    EXPECT_EQ(boxes.shown().first().icon, msg::Icon::Critical);
    const QString said = boxes.last();
    EXPECT_TRUE(said.startsWith("Il database " + file + " è danneggiato")) << said.toStdString();
    EXPECT_TRUE(said.contains("\"Crea Backup\" non serve")) << said.toStdString();
    EXPECT_TRUE(said.contains("ripristinare l'ultima copia di backup")) << said.toStdString();
}

// A supplier search shows whole what the clerk reads of each article in the columns the layout
// gives no width of their own: the supplier searched for in the consultation, the description in
// the ordering window, where the code is hidden.
TEST_F(PriceWindows, ASupplierSearchShowsItsColumnsWhole) {
    addArticle(*db, {.codart = 9,
                     .desart = "ACQUA MINERALE NATURALE 6X1,5L",
                     .desgru = "BEVANDE             ",
                     .dessot = "ACQUE               ",
                     .przart = 1,
                     .desfor = "FONTI E SORGENTI DELLA VALLE S.R.L"});
    addEan(*db, "8000000000009", 9);
    // Each case names the window, opens it, and gives its grid and the column that must show
    // whole.
    const struct {
        const char* window;
        std::function<PriceListWindow*()> open;
        const char* grid;
        const char* column;
    } cases[] = {{"art06", [] { return forms::show<art06>(); }, "DBGrid1", "Fornitore"},
                 {"art06b", [] { return forms::show<art06b>(); }, "flex1", "Descrizione"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        PriceListWindow* w = c.open();
        ASSERT_NE(w, nullptr);
        auto* grid = w->findChild<QTableView*>(c.grid);
        ASSERT_NE(grid, nullptr);
        enter(w, "forw", "SORGENTI");
        const pricelist::GridModel* m = w->gridModel();
        // The code column differs between the windows, so it is looked up by name.
        const int row = rowOf(w, m->columnOf("Codice"), 9);
        ASSERT_GE(row, 0);
        const QModelIndex cell = m->index(row, m->columnOf(c.column));
        // The column must be visible and wide enough for the whole text of the long description or
        // supplier.
        EXPECT_FALSE(grid->isColumnHidden(cell.column()));
        EXPECT_TRUE(testing_go::shownWhole(grid, cell))
            << testing_go::shownText(grid, cell).toStdString();
    }
}

/*
 * UI tests for the art07 article list, opened through the Command1 button of the ord02 order
 * editor for order 2026/7. openList() opens the editor, clicks the button and finds the list's
 * DBGrid1 grid. Packs typed in column 0 go to articolo.Colli, and the list's own Command1 turns
 * the articles with packs into order lines. boxes gathers the message texts shown, which the tests
 * compare after each step. Opening the list disables the editor until the list closes.
 */
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include "common/clock.h"
#include "common/context.h"
#include "common/numbers.h"
#include "common/ui/forms.h"
#include "orders/orders_fixture.h"
#include "orders/orderstore.h"
#include "orders/ui/art07.h"
#include "orders/ui/ord02.h"
#include "support/cells.h"

using orders_test::OrdersTest;

namespace {

class Art07Test : public OrdersTest {
protected:
    void SetUp() override {
        OrdersTest::SetUp();
        storeContext(2026, 7);
        // The name of price list 01, expected later in the deslisw box.
        exec("UPDATE listini SET dsclistino = 'LISTINO BASE' WHERE codlis = '01'");
        header(2026, 7);
    }
    void openList() {
        m_editor = ord02::open();
        ASSERT_TRUE(m_editor);
        QTest::mouseClick(m_editor->findChild<QPushButton*>("Command1"), Qt::LeftButton);
        m_list = forms::instance<art07>();
        ASSERT_TRUE(m_list);
        m_grid = m_list->findChild<QTableView*>("DBGrid1");
        ASSERT_TRUE(m_grid);
    }
    QAbstractItemModel* model() const { return m_grid->model(); }
    QStringList shownDescriptions() const {
        while (model()->canFetchMore({})) model()->fetchMore({});
        QStringList out;
        for (int r = 0; r < model()->rowCount(); ++r) out << model()->index(r, 2).data().toString();
        return out;
    }
    int rowOf(const QString& description) const {
        // -1 when the description is not shown.
        return int(shownDescriptions().indexOf(description));
    }
    QVariant packsOf(int codart) const {
        // Reads Colli directly from articolo, where the grid's packs cell is stored.
        return field("SELECT Colli FROM articolo WHERE codart = ?", {codart});
    }
    void confirm() {
        QTest::mouseClick(m_list->findChild<QPushButton*>("Command1"), Qt::LeftButton);
    }
    QVector<orders::Line> lines() const { return orders::readLines(*db, {2026, 7}); }

    ord02* m_editor = nullptr;
    art07* m_list = nullptr;
    QTableView* m_grid = nullptr;
};

TEST_F(Art07Test, OpensOnTheWarehouseArticlesWithTheEditorDisabled) {
    article({.codart = 1, .desart = "ZUCCHERO"});
    article({.codart = 2, .desart = "ACQUA"});
    article({.codart = 3, .desart = "CONSEGNA DIRETTA", .tipges = "D"});
    openList();
    EXPECT_EQ(m_list->windowTitle(), "Immissione Ordine");
    EXPECT_FALSE(m_editor->isEnabled());
    EXPECT_EQ(m_list->findChild<QLineEdit*>("deslisw")->text(), "LISTINO BASE");
    // Article 3 with tipges "D" is left out, and the rest show in description order.
    EXPECT_EQ(shownDescriptions(), (QStringList{"ACQUA", "ZUCCHERO"}));
    const QStringList headings{"Colli", "Codice", "Descrizione", "UnitaM", "Imballo",   "Prezzo",
                               "Iva",   "Gruppo", "Stato",       "Ean",    "Fornitore", "marchio"};
    for (int c = 0; c < headings.size(); ++c) {
        EXPECT_EQ(model()->headerData(c, Qt::Horizontal).toString(), headings[c]);
        // only the packs column takes typing: the article master is not edited from an order
        EXPECT_EQ(bool(model()->flags(model()->index(0, c)) & Qt::ItemIsEditable), c == 0) << c;
    }
    // Rows cannot be removed from the list, and articolo keeps all three articles.
    EXPECT_FALSE(model()->removeRows(0, 1));
    EXPECT_EQ(count("SELECT count(*) FROM articolo"), 3);
}

TEST_F(Art07Test, ConfirmWritesOneLinePerArticleWithPacksAndClearsThem) {
    line(2026, 7, {.bns = 4});  // the order already has lines up to 4
    article({.codart = 1,
             .desart = "BISCOTTI",
             .umart = "PZ",
             .imbart = 12.0,
             .przart = 0.5,
             .ea1art = "8000000000011",
             .colli = 3,
             .desgru = "DOLCI"});
    // CAFFE with 0 packs and DADI with none get no line.
    article({.codart = 2, .desart = "CAFFE", .colli = 0});
    article({.codart = 3, .desart = "DADI"});
    article({.codart = 4,
             .desart = "ACETO",
             .umart = "CT",
             .imbart = 6.0,
             .przart = 1.0,
             .tipges = "D",
             .colli = 2});
    // Negative packs on an article with marchio "N" bring a warning naming ESTRATTO, yet its line
    // is still written.
    article({.codart = 5, .desart = "ESTRATTO", .colli = -2, .marchio = "N"});
    openList();
    confirm();
    EXPECT_EQ(
        boxes.texts(),
        QStringList{"Attenzione !!!  Questo prodotto ESTRATTO potrebbe non  essere disponibile o "
                    "non ordinabile a Magazzino"});
    const QVector<orders::Line> l = lines();
    ASSERT_EQ(l.size(), 4);
    // in description order, after the lines already there; any management type
    EXPECT_EQ(l[1].descrizione, "ACETO");
    EXPECT_EQ(l[1].bns, 5);
    EXPECT_EQ(l[2].descrizione, "BISCOTTI");
    EXPECT_EQ(l[2].bns, 6);
    EXPECT_EQ(l[3].descrizione, "ESTRATTO");
    EXPECT_EQ(l[3].bns, 7);
    // price x pieces whatever the unit
    EXPECT_EQ(l[2].quantita, 3);
    EXPECT_EQ(l[2].colli, 36);
    EXPECT_DOUBLE_EQ(l[2].totrig, 18);
    EXPECT_EQ(l[2].unitam, "PZ");
    EXPECT_EQ(l[2].eanrig, "8000000000011");
    EXPECT_EQ(l[2].desgru, "DOLCI");
    EXPECT_EQ(l[3].quantita, -2);
    EXPECT_DOUBLE_EQ(l[3].totrig, -18);
    // Colli is set back to NULL for each article that got a line, while CAFFE's 0 stays.
    for (int codart : {1, 4, 5}) EXPECT_TRUE(packsOf(codart).isNull()) << codart;
    EXPECT_EQ(packsOf(2).toDouble(), 0);
    testing_go::settle();
    EXPECT_FALSE(forms::isLoaded<art07>());
    EXPECT_TRUE(m_editor->isEnabled());
    // The counter holds 7, the last number given.
    EXPECT_EQ(ctx().w_ultimariga, 7);
    // 6 + 12 + 18 - 18
    EXPECT_EQ(m_editor->findChild<QLineEdit*>("txtimp")->text(), "18,00");
    EXPECT_EQ(m_editor->findChild<QTableWidget*>("flex1")->rowCount(), 4);
}

TEST_F(Art07Test, NothingSelectedClosesAndClosingKeepsTypedPacks) {
    article({.codart = 1, .desart = "BISCOTTI"});
    openList();
    confirm();
    // Confirming with no packs anywhere shows this message, closes the list, re-enables the editor
    // and writes no line.
    EXPECT_EQ(boxes.texts(),
              QStringList{"Attenzione !!!   Non è stato selezionato alcun prodotto."});
    testing_go::settle();
    EXPECT_FALSE(forms::isLoaded<art07>());
    EXPECT_TRUE(m_editor->isEnabled());
    EXPECT_TRUE(lines().isEmpty());

    QTest::mouseClick(m_editor->findChild<QPushButton*>("Command1"), Qt::LeftButton);
    m_list = forms::instance<art07>();
    ASSERT_TRUE(m_list);
    m_grid = m_list->findChild<QTableView*>("DBGrid1");
    ASSERT_TRUE(
        testing_go::typeInCell(m_grid, model()->index(0, 0), "4", testing_go::Leave::Enter));
    // Closing without confirming keeps the 4 in Colli and writes no line.
    m_list->close();
    testing_go::settle();
    EXPECT_TRUE(m_editor->isEnabled());
    EXPECT_EQ(packsOf(1).toDouble(), 4);
    EXPECT_TRUE(lines().isEmpty());
}

// The list adds to the order of the editor it was opened from: the editor closed by its close box
// while the list keeps it disabled takes the list with it, and no line goes where nothing shows it.
TEST_F(Art07Test, TheListClosesWithItsEditor) {
    article({.codart = 1, .desart = "BISCOTTI"});
    openList();
    ASSERT_TRUE(
        testing_go::typeInCell(m_grid, model()->index(0, 0), "4", testing_go::Leave::Enter));
    ASSERT_FALSE(m_editor->isEnabled());
    m_editor->close();
    testing_go::settle();
    EXPECT_FALSE(forms::isLoaded<ord02>());
    EXPECT_FALSE(forms::isLoaded<art07>());
    // Should a list survive, clicking its confirm would write lines, and the check below would
    // then fail.
    if (art07* still = forms::instance<art07>()) {
        QTest::mouseClick(still->findChild<QPushButton*>("Command1"), Qt::LeftButton);
    }
    EXPECT_TRUE(lines().isEmpty());
    EXPECT_EQ(packsOf(1).toDouble(), 4) << "what was typed waits for the next list";
}

TEST_F(Art07Test, TypedPacksAreCheckedAndStored) {
    article({.codart = 1, .desart = "ACQUA"});
    article({.codart = 2, .desart = "BIRRA", .umart = ""});
    article({.codart = 3, .desart = "CACAO", .przart = QVariant()});
    article({.codart = 4, .desart = "DATTERI", .colli = 5});
    openList();
    // what is refused leaves the stored packs as they were; what a cell shows reads back as it is
    struct Case {
        const char* name;
        int codart;
        QString typed;
        QVariant stored;
        QString message;
    };
    // A refused text leaves the 1.5 stored by the previous case. Text as num::shown displays a
    // number reads back to that number, and an emptied cell leaves 5 stored. Articles without a
    // unit or a price get a message and keep Colli NULL.
    const QList<Case> cases{
        {"whole packs", 1, "3", 3.0, {}},
        {"decimal comma", 1, "2,5", 2.5, {}},
        {"negative packs", 1, "-1", -1.0, {}},
        {"shown with thousands", 1, num::shown(1234.567, 3), 1234.567, {}},
        {"shown thousandth", 1, num::shown(0.001, 3), 0.001, {}},
        {"shown largest", 1, num::shown(9999.999, 3), 9999.999, {}},
        {"a lone point is a decimal point", 1, "1.5", 1.5, {}},
        {"not a number", 1, "tre", 1.5, num::notANumberMessage("tre")},
        {"commas", 1, "1,2,3", 1.5, num::notANumberMessage("1,2,3")},
        {"badly grouped", 1, "1.23,4", 1.5, num::notANumberMessage("1.23,4")},
        {"emptied cell is not saved", 4, "", 5.0, {}},
        {"article without unit", 2, "3", QVariant(),
         "Attenzione !!!   Inserire l' Unità di Misura  nell' Articolo"},
        {"article without price", 3, "3", QVariant(),
         "Attenzione !!!    Inserire il Prezzo nell' Articolo."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        // Descriptions sort ACQUA, BIRRA, CACAO, DATTERI in codart order, so the row is codart -
        // 1.
        const QModelIndex cell = model()->index(c.codart - 1, 0);
        if (c.typed.isEmpty())
            ASSERT_TRUE(testing_go::clearCell(m_grid, cell, testing_go::Leave::Enter));
        else
            ASSERT_TRUE(testing_go::typeInCell(m_grid, cell, c.typed, testing_go::Leave::Enter));
        if (c.stored.isValid())
            EXPECT_EQ(packsOf(c.codart).toDouble(), c.stored.toDouble());
        else
            EXPECT_TRUE(packsOf(c.codart).isNull());
        EXPECT_EQ(boxes.texts(), c.message.isEmpty() ? QStringList{} : QStringList{c.message});
    }
    // a double click proposes one pack where there is none, and keeps a quantity already typed
    exec("UPDATE articolo SET Colli = NULL WHERE codart = 1");
    testing_go::typeInBox(m_list->findChild<QLineEdit*>("ricw"), "A");  // re-read the list
    // Rows 0 and 3 are ACQUA, with Colli now NULL, and DATTERI, holding 5. ACQUA gets 1 and
    // DATTERI keeps 5.
    for (int row : {0, 3}) emit m_grid->doubleClicked(model()->index(row, 2));
    EXPECT_EQ(packsOf(1).toDouble(), 1);
    EXPECT_EQ(model()->index(0, 0).data().toString(), "1");
    EXPECT_EQ(packsOf(4).toDouble(), 5);
}

// The packs cell takes Italian text whatever it held (no spin box of two decimals), stores it when
// it is left by any key or click, and shows the stored packs in Italian to the thousandth.
TEST_F(Art07Test, PacksCellTakesItalianTextWhateverLeavesIt) {
    using testing_go::Leave;
    struct Case {
        QVariant held;
        const char* typed;
        double stored;
        const char* shown;
    };
    // Stored packs show with three decimals, a decimal comma and a thousands point, e.g. 9999.999
    // as "9.999,999".
    const Case cases[] = {{QVariant(), "3", 3, "3,000"},
                          {5, "2,125", 2.125, "2,125"},
                          {5, "9999,999", 9999.999, "9.999,999"},
                          {QVariant(), "9999,999", 9999.999, "9.999,999"}};
    for (Leave how : {Leave::Enter, Leave::Tab, Leave::Down, Leave::Click}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(testing_go::leaveName(how)) + " " + c.typed);
            // Each combination starts with no form open and an articolo holding only these two
            // articles.
            forms::unloadAll();
            testing_go::settle();
            exec("DELETE FROM articolo");
            article({.codart = 1, .desart = "ACQUA", .colli = c.held});
            article({.codart = 2, .desart = "BIRRA"});
            openList();
            ASSERT_TRUE(testing_go::typeInCell(m_grid, model()->index(0, 0), c.typed, how,
                                               model()->index(1, 2)));
            EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.last().toStdString();
            EXPECT_DOUBLE_EQ(packsOf(1).toDouble(), c.stored);
            EXPECT_EQ(testing_go::shownText(m_grid, model()->index(0, 0)), c.shown);
            // lined up with the other numbers, as soon as it is typed
            EXPECT_EQ(
                model()->index(0, 0).data(Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask,
                Qt::AlignRight);
            // BIRRA's packs stay NULL: leaving the cell writes only the row typed in.
            EXPECT_TRUE(packsOf(2).isNull());
        }
    }
}

TEST_F(Art07Test, SearchesTakeTypedTextAsPlainCharacters) {
    int code = 0;
    for (const char* d : {"ACQUA", "L'ACQUA MINERALE", "SCONTO 50% LATTE", "PANE_INTEGRALE",
                          "PANE INTEGRALE", "BISCOTTI *STELLA*", "ZUCCHERO"})
        article({.codart = ++code,
                 .desart = d,
                 .ea1art = QString("80010000000%1").arg(code, 2, 10, QChar('0'))});
    article({.codart = 99, .desart = "ACQUA CONSEGNA", .ea1art = "8001000000050", .tipges = "D"});
    openList();
    QLineEdit* ricw = m_list->findChild<QLineEdit*>("ricw");
    QLineEdit* codw = m_list->findChild<QLineEdit*>("codw");
    struct Case {
        const char* name;
        QLineEdit* box;
        QString text;
        bool enter;
        QStringList shown;
    };
    // Without Enter, ricw positions the list from the typed text onward in description order, so
    // "PANE INTEGRALE" comes before "PANE_INTEGRALE". With Enter, it keeps descriptions containing
    // the text in any case. ' % _ * match only themselves.
    const QList<Case> cases{
        {"positioning with a quote",
         ricw,
         "L'",
         false,
         {"L'ACQUA MINERALE", "PANE INTEGRALE", "PANE_INTEGRALE", "SCONTO 50% LATTE", "ZUCCHERO"}},
        {"containing a quote", ricw, "'", true, {"L'ACQUA MINERALE"}},
        {"containing a percent", ricw, "%", true, {"SCONTO 50% LATTE"}},
        {"containing an underscore", ricw, "_", true, {"PANE_INTEGRALE"}},
        {"containing a star", ricw, "*", true, {"BISCOTTI *STELLA*"}},
        {"containing, any case", ricw, "acqua", true, {"ACQUA", "L'ACQUA MINERALE"}},
        {"EAN from where it is not below",
         codw,
         "8001000000006",
         false,
         {"BISCOTTI *STELLA*", "ZUCCHERO"}},
        {"EAN of the last article", codw, "8001000000007", false, {"ZUCCHERO"}},
        {"EAN that is not a number", codw, "x'%", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_go::typeInBox(c.box, c.text);
        if (c.enter) QTest::keyClick(c.box, Qt::Key_Return);
        EXPECT_EQ(shownDescriptions(), c.shown);
        EXPECT_TRUE(boxes.texts().isEmpty());
    }
    // a short number is compared as 13 digits
    testing_go::typeInBox(codw, "9");
    // "9" falls before every EAN here, so all seven listed articles show.
    EXPECT_EQ(shownDescriptions().size(), 7);
}

TEST_F(Art07Test, ListinoNeedsAPriceList) {
    // A price list of "00" counts as none. Command1 then shows the message, the list stays closed
    // and the editor stays enabled.
    ctx().w_listino = QStringLiteral("00");
    m_editor = ord02::open();
    ctx().w_listino = QStringLiteral("00");  // a price list left as 0 by another window
    QTest::mouseClick(m_editor->findChild<QPushButton*>("Command1"), Qt::LeftButton);
    EXPECT_EQ(boxes.texts(), QStringList{"ATTENZIONE !!!! Non è stato selezionato il Listino ..."});
    EXPECT_FALSE(forms::isLoaded<art07>());
    EXPECT_TRUE(m_editor->isEnabled());
}

}  // namespace

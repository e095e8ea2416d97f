// The promotion lines: opening, searches, quantities, row choice, the order check and the order
// opened in the editor.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <functional>
#include <string>
#include <vector>

#include "common/numbers.h"
#include "common/ui/forms.h"
#include "orders/orderstore.h"
#include "orders/ui/ord02.h"
#include "platform/printer.h"
#include "promotions/promotions_fixture.h"
#include "promotions/ui/art16t.h"
#include "promotions/ui/art19.h"
#include "promotions/ui/flexgrid.h"
#include "support/cells.h"

using namespace promotions_test;

namespace {

class PromotionLines : public PromotionsTest {
protected:
    art19* open(const promotions::PromotionKey& key = kDated) {
        ModuleContext& c = ctx();
        c.w_anno_promo = key.anno;
        c.w_numero = key.numero;
        c.w_data1 = QDateTime(QDate(2026, 3, 1), QTime(0, 0));
        c.w_data2 = QDateTime(QDate(2026, 3, 15), QTime(0, 0));
        return forms::show<art19>();
    }
    static QLineEdit* box(art19* w, const char* name) { return w->findChild<QLineEdit*>(name); }
    // The line numbers of the listed rows, in their order.
    static QList<int> listed(art19* w) {
        QList<int> out;
        for (int r = 1; r <= w->flex1()->dataRows(); ++r)
            out << w->flex1()->cell(r, promotions::Bns).toInt();
        return out;
    }
    static int rowOf(art19* w, int bns) { return int(listed(w).indexOf(bns)) + 1; }
    static void clickRow(art19* w, int r) {
        FlexGrid* g = w->flex1();
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {},
                          g->visualItemRect(g->item(r - 1, 2)).center());
    }
    void crea(art19* w, msg::Answer a) {
        boxes.answer(a);
        QTest::mouseClick(w->findChild<QPushButton*>("Cmdok"), Qt::LeftButton);
        testing_go::settle();
    }
};

TEST_F(PromotionLines, OpensOnThePromotionWithItsHeadingAndMarginColours) {
    ctx().w_promo_nuova = 1;
    art19* w = open();
    ASSERT_TRUE(w);
    EXPECT_EQ(listed(w), (QList<int>{5, 6, 2, 3, 1, 4}));
    EXPECT_EQ(box(w, "nrartw")->text(), "6");
    EXPECT_EQ(box(w, "deslisw")->text(),
              "Promozione  Nr. 7 Sell_out dal  01/03/2026  Al 15/03/2026");
    EXPECT_EQ(w->windowTitle(), "Gestione Promozioni  1 MARKET ROSSI" + QString(23, ' ') + " 2026");
    FlexGrid* g = w->flex1();
    EXPECT_EQ(g->horizontalHeaderItem(promotions::MargVen)->text(), "MargVen");
    EXPECT_EQ(g->cell(rowOf(w, 1), promotions::Costo), "0,13");
    EXPECT_EQ(g->cell(rowOf(w, 1), promotions::CodInt), "000000101");
    EXPECT_EQ(g->cellBackground(rowOf(w, 1), promotions::MargVen), QColor(255, 255, 0));  // 0
    EXPECT_EQ(g->cellBackground(rowOf(w, 2), promotions::MargVen), QColor(255, 0, 0));    // -0.01
    EXPECT_FALSE(g->cellBackground(rowOf(w, 3), promotions::MargVen).isValid());          // empty
    EXPECT_EQ(g->cell(rowOf(w, 3), promotions::MargVen), "");
    EXPECT_EQ(w->chosenRow(), 0);
    EXPECT_TRUE(box(w, "quanw")->isVisibleTo(w));
}

TEST_F(PromotionLines, SearchesByCodeEanAndDescription) {
    struct Case {
        const char* name;
        const char* box;
        QString typed;
        bool enter;
        QList<int> lines;
    };
    const Case cases[] = {
        {"code as stored", "codw", "000000101", true, {1}},
        {"code without its zeros is another text", "codw", "101", true, {}},
        {"code, empty Enter lists all by code", "codw", "", true, {1, 2, 4, 5, 6, 3}},
        {"EAN contains", "Eanw", "1111", true, {4}},
        {"EAN of thirteen zeros", "Eanw", "0000000000000", true, {2}},
        {"description from P", "ricw", "P", false, {3, 1, 4}},
        {"description from PA", "ricw", "PA", false, {3, 1, 4}},
        {"description containing PA", "ricw", "PA", true, {3, 1, 4}},
        {"description from O, letter case aside", "ricw", "o", false, {2, 3, 1, 4}},
        {"description containing O", "ricw", "o", true, {6, 2, 1}},
        {"nothing sorts from SEMOLA", "ricw", "SEMOLA", false, {}},
        {"but a description contains it", "ricw", "SEMOLA", true, {1}},
        {"a quote", "ricw", "D'O", true, {2}},
        {"a percent sign", "ricw", "%", true, {5}},
        {"an underscore", "ricw", "_", true, {6}},
        {"an asterisk", "ricw", "*", true, {6}},
        {"description, empty Enter lists all", "ricw", "", true, {5, 6, 2, 3, 1, 4}},
    };
    art19* w = open();
    ASSERT_TRUE(w);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QLineEdit* b = box(w, c.box);
        b->clear();
        b->setFocus();
        QTest::keyClicks(b, c.typed);
        if (c.enter) QTest::keyClick(b, Qt::Key_Return);
        EXPECT_EQ(listed(w), c.lines);
    }
    EXPECT_TRUE(boxes.texts().isEmpty());
    // a click colours the box clicked, the others take the window colour again
    QTest::mouseClick(box(w, "Eanw"), Qt::LeftButton);
    EXPECT_EQ(box(w, "Eanw")->palette().color(QPalette::Base), QColor(255, 255, 0));
    EXPECT_NE(box(w, "ricw")->palette().color(QPalette::Base), QColor(255, 255, 192));
}

TEST_F(PromotionLines, KeystrokesStoreTheChosenLinesQuantity) {
    art19* w = open();
    ASSERT_TRUE(w);
    QLineEdit* quanw = box(w, "quanw");
    // no chosen row: no quantity
    w->activateWindow();  // a click on the list takes the focus from the box
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    quanw->setFocus();
    QTest::keyClicks(quanw, "5");
    EXPECT_EQ(count("SELECT count(*) FROM locmo WHERE sel IS NOT NULL"), 0);

    clickRow(w, rowOf(w, 1));
    EXPECT_EQ(w->chosenRow(), rowOf(w, 1));
    EXPECT_EQ(quanw->text(), "");  // the click empties the box and stores nothing
    struct Case {
        const char* name;
        const char* typed;  // appended to what the box holds; nullptr: the box emptied
        bool fresh;         // the row clicked again: the window empties the box, an edit begins
        std::optional<double> stored;
    };
    const Case cases[] = {
        {"1", "1", true, 1},
        {"then 12", "2", false, 12},
        {"1.5", "1.5", true, 1.5},
        {"1,5 as the grid shows it", "1,5", true, 1.5},
        {"0 keeps", "0", true, 1.5},
        {"1.234,5 as the grid shows it", "1.234,5", true, 1234.5},
        {"letters keep", "abc", true, 1234.5},
        // refused as the click leaves the box, with a message; 9, 99, 999 and 9999 were stored on
        // the way
        {"more packs than an order carries: what the line held before", "99999", true, 1234.5},
        {"after a refusal the next digit begins anew", "7", false, 7},
        {"emptied", nullptr, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_go::settle();  // the clerk answers a box told before going on
        if (c.fresh) clickRow(w, rowOf(w, 1));
        if (c.typed) {
            QTest::keyClicks(quanw, QString::fromLatin1(c.typed));
        } else {
            while (!quanw->text().isEmpty()) QTest::keyClick(quanw, Qt::Key_Backspace);
        }
        EXPECT_EQ(sel(kDated, 1), c.stored);
        EXPECT_EQ(w->flex1()->cell(rowOf(w, 1), promotions::Qta), quanw->text());
    }
    EXPECT_EQ(
        boxes.texts(),
        (QStringList{num::notANumberMessage("abc"),
                     "ATTENZIONE !!!! La quantità supera il massimo di 9.999,999 colli ..."}));
    EXPECT_EQ(count("SELECT count(*) FROM locmo WHERE sel IS NOT NULL"), 0);
}

// A refused quantity puts back what the line held before the message waits for the clerk: a
// program killed while the message is shown leaves no partial quantity behind.
TEST_F(PromotionLines, ARefusedQuantityIsPutBackBeforeTheMessage) {
    art19* w = open();
    ASSERT_TRUE(w);
    clickRow(w, rowOf(w, 1));
    QTest::keyClicks(box(w, "quanw"), "4");
    clickRow(w, rowOf(w, 1));
    std::optional<double> whileShown;
    boxes.whenShown([&](const msg::Request&) { whileShown = sel(kDated, 1); });
    QTest::keyClicks(box(w, "quanw"), "20000");  // 2, 20, 200 and 2000 are stored on the way
    testing_go::settle();                        // told once the keystroke is over
    EXPECT_EQ(boxes.texts().size(), 1);
    EXPECT_EQ(whileShown, 4);
    EXPECT_EQ(sel(kDated, 1), 4);
}

// A quantity refused as the box is left by any key or a click (no number), or as it is typed (more
// packs than an order line carries), or left by the window's close or one of its commands, is told
// once, the box shown for real over the window and answered by Return in its own modal loop: the
// window stays open and no command runs, the line keeps what it held, the box is handed out again
// on it, and the next digit begins a new quantity.
TEST_F(PromotionLines, ARefusedQuantityIsToldOnceAndTheNextDigitBeginsAnew) {
    using testing_go::Leave;
    struct Case {
        std::string name;
        std::function<void(art19*, QLineEdit*)> refuse;
        QString message;
    };
    std::vector<Case> cases;
    for (const testing_go::QuantityRefusal& c : testing_go::quantityRefusals(
             {Leave::Up, Leave::Down, Leave::Enter, Leave::Tab, Leave::Click}))
        cases.push_back({c.name(),
                         [c](art19* w, QLineEdit* quanw) {
                             FlexGrid* g = w->flex1();
                             testing_go::refuseInBox(g, quanw, c,
                                                     g->model()->index(rowOf(w, 2) - 1, 2));
                         },
                         c.message});
    // the window manager's close, the two exits, "Crea Ordine", "Stampa"
    for (const char* command : {"", "Cmdesc_1", "Cmdesc_0", "Cmdok", "Command10"})
        cases.push_back({std::string("tre ") + (*command ? command : "window manager's close"),
                         [command](art19* w, QLineEdit* quanw) {
                             QTest::keyClicks(quanw, "tre");
                             if (*command)
                                 QTest::mouseClick(w->findChild<QPushButton*>(command),
                                                   Qt::LeftButton);
                             else
                                 w->windowHandle()->close();
                         },
                         num::notANumberMessage("tre")});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        forms::unloadAll();
        testing_go::settle();
        setSel(kDated, 1, 2);
        art19* w = open();
        ASSERT_TRUE(w);
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        FlexGrid* g = w->flex1();
        QLineEdit* quanw = box(w, "quanw");
        const int r = rowOf(w, 1);  // a row in the middle: Up and Down move
        clickRow(w, r);
        const QString shown = g->cell(r, promotions::Qta);
        const qsizetype printed = platform::PrintJob::finished().size();
        const int orders = count("SELECT count(*) FROM testa");
        {
            testing_go::RealBoxes real(boxes);
            c.refuse(w, quanw);
            EXPECT_TRUE(real.allAnswered());
            EXPECT_EQ(real.texts(), QStringList{c.message});
            EXPECT_EQ(real.over(), QList<const QWidget*>{w});
        }
        if (forms::instance<art19>() != w) {
            ADD_FAILURE() << "the window closed";
            continue;
        }
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(platform::PrintJob::finished().size(), printed);
        EXPECT_EQ(count("SELECT count(*) FROM testa"), orders);
        EXPECT_EQ(sel(kDated, 1), 2);
        EXPECT_EQ(g->cell(r, promotions::Qta), shown);
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        EXPECT_EQ(w->chosenRow(), r);
        ASSERT_EQ(QApplication::focusWidget(), quanw);
        QTest::keyClick(quanw, '5');
        EXPECT_EQ(sel(kDated, 1), 5);
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.last().toStdString();
    }
}

// The widest quantity the box takes shows whole in the row's cell, whatever leaves the box.
TEST_F(PromotionLines, TheWidestQuantityShowsWholeInItsCell) {
    for (const char* how : {"Enter", "Tab", "click"}) {
        SCOPED_TRACE(how);
        forms::unloadAll();
        art19* w = open();
        ASSERT_TRUE(w);
        const int r = rowOf(w, 1);
        clickRow(w, r);
        QTest::keyClicks(box(w, "quanw"), "9999,999");
        if (how == std::string("Enter")) QTest::keyClick(box(w, "quanw"), Qt::Key_Return);
        if (how == std::string("Tab")) QTest::keyClick(box(w, "quanw"), Qt::Key_Tab);
        if (how == std::string("click")) clickRow(w, rowOf(w, 2));
        FlexGrid* g = w->flex1();
        EXPECT_EQ(g->cell(r, promotions::Qta), "9999,999");
        EXPECT_TRUE(testing_go::shownWhole(g, g->model()->index(r - 1, promotions::Qta)));
    }
}

TEST_F(PromotionLines, ArrowsMoveTheChosenRowWithinTheList) {
    art19* w = open();
    ASSERT_TRUE(w);
    QLineEdit* quanw = box(w, "quanw");
    clickRow(w, 1);
    QTest::keyClick(quanw, Qt::Key_Up);
    EXPECT_EQ(w->chosenRow(), 1);
    QTest::keyClicks(quanw, "4");
    QTest::keyClick(quanw, Qt::Key_Down);
    EXPECT_EQ(w->chosenRow(), 2);
    EXPECT_EQ(quanw->text(), "");
    EXPECT_EQ(sel(kDated, 5), 4.0);  // row 1 is line 5; moving stored nothing more
    EXPECT_FALSE(sel(kDated, 6));
    for (int i = 0; i < 8; ++i) QTest::keyClick(w->flex1(), Qt::Key_Down);
    EXPECT_EQ(w->chosenRow(), 6);
    EXPECT_EQ(w->flex1()->currentGridRow(), 6);
}

TEST_F(PromotionLines, TheCheckCountsOnlyThisPromotion) {
    setSel(kUndated, 1, 5);  // left in the other promotion
    setSel(kDated, 2, 3);    // a line without EAN
    art19* w = open();
    ASSERT_TRUE(w);
    crea(w, msg::Answer::No);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].title, "Conferma articoli in offerta");
    EXPECT_EQ(w->flex1()->dataRows(), 6);

    crea(w, msg::Answer::Yes);
    EXPECT_EQ(boxes.last(), "ATTENZIONE !!! Non è stata fatta nessuna selezione !!!");
    EXPECT_TRUE(forms::isLoaded<art19>());
    EXPECT_EQ(w->flex1()->dataRows(), 0);
    EXPECT_EQ(count("SELECT count(*) FROM testa WHERE anno = 2026"), 0);
    EXPECT_EQ(sel(kUndated, 1), 5.0);
}

TEST_F(PromotionLines, FromOfferteToTheOrderEditor) {
    auto* list = dynamic_cast<art16t*>(forms::showWindow(QStringLiteral("art16t")));
    ASSERT_NE(list, nullptr);
    QTest::mouseClick(list->findChild<QPushButton*>("Command2"), Qt::LeftButton);
    art19* w = forms::instance<art19>();
    ASSERT_NE(w, nullptr);

    QLineEdit* ricw = box(w, "ricw");
    QLineEdit* quanw = box(w, "quanw");
    for (const auto& [text, typed] :
         {std::pair{"PASTA DI", "2"}, {"PANE", "1"}, {"pasta f", "3"}}) {
        ricw->clear();
        QTest::keyClicks(ricw, QString::fromLatin1(text));
        QTest::keyClick(ricw, Qt::Key_Return);
        clickRow(w, 1);
        QTest::keyClicks(quanw, QString::fromLatin1(typed));
    }
    EXPECT_EQ(sel(kDated, 4), 3.0);

    crea(w, msg::Answer::Yes);
    // the question, then the line whose article is missing
    ASSERT_EQ(boxes.shown().size(), 2);
    EXPECT_TRUE(boxes.last().contains("PANE CARASAU")) << boxes.last().toStdString();
    EXPECT_FALSE(forms::isLoaded<art19>());
    EXPECT_FALSE(forms::isLoaded<art16t>());
    EXPECT_EQ(ctx().w_anno, 2026);
    EXPECT_EQ(ctx().w_numero, 1);
    EXPECT_EQ(ctx().w_data.date(), QDate(2026, 3, 10));
    EXPECT_EQ(ctx().w_ultimariga, 2);
    ord02* editor = forms::instance<ord02>();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->orderKey(), (orders::OrderKey{2026, 1}));
    ASSERT_EQ(editor->Data1()->rows().size(), 2);
    EXPECT_EQ(editor->Data1()->rows()[1].colli, 18);
    EXPECT_EQ(count("SELECT count(*) FROM locmo WHERE sel IS NOT NULL"), 0);
}

}  // namespace

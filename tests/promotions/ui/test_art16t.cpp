// The promotion list: the headers, the chosen promotion, the date boxes and "Visualizza ".
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "common/ui/forms.h"
#include "promotions/promotions_fixture.h"
#include "promotions/ui/art16t.h"
#include "promotions/ui/art19.h"
#include "promotions/ui/flexgrid.h"

using namespace promotions_test;

namespace {

class PromotionList : public PromotionsTest {
protected:
    art16t* open() {
        ctx().w_numero = 99;  // the open order's number, until a promotion is clicked
        Form* f = forms::showWindow(QStringLiteral("art16t"));
        auto* w = dynamic_cast<art16t*>(f);
        EXPECT_NE(w, nullptr);
        return w;
    }
    static QLineEdit* box(art16t* w, const char* name) { return w->findChild<QLineEdit*>(name); }
    static void clickRow(art16t* w, int r) {
        FlexGrid* g = w->flex1();
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {},
                          g->visualItemRect(g->item(r - 1, 1)).center());
    }
    static void visualizza(art16t* w) {
        QTest::mouseClick(w->findChild<QPushButton*>("Command2"), Qt::LeftButton);
        testing_go::settle();
    }
};

// Checks that at opening the first row's promotion (7, dated) is chosen and its dates fill both
// boxes, while row 2 has an empty date cell; the context keeps w_numero at 99 and no start date
// until Visualizza.
TEST_F(PromotionList, ListsTheHeadersAndChoosesTheFirst) {
    art16t* w = open();
    ASSERT_TRUE(w);
    FlexGrid* g = w->flex1();
    ASSERT_EQ(g->dataRows(), 2);
    EXPECT_EQ(g->horizontalHeaderItem(3)->text(), "Sell_OutI");
    EXPECT_EQ(g->cell(1, 1), "2026");
    EXPECT_EQ(g->cell(1, 2), "7");
    EXPECT_EQ(g->cell(1, 3), "01/03/2026");
    EXPECT_EQ(g->cell(2, 3), "");
    EXPECT_EQ(g->cell(2, 9), "G");
    EXPECT_EQ(w->chosen(), kDated);
    EXPECT_EQ(box(w, "data1w")->text(), "01/03/2026");
    EXPECT_EQ(box(w, "data2w")->text(), "15/03/2026");
    EXPECT_FALSE(w->ProgressBar1()->isVisible());
    EXPECT_EQ(w->findChild<QComboBox*>("DBCombo1")->currentText(), "OFFERTE PROMOZIONALI");
    EXPECT_EQ(ctx().w_str352, "OFFERTE PROMOZIONALI");
    EXPECT_EQ(ctx().w_numero, 99);
    EXPECT_FALSE(ctx().w_data1.isValid());
}

// Each case starts from an empty box and no messages. "0503" is completed to 05/03/2026, a full
// date with separators is kept as typed, and "3203" has no day 32, so the text stays and exactly
// one message is shown.
TEST_F(PromotionList, TypedDatesAreCompletedOrKept) {
    struct Case {
        const char* name;
        const char* typed;
        bool enter;
        const char* shown;
        QStringList messages;
    };
    const Case cases[] = {
        {"day and month", "0503", false, "05/03/2026", {}},
        {"a date typed with separators", "01/03/2025", false, "01/03/2025", {}},
        {"the same, then Enter", "01/03/2025", true, "01/03/2025", {}},
        {"no such day", "3203", false, "3203", {QString::fromUtf8(kDataNonCorretta)}},
        {"Enter in an empty box", "", true, "", {}},
    };
    art16t* w = open();
    ASSERT_TRUE(w);
    // The window must be active for setFocus to give the box real focus, and the focus colours
    // checked after the loop depend on that.
    QApplication::setActiveWindow(w);
    QLineEdit* d1 = box(w, "data1w");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        d1->clear();
        boxes.clear();
        d1->setFocus();
        QTest::keyClicks(d1, QString::fromLatin1(c.typed));
        if (c.enter) QTest::keyClick(d1, Qt::Key_Return);
        EXPECT_EQ(d1->text(), c.shown);
        EXPECT_EQ(boxes.texts(), c.messages);
    }
    // After the loop data1w still has focus and shows green; moving the focus to data2w must turn
    // it grey.
    EXPECT_EQ(d1->palette().color(QPalette::Base), QColor(0x80, 0xFF, 0x80));
    box(w, "data2w")->setFocus();
    EXPECT_EQ(d1->palette().color(QPalette::Base), QColor(0xE0, 0xE0, 0xE0));
}

// Focus is first parked on Command6, so entering the date box is a real focus change; the four
// digits typed then replace the whole date shown instead of being appended to it.
TEST_F(PromotionList, FourDigitsReplaceTheDateOfABoxEnteredByClickOrTab) {
    const struct {
        const char* name;
        const char* box;
        bool byClick;
        const char* typed;
        const char* shown;
    } cases[] = {
        {"click", "data1w", true, "0503", "05/03/2026"},
        {"Tab", "data2w", false, "0604", "06/04/2026"},
    };
    art16t* w = open();
    ASSERT_TRUE(w);
    QApplication::setActiveWindow(w);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QLineEdit* d = box(w, c.box);
        ASSERT_FALSE(d->text().isEmpty());  // the chosen promotion's date
        w->findChild<QPushButton*>("Command6")->setFocus();
        if (c.byClick) {
            QTest::mouseClick(d, Qt::LeftButton, {}, d->rect().center());
        } else {
            // For the Tab case the focus starts in data1w, so Tab carries it into data2w.
            box(w, "data1w")->setFocus();
            QTest::keyClick(box(w, "data1w"), Qt::Key_Tab);
        }
        testing_go::settle();
        ASSERT_TRUE(d->hasFocus());
        QTest::keyClicks(d, QString::fromLatin1(c.typed));
        EXPECT_EQ(d->text(), c.shown);
    }
    EXPECT_TRUE(boxes.texts().isEmpty());
}

// A click 5 pixels into header section 2 hits the title row and must change neither w_numero nor
// the dates; only the click on a data row takes promotion 8 of 2026, the undated one.
TEST_F(PromotionList, ARowClickTakesThePromotionTheTitleRowNothing) {
    art16t* w = open();
    ASSERT_TRUE(w);
    QHeaderView* title = w->flex1()->horizontalHeader();
    QTest::mouseClick(title->viewport(), Qt::LeftButton, {},
                      QPoint(title->sectionViewportPosition(2) + 5, 5));
    EXPECT_EQ(ctx().w_numero, 99);
    EXPECT_EQ(box(w, "data1w")->text(), "01/03/2026");

    clickRow(w, 2);
    EXPECT_EQ(ctx().w_anno_promo, 2026);
    EXPECT_EQ(ctx().w_numero, 8);
    EXPECT_EQ(w->chosen(), kUndated);
    // the header without dates gives empty boxes
    EXPECT_EQ(box(w, "data1w")->text(), "");
    EXPECT_EQ(box(w, "data2w")->text(), "");
    EXPECT_FALSE(ctx().w_data1.isValid());
}

// Each case opens a fresh window and unloads it, then resets w_data1, so one case's stored start
// date cannot leak into the next; the second case shows that the start date is stored before the
// end date is refused.
TEST_F(PromotionList, VisualizzaChecksBothDates) {
    struct Case {
        const char* name;
        const char* start;
        const char* end;
        const char* message;
        QDate storedStart;
    };
    const Case cases[] = {
        {"start date", "32/13/2026", "15/03/2026", "La data iniziale inserita non è corretta !!!",
         QDate()},
        {"end date", "02/03/2026", "31/02/2026", "La data finale inserita non è corretta !!!",
         QDate(2026, 3, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        art16t* w = open();
        ASSERT_TRUE(w);
        boxes.clear();
        box(w, "data1w")->setText(QString::fromLatin1(c.start));
        box(w, "data2w")->setText(QString::fromLatin1(c.end));
        visualizza(w);
        EXPECT_EQ(boxes.texts(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(ctx().w_data1.date(), c.storedStart);
        // A refused date must not open the lines window.
        EXPECT_FALSE(forms::isLoaded<art19>());
        w->unloadMe();
        testing_go::settle();
        ctx().w_data1 = QDateTime();
    }
}

// Visualizza copies the chosen promotion's number and dates into the context and opens art19 on
// it. A second press with the same promotion keeps the same art19 instance, while choosing row 2
// reloads it on the undated key.
TEST_F(PromotionList, VisualizzaOpensTheChosenPromotionAndReloadsAnotherOne) {
    art16t* w = open();
    ASSERT_TRUE(w);
    visualizza(w);
    art19* lines = forms::instance<art19>();
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines->key(), kDated);
    EXPECT_EQ(ctx().w_numero, 7);
    EXPECT_EQ(ctx().w_data1.date(), QDate(2026, 3, 1));
    EXPECT_EQ(ctx().w_data2.date(), QDate(2026, 3, 15));

    visualizza(w);
    EXPECT_EQ(forms::instance<art19>(), lines);  // the same promotion: only brought forward

    clickRow(w, 2);
    visualizza(w);
    ASSERT_NE(forms::instance<art19>(), nullptr);
    EXPECT_EQ(forms::instance<art19>()->key(), kUndated);
    EXPECT_TRUE(boxes.texts().isEmpty());
}

// deleteForImport with Kinds::All empties the promotions, so nothing is chosen and Visualizza
// shows only an information box.
TEST_F(PromotionList, WithNoPromotionVisualizzaSaysSo) {
    ASSERT_TRUE(promotions::deleteForImport(*db, promotions::Kinds::All));
    art16t* w = open();
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->chosen());
    visualizza(w);
    EXPECT_FALSE(forms::isLoaded<art19>());
    EXPECT_EQ(boxes.texts(), QStringList{kNoPromotion});
    EXPECT_EQ(boxes.shown()[0].icon, msg::Icon::Information);
}

}  // namespace

/*
 * Tests for the order deletion window ord04, which deletes a range of order numbers of one year,
 * headers and lines alike. SetUp fixes the clock so that the proposed year is 2026, then fills
 * both years with orders 1 to 15, each with two lines. confirm() types the year and the first and
 * last numbers and presses Command2. numbersLeft() and lineOrdersLeft() read back which orders
 * still have a header or lines, and they are compared with allBut().
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/allwindows.h"
#include "common/clock.h"
#include "common/ui/forms.h"
#include "orders/orders_fixture.h"
#include "orders/ui/ord04.h"
#include "shell/ui/main.h"

using orders_test::OrdersTest;

namespace {

class Ord04Test : public OrdersTest {
protected:
    void SetUp() override {
        OrdersTest::SetUp();
        // The year proposed on load comes from this clock, so the load test can expect 2026.
        clock_::setFixed(QDateTime(QDate(2026, 5, 4), QTime(9, 0)));
        fill();
    }
    // Orders 1..15 with two lines each, in 2026 and, with the same numbers, in 2025.
    void fill() const {
        // Clearing both tables first lets every table case start from the same 30 orders and 60
        // lines, whatever the case before it deleted.
        exec("DELETE FROM testa");
        exec("DELETE FROM movimenti");
        for (int year : {2025, 2026})
            for (int n = 1; n <= 15; ++n) {
                header(year, n);
                // bns numbers the line within its order.
                line(year, n, {.bns = 1});
                line(year, n, {.bns = 2});
            }
    }
    ord04* open() {
        ord04* w = forms::show<ord04>();
        EXPECT_NE(w, nullptr);
        return w;
    }
    void confirm(ord04* w, const QString& year, const QString& first, const QString& last) {
        w->findChild<QLineEdit*>("annow")->setText(year);
        w->findChild<QLineEdit*>("num1w")->setText(first);
        w->findChild<QLineEdit*>("num2w")->setText(last);
        QTest::mouseClick(w->findChild<QPushButton*>("Command2"), Qt::LeftButton);
    }
    // Header numbers still present for the year, in ascending order.
    QList<int> numbersLeft(int year) const {
        QList<int> out;
        for (const QSqlRecord& r :
             db->all("SELECT numero FROM testa WHERE anno = ? ORDER BY numero", {year}))
            out << r.value(0).toInt();
        return out;
    }
    // Order numbers that still have at least one line in the year, each listed once.
    QList<int> lineOrdersLeft(int year) const {
        QList<int> out;
        for (const QSqlRecord& r : db->all(
                 "SELECT DISTINCT bnumer FROM movimenti WHERE bannoc = ? ORDER BY bnumer", {year}))
            out << r.value(0).toInt();
        return out;
    }
};

// The numbers 1 to 15 without those in gone, in ascending order like both queries. For example,
// allBut({9, 10}) gives 1 to 8 and 11 to 15.
QList<int> allBut(const QList<int>& gone) {
    QList<int> out;
    for (int n = 1; n <= 15; ++n)
        if (!gone.contains(n)) out << n;
    return out;
}

TEST_F(Ord04Test, LoadProposesTheCurrentYearAndZeroes) {
    ord04* w = open();
    EXPECT_EQ(w->windowTitle(), "Cancella Ordini");
    EXPECT_EQ(w->findChild<QLineEdit*>("annow")->text(), "2026");
    EXPECT_EQ(w->findChild<QLineEdit*>("num1w")->text(), "0");
    EXPECT_EQ(w->findChild<QLineEdit*>("num2w")->text(), "0");
    // The done label is hidden until a deletion has run.
    EXPECT_TRUE(w->findChild<QLabel*>("Label4")->isHidden());
}

TEST_F(Ord04Test, RangesDeleteHeadersAndLinesOfTheYearOnly) {
    struct Case {
        const char* name;
        QString year, first, last;
        QString message;  // empty: the deletion runs
        QList<int> gone;
    };
    // As text, "9" sorts after "10". The "9 to 10" case shows that the bounds compare as numbers
    // and the range deletes.
    const QList<Case> cases{
        {"3 to 12", "2026", "3", "12", {}, {3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {"9 to 10 compare as numbers", "2026", "9", "10", {}, {9, 10}},
        {"one order", "2026", "5", "5", {}, {5}},
        {"range without orders", "2026", "20", "25", {}, {}},
        {"first above last",
         "2026",
         "12",
         "3",
         "Il numero iniziale non può essere maggiore del numero finale !!!",
         {}},
        {"first zero", "2026", "0", "3", "Il numero iniziale ordini non può essere zero !!!", {}},
        {"last not a number",
         "2026",
         "3",
         "x",
         "Il numero finale ordini non può essere zero !!!",
         {}},
        {"blank year", "", "3", "12", "Inserire un anno valido !!!", {}},
        {"year not a number", "abc", "3", "12", "Inserire un anno valido !!!", {}},
        {"year with a letter inside", "20x6", "3", "12", "Inserire un anno valido !!!", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets fresh rows and an empty box log, so its checks see only its own deletion
        // and messages.
        fill();
        boxes.clear();
        ord04* w = open();
        confirm(w, c.year, c.first, c.last);
        const bool ran = c.message.isEmpty();
        if (ran) {
            EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.last().toStdString();
        } else {
            ASSERT_EQ(boxes.texts(), QStringList{c.message});
            EXPECT_EQ(boxes.shown().first().icon, msg::Icon::Information);
            EXPECT_TRUE(boxes.shown().first().title.isEmpty());
        }
        // After a deletion the done label shows and the inputs hide. After a refusal it is the
        // other way round, and the exit button shows in both cases.
        EXPECT_EQ(w->findChild<QLabel*>("Label4")->isHidden(), !ran);
        EXPECT_EQ(w->findChild<QLineEdit*>("annow")->isHidden(), ran);
        EXPECT_EQ(w->findChild<QPushButton*>("Command2")->isHidden(), ran);
        EXPECT_FALSE(w->findChild<QPushButton*>("Command6")->isHidden());
        EXPECT_EQ(numbersLeft(2026), allBut(c.gone));
        EXPECT_EQ(lineOrdersLeft(2026), allBut(c.gone));
        // The 2025 orders carry the same numbers and survive every case.
        EXPECT_EQ(numbersLeft(2025), allBut({}));
        EXPECT_EQ(lineOrdersLeft(2025), allBut({}));
        // Unloading and settling make the next open() show a fresh window with empty boxes.
        forms::unload<ord04>();
        testing_go::settle();
    }
}

TEST_F(Ord04Test, LinesOfTheRangeGoAlsoWithoutTheirHeader) {
    // Order 4 has lines but no header, and its lines still go with the range.
    exec("DELETE FROM testa WHERE anno = 2026 AND numero = 4");
    confirm(open(), "2026", "3", "5");
    EXPECT_EQ(
        count("SELECT count(*) FROM movimenti WHERE bannoc = 2026 AND bnumer BETWEEN 3 AND 5"), 0);
    // 30 lines minus two for each of orders 3, 4 and 5 leaves 24.
    EXPECT_EQ(count("SELECT count(*) FROM movimenti WHERE bannoc = 2026"), 24);
}

TEST_F(Ord04Test, AFailedLineDeletionKeepsTheHeadersToo) {
    // The trigger aborts every delete on movimenti, so the deletion of lines fails with this text.
    exec(
        "CREATE TRIGGER keep_lines BEFORE DELETE ON movimenti BEGIN SELECT RAISE(ABORT, 'righe "
        "bloccate'); END");
    ord04* w = open();
    confirm(w, "2026", "3", "12");
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().first().icon, msg::Icon::Critical);
    EXPECT_TRUE(boxes.last().contains("righe bloccate"));
    // Not one header of the range goes when the deletion of lines fails, and the window stays
    // ready to confirm again.
    EXPECT_EQ(numbersLeft(2026), allBut({}));
    EXPECT_TRUE(w->findChild<QLabel*>("Label4")->isHidden());
    EXPECT_FALSE(w->findChild<QPushButton*>("Command2")->isHidden());
}

TEST_F(Ord04Test, ExitUnloadsTheWindow) {
    QTest::mouseClick(open()->findChild<QPushButton*>("Command6"), Qt::LeftButton);
    EXPECT_FALSE(forms::isLoaded<ord04>());
}

TEST_F(Ord04Test, TheMainWindowShowsItByName) {
    app::registerAllWindows();
    ASSERT_TRUE(Main::showWindow("ord04"));
    EXPECT_TRUE(forms::isLoaded<ord04>());
}

}  // namespace

/*
 * Drives the quick-entry window (Ord01) through the order editor (ord02) on order 2026/7, and
 * checks what each entry writes to the order's lines, what it refuses and how the editor follows.
 * The fixture stores three articles with their EANs and the order header, opens the editor and
 * presses Command5 to bring up quick entry, so every test starts with both windows loaded on the
 * same order. Entries are typed into codarw and colliw and confirmed by Enter or by calling carica
 * directly. The lines are then read back from the database and compared, while messages are
 * collected by the fixture's boxes recorder.
 */
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <functional>

#include "common/clock.h"
#include "common/context.h"
#include "common/numbers.h"
#include "common/ui/forms.h"
#include "orders/orders_fixture.h"
#include "orders/orderstore.h"
#include "orders/ui/ord01.h"
#include "orders/ui/ord02.h"
#include "support/cells.h"
#include "support/damage.h"

using orders_test::OrdersTest;

namespace {

class Ord01Test : public OrdersTest {
protected:
    // Article 10 is a carton of 6 pieces at 1,5 a piece with a main EAN. Article 20 goes by the
    // piece, 4 to a pack at 2,5, with a 13-digit EAN that begins with five zeros. Article 30 has
    // no main EAN and two entries in codean. The header must exist before ord02::open, which loads
    // the order the stored context names.
    void SetUp() override {
        OrdersTest::SetUp();
        storeContext(2026, 7);
        article({.codart = 10,
                 .desart = "OLIO EXTRAVERGINE",
                 .umart = "CT",
                 .imbart = 6.0,
                 .przart = 1.5,
                 .ea1art = "8001234567890"});
        ean("8001234567890", 10);
        article({.codart = 20,
                 .desart = "CRACKERS",
                 .umart = "PZ",
                 .imbart = 4.0,
                 .przart = 2.5,
                 .ea1art = "0000012345670",
                 .tipges = "D"});
        ean("0000012345670", 20);
        // no main EAN: the line takes the first EAN of the article
        article({.codart = 30, .desart = "FARINA", .umart = "CT", .imbart = 12.0, .przart = 0.5});
        ean("8000000000302", 30);
        ean("8000000000303", 30);
        header(2026, 7);
        m_editor = ord02::open();
        ASSERT_TRUE(m_editor);
        // Command5 of the editor opens quick entry; the fixture then takes the instance forms
        // hands out, so the tests talk to the window the editor opened.
        QTest::mouseClick(m_editor->findChild<QPushButton*>("Command5"), Qt::LeftButton);
        m_quick = forms::instance<Ord01>();
        ASSERT_TRUE(m_quick);
    }
    template <class T>
    T* child(const char* name) const {
        T* w = m_quick->findChild<T*>(name);
        EXPECT_TRUE(w) << name;
        return w;
    }
    QLineEdit* box(const char* name) const { return child<QLineEdit>(name); }
    // Enter in the code box looks the article up and fills the description, unit and packs boxes;
    // the cases expect no line to be written by this step alone.
    void enterCode(const QString& code) {
        box("codarw")->setText(code);
        QTest::keyClick(box("codarw"), Qt::Key_Return);
    }
    // Enter in the packs box confirms the line, which the cases expect to write it as carica does.
    void enterPacks(const QString& packs) {
        box("colliw")->setText(packs);
        QTest::keyClick(box("colliw"), Qt::Key_Return);
    }
    QString editorBox(const char* name) const {
        return m_editor->findChild<QLineEdit*>(name)->text();
    }
    // Reads back the stored lines of order 2026/7 straight from the database, not from the
    // windows.
    QVector<orders::Line> lines() const { return orders::readLines(*db, {2026, 7}); }

    ord02* m_editor = nullptr;
    Ord01* m_quick = nullptr;
};

TEST_F(Ord01Test, CodesAndUnitsWriteLinesAndTheEditorFollows) {
    struct Case {
        const char* name;
        QString code;
        QString unitChoice;  // a description of `unita` chosen before writing; empty: the article's
                             // unit
        QString shownDescription;
        qint32 articoli;
        QString eanrig, unitam;
        double packs, pieces, amount;
        QString taxable;  // the editor's total after the line
    };
    // Each case writes 3 packs. Cartons are priced by pieces: article 10 gives 3 × 6 = 18 pieces ×
    // 1,5 = 27. Pieces are priced by packs: article 20 gives 3 × 4 = 12 pieces and 3 × 2,5 = 7,5.
    // The EAN-8 is padded with zeros in front to match article 20's 13 digits, and the long EAN is
    // cut to its first 13. The taxable total grows over the cases: 27, 34,50, 52,50 (36 × 0,5 =
    // 18), 57 (Pezzi: 3 × 1,5 = 4,5) and 84.
    const QList<Case> cases{
        {"13-digit EAN",
         "8001234567890",
         {},
         "OLIO EXTRAVERGINE",
         10,
         "8001234567890",
         "CT",
         3,
         18,
         27,
         "27,00"},
        {"EAN-8 with zeros in front",
         "12345670",
         {},
         "CRACKERS",
         20,
         "0000012345670",
         "PZ",
         3,
         12,
         7.5,
         "34,50"},
        {"article code, EAN from codean",
         "30",
         {},
         "FARINA",
         30,
         "8000000000302",
         "CT",
         3,
         36,
         18,
         "52,50"},
        {"unit chosen from the list", "10", "Pezzi", "OLIO EXTRAVERGINE", 10, "8001234567890", "PZ",
         3, 18, 4.5, "57,00"},
        {"EAN longer than 13 read by its first 13",
         "8001234567890999",
         {},
         "OLIO EXTRAVERGINE",
         10,
         "8001234567890",
         "CT",
         3,
         18,
         27,
         "84,00"},
    };
    // the units a new database comes with, by description, bound to their codes
    QComboBox* units = child<QComboBox>("DBCombo2");
    // The unit list shows each unit's description and keeps its code as item data; both are joined
    // here as "code description" for the comparison.
    QStringList offered;
    for (int i = 0; i < units->count(); ++i)
        offered << units->itemData(i).toString() + " " + units->itemText(i);
    EXPECT_EQ(offered,
              QStringList({"CT Cartoni", "PZ Pezzi", "BS Blister", "FR Forma", "PD Pedana"}));
    int written = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        enterCode(c.code);
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.last().toStdString();
        EXPECT_EQ(box("descrw")->text(), c.shownDescription);
        // After a lookup the packs box proposes 1.
        EXPECT_EQ(box("colliw")->text(), "1");
        if (!c.unitChoice.isEmpty()) {
            QComboBox* units = child<QComboBox>("DBCombo2");
            // setCurrentIndex alone does not emit activated, so the test emits it to run the
            // window's handler as a user's pick would.
            units->setCurrentIndex(units->findText(c.unitChoice));
            emit units->activated(units->currentIndex());
        }
        enterPacks("3");
        const QVector<orders::Line> l = lines();
        // Every pass adds exactly one line, and bns numbers the lines from 1 upward in the order
        // they were written.
        ASSERT_EQ(l.size(), ++written);
        const orders::Line& last = l.last();
        EXPECT_EQ(last.bns, written);
        EXPECT_EQ(last.articoli, c.articoli);
        EXPECT_EQ(last.eanrig, c.eanrig);
        EXPECT_EQ(last.unitam, c.unitam);
        EXPECT_EQ(last.quantita, c.packs);
        EXPECT_EQ(last.colli, c.pieces);
        EXPECT_DOUBLE_EQ(last.totrig, c.amount);
        // Every line is expected to carry this same date, whatever the article or unit.
        EXPECT_EQ(last.bdator, QDate(2026, 5, 4));
        // The editor's taxable box follows each write without any action in the editor.
        EXPECT_EQ(editorBox("txtimp"), c.taxable);
        // The editor's grid gains one row for each line quick entry writes.
        EXPECT_EQ(m_editor->findChild<QTableWidget*>("flex1")->rowCount(), written);
        // the boxes are emptied for the next article
        EXPECT_EQ(box("codarw")->text(), "");
        EXPECT_EQ(box("umw")->text(), "");
        EXPECT_EQ(child<QComboBox>("DBCombo2")->currentIndex(), -1);
    }
    // The context's w_ultimariga holds the number of the last line written: 5 after five cases.
    EXPECT_EQ(ctx().w_ultimariga, 5);
}

TEST_F(Ord01Test, RefusalsWriteNothing) {
    struct Case {
        const char* name;
        QString code, packs;
        QString message;
        QString codeLeft, packsLeft;  // what the boxes hold afterwards
    };
    const QString missing = "ATTENZIONE !!!! Articolo inesistente ...";
    const QString zero = "ATTENZIONE !!!! Il Numero Colli è zero ...";
    // An unknown article code leaves the packs box empty, while an unknown EAN keeps the "2". Zero
    // packs and letters both give the zero-packs message, while a text that only begins with a
    // number, or has two commas, gives the not-a-number message. The last case shows that the
    // zero-packs check is told instead of the unknown article when both hold.
    const QList<Case> cases{
        {"unknown article code", "99", "2", missing, "99", ""},
        {"unknown EAN", "8009999999999", "2", missing, "8009999999999", "2"},
        {"8 characters not all digits", "1234567A", "2", missing, "1234567A", "2"},
        {"zero packs", "10", "0", zero, "10", "0"},
        {"letters as packs", "10", "abc", zero, "10", "abc"},
        {"packs that only begin with a number", "10", "12abc", num::notANumberMessage("12abc"),
         "10", "12abc"},
        {"packs with two commas", "10", "1,2,3", num::notANumberMessage("1,2,3"), "10", "1,2,3"},
        {"unknown code with zero packs", "99", "", zero, "99", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Messages are cleared each pass, so only this case's refusal is counted.
        boxes.clear();
        box("codarw")->setText(c.code);
        box("colliw")->setText(c.packs);
        // carica is called directly, without Enter, so the checks run the same way however the
        // line is confirmed.
        m_quick->carica();
        EXPECT_EQ(boxes.texts(), QStringList{c.message});
        // Every refusal is shown with the critical icon.
        EXPECT_EQ(boxes.shown().first().icon, msg::Icon::Critical);
        EXPECT_EQ(box("codarw")->text(), c.codeLeft);
        EXPECT_EQ(box("colliw")->text(), c.packsLeft);
        EXPECT_TRUE(lines().isEmpty());
    }
    // Enter on an EAN that is not known empties the code box
    boxes.clear();
    // Unlike carica, the Enter lookup of an unknown EAN empties the code box after its message.
    enterCode("8009999999999");
    EXPECT_EQ(boxes.texts(), QStringList{missing});
    EXPECT_EQ(box("codarw")->text(), "");
}

// A list that cannot be read is told once, in the damage's own words: the article may well exist,
// and the code typed stays.
TEST_F(Ord01Test, AnEanListThatCannotBeReadIsToldOnceAndTheCodeStays) {
    // 600 more EANs for article 30 spread codean over many database pages; the number is
    // zero-padded to 8 digits after the 5-digit prefix, giving 13 characters.
    for (int i = 0; i < 600; ++i) ean(QStringLiteral("80099%1").arg(i, 8, 10, QChar('0')), 30);
    // the EAN looked up goes last, into the pages that fail
    exec("UPDATE codean SET rowid = rowid + 100000 WHERE eanare = '8001234567890'");
    const QString file = db->file();
    // The fixture's connection is released before damageTable changes the file under it.
    db.reset();
    testing_go::damageTable(file, "codean");
    const struct {
        const char* name;
        std::function<void()> act;
    } ways[] = {
        {"Enter in the code box", [&] { enterCode("8001234567890"); }},
        {"the line confirmed",
         [&] {
             box("codarw")->setText("8001234567890");
             enterPacks("2");
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        boxes.clear();
        way.act();
        // settle lets queued events run, so a message posted after the key or click is counted
        // too.
        testing_go::settle();
        // Exactly one message: the damage is told once and is not followed by the unknown-article
        // message.
        ASSERT_EQ(boxes.texts().size(), 1) << boxes.texts().join("\n---\n").toStdString();
        // The message begins with the notice subject Database gives for this file.
        EXPECT_TRUE(boxes.last().startsWith(platform::Database::noticeSubject(file)))
            << boxes.last().toStdString();
        EXPECT_EQ(box("codarw")->text(), "8001234567890");
    }
}

TEST_F(Ord01Test, UnitOptionsNegativePacksAndWritingWithoutLookup) {
    // an option writes the line at once with its unit
    box("codarw")->setText("10");
    box("colliw")->setText("2");
    // Option3, with code and packs already filled, writes the line at once with unit FR: 2 packs ×
    // 1,5 = 3, since FR is priced by packs.
    QTest::mouseClick(child<QRadioButton>("Option3"), Qt::LeftButton);
    // negative packs are written as typed (returns); halves of packs go to even
    box("codarw")->setText("30");
    // Article 30 is a carton of 12 at 0,5: -2 packs make -24 pieces and -12.
    box("colliw")->setText("-2");
    m_quick->carica();
    box("codarw")->setText("30");
    // 2.5 packs round half to even, to 2; the 1.234,5 typed below rounds the same way, to 1234.
    box("colliw")->setText("2.5");
    m_quick->carica();
    // packs typed as the grids show them
    box("codarw")->setText("30");
    // num::shown writes the packs as the grids show them, with a thousands point and a decimal
    // comma.
    testing_go::typeInBox(box("colliw"), num::shown(1234.5, 3));
    QTest::keyClick(box("colliw"), Qt::Key_Return);
    const QVector<orders::Line> l = lines();
    ASSERT_EQ(l.size(), 4);
    EXPECT_EQ(l[3].quantita, 1234);
    EXPECT_EQ(l[0].unitam, "FR");
    EXPECT_DOUBLE_EQ(l[0].totrig, 3);  // other units: price x packs
    // The option is unchecked after writing, so the next lines take their article's own unit.
    EXPECT_FALSE(child<QRadioButton>("Option3")->isChecked());
    // written without a lookup: the article's own unit, and its amount
    EXPECT_EQ(l[1].unitam, "CT");
    EXPECT_EQ(l[1].quantita, -2);
    EXPECT_DOUBLE_EQ(l[1].totrig, -12);
    EXPECT_EQ(l[2].quantita, 2);
    // None of the four writes told anything.
    EXPECT_TRUE(boxes.texts().isEmpty());
}

// The packs are rounded to whole ones before they are checked: the most a line takes is 9.999,
// which the refusal names, and 9.999,999 packs (10.000) exceed it.
TEST_F(Ord01Test, TheMostPacksALineTakesIsTheOneTheRefusalNames) {
    const QString tooMany = "ATTENZIONE !!!! La quantità supera il massimo di 9.999 colli ...";
    struct Case {
        const char* packs;
        std::optional<double> written;  // the line's packs; none: refused
    };
    // 9.999,999 rounds to 10.000, over 9.999; 9999,5 rounds half to even, also to 10.000; 9.999,4
    // rounds to 9999. "9.999" has no comma, so its point is read as the decimal point: 9,999
    // rounds to 10.
    const Case cases[] = {
        {"9.999,999", std::nullopt},
        {"9999,5", std::nullopt},
        {"10000", std::nullopt},
        {"9.999,4", 9999},
        {"9.999", 10},  // a lone point is the decimal point of the packs
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.packs);
        boxes.clear();
        // Lines are removed each pass, so the count and the first line number start afresh.
        exec("DELETE FROM movimenti");
        testing_go::typeInBox(box("codarw"), "10");
        QTest::keyClick(box("codarw"), Qt::Key_Return);
        testing_go::typeInBox(box("colliw"), c.packs);
        QTest::keyClick(box("colliw"), Qt::Key_Return);
        if (c.written) {
            EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.last().toStdString();
            ASSERT_EQ(lines().size(), 1);
            EXPECT_DOUBLE_EQ(lines().at(0).quantita, *c.written);
        } else {
            EXPECT_EQ(boxes.texts(), QStringList{tooMany});
            EXPECT_TRUE(lines().isEmpty());
            // A refused text stays in the packs box, so the clerk can correct it.
            EXPECT_EQ(box("colliw")->text(), c.packs);
        }
    }
}

TEST_F(Ord01Test, LineNumbersFollowLinesOthersAddedMeanwhile) {
    // another window adds line 1 after this one was loaded; a deleted line 2 leaves a gap
    line(2026, 7, {.bns = 1});
    line(2026, 7, {.bns = 3});
    box("codarw")->setText("10");
    box("colliw")->setText("1");
    m_quick->carica();
    const QVector<orders::Line> l = lines();
    ASSERT_EQ(l.size(), 3);
    EXPECT_EQ(l.last().bns, 4);
    EXPECT_EQ(ctx().w_ultimariga, 4);
}

TEST_F(Ord01Test, ThePageOfTheNewLineIsShown) {
    // Twenty lines stored after the load, so the line quick entry writes is number 21.
    for (int i = 1; i <= 20; ++i) line(2026, 7, {.bns = i});
    box("codarw")->setText("10");
    box("colliw")->setText("1");
    m_quick->carica();
    // w_primariga moves to 19, the first line of the page holding 21, and the editor's grid shows
    // from there.
    EXPECT_EQ(ctx().w_primariga, 19);
    const QTableWidget* grid = m_editor->findChild<QTableWidget*>("flex1");
    ASSERT_EQ(grid->rowCount(), 3);  // lines 19, 20 and the new 21
    // Column 13 of the editor's grid holds the line number.
    EXPECT_EQ(grid->item(2, 13)->text(), "21");
}

TEST_F(Ord01Test, DoubleClickOnTheUnitSwitchesCartonsAndPieces) {
    enterCode("10");
    EXPECT_EQ(box("umw")->text(), "CT");
    // The double-click switches only between CT and PZ, in both directions.
    QTest::mouseDClick(box("umw"), Qt::LeftButton);
    EXPECT_EQ(box("umw")->text(), "PZ");
    QTest::mouseDClick(box("umw"), Qt::LeftButton);
    EXPECT_EQ(box("umw")->text(), "CT");
}

// Quick entry adds to the order it was opened for: however the editor leaves that order, quick
// entry closes with it, and the transmitted order the editor moves to gets no line.
TEST_F(Ord01Test, QuickEntryClosesWhenTheEditorLeavesItsOrder) {
    // A transmitted ("T") order 2026/1, the order the first way moves the editor to.
    const orders::OrderKey sent = header(2026, 1, "T");
    struct Way {
        const char* name;
        std::function<void()> leave;
    };
    // Three ways of leaving: the list opening order 1 with the context pointing there, the close
    // box, and Elimina Ordine answered Yes.
    const Way ways[] = {
        {"the list opens another order",
         [] {
             ctx().w_anno = 2026;
             ctx().w_numero = 1;
             ord02::open();
         }},
        {"the close box", [this] { m_editor->close(); }},
        {"Elimina Ordine",
         [this] {
             boxes.answer(msg::Answer::Yes);
             QTest::mouseClick(m_editor->findChild<QPushButton*>("Command6"), Qt::LeftButton);
         }},
    };
    for (const Way& w : ways) {
        SCOPED_TRACE(w.name);
        // Each pass starts from a fresh quick entry, opened by Command5 from the editor reloaded
        // on order 7.
        forms::unload<Ord01>();
        ctx().w_anno = 2026;
        ctx().w_numero = 7;
        m_editor = ord02::open();
        QTest::mouseClick(m_editor->findChild<QPushButton*>("Command5"), Qt::LeftButton);
        ASSERT_TRUE(forms::isLoaded<Ord01>());
        w.leave();
        // settle lets closes that were deferred to the event loop run before the check.
        testing_go::settle();
        EXPECT_FALSE(forms::isLoaded<Ord01>());
        // a quick entry still open would write here
        if (Ord01* q = forms::instance<Ord01>()) {
            q->findChild<QLineEdit*>("codarw")->setText("10");
            q->findChild<QLineEdit*>("colliw")->setText("1");
            q->carica();
        }
    }
    EXPECT_EQ(orders::lineCount(*db, sent), 0);
}

TEST_F(Ord01Test, LeavingTheEditorClosesQuickEntry) {
    // Command2 leaves the editor; quick entry is expected to be unloaded with it.
    QTest::mouseClick(m_editor->findChild<QPushButton*>("Command2"), Qt::LeftButton);
    testing_go::settle();
    EXPECT_FALSE(forms::isLoaded<Ord01>());
}

}  // namespace

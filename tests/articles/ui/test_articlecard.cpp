// The article card's figures, its alternative unit, and the EAN codes linked by hand.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTableView>
#include <QTest>

#include "articles/articlecard.h"
#include "articles/ui/aggean.h"
#include "articles/ui/art01.h"
#include "articles/ui/art03.h"
#include "common/context.h"
#include "support/articles_data.h"
#include "support/cells.h"
#include "support/damage.h"
#include "support/fixture.h"

using namespace articles_test;

namespace {

// SetUp opens the main database through mainDb() without asserting on it.
class ArticleCard : public testing_go::RootTest {
protected:
    void SetUp() override {
        RootTest::SetUp();
        db = mainDb();
    }
    // Stores an article with the card's fields and returns its card.
    articlecard::Card card(const QString& setClause, const QVariantList& values) {
        // Static, so codes keep rising across every test in the run, and the first card uses 101.
        static int code = 100;
        ++code;
        // A base price of 2 and VAT of 10 stay in place unless the set clause changes przart or
        // ivart.
        addArticle(*db, {.codart = code, .desart = "ART", .przart = 2, .ivart = 10});
        QVariantList params = values;
        // The code is appended last because it binds the WHERE placeholder after the set clause's
        // own values.
        params << code;
        EXPECT_TRUE(db->exec("UPDATE articolo SET " + setClause + " WHERE codart = ?", params));
        // The article has just been written, so readArticle's result is dereferenced without a
        // check.
        return articlecard::cardOf(*articlecard::readArticle(*db, code));
    }
    // findChild returns null when no line edit has that object name.
    QString text(QWidget* w, const char* name) { return w->findChild<QLineEdit*>(name)->text(); }
    std::optional<platform::Database> db;
};

TEST_F(ArticleCard, PricesWithVatOfferAndMargin) {
    const auto plain = card("przart = ?, ivart = ?", {1, 10});
    // Three decimals with a decimal comma: a price of 1 with VAT 10 gives 1,100.
    EXPECT_EQ(plain.przarw, "1,000");
    EXPECT_EQ(plain.Przivw, "1,100");
    // no offer: offer price zero, no variation, period or kind even when kind and number are set
    const auto noOffer =
        card("przoff = NULL, tipoff = 'V', numoff = 12, data1i = '01/01/2024'", {});
    EXPECT_EQ(noOffer.przoffw, "0,000");
    EXPECT_EQ(noOffer.variaw, "");
    EXPECT_EQ(noOffer.Label19, "");
    EXPECT_EQ(noOffer.data1w, "");
    EXPECT_EQ(noOffer.Margw, "");
    EXPECT_EQ(noOffer.przpubw, "");

    const auto offer = card(
        "przoff = ?, tipoff = 'V', numoff = 12, data1i = '01/01/2024', data2i = '15/01/2024', "
        "fl1art = 1",
        {1.8});
    EXPECT_EQ(offer.przoffw, "1,800");
    // The price is still the base 2, so the variation is (1.8 − 2) / 2 = −10%, shown with two
    // decimals.
    EXPECT_EQ(offer.variaw, "-10,00");
    // Kind V reads VOLANTINO GR plus the number, and kind L reads PROMO SETT.NR plus the number.
    EXPECT_EQ(offer.Label19, "VOLANTINO GR 12");
    EXPECT_EQ(offer.data1w, "01/01/2024");
    EXPECT_EQ(offer.data2w, "15/01/2024");
    EXPECT_TRUE(offer.flag1w);
    EXPECT_EQ(card("przoff = 1.5, tipoff = 'L', numoff = 3", {}).Label19, "PROMO SETT.NR 3");

    const auto retail = card("przpub = ?", {3.3});
    EXPECT_EQ(retail.przpubw, "3,30");
    // The expected 33% matches (3.3 − 2.2) / 3.3, where 2.2 is the base price 2 plus 10% VAT.
    EXPECT_EQ(retail.Margw, "33%");
    // A retail price of zero leaves the margin blank.
    EXPECT_EQ(card("przpub = 0", {}).Margw, "");
}

TEST_F(ArticleCard, AlternativeUnitStartsFromTheUnitAndIsSaved) {
    const auto c = card("umart = 'PZ', umalt = NULL, tipges = 'D'", {});
    // A NULL alternative unit starts from the unit itself, and type D clears the mag flag.
    EXPECT_EQ(c.umaltw, "PZ");
    EXPECT_FALSE(c.mag);

    addArticle(*db, {.codart = 7, .desart = "SEVEN", .umart = "CT"});
    ctx().w_articolo = 7;
    art03* w = forms::show<art03>();
    ASSERT_NE(w, nullptr);
    // Opening the card takes the article from the context and resets w_articolo to 0.
    EXPECT_EQ(ctx().w_articolo, 0);
    auto* unit = w->findChild<QLineEdit*>("umaltw");
    EXPECT_EQ(unit->text(), "CT");
    QStringList seen;
    // Each click moves to the next unit, and five clicks from CT come back to CT.
    for (int i = 0; i < 5; ++i) {
        QTest::mouseClick(unit, Qt::LeftButton);
        seen << unit->text();
    }
    EXPECT_EQ(seen, (QStringList{"PZ", "BS", "FR", "PD", "CT"}));
    // One more click picks PZ, and Command2 saves that choice to the article.
    QTest::mouseClick(unit, Qt::LeftButton);
    QTest::mouseClick(w->findChild<QPushButton*>("Command2"), Qt::LeftButton);
    EXPECT_EQ(boxes.last(), "Modifica effettuata");
    EXPECT_EQ(db->scalar("SELECT umalt FROM articolo WHERE codart = 7").toString(), "PZ");

    // the card keeps its article while loaded; the next load shows the saved unit
    forms::unload<art03>();
    // Lets pending events run so the unload finishes before the card is shown again.
    testing_go::settle();
    ctx().w_articolo = 7;
    w = forms::show<art03>();
    EXPECT_EQ(text(w, "umaltw"), "PZ");
    EXPECT_EQ(text(w, "codarw"), "7");
    EXPECT_EQ(text(w, "desarw"), "SEVEN");
}

TEST_F(ArticleCard, MissingArticleGivesAnEmptyCard) {
    ctx().w_articolo = 999;
    art03* w = forms::show<art03>();
    // A missing code warns once and leaves the card's fields empty.
    EXPECT_EQ(boxes.last(), "Attenzione Articolo non esiste. Procedi con la creazione");
    EXPECT_EQ(text(w, "codarw"), "");
    // Cleared so the check below sees only what Command2 shows: with no article loaded, it saves
    // nothing and shows no message.
    boxes.clear();
    QTest::mouseClick(w->findChild<QPushButton*>("Command2"), Qt::LeftButton);
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(ArticleCard, AnArticleThatCannotBeReadIsNotCalledMissing) {
    {
        // 400 rows in one transaction spread the table over several pages, so damaging it can
        // leave code 400 unreadable.
        platform::Transaction t(*db);
        for (qint32 code = 1; code <= 400; ++code)
            addArticle(*db, {.codart = code, .desart = QStringLiteral("ARTICOLO %1").arg(code)});
        ASSERT_TRUE(t.commit());
    }
    const QString file = db->file();
    // Closes the connection before the file is damaged on disk.
    db.reset();
    testing_go::damageTable(file, "articolo");
    ctx().w_articolo = 400;  // on a damaged page
    forms::show<art03>();
    testing_go::settle();
    // Exactly one message must appear, and it must be the critical database message, not the
    // missing-article warning.
    ASSERT_EQ(boxes.shown().size(), 1) << boxes.texts().join('\n').toStdString();
    EXPECT_TRUE(boxes.last().startsWith("Il database " + file + " è danneggiato"))
        << boxes.last().toStdString();
    EXPECT_EQ(boxes.shown()[0].icon, msg::Icon::Critical);
}

TEST_F(ArticleCard, EanCodesAreAddedChangedAndDeletedForTheCardsArticle) {
    addArticle(*db, {.codart = 5, .desart = "FIVE"});
    addArticle(*db, {.codart = 6, .desart = "SIX"});
    addEan(*db, "8000000000009", 6);
    ctx().w_articolo = 5;
    art03* card = forms::show<art03>();
    QTest::mouseClick(card->findChild<QPushButton*>("Command1"), Qt::LeftButton);
    aggean* w = forms::instance<aggean>();
    ASSERT_NE(w, nullptr);
    EanLinksModel* m = w->model();
    // Article 5 has no EAN yet; article 6's code belongs to another article.
    ASSERT_EQ(m->rowCount(), 1);  // only the row where a new code is typed

    auto* grid = w->findChild<QTableView*>("DBGrid1");
    // Types into the code column of the row and leaves the cell with Enter, returning whether the
    // typing went through.
    auto type = [&](int row, const char* text) {
        return testing_go::typeInCell(grid, m->index(row, 0), text, testing_go::Leave::Enter);
    };
    EXPECT_TRUE(type(0, "12345"));
    EXPECT_TRUE(type(1, "8001111111111"));
    // Each accepted code adds a fresh empty row, so two codes make three rows. 12345 is stored
    // padded to 13 digits and linked to article 5.
    ASSERT_EQ(m->rowCount(), 3);
    EXPECT_EQ(m->data(m->index(0, 0)).toString(), "0000000012345");
    EXPECT_EQ(m->data(m->index(0, 1)).toInt(), 5);
    EXPECT_EQ(m->data(m->index(1, 0)).toString(), "8001111111111");

    // refused: not digits, too long, the EAN of another article
    for (const char* bad : {"80A", "80011111111112", "8000000000009"}) {
        boxes.clear();
        // Every refused code shows one message and adds no row, and article 6 keeps its own EAN.
        EXPECT_TRUE(type(2, bad)) << bad;
        EXPECT_EQ(boxes.shown().size(), 1) << bad;
        EXPECT_EQ(m->rowCount(), 3) << bad;
    }
    EXPECT_EQ(db->scalar("SELECT codare FROM codean WHERE eanare = '8000000000009'").toInt(), 6);

    // Retyping row 0 replaces its code. Removing row 1 then deletes 8001111111111, leaving one
    // stored code with an empty state.
    EXPECT_TRUE(type(0, "0000000054321"));
    EXPECT_TRUE(m->removeLink(1));
    QStringList stored;
    for (const QSqlRecord& r :
         db->all("SELECT eanare FROM codean WHERE codare = 5 ORDER BY eanare"))
        stored << r.value(0).toString();
    EXPECT_EQ(stored, QStringList{"0000000054321"});
    EXPECT_EQ(db->scalar("SELECT statoe FROM codean WHERE codare = 5").toString(), "");

    // closing the card closes the EAN window too
    card->close();
    testing_go::settle();
    EXPECT_FALSE(forms::isLoaded<aggean>());
}

TEST_F(ArticleCard, SearchWindowOpensTheCardOfTheChosenArticle) {
    addArticle(*db, {.codart = 21, .desart = "ZUCCHERO"});
    addArticle(*db, {.codart = 22, .desart = "AMARETTI"});
    art01* w = forms::show<art01>();
    auto* combo = w->findChild<QComboBox*>("DBCombo1");
    auto* code = w->findChild<QLineEdit*>("Text1");
    // The combo lists the descriptions sorted, so AMARETTI (22) comes first.
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(0), "AMARETTI");
    combo->setCurrentIndex(0);
    // Emits activated as a user's choice would, which fills the code box.
    emit combo->activated(0);
    EXPECT_EQ(code->text(), "22");
    QTest::mouseClick(w->findChild<QPushButton*>("Command1"), Qt::LeftButton);
    ASSERT_TRUE(forms::isLoaded<art03>());
    EXPECT_EQ(forms::instance<art03>()->findChild<QLineEdit*>("desarw")->text(), "AMARETTI");
    // Opening the card clears both the code box and the combo's choice.
    EXPECT_EQ(code->text(), "");
    EXPECT_EQ(combo->currentIndex(), -1);

    // a code that is not a number opens nothing
    testing_go::typeInBox(code, "12a");
    QTest::mouseClick(w->findChild<QPushButton*>("Command1"), Qt::LeftButton);
    EXPECT_EQ(boxes.last(), "ATTENZIONE !!! Codice articolo non valido !!!");
    QTest::mouseClick(w->findChild<QPushButton*>("Command2"), Qt::LeftButton);
    testing_go::settle();
    EXPECT_FALSE(forms::isLoaded<art01>());
}

}  // namespace

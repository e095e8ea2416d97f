// A clerk without a mouse: Tab into a list, Down to its second row, Tab to the window's button
// and Space or Return. What the button (or, in a tree of groups, the move itself) acts on is the
// highlighted row, as if it had been clicked; Return on a highlighted row does what a click on it
// does, and the quantity box of the price list for ordering writes to the highlighted article.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <functional>

#include "articles/ui/art03.h"
#include "articles/ui/art06.h"
#include "articles/ui/art06b.h"
#include "articles/ui/art08.h"
#include "articles/ui/pricelistwindow.h"
#include "articles/ui/prt02.h"
#include "common/context.h"
#include "common/ui/forms.h"
#include "common/ui/msgbox.h"
#include "inventory/ui/ord08b.h"
#include "inventory/ui/ord09.h"
#include "orders/orderstore.h"
#include "orders/ui/lis06b.h"
#include "promotions/promotionrecords.h"
#include "promotions/ui/art16t.h"
#include "promotions/ui/art19.h"
#include "shell/ui/back01.h"
#include "shell/ui/back02.h"
#include "shell/ui/sed01.h"
#include "shell/ui/sed02.h"
#include "support/articles_data.h"
#include "support/fixture.h"
#include "transmission/ui/arc04.h"

namespace {

// Tab to the widget named `to`, then press `key` there `times` times, or type `text`.
struct Step {
    const char* to;
    Qt::Key key = Qt::Key_unknown;
    int times = 1;
    const char* text = nullptr;
};

// What a case opens, what the clerk does there and what must then hold.
class ChosenRows;
struct Case {
    const char* name;  // the test's name
    std::function<void(ChosenRows*)> data;
    std::function<Form*()> open;
    std::vector<Step> steps;
    std::function<void(ChosenRows*, Form*)> check;
    std::function<void(ChosenRows*, Form*)> first = {};  // before the keys: a click
};
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

template <class W>
Form* opened() {
    return forms::show<W>();
}

class ChosenRows : public testing_go::RootTest, public ::testing::WithParamInterface<Case> {
public:
    using RootTest::boxes;
    using RootTest::native;
    using RootTest::readFile;
    using RootTest::root;
    using RootTest::writeFile;
    void SetUp() override {
        RootTest::SetUp();
        db = articles_test::mainDb();
        year = QDate::currentDate().year();
        ModuleContext& c = ctx();
        c.w_codcliente = 1;
        c.w_dsccliente = "NEGOZIO";
        c.w_tipges = "M";
        c.w_listino = "01";
    }

    // Promotions 7 and 8 (or 7 alone), with their own dates.
    void promotions(int n = 2) {
        for (const auto& [numero, from, to] :
             {std::tuple{7, QDate(year, 3, 1), QDate(year, 3, 15)},
              std::tuple{8, QDate(year, 4, 2), QDate(year, 4, 20)}}) {
            if (numero - 7 >= n) break;
            promotions::Header h;
            h.anno = year;
            h.numero = numero;
            h.data1 = from;
            h.data2 = to;
            h.cliente = 1;
            ASSERT_TRUE(promotions::addHeaderIfMissing(*db, h));
        }
    }
    // Sites 1 "ALFA" and 2 "BETA" (or the first alone), listed in that order.
    void sites(int n = 2) {
        for (const auto& [code, name] : {std::pair{1, "ALFA"}, std::pair{2, "BETA"}}) {
            if (code > n) break;
            QString err;
            ASSERT_TRUE(db->exec("INSERT INTO sedi (codcliente, codsede, dscsede) VALUES (1,?,?)",
                                 {code, name}, &err))
                << err.toStdString();
        }
    }
    int count(const QString& sql) const { return db->scalar(sql).toInt(); }
    // Two articles in two groups, BEVANDE and PASTA, each listed by its own group.
    void groups() {
        articles_test::addList(*db, "01", "LISTINO 01", "01/01/2000", "31/12/2099");
        articles_test::addArticle(*db, {.codart = 1,
                                        .desart = "ACQUA",
                                        .desgru = "BEVANDE",
                                        .dessot = "ACQUE",
                                        .ea1art = "8000000000001"});
        articles_test::addArticle(*db, {.codart = 4,
                                        .desart = "SPAGHETTI",
                                        .desgru = "PASTA",
                                        .dessot = "SECCA",
                                        .ea1art = "8000000000004"});
        articles_test::addEan(*db, "8000000000001", 1);
        articles_test::addEan(*db, "8000000000004", 4);
    }

    // Articles 11 to 15, ARTICOLO A to ARTICOLO E: listed in that order.
    void articles() {
        articles_test::addList(*db, "01", "LISTINO 01", "01/01/2000", "31/12/2099");
        for (int i = 0; i < 5; ++i)
            articles_test::addArticle(
                *db,
                {.codart = 11 + i, .desart = QStringLiteral("ARTICOLO %1").arg(QChar('A' + i))});
    }
    // Articles 21 ACQUA and 22 BIRRA, re-priced by the last price-list load.
    void changes() {
        for (const auto& [code, name] : {std::pair{21, "ACQUA"}, std::pair{22, "BIRRA"}}) {
            QString err;
            ASSERT_TRUE(
                db->exec("INSERT INTO variazioni (codart, desart, umart, przvec, przart, "
                         "perc, ea1art, desfor, desgru) VALUES (?,?,'CT',1,2,100,'','',"
                         "'BEVANDE')",
                         {code, name}, &err))
                << err.toStdString();
            articles_test::addArticle(*db, {.codart = code, .desart = name});
        }
    }
    // The one article the ordering window holds a quantity for, and how many it holds.
    void onlyQuantity(qint32 codart, double colli) const {
        EXPECT_EQ(count("SELECT count(*) FROM articolo WHERE colli IS NOT NULL"), 1);
        EXPECT_EQ(articles_test::quantity(*db, codart).toDouble(), colli);
    }

    // Tab from wherever the window starts until `target` has the focus.
    static bool tabTo(QWidget* target) {
        for (int i = 0; i < 40 && QApplication::focusWidget() != target; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        return QApplication::focusWidget() == target;
    }

    std::optional<platform::Database> db;
    int year = 0;
};

void nothing(ChosenRows*) {}

// The folder the backup windows start in, with two database files and a text file.
void backups(ChosenRows* t) {
    for (const char* name : {"copia1.db", "copia2.db", "note.txt"})
        t->writeFile(t->root() + "/" + name, "vecchia copia");
}

// Two order files of the other store, or only the first, for article 17.
void storeFiles(ChosenRows* t, int files) {
    articles_test::addArticle(*t->db, {.codart = 17, .desart = "ACQUA", .imbart = 6});
    articles_test::addEan(*t->db, "8001234567890", 17);
    t->writeFile(t->native("\\omba\\ord1.txt"), "A31/12/  00042 3\r\nC        00017    1\r\n");
    if (files > 1)
        t->writeFile(t->native("\\omba\\ord2.txt"), "A31/12/  00042 3\r\nC        00017    2\r\n");
}
// The order of the other store was imported: its file gone, `packs` packs on its line.
void imported(ChosenRows* t, const char* file, double packs) {
    EXPECT_TRUE(t->boxes.shown().isEmpty()) << t->boxes.last().toStdString();
    EXPECT_FALSE(QFile::exists(t->native(QStringLiteral("\\omba\\") + file)));
    const auto lines = orders::readLines(*t->db, {ctx().w_anno, ctx().w_numero});
    ASSERT_EQ(lines.size(), 1);
    EXPECT_DOUBLE_EQ(lines[0].colli, packs);
}

// The article card shows the article of the row `row` of `grid` (its code in column `code`).
void cardOf(Form* w, const char* grid, int row, int code) {
    art03* card = forms::instance<art03>();
    ASSERT_NE(card, nullptr);
    auto* m = w->findChild<QTableView*>(grid)->model();
    EXPECT_EQ(card->findChild<QLineEdit*>("codarw")->text().trimmed(),
              m->data(m->index(row, code)).toString());
}

// A click on the Colli cell of the ordering window's first row.
void clickFirstQuantity(ChosenRows*, Form* w) {
    auto* grid = w->findChild<QTableView*>("flex1");
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->model()->index(0, 11)).center());
}

const Case kCases[] = {
    {"Art16tOpensThePromotionWithItsDates",
     [](ChosenRows* t) { t->promotions(); },
     opened<art16t>,
     {{"flex1", Qt::Key_Down}, {"Command2", Qt::Key_Space}},
     [](ChosenRows* t, Form* w) {
         art19* lines = forms::instance<art19>();
         ASSERT_NE(lines, nullptr);
         EXPECT_EQ(lines->key(), (promotions::PromotionKey{t->year, 8}));
         EXPECT_EQ(w->findChild<QLineEdit*>("data1w")->text(),
                   QDate(t->year, 4, 2).toString("dd/MM/yyyy"));
         EXPECT_EQ(ctx().w_data2.date(), QDate(t->year, 4, 20));
     }},
    {"Sed02OpensTheSite",
     [](ChosenRows* t) { t->sites(); },
     opened<sed02>,
     {{"flex1", Qt::Key_Down}, {"Command1", Qt::Key_Space}},
     [](ChosenRows* t, Form*) {
         EXPECT_TRUE(t->boxes.shown().isEmpty()) << t->boxes.last().toStdString();
         EXPECT_TRUE(forms::isLoaded<sed01>());
         EXPECT_EQ(ctx().w_codsede, 2);
     }},
    {"Sed02DeletesTheSameSite",
     [](ChosenRows* t) { t->sites(); },
     opened<sed02>,
     {{"flex1", Qt::Key_Down}, {"Command6", Qt::Key_Space}},
     [](ChosenRows* t, Form*) {
         EXPECT_EQ(t->count("SELECT count(*) FROM sedi WHERE codsede = 2"), 0);
         EXPECT_EQ(t->count("SELECT count(*) FROM sedi WHERE codsede = 1"), 1);
     }},
    {"Arc04ImportsTheFile",
     [](ChosenRows* t) { storeFiles(t, 2); },
     opened<arc04>,
     {{"File1", Qt::Key_Down}, {"Command1", Qt::Key_Space}},
     [](ChosenRows* t, Form*) {
         EXPECT_TRUE(QFile::exists(t->native("\\omba\\ord1.txt")));
         imported(t, "ord2.txt", 12);
     }},
    {"Lis06bSelectsAndDeletesTheWorkbook",
     [](ChosenRows* t) {
         t->writeFile(t->native("\\omba\\000041ordexc.xlsx"), "x");
         t->writeFile(t->native("\\omba\\000042ordexc.xlsx"), "x");
         t->boxes.answer(msg::Answer::Yes);
     },
     opened<lis06b>,
     {{"File1", Qt::Key_Down}, {"Command3", Qt::Key_Space}},
     [](ChosenRows* t, Form*) {
         EXPECT_TRUE(QFile::exists(t->native("\\omba\\000041ordexc.xlsx")));
         EXPECT_FALSE(QFile::exists(t->native("\\omba\\000042ordexc.xlsx")));
     }},
    {"Art06ListsTheGroup",
     [](ChosenRows* t) { t->groups(); },
     opened<art06>,
     {{"TreeView1", Qt::Key_Down}},
     [](ChosenRows*, Form* w) {
         EXPECT_EQ(w->findChild<QLineEdit*>("deslisw")->text().trimmed(), "PASTA");
         auto* m = static_cast<PriceListWindow*>(w)->gridModel();
         ASSERT_EQ(m->rowCount(), 1);
         EXPECT_EQ(m->data(m->index(0, 0)).toInt(), 4);
     }},
    {"Art06bListsTheGroup",
     [](ChosenRows* t) { t->groups(); },
     opened<art06b>,
     {{"TreeView1", Qt::Key_Down}},
     [](ChosenRows*, Form* w) {
         EXPECT_EQ(w->findChild<QLineEdit*>("deslisw")->text().trimmed(), "PASTA");
         auto* m = static_cast<PriceListWindow*>(w)->gridModel();
         ASSERT_EQ(m->rowCount(), 1);
         EXPECT_EQ(m->data(m->index(0, 1)).toInt(), 4);
     }},
    {"Back01WritesTheBackupOverTheFile",
     [](ChosenRows* t) {
         backups(t);
         t->boxes.answer(msg::Answer::Yes);  // "Sostituirlo con la copia del database?"
     },
     // "Modifica Path" shows the lists
     opened<back01>,
     {{"Command1", Qt::Key_Space}, {"File1", Qt::Key_Down}, {"cmdok", Qt::Key_Space}},
     [](ChosenRows* t, Form*) {
         EXPECT_EQ(t->readFile(t->root() + "/copia1.db"), "vecchia copia");
         EXPECT_TRUE(t->readFile(t->root() + "/copia2.db").startsWith("SQLite format 3"));
     }},
    {"Back02KeepsTheFilePath",
     backups,
     opened<back02>,
     {{"File1", Qt::Key_Down}, {"cmdok", Qt::Key_Space}},
     [](ChosenRows* t, Form*) {
         const QString path = QDir(t->root()).filePath("copia2.db");
         EXPECT_EQ(ctx().w_percorso.str().trimmed(), path);
     }},

    // the quantity box of the price list for ordering writes to the highlighted article
    {"Art06bTypesForTheHighlightedArticle",
     [](ChosenRows* t) { t->articles(); },
     opened<art06b>,
     {{"flex1", Qt::Key_Down, 3}, {.to = "quanw", .text = "4"}},
     [](ChosenRows* t, Form*) { t->onlyQuantity(14, 4); }},
    {"Art06bTypesForTheHighlightedArticleAfterAClickOnAnother",
     [](ChosenRows* t) { t->articles(); },
     opened<art06b>,
     {{"flex1", Qt::Key_Down, 3}, {.to = "quanw", .text = "4"}},
     [](ChosenRows* t, Form*) { t->onlyQuantity(14, 4); },
     clickFirstQuantity},
    {"Art06bRefusesAQuantityForNoArticle",
     [](ChosenRows* t) { t->articles(); },
     opened<art06b>,
     {{.to = "quanw", .text = "4"}},
     [](ChosenRows* t, Form* w) {
         EXPECT_EQ(t->boxes.last(),
                   "Nessun articolo selezionato: selezionare un articolo nell'elenco");
         EXPECT_EQ(t->count("SELECT count(*) FROM articolo WHERE colli IS NOT NULL"), 0);
         EXPECT_EQ(w->findChild<QLineEdit*>("quanw")->text(), "");
     }},

    // Return on a highlighted row does what a click on it does
    {"Art06ReturnOpensTheCard",
     [](ChosenRows* t) { t->groups(); },
     opened<art06>,
     {{"DBGrid1", Qt::Key_Down}, {"DBGrid1", Qt::Key_Return}},
     [](ChosenRows*, Form* w) { cardOf(w, "DBGrid1", 1, 0); }},
    {"Art06bReturnOpensTheCard",
     [](ChosenRows* t) { t->articles(); },
     opened<art06b>,
     {{"flex1", Qt::Key_Down, 2}, {"flex1", Qt::Key_Return}},
     [](ChosenRows*, Form* w) { cardOf(w, "flex1", 2, 1); }},
    {"Art08ReturnOpensTheCard",
     [](ChosenRows* t) { t->changes(); },
     opened<art08>,
     {{"DBGrid1", Qt::Key_Down}, {"DBGrid1", Qt::Key_Return}},
     [](ChosenRows*, Form* w) { cardOf(w, "DBGrid1", 1, 0); }},

    // Return presses the focused button; the keys highlight a list's only row
    {"Arc04ImportsTheOnlyFileOnReturn",
     [](ChosenRows* t) { storeFiles(t, 1); },
     opened<arc04>,
     {{"File1", Qt::Key_Down}, {"Command1", Qt::Key_Return}},
     [](ChosenRows* t, Form*) { imported(t, "ord1.txt", 6); }},
    {"Lis06bDeletesTheOnlyWorkbookOnReturn",
     [](ChosenRows* t) {
         t->writeFile(t->native("\\omba\\000041ordexc.xlsx"), "x");
         t->boxes.answer(msg::Answer::Yes);
     },
     opened<lis06b>,
     {{"File1", Qt::Key_End}, {"Command3", Qt::Key_Return}},
     [](ChosenRows* t, Form*) {
         EXPECT_FALSE(QFile::exists(t->native("\\omba\\000041ordexc.xlsx")));
     }},
    {"Sed02OpensTheOnlySiteOnReturn",
     [](ChosenRows* t) { t->sites(1); },
     opened<sed02>,
     {{"flex1", Qt::Key_Home}, {"Command1", Qt::Key_Return}},
     [](ChosenRows* t, Form*) {
         EXPECT_TRUE(t->boxes.shown().isEmpty()) << t->boxes.last().toStdString();
         EXPECT_TRUE(forms::isLoaded<sed01>());
         EXPECT_EQ(ctx().w_codsede, 1);
     }},
    {"Art16tShowsTheOnlyPromotionOnReturn",
     [](ChosenRows* t) { t->promotions(1); },
     opened<art16t>,
     {{"flex1", Qt::Key_Up}, {"Command2", Qt::Key_Return}},
     [](ChosenRows* t, Form*) {
         art19* lines = forms::instance<art19>();
         ASSERT_NE(lines, nullptr);
         EXPECT_EQ(lines->key(), (promotions::PromotionKey{t->year, 7}));
     }},
    {"Ord09TakesTheMonthOnReturn",
     nothing,
     opened<Ord09>,
     {{"Command1", Qt::Key_Return}},
     [](ChosenRows*, Form*) {
         EXPECT_FALSE(forms::isLoaded<Ord09>());
         EXPECT_EQ(ctx().w_anno_sel, QDate::currentDate().year());
         EXPECT_EQ(ctx().w_mese_sel, QDate::currentDate().month());
     }},
    {"Prt02ClosesOnReturnOnAnnulla",
     nothing,
     opened<prt02>,
     {{"Command2", Qt::Key_Return}},
     [](ChosenRows*, Form*) { EXPECT_FALSE(forms::isLoaded<prt02>()); }},
};

}  // namespace

TEST_P(ChosenRows, KeysChooseTheHighlightedRow) {
    const Case& c = GetParam();
    c.data(this);
    Form* w = c.open();
    ASSERT_NE(w, nullptr);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    if (c.first) c.first(this, w);
    for (const Step& step : c.steps) {
        auto* to = w->findChild<QWidget*>(step.to);
        ASSERT_NE(to, nullptr) << step.to;
        ASSERT_TRUE(tabTo(to)) << step.to;
        if (step.text) {
            QTest::keyClicks(to, step.text);
            continue;
        }
        for (int i = 0; i < step.times; ++i) QTest::keyClick(to, step.key);
        auto* list = qobject_cast<QAbstractItemView*>(to);
        if (!list || step.key == Qt::Key_Return) continue;
        // the clerk sees the row the keys reached highlighted: Tab into a list frames its first
        // row, Down goes on from there
        const int rows = list->model()->rowCount(list->rootIndex());
        const int row = step.key == Qt::Key_Down  ? std::min(step.times, rows - 1)
                        : step.key == Qt::Key_End ? rows - 1
                                                  : 0;
        const QModelIndex current = list->currentIndex();
        ASSERT_EQ(current.row(), row) << step.to;
        EXPECT_TRUE(list->selectionModel()->isSelected(current)) << step.to;
    }
    testing_go::settle();
    c.check(this, w);
}

INSTANTIATE_TEST_SUITE_P(Lists, ChosenRows, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) { return i.param.name; });

// The folder list of the backup windows: the highlighted folder's files are listed.
TEST_F(ChosenRows, KeysChooseTheHighlightedFolder) {
    for (const char* folder : {"aa", "bb"}) ASSERT_TRUE(QDir(root()).mkpath(folder));
    writeFile(root() + "/bb/dentro.txt", "x");
    Form* w = forms::show<back02>();
    ASSERT_NE(w, nullptr);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    auto* dirs = w->findChild<QTreeView*>("Dir1");
    auto* model = static_cast<QFileSystemModel*>(dirs->model());
    // the folders are read in the background
    for (int i = 0; i < 100 && model->rowCount(dirs->rootIndex()) < 2; ++i) QTest::qWait(20);
    model->sort(0);
    ASSERT_TRUE(tabTo(dirs));
    const QModelIndex first = dirs->currentIndex();
    QTest::keyClick(dirs, Qt::Key_Down);
    ASSERT_NE(dirs->currentIndex(), first);
    const QString highlighted = model->filePath(dirs->currentIndex());
    auto* files = w->findChild<QListWidget*>("File1");
    QStringList shown;
    for (int r = 0; r < files->count(); ++r) shown << files->item(r)->text();
    EXPECT_EQ(shown, QDir(highlighted).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase));
    EXPECT_EQ(highlighted, root() + "/bb");
}

// A message box's buttons take Return themselves: the focused one answers, and no other button is
// pressed with it.
TEST_F(ChosenRows, ReturnInABoxPressesTheFocusedButtonOnly) {
    const auto box = msg::makeBox({"Confermi ?", {}, msg::Icon::Question, msg::Buttons::YesNo, 2});
    int presses = 0;
    for (QAbstractButton* b : box->buttons())
        QObject::connect(b, &QAbstractButton::clicked, [&presses] { ++presses; });
    QTimer::singleShot(0, [&] {
        if (!QTest::qWaitForWindowActive(box.get()) || !tabTo(box->button(QMessageBox::Yes))) {
            ADD_FAILURE() << "the box's Sì has no focus";
            box->reject();
            return;
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    EXPECT_EQ(box->exec(), QMessageBox::Yes);
    EXPECT_EQ(presses, 1);
}

// In the price list for ordering Tab goes from the list to the quantity box, then to "Conferma".
TEST_F(ChosenRows, Art06bTabGoesFromTheListToTheQuantityThenConferma) {
    articles();
    Form* w = forms::show<art06b>();
    ASSERT_NE(w, nullptr);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    ASSERT_TRUE(tabTo(w->findChild<QTableView*>("flex1")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w->findChild<QLineEdit*>("quanw"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w->findChild<QPushButton*>("Command1"));
}

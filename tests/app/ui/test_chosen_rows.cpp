// A clerk without a mouse: Tab into a list, Down to its second row, Tab to the window's button
// and Space. What the button (or, in a tree of groups, the move itself) acts on is the highlighted
// row, as if it had been clicked.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>
#include <functional>

#include "articles/ui/art06.h"
#include "articles/ui/art06b.h"
#include "articles/ui/pricelistwindow.h"
#include "common/context.h"
#include "common/ui/forms.h"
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

// What a case opens, where the clerk goes and what must then hold.
class ChosenRows;
struct Case {
    const char* name;  // the test's name
    std::function<void(ChosenRows*)> data;
    std::function<Form*()> open;
    const char* list;
    const char* button;  // none: the move itself acts
    std::function<void(ChosenRows*, Form*)> check;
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

    // Two promotions, 7 and 8, with their own dates.
    void promotions() {
        for (const auto& [numero, from, to] :
             {std::tuple{7, QDate(year, 3, 1), QDate(year, 3, 15)},
              std::tuple{8, QDate(year, 4, 2), QDate(year, 4, 20)}}) {
            promotions::Header h;
            h.anno = year;
            h.numero = numero;
            h.data1 = from;
            h.data2 = to;
            h.cliente = 1;
            ASSERT_TRUE(promotions::addHeaderIfMissing(*db, h));
        }
    }
    // Sites 1 "ALFA" and 2 "BETA", listed in that order.
    void sites() {
        for (const auto& [code, name] : {std::pair{1, "ALFA"}, std::pair{2, "BETA"}}) {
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

    // Tab from wherever the window starts until `target` has the focus.
    static bool tabTo(QWidget* target) {
        for (int i = 0; i < 40 && QApplication::focusWidget() != target; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        return QApplication::focusWidget() == target;
    }

    std::optional<platform::Database> db;
    int year = 0;
};

// The folder the backup windows start in, with two database files and a text file.
void backups(ChosenRows* t) {
    for (const char* name : {"copia1.db", "copia2.db", "note.txt"})
        t->writeFile(t->root() + "/" + name, "vecchia copia");
}

const Case kCases[] = {
    {"Art16tOpensThePromotionWithItsDates", [](ChosenRows* t) { t->promotions(); }, opened<art16t>,
     "flex1", "Command2",
     [](ChosenRows* t, Form* w) {
         art19* lines = forms::instance<art19>();
         ASSERT_NE(lines, nullptr);
         EXPECT_EQ(lines->key(), (promotions::PromotionKey{t->year, 8}));
         EXPECT_EQ(w->findChild<QLineEdit*>("data1w")->text(),
                   QDate(t->year, 4, 2).toString("dd/MM/yyyy"));
         EXPECT_EQ(ctx().w_data2.date(), QDate(t->year, 4, 20));
     }},
    {"Sed02OpensTheSite", [](ChosenRows* t) { t->sites(); }, opened<sed02>, "flex1", "Command1",
     [](ChosenRows* t, Form*) {
         EXPECT_TRUE(t->boxes.shown().isEmpty()) << t->boxes.last().toStdString();
         EXPECT_TRUE(forms::isLoaded<sed01>());
         EXPECT_EQ(ctx().w_codsede, 2);
     }},
    {"Sed02DeletesTheSameSite", [](ChosenRows* t) { t->sites(); }, opened<sed02>, "flex1",
     "Command6",
     [](ChosenRows* t, Form*) {
         EXPECT_EQ(t->count("SELECT count(*) FROM sedi WHERE codsede = 2"), 0);
         EXPECT_EQ(t->count("SELECT count(*) FROM sedi WHERE codsede = 1"), 1);
     }},
    {"Arc04ImportsTheFile",
     [](ChosenRows* t) {
         articles_test::addArticle(*t->db, {.codart = 17, .desart = "ACQUA", .imbart = 6});
         articles_test::addEan(*t->db, "8001234567890", 17);
         t->writeFile(t->native("\\omba\\ord1.txt"), "A31/12/  00042 3\r\nC        00017    1\r\n");
         t->writeFile(t->native("\\omba\\ord2.txt"), "A31/12/  00042 3\r\nC        00017    2\r\n");
     },
     opened<arc04>, "File1", "Command1",
     [](ChosenRows* t, Form*) {
         EXPECT_TRUE(t->boxes.shown().isEmpty()) << t->boxes.last().toStdString();
         EXPECT_TRUE(QFile::exists(t->native("\\omba\\ord1.txt")));
         EXPECT_FALSE(QFile::exists(t->native("\\omba\\ord2.txt")));
         const auto lines = orders::readLines(*t->db, {ctx().w_anno, ctx().w_numero});
         ASSERT_EQ(lines.size(), 1);
         EXPECT_DOUBLE_EQ(lines[0].colli, 12);
     }},
    {"Lis06bSelectsAndDeletesTheWorkbook",
     [](ChosenRows* t) {
         t->writeFile(t->native("\\omba\\000041ordexc.xlsx"), "x");
         t->writeFile(t->native("\\omba\\000042ordexc.xlsx"), "x");
         t->boxes.answer(msg::Answer::Yes);
     },
     opened<lis06b>, "File1", "Command3",
     [](ChosenRows* t, Form*) {
         EXPECT_TRUE(QFile::exists(t->native("\\omba\\000041ordexc.xlsx")));
         EXPECT_FALSE(QFile::exists(t->native("\\omba\\000042ordexc.xlsx")));
     }},
    {"Art06ListsTheGroup", [](ChosenRows* t) { t->groups(); }, opened<art06>, "TreeView1", nullptr,
     [](ChosenRows*, Form* w) {
         EXPECT_EQ(w->findChild<QLineEdit*>("deslisw")->text().trimmed(), "PASTA");
         auto* m = static_cast<PriceListWindow*>(w)->gridModel();
         ASSERT_EQ(m->rowCount(), 1);
         EXPECT_EQ(m->data(m->index(0, 0)).toInt(), 4);
     }},
    {"Art06bListsTheGroup", [](ChosenRows* t) { t->groups(); }, opened<art06b>, "TreeView1",
     nullptr,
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
     opened<back01>, "File1", "cmdok",
     [](ChosenRows* t, Form*) {
         EXPECT_EQ(t->readFile(t->root() + "/copia1.db"), "vecchia copia");
         EXPECT_TRUE(t->readFile(t->root() + "/copia2.db").startsWith("SQLite format 3"));
     }},
    {"Back02KeepsTheFilePath", backups, opened<back02>, "File1", "cmdok",
     [](ChosenRows* t, Form*) {
         const QString path = QDir(t->root()).filePath("copia2.db");
         EXPECT_EQ(ctx().w_percorso.str().trimmed(), path);
     }},
};

}  // namespace

TEST_P(ChosenRows, KeysChooseTheHighlightedRow) {
    const Case& c = GetParam();
    c.data(this);
    Form* w = c.open();
    ASSERT_NE(w, nullptr);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    if (w->objectName() == "back01") {
        // "Modifica Path" shows the lists
        ASSERT_TRUE(tabTo(w->findChild<QPushButton*>("Command1")));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    }
    auto* list = w->findChild<QAbstractItemView*>(c.list);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(tabTo(list));
    const QModelIndex second = list->model()->index(1, 0, list->rootIndex());
    ASSERT_TRUE(second.isValid());
    QTest::keyClick(list, Qt::Key_Down);
    ASSERT_EQ(list->currentIndex().row(), 1);
    if (c.button) {
        ASSERT_TRUE(tabTo(w->findChild<QPushButton*>(c.button)));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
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

// Over the demo store: after the clerk opened and left an order of site 2 and price list 33, every
// new order that comes from a file (a handheld terminal, the workbook import, another point of
// sale's order) gets the customer and site its file gives or else the store's own, and the store's
// price list, and the order editor shows the customer and the site its header holds. The store's
// site windows stay on the store after another point of sale's order.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTest>
#include <functional>

#include "common/context.h"
#include "common/ui/forms.h"
#include "orders/orderstore.h"
#include "orders/ui/ord02.h"
#include "shell/ui/sed02.h"
#include "support/articles_data.h"
#include "support/fixture.h"
#include "support/xlsx.h"

namespace {

// What the database holds and what the editor shows of a header.
struct Shown {
    QString cliente, dsccliente, codsede, dscsede;
    bool operator==(const Shown&) const = default;
};
void PrintTo(const Shown& s, std::ostream* out) {
    *out << qPrintable(QStringLiteral("cliente %1 \"%2\", sede %3 \"%4\"")
                           .arg(s.cliente, s.dsccliente, s.codsede, s.dscsede));
}

class OrderSites;
struct Case {
    const char* name;
    // The imports run in turn, each leaving the editor on its new order; the last one is checked.
    QList<std::function<void(OrderSites*)>> imports;
    Shown expected;
    const char* codlis = "01";  // the store's
};
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

const QString kStore = QStringLiteral("SUPERMERCATO BELLAVISTA SNC");

class OrderSites : public testing_go::RootTest, public ::testing::WithParamInterface<Case> {
public:
    void SetUp() override {
        RootTest::SetUp();
        ASSERT_EQ(articles_test::fillDemoStore(root(), 40), "");
        db = articles_test::mainDb();
        year = QDate::currentDate().year();
        const auto a = db->first(
            "SELECT a.codart, a.ea1art FROM articolo a JOIN codean e ON e.eanare = a.ea1art "
            "WHERE length(a.ea1art) = 13 AND a.ea1art LIKE '80%' ORDER BY a.codart");
        ASSERT_TRUE(a);
        codart = a->value("codart").toString();
        ean = a->value("ea1art").toString().toLatin1();
        // order 3 goes to site 2 at price list 33
        QString err;
        ASSERT_TRUE(
            db->exec("UPDATE testa SET codsede = 2, dscsede = 'PUNTO VENDITA OSTIA', codlis = '33' "
                     "WHERE anno = ? AND numero = 3",
                     {year}, &err))
            << err.toStdString();
        // the main window reads the store record into the context, as at every start
        ASSERT_NE(forms::showWindow("Main"), nullptr);
        testing_go::settle();
    }

    // The editor on order `numero` of this year, as the order list hands it over.
    void openOrder(qint32 numero) {
        ModuleContext& c = ctx();
        c.w_anno = year;
        c.w_numero = numero;
        c.w_data = QDateTime(QDate::currentDate(), QTime(0, 0));
        ASSERT_NE(ord02::open(), nullptr);
        testing_go::settle();
    }
    // The editor's "Uscita".
    void leaveEditor() {
        ASSERT_NE(editor(), nullptr);
        QTest::mouseClick(editor()->findChild<QPushButton*>("Command2"), Qt::LeftButton);
        testing_go::settle();
        ASSERT_EQ(editor(), nullptr);
    }
    static ord02* editor() { return forms::instance<ord02>(); }

    // The header of the editor's order as stored, and the customer and site as it shows them.
    Shown stored() const {
        const auto h = orders::readHeader(*db, editor()->orderKey());
        if (!h) return {};
        return {QString::number(h->cliente), h->dsccliente.trimmed(), QString::number(h->codsede),
                h->dscsede.trimmed()};
    }
    QString storedList() const {
        const auto h = orders::readHeader(*db, editor()->orderKey());
        return h ? h->codlis : QString();
    }
    static Shown shown() {
        auto box = [](const char* name) { return editor()->findChild<QLineEdit*>(name)->text(); };
        auto combo = [](const char* name) {
            return editor()->findChild<QComboBox*>(name)->currentText();
        };
        return {box("codcliw"), combo("DBCombo1"), box("codsedw"), combo("DBCombo2")};
    }

    // Shows window `name`, clicks file `file` in its list (none: no list) and presses `button`.
    static Form* press(const char* name, const char* button, const QString& file = {}) {
        Form* f = testing_go::showWithFile(name, file);
        if (!f) return nullptr;
        QTest::mouseClick(f->findChild<QPushButton*>(button), Qt::LeftButton);
        testing_go::settle();
        return f;
    }

    // The imports, each through its own window.
    void telxon() {
        writeFile(native("c:\\Telxon\\Dati\\Ord00123.DAT"), ean + "0002\r\n");
        press("Trxtelex", "Command1");
    }
    void c8000() {
        writeFile(native("c:\\cipherlab\\dati.txt"), ean + ",3\r\n");
        press("trxc8000", "Command1");
    }
    void workbook() {
        testing_go::makeXlsx(
            native("\\omba\\ordine_sede.xlsx"),
            {{"sheets",
              QJsonArray{QJsonObject{
                  {"name", "Foglio1"},
                  {"cells", QJsonArray{QJsonArray{1, 1, codart.toInt()}, QJsonArray{1, 5, 4}}}}}}});
        Form* f = press("lis06b", "Command4", "ordine_sede.xlsx");
        ASSERT_TRUE(boxes.last().startsWith("Importazione terminata"))
            << boxes.last().toStdString();
        f->close();
        testing_go::settle();
        openOrder(ctx().w_numero);
    }
    // "Nuovo" of the order list.
    void newInTheList() { press("Ord03", "Command2"); }
    // Another point of sale's order: customer 42, site 3.
    void branchOrder() {
        writeFile(native("\\omba\\ordfiliale.txt"), "A15/03/  00042 3\r\nB" + ean + "    2\r\n");
        press("arc04", "Command1", "ordfiliale.txt");
    }

    std::optional<platform::Database> db;
    int year = 0;
    QString codart;
    QByteArray ean;
};

TEST_P(OrderSites, TheNewOrderHasTheCustomerAndSiteItsFileGivesOrTheStoresAndTheStoresList) {
    const Case& t = GetParam();
    const Shown site2{"1", kStore, "2", "PUNTO VENDITA OSTIA"};
    // the store's record stays open meanwhile
    Form* store = forms::showWindow("cli01");
    ASSERT_NE(store, nullptr);
    testing_go::settle();
    openOrder(3);
    ASSERT_EQ(stored(), site2);
    ASSERT_EQ(shown(), site2);
    leaveEditor();

    for (int i = 0; i < t.imports.size(); ++i) {
        if (i > 0) leaveEditor();
        const qint32 before = ctx().w_numero;
        boxes.clear();
        t.imports[i](this);
        ASSERT_NE(editor(), nullptr) << boxes.last().toStdString();
        ASSERT_NE(editor()->orderKey().numero, before);
    }
    EXPECT_EQ(stored(), t.expected);
    EXPECT_EQ(shown(), t.expected);
    EXPECT_EQ(storedList().toStdString(), t.codlis);

    // its "Sedi" lists the store's sites, whichever order the editor holds
    QTest::mouseClick(store->findChild<QPushButton*>("Command5"), Qt::LeftButton);
    testing_go::settle();
    auto* sites = forms::instance<sed02>();
    ASSERT_NE(sites, nullptr);
    EXPECT_EQ(sites->findChild<QLabel*>("Label3")->text(), "1");
    sites->close();
    testing_go::settle();

    // the order of site 2 keeps its own
    leaveEditor();
    openOrder(3);
    EXPECT_EQ(stored(), site2);
    EXPECT_EQ(shown(), site2);
}

const Shown kStoresSite{"1", kStore, "0", ""};
const Shown kBranchSite{"42", kStore, "3", "******"};

INSTANTIATE_TEST_SUITE_P(
    Imports, OrderSites,
    ::testing::Values(Case{"Telxon", {&OrderSites::telxon}, kStoresSite},
                      Case{"C8000", {&OrderSites::c8000}, kStoresSite},
                      Case{"WorkbookImport", {&OrderSites::workbook}, kStoresSite},
                      Case{"NewInTheOrderList", {&OrderSites::newInTheList}, kStoresSite},
                      Case{"BranchOrder", {&OrderSites::branchOrder}, kBranchSite},
                      Case{"TelxonAfterABranchOrder",
                           {&OrderSites::branchOrder, &OrderSites::telxon},
                           kStoresSite},
                      Case{"WorkbookAfterABranchOrder",
                           {&OrderSites::branchOrder, &OrderSites::workbook},
                           kStoresSite},
                      Case{"NewInTheOrderListAfterABranchOrder",
                           {&OrderSites::branchOrder, &OrderSites::newInTheList},
                           kStoresSite}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

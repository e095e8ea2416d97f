// The store's delivery sites, listed as the clerk opens them from the store record ("Sedi") on a
// 1280×1024 screen: every column of the list in view, beside the longest site names the store has.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTest>

#include "common/ui/forms.h"
#include "shell/ui/sed02.h"
#include "support/articles_data.h"
#include "support/fixture.h"

namespace {

class SiteList : public testing_go::RootTest {};

TEST_F(SiteList, ShowsEveryColumnOfTheSitesInView) {
    ASSERT_EQ(articles_test::fillDemoStore(root(), 40), "");
    auto db = articles_test::mainDb();
    // a name and an address of ordinary capitals as long as the site window takes them
    ASSERT_TRUE(
        db.exec("UPDATE sedi SET dscsede = 'SUPERMERCATO BELLAVISTA DEPOSITO DI CIAMPINO', "
                "indirizzo = 'VIA DEL GRANDE RACCORDO ANULARE KM 12 INT. 4' WHERE codsede = 3"));
    ASSERT_NE(forms::showWindow("Main"), nullptr);
    Form* store = forms::showWindow("cli01");
    ASSERT_NE(store, nullptr);
    testing_go::settle();
    QTest::mouseClick(store->findChild<QPushButton*>("Command5"), Qt::LeftButton);
    testing_go::settle();

    auto* list = forms::instance<sed02>();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->screen()->availableGeometry().contains(list->frameGeometry()));
    const auto* grid = list->findChild<QTableView*>("flex1");
    ASSERT_EQ(grid->model()->rowCount(), 3);
    for (int c = 0; c < grid->model()->columnCount(); ++c) {
        const int right = grid->columnViewportPosition(c) + grid->columnWidth(c);
        EXPECT_LE(right, grid->viewport()->width())
            << grid->model()->headerData(c, Qt::Horizontal).toString().toStdString();
    }
}

}  // namespace

// Times the price-list windows on a store-sized price list: 100,000 articles in groups and
// subgroups, 150,000 EAN codes, 2 price lists, in a fresh database under a temporary root.
// Prints the median of each figure over the runs (first argument, default 5).
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "articles/ui/art06.h"
#include "articles/ui/art06b.h"
#include "benchstore.h"
#include "common/context.h"
#include "common/db.h"
#include "common/ui/forms.h"
#include "common/ui/msgbox.h"
#include "orders/priceorder.h"
#include "orders/ui/ord02.h"
#include "platform/database.h"
#include "platform/paths.h"

using bench::median;

namespace {

constexpr int kArticles = bench::kStoreArticles;
constexpr int kEans = bench::kStoreEans;
constexpr int kOrdered = 500;

void settle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Milliseconds that `step` takes, with the events it leaves (painting) processed.
double timed(const std::function<void()>& step) {
    return bench::timed([&] {
        step();
        QCoreApplication::processEvents();
        return true;
    });
}

void enter(QWidget* w, const char* box, const QString& text) {
    auto* b = w->findChild<QLineEdit*>(box);
    b->setText(text);
    QTest::keyClick(b, Qt::Key_Return);
}

// Empties every search box without searching, so that the next search starts from no filter.
void clearBoxes(QWidget* w) {
    for (const char* name : {"codw", "ricw", "forw", "gruw"})
        if (auto* b = w->findChild<QLineEdit*>(name)) {
            const QSignalBlocker quiet(b);
            b->clear();
        }
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;

    const bench::Store store;
    ctx().w_tipges = "M";
    ctx().w_listino = "01";
    ctx().w_codcliente = 1;
    ctx().w_dsccliente = "NEGOZIO DI PROVA";
    msg::setAnswerer([](const msg::Request& r) {
        return r.buttons == msg::Buttons::YesNo ? msg::Answer::Yes : msg::Answer::Ok;
    });

    const auto& db = store.db();
    if (!db) return 1;
    const double filled = bench::timed([&] { return bench::fillStoreArticles(*db); });
    std::printf(
        "cores: %d; database filled in %.0f ms (%d articles, %d EAN codes, 2 price lists); %d "
        "runs\n",
        QThread::idealThreadCount(), filled, kArticles, kEans, runs);

    std::vector<double> open, code, description, supplier, ean, group, order, typed;
    double firstOpen = 0;
    for (int run = 0; run < runs; ++run) {
        art06* w = nullptr;
        const double opened = timed([&] { w = forms::show<art06>(); });
        // the first open meets a cold cache: reported apart from the medians
        if (run == 0)
            firstOpen = opened;
        else
            open.push_back(opened);
        if (!w || w->gridModel()->rowCount() == 0) {
            std::fprintf(stderr, "art06 shows no rows\n");
            return 1;
        }
        code.push_back(timed([&] { enter(w, "codw", "150000"); }));
        clearBoxes(w);
        description.push_back(timed([&] { enter(w, "ricw", "acqua"); }));
        clearBoxes(w);
        supplier.push_back(timed([&] { enter(w, "forw", "fornitore 12"); }));
        clearBoxes(w);
        ean.push_back(timed([&] { enter(w, "gruw", "8000000150"); }));
        clearBoxes(w);
        auto* tree = w->findChild<QTreeWidget*>("TreeView1");
        QTreeWidgetItem* node = tree->topLevelItem(run % tree->topLevelItemCount());
        group.push_back(timed([&] {
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                              tree->visualItemRect(node).center());
        }));
        forms::unload<art06>();
        settle();

        // 500 quantities typed (through the same store the window uses), then "Conferma"
        ctx().w_numero = 0;
        ctx().w_anno = 0;
        for (int i = 0; i < kOrdered; ++i)
            typed.push_back(timed([&] {
                priceorder::storeQuantity(*db, 100000 + i * (kArticles / kOrdered), "M",
                                          QString::number(1 + i % 5));
            }));
        art06b* b = forms::show<art06b>();
        settle();
        order.push_back(timed(
            [&] { QTest::mouseClick(b->findChild<QPushButton*>("Command1"), Qt::LeftButton); }));
        const int written =
            db->scalar("SELECT count(*) FROM movimenti WHERE bannoc = ? AND bnumer = ?",
                       {ctx().w_anno, ctx().w_numero})
                .toInt();
        if (written != kOrdered) {
            std::fprintf(stderr, "the order has %d lines, not %d\n", written, kOrdered);
            return 1;
        }
        forms::unload<ord02>();
        settle();
    }
    std::printf("first open ms: art06 until its first rows are shown, cold %.1f\n", firstOpen);
    if (!open.empty())
        std::printf("median ms: open art06 until its first rows are shown %.1f\n", median(open));
    std::printf("median ms: search by code %.1f\n", median(code));
    std::printf("median ms: search by description %.1f\n", median(description));
    std::printf("median ms: search by supplier %.1f\n", median(supplier));
    std::printf("median ms: search by EAN %.1f\n", median(ean));
    // the "contains" searches read the rows their trigram index gives: the slowest of them
    // against the search by code, which reads its first rows along the code's index
    const double slowest = std::max({median(description), median(supplier), median(ean)});
    std::printf("ratio: slowest \"contains\" search to search by code %.2f\n",
                slowest / median(code));
    std::printf("median ms: group chosen in the tree %.1f\n", median(group));
    std::printf("median ms: order written from %d typed quantities (art06b Conferma) %.1f\n",
                kOrdered, median(order));
    std::printf("median ms: one typed quantity written %.3f\n", median(typed));
    forms::unloadAll();
    settle();
    msg::setAnswerer(nullptr);
    platform::Database::closeAll();
    return 0;
}

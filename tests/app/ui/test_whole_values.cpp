// Every window, opened as a clerk opens it over a filled store on a 1280×1024 screen, shows its
// grid headings, the grid cells in view, its labels and its frame titles whole, and lies inside
// the screen.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QDate>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProcess>
#include <QScreen>
#include <QSqlRecord>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTemporaryDir>
#include <climits>
#include <functional>

#include "common/context.h"
#include "common/db.h"
#include "common/ui/forms.h"
#include "platform/paths.h"
#include "platform/settings.h"
#include "promotions/promotionrecords.h"
#include "support/articles_data.h"
#include "support/fixture.h"
#include "support/ftpserver.h"

namespace {

const QRect kScreen(0, 0, 1280, 1024);

int advance(const QFont& font, const QString& text) {
    int widest = 0;
    for (const QString& line : text.split('\n'))
        widest = std::max(widest, QFontMetrics(font).horizontalAdvance(line));
    return widest;
}

QString cellText(const QAbstractItemView* view, const QModelIndex& i) {
    const QVariant v = i.data(Qt::DisplayRole);
    if (const auto* d = qobject_cast<const QStyledItemDelegate*>(view->itemDelegateForIndex(i)))
        return d->displayText(v, view->locale());
    return v.toString();
}

QFont cellFont(const QAbstractItemView* view, const QModelIndex& i) {
    const QVariant f = i.data(Qt::FontRole);
    return f.isValid() ? f.value<QFont>() : view->font();
}

QString where(const QWidget* w) {
    return QString("%1 %2").arg(w->metaObject()->className(), w->objectName());
}

// Grids whose columns from the given one on are working columns the clerk scrolls to: they may
// lie beyond the right edge.
const QHash<QString, int> kScrolledColumns = {
    {"art19.flex1", 14},  // CodFor, T_Off, codrep, codfor, desgru, bns, CosVen after MargVen
};

// What `grid` cuts: a heading or a cell in view narrower than its text, a column out of view.
void checkGrid(const QString& window, const QTableView* grid, QStringList* faults) {
    const int scrolled = kScrolledColumns.value(window + "." + grid->objectName(), INT_MAX);
    const QAbstractItemModel* m = grid->model();
    if (!m) return;
    const QHeaderView* h = grid->horizontalHeader();
    const int headingMargin = h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
    // the text of a cell keeps a focus margin on either side and the grid line on the right
    const int cellMargin =
        2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1) +
        (grid->showGrid() ? 1 : 0);
    const int viewWidth = grid->viewport()->width();
    const int viewHeight = grid->viewport()->height();
    for (int c = 0; c < m->columnCount(); ++c) {
        if (grid->isColumnHidden(c)) continue;
        const int width = grid->columnWidth(c);
        const QString heading = m->headerData(c, Qt::Horizontal).toString();
        const QString column = QString("%1 column %2 \"%3\"").arg(where(grid)).arg(c).arg(heading);
        const int x = grid->columnViewportPosition(c);
        if (c >= scrolled && x + width > viewWidth) continue;
        if (x < 0 || x + width > viewWidth) {
            *faults << QString("%1 out of view (%2..%3 of %4)")
                           .arg(column)
                           .arg(x)
                           .arg(x + width)
                           .arg(viewWidth);
            continue;
        }
        if (h->isVisible()) {
            const QVariant f = m->headerData(c, Qt::Horizontal, Qt::FontRole);
            const int need =
                advance(f.isValid() ? f.value<QFont>() : h->font(), heading) + 2 * headingMargin;
            if (need > width)
                *faults << QString("%1 heading needs %2, has %3").arg(column).arg(need).arg(width);
        }
        for (int r = 0; r < m->rowCount(); ++r) {
            const int y = grid->rowViewportPosition(r);
            if (grid->isRowHidden(r) || y < 0 || y >= viewHeight) continue;
            const QModelIndex i = m->index(r, c);
            const QString text = cellText(grid, i);
            const int need = advance(cellFont(grid, i), text) + cellMargin;
            if (need > width)
                *faults << QString("%1 row %2 \"%3\" needs %4, has %5")
                               .arg(column)
                               .arg(r)
                               .arg(text)
                               .arg(need)
                               .arg(width);
        }
    }
}

// A line of a list wider than the list.
void checkList(const QListView* list, QStringList* faults) {
    const QAbstractItemModel* m = list->model();
    if (!m) return;
    const int margin =
        2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
    for (int r = 0; r < m->rowCount(); ++r) {
        const QModelIndex i = m->index(r, list->modelColumn());
        const QRect rect = list->visualRect(i);
        if (rect.bottom() < 0 || rect.top() >= list->viewport()->height()) continue;
        const QString text = cellText(list, i);
        const int need = advance(cellFont(list, i), text) + margin;
        if (need > list->viewport()->width())
            *faults << QString("%1 line %2 \"%3\" needs %4, has %5")
                           .arg(where(list))
                           .arg(r)
                           .arg(text)
                           .arg(need)
                           .arg(list->viewport()->width());
    }
}

void checkLabel(const QLabel* l, QStringList* faults) {
    if (l->text().isEmpty() || Qt::mightBeRichText(l->text())) return;
    const QRect room = l->contentsRect().marginsRemoved(
        QMargins(l->margin(), l->margin(), l->margin(), l->margin()));
    if (l->wordWrap()) {
        const int need = l->heightForWidth(l->width());
        if (need > l->height())
            *faults << QString("%1 \"%2\" needs %3 lines of height, has %4")
                           .arg(where(l), l->text())
                           .arg(need)
                           .arg(l->height());
        return;
    }
    const int need = advance(l->font(), l->text()) + std::max(0, l->indent());
    if (need > room.width())
        *faults << QString("%1 \"%2\" needs %3, has %4")
                       .arg(where(l), l->text())
                       .arg(need)
                       .arg(room.width());
}

// A read-only box shows a value as a label does.
void checkBox(const QLineEdit* b, QStringList* faults) {
    if (!b->isReadOnly() || b->text().isEmpty()) return;
    const int frame =
        b->hasFrame() ? b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b) : 0;
    // QLineEdit keeps two pixels inside its frame on either side
    const int room = b->contentsRect().width() - 2 * frame - b->textMargins().left() -
                     b->textMargins().right() - 4;
    const int need = advance(b->font(), b->displayText());
    if (need > room)
        *faults << QString("%1 \"%2\" needs %3, has %4")
                       .arg(where(b), b->displayText())
                       .arg(need)
                       .arg(room);
}

void checkFrame(const QGroupBox* g, QStringList* faults) {
    if (g->title().isEmpty()) return;
    // the title starts a frame margin in from the left and keeps one on the right
    const int margin = g->isFlat() ? 0 : 8;
    const int need = advance(g->font(), g->title()) + 2 * margin;
    if (need > g->width())
        *faults << QString("%1 title \"%2\" needs %3, has %4")
                       .arg(where(g), g->title())
                       .arg(need)
                       .arg(g->width());
}

// Everything `window` shows cut, and its frame outside the screen.
QStringList faultsOf(const QString& name, QWidget* window) {
    QStringList faults;
    if (!kScreen.contains(window->frameGeometry()))
        faults << QString("the window (%1,%2 %3×%4) reaches outside 1280×1024")
                      .arg(window->frameGeometry().x())
                      .arg(window->frameGeometry().y())
                      .arg(window->frameGeometry().width())
                      .arg(window->frameGeometry().height());
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window)) continue;
        if (auto* grid = qobject_cast<QTableView*>(w))
            checkGrid(name, grid, &faults);
        else if (auto* list = qobject_cast<QListView*>(w))
            checkList(list, &faults);
        else if (auto* label = qobject_cast<QLabel*>(w))
            checkLabel(label, &faults);
        else if (auto* frame = qobject_cast<QGroupBox*>(w))
            checkFrame(frame, &faults);
        else if (auto* box = qobject_cast<QLineEdit*>(w))
            checkBox(box, &faults);
    }
    return faults;
}

class WholeValues : public testing_go::RootTest {
protected:
    void SetUp() override {
        RootTest::SetUp();
        ASSERT_EQ(QGuiApplication::primaryScreen()->geometry(), kScreen)
            << "the test runs on a 1280×1024 offscreen screen (QT_QPA_PLATFORM of CTest)";
        articles_test::mainDb();
        platform::Database::closeAll();
        // the demo store: articles, price lists, sites, orders of this year
        QProcess demo;
        demo.start("/usr/bin/python3", {GO_FIXTURES_DIR "/demo-root.py", root(), "400"});
        ASSERT_TRUE(demo.waitForFinished(60000));
        ASSERT_EQ(demo.exitCode(), 0) << demo.readAllStandardError().toStdString();
        db = articles_test::mainDb();
        year = QDate::currentDate().year();
        // quantities the clerk typed in the price list, up to four digits
        ASSERT_TRUE(
            db->exec("UPDATE articolo SET Colli = 1000 + codart % 9000 WHERE codart % 3 = 0"));
        fillInventory();
        fillPromotion();
    }

    // This month's inventory: rows of the store's articles, as the terminals acquire them.
    void fillInventory() {
        QString err;
        auto inv = db::inventory(&err);
        ASSERT_TRUE(inv) << err.toStdString();
        int ns = 0;
        for (const QSqlRecord& a :
             db->all("SELECT codart, ea1art, desart, umart, imbart, przart, ivart FROM articolo "
                     "ORDER BY codart LIMIT 30")) {
            const int quantita = 1 + ns % 7 * 150;
            ASSERT_TRUE(inv->exec(
                "INSERT INTO inventario ([anno],[mese],[ns],[articolo],[ean],[descrizione],"
                "[unitam],[imballo],[quantita],[Colli],[prezzo],[iva],[totrig]) VALUES "
                "(?,?,?,?,?,?,?,?,?,?,?,?,?)",
                {year, QDate::currentDate().month(), ++ns, a.value("codart"), a.value("ea1art"),
                 a.value("desart"), a.value("umart"), a.value("imbart"), quantita,
                 quantita * a.value("imbart").toInt(), a.value("przart"), a.value("ivart"),
                 quantita * a.value("imbart").toInt() * a.value("przart").toDouble()},
                &err))
                << err.toStdString();
        }
    }

    // Promotion 7 of this year over thirty of the store's articles.
    void fillPromotion() {
        promotions::Header h;
        h.anno = year;
        h.numero = 7;
        h.data1 = QDate(year, 3, 1);
        h.data2 = QDate(year, 3, 15);
        h.dsccliente = QStringLiteral("Sell-in dal 20/02 al 28/02");
        h.cliente = 1;
        ASSERT_TRUE(promotions::addHeaderIfMissing(*db, h));
        for (const QSqlRecord& a :
             db->all("SELECT codart, ea1art, desart, umart, imbart, przart, ivart, desgru, desfor "
                     "FROM articolo ORDER BY codart DESC LIMIT 30")) {
            promotions::Line l;
            l.bannoc = year;
            l.bnumer = 7;
            l.articoli = a.value("codart").toString().rightJustified(9, '0');
            l.eanrig = a.value("ea1art").toString();
            l.descrizione = a.value("desart").toString();
            l.unitam = a.value("umart").toString();
            l.imballo = a.value("imbart").toInt();
            l.iva = a.value("ivart").toString();
            const double cost = a.value("przart").toDouble();
            l.costof = cost;
            l.cosmp = cost;
            l.przpro = cost * 1.3;
            l.przpub = cost * 1.6;
            l.marg = 37.5;
            l.ric = 60;
            l.taglia = QStringLiteral("TAGLIO PREZZO");
            l.desgru = a.value("desgru").toString().trimmed();
            l.desfor = a.value("desfor").toString();
            l.sel = 1234;
            QString err;
            ASSERT_TRUE(promotions::addLine(*db, l, &err)) << err.toStdString();
        }
    }

    std::optional<platform::Database> db;
    int year = 0;
};

TEST_F(WholeValues, EveryWindowShowsItsTextsWholeInsideTheScreen) {
    // the main window reads the store record into the context as at every start
    Form* main = forms::showWindow("Main");
    ASSERT_NE(main, nullptr);
    testing_go::settle();
    const ModuleContext started = ctx();

    // the acknowledgements of the store on the distribution centre's server, more than the list
    // shows at once
    QTemporaryDir served;
    for (int day = 1; day <= 20; ++day)
        writeFile(served.filePath(QString::number(started.w_codfat).rightJustified(12, '0') +
                                  QString::number(year) + "03" +
                                  QString::number(day).rightJustified(2, '0') + "0800"),
                  "");
    testing_go::FtpServer server;
    const quint16 port = server.start(served.path(), "ordini", "centro123456");
    ASSERT_NE(port, 0);
    platform::Settings::setValue(platform::Key::DistributionHost, "127.0.0.1");
    platform::Settings::setValue(platform::Key::DistributionPort, port);
    platform::Settings::setValue(platform::Key::DistributionPassword, "centro123456");

    // what the window that opens each one sets first
    const auto order = [&](ModuleContext& c) {  // order 2 of the year, 25 lines
        c.w_anno = year;
        c.w_numero = 2;
        c.w_data = QDateTime(QDate(year, 1, 11), QTime(0, 0));
    };
    const auto inventory = [&](ModuleContext& c) {
        c.w_anno_sel = qint16(year);
        c.w_mese_sel = qint16(QDate::currentDate().month());
    };
    const qint32 article = db->scalar("SELECT MIN(codart) FROM articolo").toInt();
    const QHash<QString, std::function<void(ModuleContext&)>> opener = {
        {"ord02", order},
        {"ord02p", order},
        {"art07", order},
        {"Ord01", order},
        {"trxord", order},
        {"ord08a", inventory},
        {"ord08b", inventory},
        {"art03", [&](ModuleContext& c) { c.w_articolo = article; }},
        {"aggean", [&](ModuleContext& c) { c.w_codart_ean = QString::number(article); }},
        {"art19",
         [&](ModuleContext& c) {
             c.w_anno_promo = year;
             c.w_numero = 7;
             c.w_data1 = QDateTime(QDate(year, 3, 1), QTime(0, 0));
             c.w_data2 = QDateTime(QDate(year, 3, 15), QTime(0, 0));
             c.w_promo_nuova = 1;
         }},
    };

    QStringList names = forms::registeredNames();
    names.sort();
    ASSERT_TRUE(names.contains("ord08b") && names.contains("trxord"))
        << names.join(' ').toStdString();
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const auto open = [&] {
            forms::unloadAll();
            testing_go::settle();
            ctx() = started;
            boxes.clear();
            if (const auto it = opener.constFind(name); it != opener.constEnd()) (*it)(ctx());
            Form* shown = forms::showWindow(name);
            testing_go::settle();
            return shown;
        };
        Form* w = open();
        // a terminal's window opens over the data file the terminal left: one is put there
        const QString dataFile = platform::paths::native(ctx().w_file_term.trimmed());
        if (!ctx().w_file_term.trimmed().isEmpty() && !QFileInfo::exists(dataFile)) {
            writeFile(dataFile, "");
            w = open();
        }
        if (!w || !forms::loadedWindow(name)) {
            ADD_FAILURE() << "does not open: " << boxes.texts().join(" | ").toStdString();
            continue;
        }
        const QStringList faults = faultsOf(name, w);
        EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
    }
}

}  // namespace

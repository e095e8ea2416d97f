// Every window, opened as a clerk opens it over a filled store on a 1280×1024 screen, shows its
// grid headings, the grid cells in view, its labels and its frame titles whole, and lies inside
// the screen: over the demo store, and over the widest store, where every text is as long as its
// field allows, in wide capitals, and every number is the largest the program takes.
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
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QSqlRecord>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <climits>
#include <functional>

#include "common/context.h"
#include "common/db.h"
#include "common/schema.h"
#include "common/ui/cells.h"
#include "common/ui/forms.h"
#include "platform/paths.h"
#include "platform/settings.h"
#include "promotions/promotionrecords.h"
#include "support/articles_data.h"
#include "support/cells.h"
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
    // the program's number cells draw their own text
    if (const auto* cells = dynamic_cast<const ui::NumberCells*>(view->itemDelegateForIndex(i)))
        return cells->text(i);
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
    {"art06.DBGrid1", 8},   // Iva, Fornitore and CEDI after the price
    {"art07.DBGrid1", 10},  // Fornitore and marchio after the EAN
    {"art08.DBGrid1", 8},   // the group after the supplier
    // an offer type of 25 wide capitals leaves no room for the selling price beside it: Stato,
    // PrzVen, MargVen and the working columns after them
    {"art19.flex1", 11},
    {"ord02.flex1", 15},  // the note, up to 255 characters
};

// The largest price and the largest number of packs (or pieces) the program takes, and how an
// Italian clerk reads them.
constexpr double kWidestPrice = 99999.999;
constexpr double kWidestPacks = 9999.999;
const QHash<QString, double> kWidestShown = {{"99.999,999", kWidestPrice},
                                             {"9.999,999", kWidestPacks}};

// A stored widest number shown otherwise than in its Italian form.
void checkNumber(const QString& column, int row, const QModelIndex& i, const QString& shown,
                 QStringList* faults) {
    bool isNumber = false;
    const double stored = i.data(Qt::EditRole).toDouble(&isNumber);
    if (!isNumber) return;
    for (auto it = kWidestShown.constBegin(); it != kWidestShown.constEnd(); ++it)
        if (qFuzzyCompare(stored, it.value()) && shown.trimmed() != it.key())
            *faults << QString("%1 row %2 shows %3 as \"%4\", not %5")
                           .arg(column)
                           .arg(row)
                           .arg(stored, 0, 'f', 3)
                           .arg(shown, it.key());
}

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
            checkNumber(column, r, i, text, faults);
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

// A line of a tree, its groups opened, wider than the room right of its indentation.
void checkTree(QTreeView* tree, QStringList* faults) {
    const QAbstractItemModel* m = tree->model();
    // a tree a window narrowed to show its grid's columns keeps a strip to tell its lines apart
    if (!m || tree->maximumWidth() < QWIDGETSIZE_MAX) return;
    tree->expandAll();
    tree->doItemsLayout();
    const int margin =
        2 * (tree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tree) + 1);
    std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
        for (int r = 0; r < m->rowCount(parent); ++r) {
            const QModelIndex i = m->index(r, tree->treePosition(), parent);
            const QRect rect = tree->visualRect(i);
            const int room = std::min(rect.right() + 1, tree->viewport()->width()) - rect.left();
            const QString text = cellText(tree, i);
            const int need = advance(cellFont(tree, i), text) + margin;
            if (need > room)
                *faults << QString("%1 line \"%2\" needs %3, has %4")
                               .arg(where(tree), text)
                               .arg(need)
                               .arg(room);
            walk(i);
        }
    };
    walk(QModelIndex());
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

// Everything `window` shows cut (its trees opened), and its frame outside the screen.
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
        else if (auto* tree = qobject_cast<QTreeView*>(w))
            checkTree(tree, &faults);
        else if (auto* label = qobject_cast<QLabel*>(w))
            checkLabel(label, &faults);
        else if (auto* frame = qobject_cast<QGroupBox*>(w))
            checkFrame(frame, &faults);
        else if (auto* box = qobject_cast<QLineEdit*>(w))
            checkBox(box, &faults);
    }
    return faults;
}

// Wide capitals to `width` characters: "WMWM...".
QString wide(int width) {
    QString s;
    for (int i = 0; i < width; ++i) s += QLatin1Char(i % 2 ? 'M' : 'W');
    return s;
}

// Texts that hold codes the program matches or reads as numbers or dates keep their content;
// those the program shows as they are stored take their declared width.
QString widestText(const QString& table, const QString& field, int width) {
    static const QStringList kept = {"ea1art", "eanare",  "eanrig",  // 13-digit EANs already
                                     "codlis", "listino",            // the store's price list
                                     "riferi",                       // the store's terminal model
                                     "fl3ts",  "fl3art",  "tipart", "tipoff",
                                     "tipo",   "tipmov",  "bflag2"};  // flags
    if (kept.contains(field, Qt::CaseInsensitive)) return {};
    // the validity dates of a price list, and the unit codes
    if (table == "listini" || table == "unita") return {};
    if (field.compare("tipges", Qt::CaseInsensitive) == 0) return QStringLiteral("M");
    if (field.compare("iva", Qt::CaseInsensitive) == 0 ||
        field.compare("ivart", Qt::CaseInsensitive) == 0)
        return QStringLiteral("22");
    if (field.compare("codfat", Qt::CaseInsensitive) == 0) return QString(width, '9');
    return wide(width);
}

enum class Store { Demo, Widest };

class WholeValues : public testing_go::RootTest, public testing::WithParamInterface<Store> {
protected:
    void SetUp() override {
        RootTest::SetUp();
        ASSERT_EQ(QGuiApplication::primaryScreen()->geometry(), kScreen)
            << "the test runs on a 1280×1024 offscreen screen (QT_QPA_PLATFORM of CTest)";
        // the demo store: articles, price lists, sites, orders of this year
        ASSERT_EQ(articles_test::fillDemoStore(root()), "");
        db = articles_test::mainDb();
        year = QDate::currentDate().year();
        if (GetParam() == Store::Widest) widen();
        // quantities the clerk typed in the price list, up to four digits
        ASSERT_TRUE(db->exec(GetParam() == Store::Widest
                                 ? "UPDATE articolo SET Colli = 9999.999 WHERE codart % 3 = 0"
                                 : "UPDATE articolo SET Colli = 1000 + codart % 9000 "
                                   "WHERE codart % 3 = 0"));
        // a subgroup's name as long as its field allows, in the clerk's words
        ASSERT_TRUE(
            db->exec("UPDATE articolo SET dessot = 'BISCOTTI E MERENDINE' "
                     "WHERE codart % 5 = 0"));
        fillInventory();
        fillPromotion();
    }

    // Every text as long as its field, every code of six digits, every price and quantity the
    // largest the program takes, and more order lines than the editor shows at once.
    void widen() {
        QString err;
        for (const schema::Table& t : schema::mainTables()) {
            if (!db->tableExists(t.name)) continue;
            for (const schema::Field& f : t.fields) {
                if (f.type != schema::Type::Text || f.width == 0) continue;
                const QString value = widestText(t.name, f.name, f.width);
                if (value.isEmpty()) continue;
                ASSERT_TRUE(db->exec(QString("UPDATE [%1] SET [%2] = ?").arg(t.name, f.name),
                                     {value}, &err))
                    << err.toStdString();
            }
        }
        const QString lineColumns =
            "bannoc, bnumer, bns, bdator, articoli, eanrig, descrizione, unitam, imballo, prezzo, "
            "iva, quantita, Colli, totrig, desgru, note, desfor";
        for (const QString& sql : {
                 // six-digit codes, below the code of the unknown article
                 QString("UPDATE articolo SET codart = codart + 900000"),
                 QString("UPDATE codean SET codare = codare + 900000"),
                 QString("UPDATE variazioni SET codart = codart + 900000"),
                 QString("UPDATE movimenti SET articoli = articoli + 900000"),
                 QString("UPDATE articolo SET przart = 99999.999, przpub = 99999.999, "
                         "imbart = 999"),
                 QString("UPDATE variazioni SET przart = 99999.999, przvec = 99999.999, "
                         "imbart = 999"),
                 QString("UPDATE movimenti SET prezzo = 99999.999, quantita = 9999.999, "
                         "Colli = 9999.999, imballo = 999, totrig = 99999.999 * 9999.999"),
                 // more lines than the order editor shows
                 QString("INSERT INTO movimenti (%1) SELECT %2 FROM movimenti WHERE bnumer = 2")
                     .arg(lineColumns, QString(lineColumns).replace("bns,", "bns + 25,")),
             })
            ASSERT_TRUE(db->exec(sql, {}, &err)) << sql.toStdString() << ": " << err.toStdString();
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
        h.dsccliente =
            GetParam() == Store::Widest ? wide(36) : QStringLiteral("Sell-in dal 20/02 al 28/02");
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
            l.przpro = GetParam() == Store::Widest ? kWidestPrice : cost * 1.3;
            l.przpub = GetParam() == Store::Widest ? kWidestPrice : cost * 1.6;
            l.marg = 37.5;
            l.ric = 60;
            l.taglia = QStringLiteral("TAGLIO PREZZO");
            l.desgru = a.value("desgru").toString().trimmed();
            l.desfor = a.value("desfor").toString();
            l.sel = GetParam() == Store::Widest ? kWidestPacks : 1234;
            if (GetParam() == Store::Widest) {
                l.taglia = wide(25);
                l.codafo = QString(9, '9');
                l.desfor = wide(45);
            }
            QString err;
            ASSERT_TRUE(promotions::addLine(*db, l, &err)) << err.toStdString();
        }
    }

    std::optional<platform::Database> db;
    int year = 0;
};

TEST_P(WholeValues, EveryWindowShowsItsTextsWholeInsideTheScreen) {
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

    // the promotion's lines, opened as the clerk opens them from the promotion list: its row,
    // then "Visualizza "
    SCOPED_TRACE("art16t -> art19");
    forms::unloadAll();
    testing_go::settle();
    ctx() = started;
    Form* list = forms::showWindow("art16t");
    ASSERT_NE(list, nullptr);
    testing_go::settle();
    auto* promotions = list->findChild<QTableWidget*>("flex1");
    ASSERT_NE(promotions, nullptr);
    const QList<QTableWidgetItem*> seven = promotions->findItems("7", Qt::MatchExactly);
    ASSERT_FALSE(seven.isEmpty());
    QTest::mouseClick(promotions->viewport(), Qt::LeftButton, {},
                      promotions->visualItemRect(seven.first()).center());
    QTest::mouseClick(list->findChild<QPushButton*>("Command2"), Qt::LeftButton);
    testing_go::settle();
    Form* lines = forms::loadedWindow("art19");
    ASSERT_NE(lines, nullptr) << boxes.texts().join(" | ").toStdString();
    const QStringList faults = faultsOf("art19", lines);
    EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
}

// A row typed into the inventory editor as the clerk types it, the largest quantity over an
// article of the sibling program at the largest cost (as wide as its fields allow in the widest
// store): the twelve columns stay in view, each showing the row whole.
TEST_P(WholeValues, TheInventoryEditorKeepsItsTwelveColumnsInViewAfterATypedRow) {
    QString err;
    auto articles = platform::Database::open(root() + "/plano/articoli.db",
                                             platform::Database::Mode::CreateIfMissing, &err);
    ASSERT_TRUE(articles) << err.toStdString();
    ASSERT_TRUE(schema::create(*articles, schema::articlesTables(), &err)) << err.toStdString();
    const bool widest = GetParam() == Store::Widest;
    ASSERT_TRUE(
        articles->exec("INSERT INTO articoli ([codice],[descrizione],[unità_misura],[Iva],[costo]) "
                       "VALUES (?,?,?,?,?)",
                       {"8000000000007", widest ? wide(30) : QString("PROSCIUTTO CRUDO"),
                        widest ? "WM" : "PZ", 22, 99999.999},
                       &err))
        << err.toStdString();
    platform::Settings::setValue(platform::Key::InventoryArticlesDb, "plano/articoli.db");

    ctx().w_anno_sel = qint16(year);
    ctx().w_mese_sel = qint16(QDate::currentDate().month());  // below this month's rows
    Form* editor = forms::showWindow("ord08b");
    ASSERT_NE(editor, nullptr);
    testing_go::settle();
    auto* grid = editor->findChild<QTableView*>("DBGrid1");
    ASSERT_NE(grid, nullptr);
    const QAbstractItemModel* m = grid->model();
    const int r = m->rowCount() - 1;  // the row that takes a new one
    ASSERT_TRUE(testing_go::typeInCell(grid, m->index(r, 0), "9999,999", testing_go::Leave::Tab));
    ASSERT_TRUE(
        testing_go::typeInCell(grid, m->index(r, 1), "8000000000007", testing_go::Leave::Tab));
    QTest::keyClick(grid, Qt::Key_Down);
    testing_go::settle();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();
    auto inv = db::inventory(&err);
    ASSERT_TRUE(inv) << err.toStdString();
    EXPECT_EQ(
        inv->scalar("SELECT count(*) FROM inventario WHERE ean = ?", {"8000000000007"}).toInt(), 1);
    const QStringList faults = faultsOf("ord08b", editor);
    EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Stores, WholeValues, testing::Values(Store::Demo, Store::Widest),
                         [](const testing::TestParamInfo<Store>& i) {
                             return i.param == Store::Demo ? "Demo" : "Widest";
                         });

}  // namespace

/*
 * Builds and drives the window the price lists share: a tree of groups on the left, and on the
 * right four search boxes, two group boxes and a read-only article grid. Each search or tree click
 * builds a pricelist::Filter from the boxes, and runList turns it, with the window's source, into
 * a query. runQuery runs that query into the grid model and then calls the subclass's
 * vedo_articoli to lay the grid out in a mode. An event filter on the four search boxes keeps
 * their colours. vedo measures the tree's width into m_treeWidth, the width showColumns restores
 * before narrowing. m_db is reopened by each query and read by filter, vedo and indexServes.
 */
#include "articles/ui/pricelistwindow.h"

#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "articles/ui/aggean.h"
#include "articles/ui/art03.h"
#include "common/context.h"
#include "common/db.h"
#include "common/schema.h"
#include "common/ui/cells.h"
#include "common/ui/msgbox.h"
#include "common/ui/ui.h"
#include "orders/orderstore.h"

namespace pricelist {
void closeEanWindow() { forms::unload<aggean>(); }

// The context's article is set even for 0, so a 0 clears any earlier code while opening no card.
void showCard(qint32 codart) {
    ctx().w_articolo = codart;
    if (codart != 0) forms::show<art03>();
}
void showNoNumerator(const QString& what) {
    msg::show(orders::noNumeratorText(what), msg::Icon::Critical);
}
}  // namespace pricelist

namespace {
// Names a widget and hands it back, so creating, naming and placing it fit in one expression.
template <class W>
W* named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}
}  // namespace

PriceListWindow::PriceListWindow(QWidget* parent, pricelist::Source source, const QString& gridName)
    : Form(parent), m_source(source) {
    setWindowTitle(QStringLiteral("Consultazione Listino"));

    m_treeLabel = named(new QLabel(QStringLiteral("Elenco Guppi merceologici"), this), "Label1");
    m_TreeView1 = named(new QTreeWidget(this), "TreeView1");
    m_TreeView1->setHeaderHidden(true);
    m_TreeView1->setColumnCount(1);
    // the heading takes two lines when the tree narrows for the grid
    m_treeLabel->setWordWrap(true);

    m_codw = named(new QLineEdit(this), "codw");
    m_ricw = named(new QLineEdit(this), "ricw");
    m_forw = named(new QLineEdit(this), "forw");
    m_gruw = named(new QLineEdit(this), "gruw");
    m_deslisw = named(new QLineEdit(this), "deslisw");
    m_Deslisw2 = named(new QLineEdit(this), "Deslisw2");

    m_grid = new QTableView(this);
    m_grid->setObjectName(gridName);
    // The model is a child of the window, so it lives as long as the grid that shows it.
    m_model = new pricelist::GridModel(this);
    m_grid->setModel(m_model);
    ui::numberCells(m_grid);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Rows are the font's line height plus 6 pixels; a 16-pixel font gives 22-pixel rows.
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    m_grid->verticalHeader()->setVisible(false);
    // columns fit the rows in view: measuring every fetched row on each search costs more than
    // the search itself
    m_grid->horizontalHeader()->setResizeContentsPrecision(0);

    m_Cmdesc = named(new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), {}, this),
                     "Cmdesc");
    m_Cmdesc->setIconSize(QSize(32, 32));

    auto* searches = new QGridLayout;
    const std::pair<const char*, QLineEdit*> boxes[] = {{"Per Codice", m_codw},
                                                        {"Ricerca alfabetica", m_ricw},
                                                        {"Ricerca per Fornitore", m_forw},
                                                        {"Ricerca X Ean", m_gruw}};
    // Captions go in row 0 and boxes in row 1, one column each, in the order of the array (code,
    // description, supplier, EAN); the event filter installed here drives their colours.
    int col = 0;
    for (const auto& [caption, box] : boxes) {
        searches->addWidget(new QLabel(QString::fromUtf8(caption), this), 0, col);
        searches->addWidget(box, 1, col);
        box->installEventFilter(this);
        ++col;
    }

    // A copy of the box's own font, so only the point size changes when it is applied at the end
    // of the constructor.
    QFont big = m_deslisw->font();
    big.setPointSize(16);
    auto* groups = new QHBoxLayout;
    groups->addWidget(new QLabel(QStringLiteral("  Gruppo"), this));
    groups->addWidget(m_deslisw, 1);
    groups->addWidget(new QLabel(QStringLiteral("  SottoGruppo"), this));
    groups->addWidget(m_Deslisw2, 1);

    auto* left = new QVBoxLayout;
    left->addWidget(m_treeLabel);
    left->addWidget(m_TreeView1, 1);

    m_right = new QVBoxLayout;
    m_right->addLayout(searches);
    m_right->addLayout(groups);
    m_right->addWidget(m_grid, 1);

    m_buttons = new QHBoxLayout;
    m_buttons->addStretch();
    m_buttons->addWidget(m_Cmdesc);
    m_right->addLayout(m_buttons);

    auto* layout = new QHBoxLayout(this);
    // the grid's columns take what the window can give: the groups keep a narrower share
    layout->addLayout(left, 1);
    // Spare width is split 1 to 4: 500 extra pixels give 100 to the tree column and 400 to the
    // grid column.
    layout->addLayout(m_right, 4);
    resize(1100, 650);

    // Tab follows the boxes left to right.
    setTabOrder(m_codw, m_ricw);
    setTabOrder(m_ricw, m_forw);
    setTabOrder(m_forw, m_gruw);

    // Enter runs each box's search; the EAN box's handler does nothing on an empty box.
    connect(m_codw, &QLineEdit::returnPressed, this, &PriceListWindow::searchCode);
    connect(m_ricw, &QLineEdit::returnPressed, this, &PriceListWindow::searchDescription);
    connect(m_forw, &QLineEdit::returnPressed, this, &PriceListWindow::searchSupplier);
    connect(m_gruw, &QLineEdit::returnPressed, this, &PriceListWindow::searchEanBox);
    // Typing paints the box 255,255,0, as a click on it does in eventFilter.
    connect(m_ricw, &QLineEdit::textEdited, this, [this] { paint(m_ricw, 255, 255, 0); });
    connect(m_gruw, &QLineEdit::textEdited, this, [this] { paint(m_gruw, 255, 255, 0); });
    // treeClicked gets the item behind the chosen index and ignores a null one.
    ui::onRowChosen(m_TreeView1, [this](const QModelIndex& node) {
        treeClicked(m_TreeView1->itemFromIndex(node));
    });
    connect(m_Cmdesc, &QPushButton::clicked, this, &PriceListWindow::close);

    // the fonts are set here rather than at load so the layout starts at its final size
    m_deslisw->setFont(big);
    m_Deslisw2->setFont(big);
}

// When no database is given, m_db becomes empty, and filter, vedo and indexServes then act as if
// there were no database.
bool PriceListWindow::openDatabase() {
    m_db = db::mainOrTell();
    return m_db.has_value();
}

// Nothing is shown if the database cannot be opened. The context's EAN code and `fromArt` are set
// before vedo and runList, so both read the new context. The caption, from the list info read
// first, comes last.
void PriceListWindow::loadConsultation(const QString& fromArt) {
    if (!openDatabase()) return;
    const pricelist::ListInfo list = pricelist::readListInfo(*m_db, ctx().w_listino.str());
    ctx().w_codart_ean = QString();
    ctx().w_from_art = fromArt;
    vedo();
    runList(pricelist::Search::All, filter(), 1);
    setWindowTitle(pricelist::consultationCaption(list, ctx().w_tipges.str()));
}

// Only the Base role changes; the rest of the box's palette is copied as it was.
void PriceListWindow::paint(QLineEdit* box, int r, int g, int b) {
    QPalette p = box->palette();
    p.setColor(QPalette::Base, QColor(r, g, b));
    box->setPalette(p);
}

void PriceListWindow::chiaro() {
    for (QLineEdit* box : {m_ricw, m_codw, m_gruw, m_forw}) paint(box, 255, 255, 192);
}

// Only the description and supplier boxes keep their text when left, coloured by whether they hold
// any. The code and EAN boxes are emptied, so their text lasts only until the Enter search that
// uses it.
void PriceListWindow::boxLeft(QLineEdit* box) {
    if (box == m_ricw || box == m_forw) {
        if (box->text().isEmpty())
            paint(box, 255, 192, 255);
        else
            paint(box, 255, 255, 0);
    } else if (box == m_codw) {
        box->clear();
        paint(box, 255, 255, 192);
    } else if (box == m_gruw) {
        paint(box, 255, 192, 255);
        box->clear();
    }
}

// No event is consumed: each one goes on to Form::eventFilter, so the box still takes the click
// and the focus. A press first resets all four boxes to 255,255,192, then marks the pressed box.
bool PriceListWindow::eventFilter(QObject* watched, QEvent* event) {
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box) {
        if (event->type() == QEvent::MouseButtonPress) {
            chiaro();
            paint(box, 255, 255, 0);
        } else if (event->type() == QEvent::FocusOut) {
            boxLeft(box);
        }
    }
    return Form::eventFilter(watched, event);
}

void PriceListWindow::vedo() {
    // Cleared first, so repeated calls do not stack groups. Without a database the tree stays
    // empty and m_treeWidth keeps its earlier value.
    m_TreeView1->clear();
    if (!m_db) return;
    const auto nodes = pricelist::readTree(*m_db, m_source, ctx().w_tipges.str());
    for (const pricelist::GroupNode& n : nodes) {
        auto* group = new QTreeWidgetItem(m_TreeView1, QStringList{n.group});
        // The raw name is kept in UserRole, and treeClicked reads it back from there.
        group->setData(0, Qt::UserRole, n.group);
        for (const QString& s : n.subgroups) {
            auto* sub = new QTreeWidgetItem(group, QStringList{s});
            sub->setData(0, Qt::UserRole, s);
        }
        group->setExpanded(false);
    }
    // the tree is as wide as its longest group or subgroup, opened, unless showColumns narrows it
    const QFontMetrics fm = m_TreeView1->fontMetrics();
    // Twice the focus frame's margin plus one: a margin of 2 gives 6 pixels.
    const int margins =
        2 *
        (m_TreeView1->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_TreeView1) + 1);
    // Top-level lines are indented only when the root is decorated; subgroups always add one more
    // indentation.
    const int root = m_TreeView1->rootIsDecorated() ? m_TreeView1->indentation() : 0;
    int widest = 0;
    int lines = 0;
    for (const pricelist::GroupNode& n : nodes) {
        widest = std::max(widest, root + ui::textWidth(m_TreeView1, n.group));
        for (const QString& s : n.subgroups)
            widest =
                std::max(widest, root + m_TreeView1->indentation() + ui::textWidth(m_TreeView1, s));
        // Each group counts one line plus one per subgroup: 3 groups of 4 subgroups give 15 lines.
        lines += 1 + int(n.subgroups.size());
    }
    // the scroll bar takes its share where the lines, opened, are more than the tree holds
    const bool scrolls = lines * fm.height() > m_TreeView1->viewport()->height();
    m_treeWidth = widest + margins + 2 * m_TreeView1->frameWidth() +
                  (scrolls ? m_TreeView1->verticalScrollBar()->sizeHint().width() : 0);
    m_TreeView1->setMinimumWidth(m_treeWidth);
}

// The code and the search text are not set here; each search adds its own to this filter.
pricelist::Filter PriceListWindow::filter() const {
    pricelist::Filter f;
    f.tipges = ctx().w_tipges.str();
    f.group = m_deslisw->text();
    f.subgroup = m_Deslisw2->text();
    f.description = m_ricw->text();
    f.supplier = m_forw->text();
    f.useIndex = m_db && schema::hasSearchIndexes(*m_db);
    return f;
}

bool PriceListWindow::runQuery(const pricelist::Query& q, qint16 mode) {
    // Kept before running, even when the run fails, so the empty description search re-orders the
    // last list attempted.
    m_last = q;
    bool ok = false;
    QString error;
    // each search opens the database anew, as every command does: one that cannot be opened
    // (any more) says why
    openDatabase();
    // Without a database the grid is emptied and no error text is set, so no box is shown from
    // here.
    if (m_db)
        ok = m_model->run(*m_db, q, &error);
    else
        m_model->clear();
    // Called in every case, so the mode's layout applies to an empty grid too.
    vedo_articoli(mode);
    // a list that cannot be read is not an empty one
    if (!error.isEmpty()) msg::show(error, msg::Icon::Critical);
    return ok;
}

bool PriceListWindow::runList(pricelist::Search search, pricelist::Filter f, qint16 mode) {
    return runQuery(pricelist::listQuery(m_source, search, f), mode);
}

void PriceListWindow::setWidthTwips(int column, double twips) {
    // the widths were made for a narrower font than the desktop's: widen them in proportion
    const double font = std::max(1.0, m_grid->fontMetrics().averageCharWidth() / 5.5);
    ui::setColumnTwips(m_grid, column, twips * font);
}

void PriceListWindow::setDefaultWidth(int column) {
    // The default width in pixels, at 15 twips per pixel (the 96-dpi ratio): 100 pixels are passed
    // as 1500 twips.
    ui::setColumnTwips(m_grid, column, m_grid->horizontalHeader()->defaultSectionSize() * 15.0);
}

void PriceListWindow::showColumns(int lastRead) {
    // The tree first gets back its measured width, so each call starts from there and not from an
    // earlier narrowing.
    m_TreeView1->setMaximumWidth(QWIDGETSIZE_MAX);
    m_TreeView1->setMinimumWidth(m_treeWidth);
    layout()->activate();
    ui::widenToShowColumns(this, m_grid);
    // The tree's width less what the grid still lacks to show columns 0 to `lastRead`. A 300-pixel
    // tree with 120 missing narrows to 180.
    const int narrowed = m_TreeView1->width() - ui::missingWidth(m_grid, lastRead + 1);
    // the tree keeps a strip wide enough to tell its groups apart and click them; where even that
    // would not show the columns, it keeps its width
    const int narrowest = m_TreeView1->fontMetrics().averageCharWidth() * 10;
    // Nothing missing leaves `narrowed` at the full width, and the tree stays. Too much missing
    // does the same: with 250 of 300 missing, 50 is below 80 (10 characters of 8 pixels).
    if (narrowed >= m_TreeView1->width() || narrowed < narrowest) return;
    // The minimum goes to 0 first, or the minimum of m_treeWidth would outweigh the new maximum.
    m_TreeView1->setMinimumWidth(0);
    m_TreeView1->setMaximumWidth(narrowed);
    layout()->activate();
}

bool PriceListWindow::indexServes(pricelist::Search search, const QString& text) const {
    // False whenever no database is open.
    return m_db && pricelist::indexServes(*m_db, search, text);
}

void PriceListWindow::searchCode() {
    pricelist::Filter f = filter();
    // The rest of the filter still carries the group boxes and the description and supplier boxes.
    f.code = pricelist::codeFromText(m_codw->text());
    runList(pricelist::Search::Code, f, 1);
}

void PriceListWindow::searchDescription() {
    // Cleared before filter() reads them, so the search ignores the tree's choice.
    if (descriptionClearsGroups()) {
        m_deslisw->clear();
        m_Deslisw2->clear();
    }
    // An empty box does not search: it runs the last list again in description order, in mode 1.
    if (m_ricw->text().isEmpty()) {
        pricelist::Query again = m_last;
        again.orderBy = QStringLiteral("a.desart");
        runQuery(again, 1);
        return;
    }
    pricelist::Filter f = filter();
    f.text = m_ricw->text();
    // the list is in description order: a common text is met sooner along the descriptions
    f.useIndex = f.useIndex && indexServes(pricelist::Search::Description, f.text);
    runList(pricelist::Search::Description, f, 1);
}

void PriceListWindow::searchSupplier() {
    paint(m_forw, 255, 255, 0);
    pricelist::Filter f = filter();
    f.text = m_forw->text();
    // the list is in group and supplier order: a common supplier is met sooner along that order
    f.useIndex = f.useIndex && indexServes(pricelist::Search::Supplier, f.text);
    // Mode 3 gives the supplier layout. The box is painted as active even when Enter was pressed
    // without a click.
    runList(pricelist::Search::Supplier, f, 3);
}

void PriceListWindow::searchEanBox() {
    // An empty box runs nothing and leaves the grid as it was.
    if (m_gruw->text().isEmpty()) return;
    searchEan(m_gruw->text());
}

void PriceListWindow::searchEan(const QString& text) {
    pricelist::Filter f = filter();
    f.text = text;
    // a common piece ("800", the country's prefix) is read sooner from every EAN
    f.useIndex = f.useIndex && indexServes(pricelist::Search::Ean, f.text);
    runList(pricelist::Search::Ean, f, 1);
}

void PriceListWindow::listGroup(const QString& group, const QString& subgroup, bool subgroupNode) {
    pricelist::Filter f = filter();
    f.group = group;
    f.subgroup = subgroup;
    // Only a subgroup node, in a window that lists subgroups across groups (art09 does), drops the
    // group and searches by subgroup. Any other node searches by group, with the subgroup empty
    // for a group node. Mode 2 in both cases.
    const bool across = subgroupNode && subgroupAcrossGroups();
    if (across) f.group.clear();
    runList(across ? pricelist::Search::Subgroup : pricelist::Search::Group, f, 2);
}

void PriceListWindow::treeClicked(QTreeWidgetItem* item) {
    if (!item) return;
    QTreeWidgetItem* parent = item->parent();
    // A group node has no parent, so its own data gives the group and the subgroup stays empty.
    const QString group = (parent ? parent : item)->data(0, Qt::UserRole).toString();
    const QString subgroup = parent ? item->data(0, Qt::UserRole).toString() : QString();
    m_deslisw->setText(group);
    m_deslisw->setVisible(true);
    m_Deslisw2->setText(subgroup);
    // The subgroup box is only ever shown here, by a subgroup node; a group node just empties it.
    if (parent) m_Deslisw2->setVisible(true);
    listGroup(group, subgroup, parent != nullptr);
    m_ricw->clear();
    m_forw->clear();
    // Painted as boxLeft paints an empty description or supplier box.
    paint(m_ricw, 255, 192, 255);
    paint(m_forw, 255, 192, 255);
}

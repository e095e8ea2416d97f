/*
 * A window listing warehouse articles in a grid where the clerk types packs for each article; the
 * articles with packs become lines of one order. Loading fixes the target order (m_key) and the
 * last line number. runList builds each query from an ArticleListQuery, stores its where and order
 * parts in the shared context and refills the model; each search box calls it with a different
 * form. storePacks saves every accepted packs cell through orders::storeArticlePacks. confirm
 * therefore reads the chosen articles back from the database, writes them and hands the new last
 * line to the order editor.
 */
#include "orders/ui/art07.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include "articles/articlegridmodel.h"
#include "common/context.h"
#include "common/db.h"
#include "common/numbers.h"
#include "common/textsearch.h"
#include "common/ui/cells.h"
#include "common/ui/msgbox.h"
#include "common/ui/ui.h"
#include "common/ui/widgets.h"
#include "orders/ui/entrywindows.h"
#include "orders/ui/ord02.h"

namespace {
using orders::ArticleListQuery;

// Widths of columns 0 to 9 in twips; the others keep the grid's default.
constexpr int kWidthsTwips[10] = {600, 1100, 3800, 600, 600, 900, 400, 2600, 900, 1350};
// The query's column names as the SELECT spells them (the database would give the table's
// spelling).
const char* const kHeadings[12] = {"Colli",   "Codice", "Descrizione", "UnitaM",
                                   "Imballo", "Prezzo", "Iva",         "Gruppo",
                                   "Stato",   "Ean",    "Fornitore",   "marchio"};

}  // namespace

art07::art07(QWidget* parent) : Form(parent) {
    setWindowTitle(QStringLiteral("Immissione Ordine"));
    m_deslisw = widgets::named(new QLineEdit(this), "deslisw");
    m_deslisw->setReadOnly(true);
    m_ricw = widgets::named(new QLineEdit(this), "ricw");
    m_codw = widgets::named(new QLineEdit(this), "codw");
    m_DBGrid1 = widgets::named(new QTableView(this), "DBGrid1");
    m_Command1 = widgets::named(new QPushButton(QStringLiteral("Confermi "), this), "Command1");

    m_model = new pricelist::GridModel(this);
    // Only the Colli column is editable. The model passes each typed text to storePacks.
    m_model->setEditable(QStringLiteral("Colli"),
                         [this](int row, const QString& text) { return storePacks(row, text); });
    m_DBGrid1->setModel(m_model);
    // the packs a clerk types, to the thousandth
    ui::numberCells(m_DBGrid1)->setDecimals(0, 3);
    // a double click proposes one pack; typing starts the edit of the packs cell
    m_DBGrid1->setEditTriggers(QAbstractItemView::AnyKeyPressed |
                               QAbstractItemView::EditKeyPressed |
                               QAbstractItemView::SelectedClicked);
    m_DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);

    auto* boxes = new QFormLayout;
    boxes->addRow(QStringLiteral("Listino  Articoli"), m_deslisw);
    boxes->addRow(QStringLiteral("Ricerca  alfabetica"), m_ricw);
    boxes->addRow(QStringLiteral("Ricerca x EAN "), m_codw);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_Command1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(boxes);
    layout->addWidget(m_DBGrid1, 1);
    layout->addLayout(buttons);
    resize(1000, 600);

    // The filter recolours a box when it is clicked; see eventFilter.
    m_ricw->installEventFilter(this);
    m_codw->installEventFilter(this);
    connect(m_ricw, &QLineEdit::textChanged, this, &art07::searchDescription);
    connect(m_ricw, &QLineEdit::returnPressed, this, &art07::searchContaining);
    connect(m_codw, &QLineEdit::textChanged, this, &art07::searchEan);
    connect(m_DBGrid1, &QTableView::doubleClicked, this, &art07::proposeOnePack);
    onCommand(m_Command1, &art07::confirm);
}

void art07::formLoad() {
    ModuleContext& c = ctx();
    c.w_tipges = "M";
    c.w_from_art = QStringLiteral("articolo");
    // The list SELECT is composed once here; runList appends only the where clause to it.
    c.w_select_art = QString::fromLatin1(orders::kArticleListSelect) + c.w_from_art;
    // The list is filled before the database is checked below. runList asks for the database
    // itself and, without one, only stores the query parts.
    runList(ArticleListQuery{ArticleListQuery::Form::All, c.w_tipges.str(), {}});
    const std::optional<platform::Database> d = db::mainOrTell();
    if (!d) return;
    m_key = orders::entryOrder();
    // The last line number of that order goes to the context so later entries continue from it.
    c.w_ultimariga = orders::lastLineNumber(*d, m_key);
    c.w_errore = 0;
    vedo();
    const std::optional<QSqlRecord> list =
        d->first("SELECT [dsclistino] FROM listini WHERE [codlis] = ? ORDER BY rowid LIMIT 1",
                 {c.w_listino.str()});
    // When no price list matches w_listino, the box keeps its text.
    if (list) m_deslisw->setText(list->value(0).toString());
}

void art07::formUnload() {
    if (ord02* editor = forms::instance<ord02>()) editor->setEnabled(true);
    forms::unloadWindow(QStringLiteral("aggean"));
}

void art07::chiaro() {
    widgets::setYellow(m_ricw, false);
    widgets::setYellow(m_codw, false);
}

void art07::vedo() {
    for (int col = 0; col < 12; ++col)
        m_model->setHeaderData(col, Qt::Horizontal, QString::fromLatin1(kHeadings[col]));
    for (int col = 0; col < 10; ++col) ui::setColumnTwips(m_DBGrid1, col, kWidthsTwips[col]);
    // the columns drawn without a width take what their texts need
    for (int col = 10; col < m_model->columnCount(); ++col) m_DBGrid1->resizeColumnToContents(col);
    // the quantity a clerk types: four whole digits with the thousands point, three decimals
    ui::widenColumnForQuantity(m_DBGrid1, 0);
    ui::widenToShowColumns(this, m_DBGrid1);
}

bool art07::eventFilter(QObject* watched, QEvent* e) {
    // Only a mouse press clears both boxes first. Typing marks its own box through the textChanged
    // handlers and leaves the other box as it is.
    if ((watched == m_ricw || watched == m_codw) && e->type() == QEvent::MouseButtonPress) {
        chiaro();
        widgets::setYellow(static_cast<QLineEdit*>(watched), true);
    }
    // The event is always passed on, so the click still reaches the box.
    return Form::eventFilter(watched, e);
}

void art07::runList(ArticleListQuery q) {
    const std::optional<platform::Database> d = db::mainOrTell();
    ModuleContext& c = ctx();
    // useIndex is true only when a database is available and textsearch::useIndex allows it.
    q.useIndex = d && textsearch::useIndex(*d, QStringLiteral("articolo"), QStringLiteral("desart"),
                                           q.text, true);
    c.w_where_art = q.where();
    c.w_order_art = q.order();
    if (!d) return;
    QString error;
    // A failed run shows the error, and vedo still lays the grid out.
    if (!m_model->run(*d, {c.w_select_art + c.w_where_art, q.orderFields(), q.params()}, &error))
        msg::show(error, msg::Icon::Critical);
    vedo();
}

void art07::searchDescription(const QString& text) {
    widgets::setYellow(m_ricw, true);
    // The positioning search runs on every keystroke; the containing search runs only on Enter
    // with a non-empty text.
    runList({ArticleListQuery::Form::Positioning, ctx().w_tipges.str(), text});
}

void art07::searchContaining() {
    if (m_ricw->text().isEmpty()) return;
    runList({ArticleListQuery::Form::Containing, ctx().w_tipges.str(), m_ricw->text()});
}

void art07::searchEan(const QString& text) {
    widgets::setYellow(m_codw, true);
    ctx().w_from_art = QStringLiteral("articolo");
    runList({ArticleListQuery::Form::Ean, ctx().w_tipges.str(), text});
}

// The grid saves a row's packs only when the row holds what an order line needs.
bool art07::storePacks(int row, const QString& text) {
    const std::optional<double> packs = orders::typedArticlePacks(text);
    // An empty cell yields no packs and is not refused here; checkArticleRow receives a null
    // QVariant for it.
    if (!packs && !text.trimmed().isEmpty()) {
        msg::show(num::notANumberMessage(text));
        return false;
    }
    if (packs && orders::tooManyPacks(*packs)) {
        msg::show(orders::tooManyPacksMessage(), msg::Icon::Critical);
        return false;
    }
    // The row's own price-list values are checked, so packs are saved only for an article that has
    // what a line needs.
    const orders::RowCheck check = orders::checkArticleRow(
        {m_model->value(row, "Descrizione"), m_model->value(row, "UnitaM"),
         m_model->value(row, "Imballo"), m_model->value(row, "Prezzo"), m_model->value(row, "Iva"),
         packs ? QVariant(*packs) : QVariant()});
    if (!check.save) {
        if (!check.message.isEmpty()) msg::show(check.message);
        return false;
    }
    const std::optional<platform::Database> d = db::mainOrTell();
    if (!d) return false;
    QString error;
    if (!orders::storeArticlePacks(*d, m_model->value(row, "Codice").toInt(), *packs, &error)) {
        msg::show(error, msg::Icon::Critical);
        return false;
    }
    return true;
}

void art07::proposeOnePack(const QModelIndex& index) {
    if (!index.isValid()) return;
    const QModelIndex packs = m_model->index(index.row(), 0);
    // The packs cell is rounded half to even: "0.4" rounds to 0 and is replaced by one pack, while
    // "0.6" rounds to 1 and is left.
    if (num::roundHalfEven(num::typedVal(m_model->data(packs).toString())) != 0) return;
    m_model->setData(packs, QStringLiteral("1"));
}

void art07::confirm() {
    ModuleContext& c = ctx();
    ArticleListQuery selected;
    selected.form = ArticleListQuery::Form::Selected;
    // The list first shows only the selected articles; after a failed write it is rebuilt the same
    // way, so the grid shows what was meant to be written.
    runList(selected);
    const std::optional<platform::Database> d = db::mainOrTell();
    if (!d) return;
    QString error;
    // The articles come from the database, so they carry the packs storePacks saved rather than
    // what the grid shows.
    const QVector<orders::SelectedArticle> articles = orders::selectedArticles(*d, &error);
    if (!error.isEmpty()) {
        msg::show(error, msg::Icon::Critical);
        return;
    }
    if (articles.isEmpty()) {
        msg::show(QStringLiteral("Attenzione !!!   Non è stato selezionato alcun prodotto."));
        // With nothing selected, the window closes without writing to the order.
        unloadMe();
        return;
    }
    for (const orders::SelectedArticle& a : articles)
        if (const std::optional<QString> warning = orders::availabilityWarning(a))
            msg::show(*warning);
    // the order this window was opened for (it closes with the editor that shows it)
    const orders::OrderKey key = m_key;
    m_model->clear();  // no statement of the list stays open across the write
    const std::optional<qint16> last = orders::writeSelectedArticles(*d, key, articles, &error);
    if (!last) {
        msg::show(error, msg::Icon::Critical);
        // The model was cleared before the write, so the list is run again to show the articles.
        runList(selected);
        return;
    }
    // The last line number goes to the context and to refreshEditorAfterEntry, which moves the
    // editor to that line's page.
    c.w_ultimariga = *last;
    unloadMe();
    orders::refreshEditorAfterEntry(key, *last);
}

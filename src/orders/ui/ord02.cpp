/*
 * Order editor: shows one order's lines in a grid and lets the clerk page, search, change packs
 * and unit in place, and delete lines. It also hands off to quick entry, the article list, print,
 * export and transmit. LineSource (Data1) runs a LineQuery and emits refreshed, and fillGrid then
 * rebuilds the whole grid from its rows, so every requery replaces the grid and drops the current
 * row. formLoad fixes m_key from the context and chooses customer, site and price list; testata
 * then writes the header, and the totals and header are shown. Packs are written key by key, and
 * m_packsEdit remembers the line as the edit began so that refusePacks can write it back. m_riga
 * is 1-based, with 0 for no row, and is mirrored into ctx().w_riga.
 */
#include "orders/ui/ord02.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

#include "common/clock.h"
#include "common/context.h"
#include "common/dates.h"
#include "common/db.h"
#include "common/numbers.h"
#include "common/ui/cells.h"
#include "common/ui/msgbox.h"
#include "common/ui/ui.h"
#include "orders/ui/art07.h"
#include "orders/ui/ord01.h"
#include "orders/ui/ord03.h"
#include "orders/ui/orderexport.h"
#include "orders/ui/orderprintcommand.h"
#include "orders/ui/transmitcommand.h"

using orders::Line;
using orders::LineQuery;

namespace {

// Grid columns (0 is the fixed column).
enum Col {
    // The order of these values is also the order of the header labels and of the texts in
    // fillGrid. The comparisons on column ranges depend on it.
    ColFixed = 0,
    ColArticoli,
    ColColli,
    ColEan,
    ColDescrizione,
    ColUM,
    ColImb,
    ColPrezzo,
    ColIva,
    ColTotale,
    ColPezzi,
    ColAnno,
    ColNumero,
    ColBns,
    ColDesgru,
    ColNote,
    ColCount
};
// One width for each column from ColFixed to ColTotale, indexed by column. The columns after
// ColTotale are sized to their contents instead.
const int kWidthsTwips[] = {250, 1050, 600, 1500, 4500, 400, 400, 1000, 400, 1300};

// The box has no parent yet. It becomes the window's child once its layout is installed on the
// window.
QLineEdit* shownBox(const char* name) {
    auto* e = new QLineEdit;
    e->setObjectName(name);
    return e;
}

// The tooltip is set only when a non-empty one is given, so buttons without a tip keep the
// default.
QPushButton* button(const char* name, const QString& caption, const QString& tip = {}) {
    auto* b = new QPushButton(caption);
    b->setObjectName(name);
    if (!tip.isEmpty()) b->setToolTip(tip);
    return b;
}

// The box turns yellow, and nothing in this file sets its colour back.
void setYellow(QLineEdit* e) {
    QPalette p = e->palette();
    p.setColor(QPalette::Base, QColor(255, 255, 0));
    e->setPalette(p);
}

QString cell(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

// What the number cells of a line show, whenever they are drawn: packs and pieces to the
// thousandth, the amount in its three-decimal format, the others with the decimals they hold.
QString numberText(const Line& l, int column) {
    switch (column) {
        case ColColli:
            return num::shown(l.quantita, 3);
        case ColImb:
            return num::shown(l.imballo);
        case ColPrezzo:
            return num::shown(l.prezzo, 3);
        case ColIva:
            return num::shown(l.iva);
        case ColTotale:
            // The Totale column uses the orders grid format instead of a fixed number of decimals,
            // the same format layoutGrid writes.
            return orders::gridAmount(l.totrig);
        case ColPezzi:
            return num::shown(l.colli, 3);
        default:
            return {};
    }
}

}  // namespace

// ---- Data1 ----------------------------------------------------------------------------------

void LineSource::refresh() {
    // With no database, the rows are emptied rather than kept. read() is true only when a database
    // was open and the query reported no error.
    QString err;
    auto d = db::mainOrTell();
    if (d)
        m_rows = m_query.run(*d, &err);
    else
        m_rows.clear();
    m_read = d && err.isEmpty();
    if (!err.isEmpty()) msg::show(err, msg::Icon::Critical);  // not an order without lines
    // refreshed is emitted in every case, so the grid is rebuilt, empty if need be, even after a
    // failure.
    emit refreshed();
}

// ---- window ---------------------------------------------------------------------------------

ord02::ord02(QWidget* parent) : Form(parent) {
    setWindowTitle("Gestione Ordini ");
    m_data1 = new LineSource(this);
    m_data1->setObjectName("Data1");
    buildUi();
    // Every refresh of Data1, whatever started it, rebuilds the grid through fillGrid.
    connect(m_data1, &LineSource::refreshed, this, &ord02::fillGrid);
}

// When an editor is already open for the same order, it is shown as it is. For another order it is
// closed first, and forms::show then gives the editor for the one the context names.
ord02* ord02::open() {
    if (ord02* e = forms::instance<ord02>()) {
        if (e->orderKey() != orders::OrderKey{ctx().w_anno, ctx().w_numero}) {
            // the caller set these for the order it hands over, not for the one being closed
            ModuleContext& c = ctx();
            // The selection values are saved because unloadMe runs formUnload, which zeroes all
            // three.
            const auto annoSel = c.w_anno_sel;
            const auto numeroSel = c.w_numero_sel;
            const auto dataTesto = c.w_data_testo;
            // leaves the registry at once; the widget itself goes when the event loop next runs,
            // never under a handler that is still running (a double click in the order list)
            e->unloadMe();
            c.w_anno_sel = annoSel;
            c.w_numero_sel = numeroSel;
            c.w_data_testo = dataTesto;
        }
    }
    return forms::show<ord02>();
}

void ord02::buildUi() {
    auto* top = new QGridLayout;
    m_numerw = shownBox("numerw");
    m_dataw = shownBox("dataw");
    m_codcliw = shownBox("codcliw");
    m_codsedw = shownBox("codsedw");
    for (QLineEdit* e : {m_numerw, m_dataw, m_codcliw, m_codsedw}) e->setReadOnly(true);
    m_DBCombo1 = new QComboBox;
    m_DBCombo1->setObjectName("DBCombo1");
    // The combos are editable only so that their line edit shows a text. That line edit is
    // read-only, so choosing from the list is the only way to change them.
    m_DBCombo1->setEditable(true);
    m_DBCombo1->lineEdit()->setReadOnly(true);
    m_DBCombo2 = new QComboBox;
    m_DBCombo2->setObjectName("DBCombo2");
    m_DBCombo2->setEditable(true);
    m_DBCombo2->lineEdit()->setReadOnly(true);
    m_codw = shownBox("codw");
    m_ricw = shownBox("ricw");
    top->addWidget(new QLabel("Numero"), 0, 0);
    top->addWidget(m_numerw, 0, 1);
    top->addWidget(new QLabel("Data"), 0, 2);
    top->addWidget(m_dataw, 0, 3);
    top->addWidget(new QLabel("Cliente/Socio"), 1, 0);
    top->addWidget(m_codcliw, 1, 1);
    top->addWidget(m_DBCombo1, 1, 2, 1, 2);
    top->addWidget(new QLabel("Sede Consegna"), 2, 0);
    top->addWidget(m_codsedw, 2, 1);
    top->addWidget(m_DBCombo2, 2, 2, 1, 2);
    top->addWidget(new QLabel("Ricerca per Codice Ean"), 3, 0);
    top->addWidget(m_codw, 3, 1);
    top->addWidget(new QLabel("Ricerca x Descrizione"), 3, 2);
    top->addWidget(m_ricw, 3, 3);

    m_flex1 = new QTableWidget(0, ColCount);
    m_flex1->setObjectName("flex1");
    ui::numberCells(m_flex1);
    m_flex1->setHorizontalHeaderLabels({"", "Articoli", "Colli", "CodiceEan", "Descrizione", "UM",
                                        "Imb", "Prezzo_C", "Iva", "Totale", "Pezzi", "anno",
                                        "numero", "bns", "desgru", "note"});
    m_flex1->verticalHeader()->hide();
    // Rows are six pixels taller than the font, whatever the font size.
    m_flex1->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    // Cells are never edited in place. Packs are typed in quanw and the unit changes on a double
    // click, and both go through the database.
    m_flex1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_flex1->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_flex1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Arrow keys and Delete on the grid and on the packs box are handled in eventFilter.
    m_flex1->installEventFilter(this);

    m_Frame4 = new QGroupBox("Inserire la quantita");
    m_Frame4->setObjectName("Frame4");
    m_quanw = shownBox("quanw");
    m_quanw->installEventFilter(this);
    (new QVBoxLayout(m_Frame4))->addWidget(m_quanw);

    auto* totals = new QGridLayout;
    m_txtimp = shownBox("txtimp");
    m_txttiva = shownBox("txttiva");
    m_txttot = shownBox("txttot");
    m_totcow = shownBox("totcow");
    // The four totals fill one column each, with the label in row 0 and the box in row 1.
    int c = 0;
    for (auto [label, box] :
         {std::pair{"  Imponibile", m_txtimp}, std::pair{"  Imposta", m_txttiva},
          std::pair{"  Totale", m_txttot}, std::pair{"    Totale colli", m_totcow}}) {
        box->setReadOnly(true);
        box->setAlignment(Qt::AlignRight);
        ui::fitText(box);
        totals->addWidget(new QLabel(label), 0, c);
        totals->addWidget(box, 1, c++);
    }

    m_Command1 = button("Command1", "Listino", "Inserimento Articoli Con Ricerca");
    m_Command5 = button("Command5", "Inserimento Veloce");
    m_Command3 = button("Command3", "Avanti", "Scorrimento avanti");
    m_Command8 = button("Command8", "Indietro", "Scorrimento indietro");
    m_Command4 = button("Command4", "Stampa", "Stampa ordine");
    m_Command6 = button("Command6", "Elimina Ordine", "Cancella ordine");
    m_Command7 = button("Command7", "Trasmetti Ordine", "Prepara ordine per la trasmissione");
    m_Command9 = button("Command9", "Esporta", "Esporta Ordine in formato EXCEL");
    m_Command2 = button("Command2", "Uscita", "Uscita programma");
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {m_Command1, m_Command5, m_Command8, m_Command3, m_Command4, m_Command6,
                           m_Command7, m_Command9, m_Command2})
        buttons->addWidget(b);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_Frame4);
    bottom->addLayout(totals, 1);

    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addWidget(m_flex1, 1);
    main->addLayout(bottom);
    main->addLayout(buttons);
    resize(900, 600);

    // Each keystroke in a search box runs a new query, which rebuilds the grid and drops any
    // current row.
    connect(m_codw, &QLineEdit::textChanged, this, &ord02::searchEan);
    connect(m_ricw, &QLineEdit::textChanged, this, &ord02::searchDescription);
    connect(m_DBCombo2, &QComboBox::activated, this, &ord02::siteChosen);
    connect(m_quanw, &QLineEdit::textChanged, this, &ord02::packsTyped);
    // Leaving the packs box checks that what was typed is a number. packsLeft gives the line back
    // its packs when it is not.
    connect(m_quanw, &QLineEdit::editingFinished, this, &ord02::packsLeft);
    connect(m_flex1, &QTableWidget::cellClicked, this, &ord02::gridClicked);
    connect(m_flex1, &QTableWidget::cellDoubleClicked, this, &ord02::gridDoubleClicked);
    onCommand(m_Command3, &ord02::nextPage);
    onCommand(m_Command8, &ord02::previousPage);
    onCommand(m_Command6, &ord02::deleteOrderClicked);
    onCommand(m_Command2, &ord02::exitClicked);
    onCommand(m_Command1, &ord02::listinoClicked);
    onCommand(m_Command5, &ord02::quickEntryClicked);
    onCommand(m_Command4, &ord02::printClicked);
    onCommand(m_Command7, &ord02::transmitClicked);
    onCommand(m_Command9, &ord02::exce);
}

void ord02::formLoad() {
    ModuleContext& c = ctx();
    // The key is taken once, here. Every later read and write in this window uses m_key, even if
    // the context moves on to another order.
    m_key = {c.w_anno, c.w_numero};
    auto d = db::mainOrTell();
    QString err;
    // No header with an empty err means the order has none yet, a new order. A non-empty err is a
    // read failure, and the window closes.
    const auto header = d ? orders::readHeader(*d, m_key, &err) : std::nullopt;
    if (!d || !err.isEmpty()) {
        // an order that cannot be read is not shown as an empty one, nor written
        if (!err.isEmpty()) msg::show(err, msg::Icon::Critical);
        unloadMe();
        return;
    }
    // The first line shown is 0, the first page. The status stays empty unless the header holds
    // one.
    c.w_primariga = 0;
    c.w_stato = "";
    if (header) {
        c.w_codcliente = header->cliente;
        if (header->fl3ts) c.w_stato = *header->fl3ts;
        c.w_listino = header->codlis;
    } else {
        // a new order is the store's, not the customer of the order opened before
        c.w_codcliente = c.storeCodcliente;
        c.w_listino = c.storeListino;
    }
    // The site is the order's own. An order without one (no header yet, or a header written
    // without a site name) takes the store's: the context still holds the site of the order
    // opened before, which nobody chose for this one.
    if (header &&
        !d->scalar("SELECT [dscsede] IS NULL FROM testa WHERE [anno] = ? AND [numero] = ?",
                   {m_key.anno, m_key.numero})
             .toBool()) {
        c.w_codsede = header->codsede;
        c.w_dscsede = header->dscsede;
    } else {
        c.w_codsede = c.storeCodsede;
        c.w_dscsede = c.storeDscsede;
    }
    if (d) {
        // Customers are listed by name. Sites are listed only for the customer chosen above, so a
        // new order lists the store customer's sites.
        for (const QSqlRecord& r :
             d->all("SELECT [codcliente], [dsccliente] FROM clienti ORDER BY [Dsccliente]"))
            m_DBCombo1->addItem(r.value("dsccliente").toString(), r.value("codcliente"));
        // the sites of the order's customer
        for (const QSqlRecord& r :
             d->all("SELECT [codsede], [dscsede] FROM sedi WHERE [codcliente] = ? "
                    "ORDER BY [Dscsede]",
                    {c.w_codcliente}))
            m_DBCombo2->addItem(r.value("dscsede").toString(), r.value("codsede"));
    }
    // A price list code whose numeric value is 0 becomes "01". The Listino and quick entry buttons
    // check this same value.
    if (num::val(c.w_listino.trimmed()) == 0) c.w_listino = "01";
    m_totcow->clear();
    c.w_select = orders::kEditorSelect;
    // vedo queries the page at w_primariga, which is 0, again and also lays out the grid.
    requery(LineQuery::page(m_key, 0));
    vedo();
    // Lines that cannot be read close the window before testata, so no header is written for an
    // order shown in part.
    if (!m_data1->read()) {
        unloadMe();
        return;
    }
    m_numerw->setText(QString::number(m_key.numero));
    m_data = c.w_data;
    m_dataw->setText(dates::formatDmy(m_data.date()));
    // The transmitted state depends only on the status "T" after trimming, and applyState locks
    // the buttons from it.
    m_transmitted = c.w_stato.trimmed() == "T";
    applyState();
    caltot();
    // testata writes the header first, so showHeader reads back what was actually stored.
    testata();
    showHeader(d);
}

// The customer and the site as the header holds them once the load has written it; without a
// header (none could be written) what the context gives the order.
void ord02::showHeader(const std::optional<platform::Database>& d) {
    const ModuleContext& c = ctx();
    // The header is read again, after testata, so the customer and site shown are the stored ones.
    const auto h = d ? orders::readHeader(*d, m_key) : std::nullopt;
    const qint32 customer = h ? h->cliente : c.w_codcliente;
    const qint16 site = h ? h->codsede : c.w_codsede;
    m_codcliw->setText(QString::number(customer));
    // Both the code and the name come from the same source, the header or the context, so the two
    // boxes always describe the same customer.
    ui::showChoice(m_DBCombo1, customer, h ? h->dsccliente.trimmed() : c.w_dsccliente.trimmed());
    m_codsedw->setText(QString::number(site));
    ui::showChoice(m_DBCombo2, site, h ? h->dscsede.trimmed() : c.w_dscsede.trimmed());
}

// A transmitted order can no longer get lines, be deleted or be transmitted again.
void ord02::applyState() {
    // Listino, quick entry, delete and transmit are locked. Paging, print, export and exit stay
    // enabled for a transmitted order.
    const QList<QPushButton*> lockedWhenTransmitted{m_Command1, m_Command5, m_Command6, m_Command7};
    for (QPushButton* b : {m_Command1, m_Command5, m_Command3, m_Command8, m_Command4, m_Command6,
                           m_Command7, m_Command9, m_Command2})
        b->setEnabled(!(m_transmitted && lockedWhenTransmitted.contains(b)));
}

void ord02::transmitClicked() { orders::transmitOrderCommand(this, m_key, m_data); }

void ord02::testata() {
    const ModuleContext& c = ctx();
    // Without a customer (code 0), no header is written and w_nuovo is left as it was.
    if (c.w_codcliente == 0) return;
    auto d = db::mainOrTell();
    if (!d) return;
    orders::Header h;
    h.anno = m_key.anno;
    h.numero = m_key.numero;
    // Every call stamps today's date and status "I". The rest of the header comes from the context
    // that formLoad prepared.
    h.dataor = clock_::today();
    h.fl3ts = QStringLiteral("I");
    h.cliente = c.w_codcliente;
    h.dsccliente = c.w_dsccliente.trimmed();
    h.codsede = c.w_codsede;
    h.dscsede = c.w_dscsede.trimmed();
    h.codlis = c.w_listino.trimmed();
    QString err;
    if (!orders::writeHeader(*d, h, &err)) {
        msg::show(err, msg::Icon::Critical);
        return;
    }
    // The order stops counting as new only once its header has been written.
    ctx().w_nuovo = "N";
}

void ord02::requery(const LineQuery& q) {
    ModuleContext& c = ctx();
    // The context keeps the query's where and order texts, then Data1 runs the same query and
    // refills the grid.
    c.w_where = q.where();
    c.w_order = q.order();
    m_data1->setQuery(q);
    m_data1->refresh();
}

void ord02::vedo() {
    ModuleContext& c = ctx();
    // When the page starting at P is empty, the start goes back by kPageLines and that page is
    // queried. For P = 0, the query asks for -kPageLines, which selects what 0 does, and
    // w_primariga is clamped to 0.
    requery(LineQuery::page(m_key, c.w_primariga));
    if (m_data1->rows().isEmpty()) {
        c.w_primariga = qint16(c.w_primariga - orders::kPageLines);
        const qint32 asked = c.w_primariga;  // a negative start selects what 0 does
        if (c.w_primariga <= 0) c.w_primariga = 0;
        requery(LineQuery::page(m_key, asked));
    }
    layoutGrid();
}

void ord02::layoutGrid() {
    const auto& rows = m_data1->rows();
    // Only rows that are both in the grid and in the data are written. The Totale texts are
    // rewritten before the widths are set.
    for (int r = 0; r < m_flex1->rowCount() && r < rows.size(); ++r)
        m_flex1->item(r, ColTotale)->setText(orders::gridAmount(rows.at(r).totrig));
    // widths after the texts: each column is as wide as what it shows
    for (int col = 0; col <= ColTotale; ++col) ui::setColumnTwips(m_flex1, col, kWidthsTwips[col]);
    // the columns drawn without a width take what their texts need
    for (int col = ColTotale + 1; col < ColCount; ++col) m_flex1->resizeColumnToContents(col);
    // The window is widened, if need be, so that all the grid's columns can be seen.
    ui::widenToShowColumns(this, m_flex1);
}

// The grid follows its data control: every re-query refills it, with numbers as plain text.
void ord02::fillGrid() {
    const auto& rows = m_data1->rows();
    // clearContents deletes the old items, then the row count is set to match the new rows.
    m_flex1->clearContents();
    m_flex1->setRowCount(rows.size());
    for (int r = 0; r < rows.size(); ++r) {
        const Line& l = rows.at(r);
        const QStringList texts{QString(),
                                QString::number(l.articoli),
                                numberText(l, ColColli),
                                l.eanrig,
                                l.descrizione,
                                l.unitam,
                                numberText(l, ColImb),
                                numberText(l, ColPrezzo),
                                numberText(l, ColIva),
                                numberText(l, ColTotale),
                                numberText(l, ColPezzi),
                                QString::number(l.bannoc),
                                QString::number(l.bnumer),
                                l.bns ? QString::number(*l.bns) : QString(),
                                cell(l.desgru ? QVariant(*l.desgru) : QVariant()),
                                cell(l.note ? QVariant(*l.note) : QVariant())};
        for (int col = 0; col < ColCount; ++col) {
            auto* item = new QTableWidgetItem(texts.at(col));
            // The line's database id is stored in the fixed column. lineIdOfRow reads it back, so
            // each edit goes to the line shown in that row, not to a position in the query.
            if (col == ColFixed) item->setData(Qt::UserRole, l.id);
            // numbers line up on their units, as the clerk reads amounts down a column
            if (col != ColEan && col != ColDescrizione && col != ColUM && col < ColDesgru)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_flex1->setItem(r, col, item);
        }
    }
    // the row number kept from before would now name whatever row stands there
    m_riga = 0;
    ctx().w_riga = 0;
    // The packs edit starts over, and the box is emptied with its signals blocked so that clearing
    // it does not reach packsTyped.
    m_packsEdit.restart();
    m_quanw->blockSignals(true);
    m_quanw->clear();
    m_quanw->blockSignals(false);
}

qint64 ord02::lineIdOfRow(int riga) const {
    // riga is 1-based, so riga 3 reads grid row 2. Out of range, or a row without an item, gives
    // id 0.
    if (riga < 1 || riga > m_flex1->rowCount()) return 0;
    const QTableWidgetItem* it = m_flex1->item(riga - 1, ColFixed);
    return it ? it->data(Qt::UserRole).toLongLong() : 0;
}

void ord02::caltot() {
    ModuleContext& c = ctx();
    // The totals always cover every line of the order, whatever page or search the grid shows, and
    // the context's where and order are switched to that query.
    const LineQuery all = LineQuery::all(m_key);
    c.w_where = all.where();
    c.w_order = all.order();
    auto d = db::mainOrTell();
    // Without a database, the totals of an empty Totals are shown.
    const orders::TotalsText t =
        orders::totalsText(d ? orders::orderTotals(*d, m_key) : orders::Totals{});
    m_txtimp->setText(t.imponibile);
    m_txttiva->setText(t.imposta);
    m_txttot->setText(t.totale);
    m_totcow->setText(t.colli);
}

void ord02::reloadData() {
    // The refresh rebuilds the grid through the refreshed signal, and the viewport is then
    // redrawn.
    Data1()->refresh();
    flex1()->viewport()->update();
}

void ord02::changeEvent(QEvent* e) {
    Form::changeEvent(e);
    // a window that disabled the editor (the price list, the article list) gives it back
    if (e->type() == QEvent::EnabledChange && isEnabled()) restyleListino();
}

void ord02::restyleListino() {
    // The Listino button gets back the application palette and its own text, undoing any highlight
    // it was given.
    m_Command1->setPalette(QApplication::palette(m_Command1));
    m_Command1->setText("Listino");
    m_Command1->update();
}

// ---- searches and paging ----------------------------------------------------------------------

void ord02::searchEan(const QString& text) {
    setYellow(m_codw);
    // An empty EAN box shows all of the order's lines, not the first page.
    requery(text.isEmpty() ? LineQuery::all(m_key) : LineQuery::ean(m_key, text));
}

void ord02::searchDescription(const QString& text) {
    setYellow(m_ricw);
    // An empty description is passed on as it stands, to the description query.
    requery(LineQuery::description(m_key, text));
}

void ord02::nextPage() {
    // The new start is stored before vedo, and vedo steps back a page if it turns out to be empty.
    ctx().w_primariga = qint16(orders::pageForward(ctx().w_primariga));
    vedo();
}

void ord02::previousPage() {
    ctx().w_primariga = qint16(orders::pageBack(ctx().w_primariga));
    vedo();
}

void ord02::siteChosen(int index) {
    ModuleContext& c = ctx();
    // No item (-1) gives site 0. The name is the combo's text, so the code and the name can only
    // come from the same choice.
    c.w_codsede = index >= 0 ? qint16(m_DBCombo2->itemData(index).toInt()) : qint16(0);
    m_codsedw->setText(QString::number(c.w_codsede));
    const QString name = m_DBCombo2->currentText();
    c.w_dscsede = name;
    // With an empty name, the context is updated but the header is not written.
    if (name.isEmpty()) return;
    if (auto d = db::mainOrTell()) {
        QString err;
        // A failure is shown only when it comes with a message. A failed write with an empty err
        // stays silent.
        if (!orders::setHeaderSite(*d, m_key, c.w_codsede, name, &err) && !err.isEmpty())
            msg::show(err, msg::Icon::Critical);
    }
}

// ---- line edits -----------------------------------------------------------------------------

void ord02::gridClicked(int row, int column) {
    m_riga = row + 1;
    ctx().w_riga = qint16(m_riga);
    // Only a click in the Colli column starts a packs edit. The box is cleared without blocking,
    // and packsTyped ignores the empty text.
    if (column == ColColli) {
        m_packsEdit.restart();
        m_quanw->clear();
        m_quanw->setFocus();
    }
}

void ord02::packsTyped(const QString& text) {
    // after the bottom row was deleted the row number names no row
    if (text.isEmpty() || m_riga == 0 || m_riga > m_flex1->rowCount()) return;
    const int r = m_riga - 1;
    // The typed text is shown at once. It is replaced by the stored, formatted value below.
    m_flex1->item(r, ColColli)->setText(text);
    auto d = db::mainOrTell();
    const qint64 id = lineIdOfRow(m_riga);
    const auto stored = d ? orders::readLine(*d, id) : std::nullopt;
    if (!stored) return;
    // Every packs edit makes the edited line the last line, when it has a number.
    if (stored->bns) ctx().w_ultimariga = *stored->bns;
    // what the line held as this edit began, read before this keystroke writes
    m_packsEdit.heldBefore(id, [&] { return *stored; });
    const double q = orders::typedPacks(text);
    if (orders::tooManyPacks(q)) {
        refusePacks(orders::tooManyPacksMessage(), msg::Icon::Critical);
        return;
    }
    std::optional<Line> l = stored;
    // Packs of 0 write nothing. The stored line is shown as it is.
    if (q != 0) {
        QString err;
        l = orders::setLinePacks(*d, id, q, &err);
        if (!l) {
            msg::show(err, msg::Icon::Critical);
            return;
        }
        // setLinePacks gives back the updated line, whose packs, total and pieces the cells then
        // show.
        m_flex1->item(r, ColColli)->setText(numberText(*l, ColColli));
    } else {
        // nothing was stored: the cell shows what the line holds, not the typed text
        m_flex1->item(r, ColColli)->setText(numberText(*l, ColColli));
    }
    // The line total and pieces follow the stored line, and the order totals are recomputed.
    m_flex1->item(r, ColTotale)->setText(numberText(*l, ColTotale));
    m_flex1->item(r, ColPezzi)->setText(numberText(*l, ColPezzi));
    caltot();
}

Line ord02::putBackPacks(const platform::Database& d, const Line& stored, const Line& before,
                         const QString& message, msg::Icon icon) {
    // the earlier keystrokes of this edit were written: the line gets back what it held before
    // the message waits for the clerk
    QString err;
    // The packs the line had before the edit are written back. The message is shown first and any
    // write error after it, and the line shown is the one before the edit only if the write-back
    // worked.
    const bool putBack = orders::writeLinePacks(d, before, &err);
    msg::show(message, icon);
    const Line l = putBack ? before : stored;
    if (!putBack) msg::show(err, msg::Icon::Critical);
    // Signals are blocked so that putting the old packs into the box does not write them again
    // through packsTyped.
    m_quanw->blockSignals(true);
    m_quanw->setText(num::str(l.quantita));
    m_quanw->blockSignals(false);
    m_flex1->item(m_riga - 1, ColColli)->setText(numberText(l, ColColli));
    return l;
}

void ord02::packsLeft() {
    // packs are stored key by key; a text that ends up no number gives the line back its packs
    const QString text = m_quanw->text();
    // Nothing happens for an empty box, a valid number, or no row in the grid. Only text that is
    // not a number is refused, with the default icon.
    if (text.trimmed().isEmpty() || num::typedNumber(text) || m_riga == 0 ||
        m_riga > m_flex1->rowCount())
        return;
    refusePacks(num::notANumberMessage(text));
}

void ord02::refusePacks(const QString& message, msg::Icon icon) {
    // told once the key or click that refused is over; the box is then handed out again on the
    // line it was typed for, empty, so that the next digit begins new packs
    const int row = m_riga;
    const auto putBack = [&] {
        auto d = db::mainOrTell();
        const qint64 id = lineIdOfRow(row);
        const auto stored = d ? orders::readLine(*d, id) : std::nullopt;
        if (!stored) return;
        const Line before = m_packsEdit.heldBefore(id, [&] { return *stored; });
        // The edit is restarted before the write-back, so the next keystroke starts a new
        // held-before line.
        m_packsEdit.restart();
        const Line l = putBackPacks(*d, *stored, before, message, icon);
        m_flex1->item(row - 1, ColTotale)->setText(numberText(l, ColTotale));
        m_flex1->item(row - 1, ColPezzi)->setText(numberText(l, ColPezzi));
        caltot();
    };
    ui::leaveTelling(putBack, this, [this, row] {
        // If the row is gone from the grid by then, it is not selected again.
        if (row > m_flex1->rowCount()) return;
        m_flex1->setCurrentCell(row - 1, ColColli);
        gridClicked(row - 1, ColColli);
    });
}

void ord02::gridDoubleClicked(int row, int /*column*/) {
    m_riga = row + 1;
    ctx().w_riga = qint16(m_riga);
    QTableWidgetItem* umCell = m_flex1->item(row, ColUM);
    if (!umCell) return;
    // nextUnit gives the next unit, and the cell shows it before anything is stored.
    const QString unit = orders::nextUnit(umCell->text());
    umCell->setText(unit);
    auto d = db::mainOrTell();
    const qint64 id = lineIdOfRow(m_riga);
    const auto stored = d ? orders::readLine(*d, id) : std::nullopt;
    if (!stored) return;
    if (stored->bns) ctx().w_ultimariga = *stored->bns;
    // A unit of two spaces is shown in the cell but never written. The line keeps its stored unit
    // and total.
    if (unit == "  ") return;
    QString err;
    const auto l = orders::setLineUnit(*d, id, unit, &err);
    if (!l) {
        msg::show(err, msg::Icon::Critical);
        return;
    }
    // Changing the unit can change the line total, so that cell and the order totals are updated.
    m_flex1->item(row, ColTotale)->setText(numberText(*l, ColTotale));
    caltot();
}

void ord02::deleteCurrentLine() {
    m_riga = m_flex1->currentRow() + 1;
    ctx().w_riga = qint16(m_riga);
    // With no current row (-1), riga is 0 and nothing is deleted.
    if (m_riga <= 0) return;
    auto d = db::mainOrTell();
    const qint64 id = lineIdOfRow(m_riga);
    const auto stored = d ? orders::readLine(*d, id) : std::nullopt;
    if (!stored) return;
    if (stored->bns) ctx().w_ultimariga = *stored->bns;
    QString err;
    if (!orders::deleteLine(*d, id, &err)) {
        msg::show(err, msg::Icon::Critical);
        return;
    }
    m_packsEdit.restart();
    m_quanw->blockSignals(true);
    m_quanw->clear();
    m_quanw->blockSignals(false);
    // Only the one grid row is removed, with no requery. The rows below move up, and m_riga now
    // names the row that followed.
    m_flex1->removeRow(m_riga - 1);
    caltot();
}

void ord02::moveRow(int delta, bool clearBox) {
    const int target = m_riga + delta;
    // A move past the first or last row is ignored, and the packs box is left as it is.
    if (target < 1 || target > m_flex1->rowCount()) return;
    // The check runs while m_riga still names the row being left, so a bad text is refused on the
    // line it was typed for.
    if (clearBox) packsLeft();  // the packs typed into the row being left
    m_riga = target;
    ctx().w_riga = qint16(m_riga);
    m_flex1->setCurrentCell(m_riga - 1,
                            m_flex1->currentColumn() < 0 ? ColColli : m_flex1->currentColumn());
    if (clearBox) {
        m_packsEdit.restart();
        m_quanw->blockSignals(true);
        m_quanw->clear();
        m_quanw->blockSignals(false);
    }
}

bool ord02::eventFilter(QObject* watched, QEvent* e) {
    // Up and Down are consumed on both the grid and the packs box. Delete is handled only on the
    // grid, so in the box it still edits the text.
    if (e->type() == QEvent::KeyPress && (watched == m_flex1 || watched == m_quanw)) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Down || key == Qt::Key_Up) {
            moveRow(key == Qt::Key_Down ? 1 : -1, watched == m_quanw);
            return true;
        }
        if (key == Qt::Key_Delete && watched == m_flex1) {
            deleteCurrentLine();
            return true;
        }
    }
    return Form::eventFilter(watched, e);
}

// ---- leaving --------------------------------------------------------------------------------

void ord02::deleteOrderClicked() {
    if (!msg::askYesNo("Attenzione  !!  Sei sicuro di voler Cancellare questo Ordine ?",
                       "Cancellazione Ordine", msg::Icon::Critical, 2))
        return;
    auto d = db::mainOrTell();
    if (!d) return;
    QString err;
    // After the deletion the window closes and Ord03 is shown. When the deletion fails, the editor
    // stays open.
    if (!orders::deleteOrder(*d, m_key, &err)) {
        msg::show(err, msg::Icon::Critical);
        return;
    }
    unloadMe();
    forms::show<Ord03>();
}

void ord02::exitClicked() {
    // All the lines are queried first, so the empty check covers the whole order and not just the
    // current page or search.
    requery(LineQuery::all(m_key));
    // an order left without lines does not stay; one whose lines could not be read keeps them
    if (m_data1->read() && m_data1->rows().isEmpty()) {
        if (auto d = db::mainOrTell()) {
            QString err;
            if (!orders::deleteHeaderIfEmpty(*d, m_key, &err)) msg::show(err, msg::Icon::Critical);
        }
    }
    unloadMe();
    forms::show<Ord03>();
}

void ord02::listinoClicked() {
    // A price list code whose value is 0 stops the article list from opening.
    if (num::val(ctx().w_listino.trimmed()) == 0) {
        msg::show(QStringLiteral("ATTENZIONE !!!! Non è stato selezionato il Listino ..."),
                  msg::Icon::Critical);
        return;
    }
    // the article list gives the editor back when it closes
    setEnabled(false);
    forms::show<art07>();
}

void ord02::quickEntryClicked() {
    // This checks the same price list value as Listino.
    if (num::val(ctx().w_listino.trimmed()) == 0) {
        msg::show(QStringLiteral("ATTENZIONE !!!! Non è stato selezionato il Cliente ..."),
                  msg::Icon::Critical);
        return;
    }
    forms::show<Ord01>();
}

void ord02::printClicked() { orders::printOrderCommand(m_key); }

void ord02::exce() {
    // The editor closes only when the export command returns true.
    if (orders::exportOrderCommand(m_key)) unloadMe();
}

void ord02::leaveTyping() {
    Form::leaveTyping();
    // The base class handling runs first, then the packs box is checked, so a bad text is refused
    // on the way out.
    packsLeft();
}

void ord02::formUnload() {
    ModuleContext& c = ctx();
    // These are the values that open() saves and restores when it switches from one order to
    // another.
    c.w_numero_sel = 0;
    c.w_anno_sel = 0;
    c.w_data_testo = "";
    // the entry windows belong to the order shown here: none writes on once it is gone
    forms::unload<Ord01>();
    forms::unload<art07>();
}

bool ord02::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) {
        // On each activation the editor is centred on its current screen, as the import window
        // does.
        if (const QScreen* s = screen()) forms::centre(this, s->geometry());
    }
    return Form::event(e);
}

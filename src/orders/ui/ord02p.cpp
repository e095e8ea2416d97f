/*
 * Edits one older-style order: the constructor builds the header boxes, the line grid over the
 * Data1 model, the totals boxes and the command buttons. formLoad takes the order key and date
 * from the module context, fills the customer and site combos, queries every line and then calls
 * testata, which writes the header back and reloads the sites. The code and description boxes
 * re-query the same grid through requery, which first stores any row being typed unless the order
 * was deleted (m_dropPending). The entry buttons copy the key back into the context before opening
 * their windows, and formUnload clears the context's selection.
 */
#include "orders/ui/ord02p.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include "common/clock.h"
#include "common/context.h"
#include "common/dates.h"
#include "common/db.h"
#include "common/numbers.h"
#include "common/ui/gridediting.h"
#include "common/ui/msgbox.h"
#include "common/ui/ui.h"
#include "common/ui/widgets.h"
#include "orders/orderlines.h"
#include "orders/ui/art07.h"
#include "orders/ui/ord01.h"
#include "orders/ui/ord03.h"
#include "orders/ui/orderprintcommand.h"
#include "orders/ui/transmitcommand.h"

using orders::OlderLineQuery;

namespace {

// More lines than this and the grid opens on the last one.
constexpr int kLinesInView = 24;

// An editable combo whose line edit is read-only, so showChoice can display a text the list does
// not hold while the user still cannot type one.
QComboBox* listCombo(const char* name) {
    auto* c = widgets::named(new QComboBox, name);
    c->setEditable(true);  // the text may name what the list does not hold
    c->lineEdit()->setReadOnly(true);
    return c;
}

}  // namespace

ord02p::ord02p(QWidget* parent) : Form(parent) {
    setWindowTitle(QStringLiteral("Gestione Ordini "));
    auto box = [](const char* name) { return widgets::named(new QLineEdit, name); };
    auto button = [](const char* name, const QString& caption, const QString& tip) {
        auto* b = widgets::named(new QPushButton(caption), name);
        b->setToolTip(tip);
        return b;
    };
    m_numerw = box("numerw");
    m_dataw = box("dataw");
    m_numerw->setReadOnly(true);
    m_dataw->setReadOnly(true);
    m_DBCombo1 = listCombo("DBCombo1");
    m_DBCombo2 = listCombo("DBCombo2");
    m_codw = box("codw");
    m_ricw = box("ricw");

    // GridEditing ties the grid to this model; requery, vedo and the print, transmit and leaving
    // steps all go through it to store a pending row or lay out the columns.
    m_data1 = widgets::named(new orders::OlderGridModel(this), "Data1");
    m_DBGrid1 = widgets::named(new QTableView, "DBGrid1");
    m_editing = new ui::GridEditing(m_DBGrid1, m_data1);
    m_DBGrid1->setTabKeyNavigation(false);  // Tab goes on to the next control
    m_DBGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A callback rather than a copied string, so each call reads the customer combo's text as it
    // stands at that moment, not as it was at construction.
    m_data1->setCustomerText([this] { return m_DBCombo1->currentText(); });

    m_txtimp = box("txtimp");
    m_txttiva = box("txttiva");
    m_txttot = box("txttot");
    m_totcow = box("totcow");
    m_Command1 = button("Command1", QString(), QStringLiteral("Inserimento Articoli Con Ricerca"));
    m_Command1->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    m_Command5 = button("Command5", QStringLiteral("Inserimento Veloce"), QString());
    m_Command3 = button("Command3", QStringLiteral("Totale Ordine"),
                        QStringLiteral("Calcola i totali dell'ordine"));
    m_Command4 = button("Command4", QStringLiteral("Stampa"), QStringLiteral("Stampa ordine"));
    m_Command6 = button("Command6", QStringLiteral("Cancella"), QStringLiteral("Cancella ordine"));
    m_Command7 = button("Command7", QStringLiteral("Trx Ordine"),
                        QStringLiteral("Prepara ordine per la trasmissione"));
    m_Command2 = button("Command2", QStringLiteral("Uscita"), QStringLiteral("Uscita programma"));

    auto* top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("Numero")), 0, 0);
    top->addWidget(m_numerw, 0, 1);
    top->addWidget(new QLabel(QStringLiteral("Data")), 0, 2);
    top->addWidget(m_dataw, 0, 3);
    top->addWidget(new QLabel(QStringLiteral("Cliente/Socio")), 1, 0);
    top->addWidget(m_DBCombo1, 1, 1, 1, 3);
    top->addWidget(new QLabel(QStringLiteral("Sede Consegna")), 2, 0);
    top->addWidget(m_DBCombo2, 2, 1, 1, 3);
    top->addWidget(new QLabel(QStringLiteral("Ricerca per Codice")), 3, 0);
    top->addWidget(m_codw, 3, 1);
    top->addWidget(new QLabel(QStringLiteral("Ricerca x Descrizione")), 3, 2);
    top->addWidget(m_ricw, 3, 3);

    auto* totals = new QGridLayout;
    int c = 0;
    // Each label goes in row 0 and its read-only box in row 1 of the same column, which c
    // advances: for example, "Totale" and m_txttot both land in column 2.
    for (auto [label, b] :
         {std::pair{"  Imponibile", m_txtimp}, std::pair{"  Imposta", m_txttiva},
          std::pair{"  Totale", m_txttot}, std::pair{"    Totale Pezzi", m_totcow}}) {
        b->setReadOnly(true);
        b->setAlignment(Qt::AlignRight);
        ui::fitText(b);
        totals->addWidget(new QLabel(QString::fromLatin1(label)), 0, c);
        totals->addWidget(b, 1, c++);
    }
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b :
         {m_Command1, m_Command5, m_Command3, m_Command4, m_Command6, m_Command7, m_Command2})
        buttons->addWidget(b);

    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addWidget(m_DBGrid1, 1);
    main->addLayout(totals);
    main->addLayout(buttons);
    resize(ui::twips(13000), ui::twips(8500));

    connect(m_codw, &QLineEdit::textChanged, this, &ord02p::searchCode);
    connect(m_ricw, &QLineEdit::textChanged, this, &ord02p::searchDescription);
    connect(m_DBCombo2, &QComboBox::activated, this, &ord02p::siteChosen);
    connect(m_Command1, &QPushButton::clicked, this, &ord02p::articleListClicked);
    connect(m_Command5, &QPushButton::clicked, this, &ord02p::quickEntryClicked);
    connect(m_Command3, &QPushButton::clicked, this, &ord02p::totalsClicked);
    connect(m_Command4, &QPushButton::clicked, this, &ord02p::printClicked);
    connect(m_Command6, &QPushButton::clicked, this, &ord02p::deleteClicked);
    connect(m_Command7, &QPushButton::clicked, this, &ord02p::transmitClicked);
    connect(m_Command2, &QPushButton::clicked, this, &QWidget::close);
    // Each time a form registers, enableTransmit checks "trxord" again; the direct call after the
    // connect covers forms registered before this window existed.
    connect(&forms::Registry::instance(), &forms::Registry::registered, this,
            &ord02p::enableTransmit);
    enableTransmit();
}

// The key and date are read from the context only here, so later changes to w_anno or w_numero do
// not move an editor that is already loaded.
void ord02p::formLoad() {
    const ModuleContext& c = ctx();
    m_key = {c.w_anno, c.w_numero};
    m_data = c.w_data;
    auto d = db::mainOrTell();
    if (d) {
        for (const QSqlRecord& r :
             d->all("SELECT [codcliente], [dsccliente] FROM clienti ORDER BY [Dsccliente]"))
            m_DBCombo1->addItem(r.value("dsccliente").toString(), r.value("codcliente"));
        // The sites are loaded before the header is read, so showChoice on DBCombo2 can match the
        // stored site code against the filled list.
        loadSites();
        if (const auto h = orders::readHeader(*d, m_key)) {
            if (!h->dsccliente.trimmed().isEmpty())
                ui::showChoice(m_DBCombo1, h->cliente, h->dsccliente.trimmed());
            if (!h->dscsede.trimmed().isEmpty())
                ui::showChoice(m_DBCombo2, h->codsede, h->dscsede.trimmed());
        }
    }
    // Only the pieces box is cleared here; the other totals are filled only by totalsClicked.
    m_totcow->clear();
    requery(OlderLineQuery::all(m_key));
    const int lines = m_data1->storedCount();
    // For an order not marked new, the grid opens on its last line when there are more than
    // kLinesInView lines (30 lines gives row 29), and otherwise on row 0.
    if (c.w_nuovo.str() != QLatin1String("S") && lines > 0)
        m_DBGrid1->setCurrentIndex(m_data1->index(lines > kLinesInView ? lines - 1 : 0, 0));
    m_numerw->setText(QString::number(m_key.numero));
    m_dataw->setText(dates::formatDmy(m_data.date()));
    // The context's customer is shown after the stored header's, so it overrides it; testata then
    // writes that choice.
    ui::showChoice(m_DBCombo1, c.w_codcliente, c.w_dsccliente.trimmed());
    testata();
}

// Builds the header from the context's new flag, customer code and trimmed price list, the
// customer combo's current text and today's date. When the write reports that it added the header,
// w_nuovo turns to "N", so the context stops marking the order as new.
void ord02p::testata() {
    ModuleContext& c = ctx();
    if (auto d = db::mainOrTell()) {
        const orders::OlderHeader h{c.w_nuovo.str(), c.w_codcliente, m_DBCombo1->currentText(),
                                    c.w_listino.trimmed(), clock_::today()};
        bool added = false;
        QString err;
        if (!orders::writeOlderHeader(*d, m_key, h, &added, &err))
            msg::show(err, msg::Icon::Critical);
        if (added) c.w_nuovo = "N";
    }
    // Runs even without a database connection; loadSites then returns on its own and the list
    // stays as it was.
    loadSites();
}

// The shown text and code are saved before clear() and reshown afterwards, so the chosen site
// survives a reload for the context's current customer, even when the new list lacks it.
void ord02p::loadSites() {
    auto d = db::mainOrTell();
    if (!d) return;
    const QString shown = m_DBCombo2->currentText();
    const QVariant code = m_DBCombo2->currentData();
    m_DBCombo2->clear();
    for (const QSqlRecord& r :
         d->all("SELECT [codsede], [dscsede] FROM sedi WHERE [codcliente] = ? "
                "ORDER BY [Dscsede]",
                {ctx().w_codcliente}))
        m_DBCombo2->addItem(r.value("dscsede").toString(), r.value("codsede"));
    ui::showChoice(m_DBCombo2, code, shown);
}

void ord02p::vedo() { m_editing->layColumns(this); }

void ord02p::requery(const OlderLineQuery& q) {
    // Skipped once the order has been deleted, because the pending row would belong to an order
    // that no longer exists.
    if (!m_dropPending) m_editing->storePending();  // a row being typed is written before the list
    QString err;
    auto d = db::mainOrTell();
    // A failed load is shown, but vedo still runs, even without a database, so the columns are
    // laid out whatever the model holds.
    if (d && !m_data1->load(*d, q, &err)) msg::show(err, msg::Icon::Critical);
    vedo();
}

// ---- searches and combos --------------------------------------------------------------------

void ord02p::searchCode(const QString& text) {
    // Every keystroke re-queries the lines with the box's full text and keeps the box coloured as
    // an active search.
    widgets::setYellow(m_codw, true);
    requery(OlderLineQuery::byCode(m_key, text));
}

void ord02p::searchDescription(const QString& text) {
    widgets::setYellow(m_ricw, true);
    requery(OlderLineQuery::byDescription(m_key, text));
}

void ord02p::siteChosen(int index) {
    ModuleContext& c = ctx();
    // An index of -1 (nothing chosen) gives site code 0.
    c.w_codsede = index >= 0 ? qint16(m_DBCombo2->itemData(index).toInt()) : qint16(0);
    const QString name = m_DBCombo2->currentText();
    c.w_dscsede = name;
    // The context always takes the choice, but the header row is written only for a name that is
    // not blank.
    if (name.trimmed().isEmpty()) return;
    if (auto d = db::mainOrTell()) {
        QString err;
        // An error is shown only when the write fails and returns a message; a failure with empty
        // text stays silent.
        if (!orders::setHeaderSite(*d, m_key, c.w_codsede, name, &err) && !err.isEmpty())
            msg::show(err, msg::Icon::Critical);
    }
}

// ---- buttons --------------------------------------------------------------------------------

void ord02p::articleListClicked() {
    ModuleContext& c = ctx();
    // Refused while the context's trimmed price list reads as 0, because the article list window
    // adds priced lines to this order.
    if (num::val(c.w_listino.trimmed()) == 0) {
        msg::show(QStringLiteral("ATTENZIONE !!!! Non è stato selezionato il Listino ..."),
                  msg::Icon::Critical);
        return;
    }
    // the entry windows write to the order of the context
    c.w_anno = m_key.anno;
    c.w_numero = m_key.numero;
    forms::show<art07>();
}

void ord02p::quickEntryClicked() {
    ModuleContext& c = ctx();
    if (num::val(c.w_listino.trimmed()) == 0) {
        msg::show(QStringLiteral("ATTENZIONE !!!! Non è stato selezionato il Cliente ..."),
                  msg::Icon::Critical);
        return;
    }
    c.w_anno = m_key.anno;
    c.w_numero = m_key.numero;
    forms::show<Ord01>();
}

// The totals are read, never written: every line keeps the pieces and amount it was written with.
void ord02p::totalsClicked() {
    // Re-queries all lines, which drops any code or description filter and first stores a row
    // being typed.
    requery(OlderLineQuery::all(m_key));
    // With no lines, the totals boxes keep whatever they last showed.
    if (m_data1->storedCount() == 0) return;
    auto d = db::mainOrTell();
    if (!d) return;
    const orders::TotalsText t = orders::totalsText(orders::orderTotals(*d, m_key));
    m_txttiva->setText(t.imposta);
    m_txttot->setText(t.totale);
    m_txtimp->setText(t.imponibile);
    m_totcow->setText(t.colli);
    // Returns to the first row but keeps the current column; qMax turns the -1 column of an empty
    // selection into 0.
    m_DBGrid1->setCurrentIndex(m_data1->index(0, qMax(0, m_DBGrid1->currentIndex().column())));
}

void ord02p::printClicked() {
    // A pending row that cannot be stored cancels the print.
    if (!m_editing->storePending()) return;
    orders::printOrderCommand(m_key, orders::OrderReport::Older);
}

void ord02p::deleteClicked() {
    if (!msg::askYesNo(
            QStringLiteral("Attenzione  !!  Sei sicuro di voler Cancellare questo Ordine ?"),
            QStringLiteral("Cancellazione Ordine"), msg::Icon::Critical, 2))
        return;
    auto d = db::mainOrTell();
    if (!d) return;
    QString err;
    if (!orders::deleteOrder(*d, m_key, &err)) {
        msg::show(err, msg::Icon::Critical);
        return;
    }
    // Set before unloadMe, so that queryUnload lets the window close and requery no longer tries
    // to store a row of the deleted order.
    m_dropPending = true;
    unloadMe();
    forms::show<Ord03>();
}

void ord02p::transmitClicked() {
    // Transmits only after any pending row has been stored; if the row is refused, nothing is
    // sent.
    if (m_editing->storePending()) orders::transmitOrderCommand(this, m_key, m_data);
}

void ord02p::enableTransmit() {
    // The button is enabled only while a form named "trxord" is registered.
    m_Command7->setEnabled(forms::isRegistered(QStringLiteral("trxord")));
}

// ---- leaving --------------------------------------------------------------------------------

bool ord02p::queryUnload() { return m_dropPending || m_editing->storePending(); }

// Clears the context's selected year, number and date text; m_key, the editor's own copy of the
// order, is left unchanged.
void ord02p::formUnload() {
    ModuleContext& c = ctx();
    c.w_numero_sel = 0;
    c.w_anno_sel = 0;
    c.w_data_testo = "";
}

/*
 * Builds the window both inventory editors share: a grid over a GridModel, driven by a GridEditing
 * helper, with two totals boxes and five buttons. formLoad fixes the year and month from the
 * context and loads the month's rows. Every action that reads the rows first calls storePending,
 * so the row being typed is stored or dropped before it runs. Those actions are listing anew,
 * printing, totalling and closing. A typed row reaches the subclass's completeRow through the
 * model's before-store hook.
 */
#include "inventory/ui/inventoryeditor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include "common/context.h"
#include "common/db.h"
#include "common/numbers.h"
#include "common/ui/gridediting.h"
#include "common/ui/msgbox.h"
#include "common/ui/printnotice.h"
#include "common/ui/ui.h"
#include "common/ui/widgets.h"
#include "inventory/rowentry.h"
#include "inventory/ui/ord01a.h"
#include "inventory/vat.h"

InventoryEditor::InventoryEditor(QWidget* parent, const QString& title) : Form(parent) {
    setWindowTitle(title);
    m_Label1 = widgets::named(new QLabel(QStringLiteral("Imponibile"), this), "Label1");
    m_txttot = widgets::named(new QLineEdit(this), "txttot");
    m_Label3 = widgets::named(new QLabel(QStringLiteral("Articoli non trovati"), this), "Label3");
    m_notrow = widgets::named(new QLineEdit(this), "notrow");

    m_model = new inventory::GridModel(this);
    m_DBGrid1 = widgets::named(new QTableView(this), "DBGrid1");
    // storePending, layColumns and showRow all go through this helper, which holds both the view
    // and the model.
    m_editing = new ui::GridEditing(m_DBGrid1, m_model);

    m_Command1 = widgets::named(new QPushButton(QStringLiteral("Articoli"), this), "Command1");
    m_Command4 = widgets::named(new QPushButton(QStringLiteral("Stampa"), this), "Command4");
    m_Command3 = widgets::named(new QPushButton(QStringLiteral("Totali"), this), "Command3");
    m_Command6 = widgets::named(new QPushButton(QStringLiteral("Elimina"), this), "Command6");
    m_Command2 = widgets::named(
        new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), {}, this), "Command2");
    m_Command2->setIconSize(QSize(32, 32));

    // the totals grow with what is typed in the grid
    for (QLineEdit* box : {m_txttot, m_notrow}) ui::fitText(box);
    auto* totals = new QHBoxLayout;
    totals->addWidget(m_Label1);
    totals->addWidget(m_txttot);
    totals->addWidget(m_Label3);
    totals->addWidget(m_notrow);
    totals->addStretch();
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {m_Command1, m_Command4, m_Command3, m_Command6, m_Command2})
        buttons->addWidget(b);
    buttons->addStretch();
    // Kept as a member so a subclass can insert its own controls above the grid, as ord08b does at
    // index 0.
    m_layout = new QVBoxLayout(this);
    // A stretch of 1 gives the grid all the spare height, while the totals and button rows keep
    // their natural size.
    m_layout->addWidget(m_DBGrid1, 1);
    m_layout->addLayout(totals);
    m_layout->addLayout(buttons);
    resize(ui::twips(14000), ui::twips(8000));

    // The lambda captures this, so the model reaches the subclass's completeRow override and gets
    // back exactly what it returns.
    m_model->setBeforeStore([this](inventory::Row& row, const QSet<int>& changed) {
        return completeRow(row, changed);
    });
    connect(m_Command1, &QPushButton::clicked, this, &InventoryEditor::articoli);
    connect(m_Command2, &QPushButton::clicked, this, &QWidget::close);
    connect(m_Command3, &QPushButton::clicked, this, &InventoryEditor::totali);
    // stampa is pure virtual, so each editor's own print runs here.
    connect(m_Command4, &QPushButton::clicked, this, [this] { stampa(); });
    connect(m_Command6, &QPushButton::clicked, this, &InventoryEditor::elimina);
}

void InventoryEditor::formLoad() {
    m_anno = ctx().w_anno_sel;
    m_mese = ctx().w_mese_sel;
    // Search::None with empty text asks for the month's rows without a search filter.
    requery(inventory::Search::None, QString());
}

void InventoryEditor::requery(inventory::Search search, const QString& text) {
    // a row being typed is stored before the grid lists anew, or dropped
    m_editing->storePending();
    QString error;
    std::optional<platform::Database> db = db::inventory(&error);
    // Short-circuit: when the database fails to open, load is never tried and the open error is
    // shown; otherwise a failed load shows its own error.
    if (!db || !m_model->load(*db, {m_anno, m_mese, search, text}, &error))
        msg::show(error, msg::Icon::Critical);
    // The columns are laid out again after every load, failed or not.
    vedo();
}

void InventoryEditor::vedo() { m_editing->layColumns(this); }

// in is taken by value: anno, mese and datiazi overwrite whatever the caller set, while other
// fields, such as ord08b's codfat and dsccliente, pass through unchanged.
void InventoryEditor::printRows(Report print, inventory::ReportInput in) {
    // the row being typed is printed: it is stored first, as leaving it does
    if (!m_editing->storePending()) return;
    in.anno = m_anno;
    in.mese = m_mese;
    in.datiazi = inventory::readStoreRecord();
    // The store record just read is also kept in the shared state under w_datiazi.
    inventory::state().w_datiazi = in.datiazi;
    // showWindow may return nothing; the print then runs without the notice.
    if (Form* notice = forms::showWindow(QStringLiteral("prt01"))) ui::paintBeforeWork(notice);
    platform::PrintJob job(QStringLiteral("Inventario"));
    // every row the grid's query lists, from the first, whatever row the grid is on
    const inventory::ReportResult r = print(job, m_model->rows(), in);
    m_txttot->setText(num::str(r.amount));
    // The notice is closed before the outcome message appears.
    forms::unloadWindow(QStringLiteral("prt01"));
    ui::tellPrintOutcome(r.outcome, ui::PrintFailure::ReasonOnly);
}

// Closing is refused while the typed row cannot be stored.
bool InventoryEditor::queryUnload() { return m_editing->storePending(); }

// Clears the number, the year and the date text, but leaves w_mese_sel as it was.
void InventoryEditor::formUnload() {
    ctx().w_numero_sel = 0;
    ctx().w_anno_sel = 0;
    ctx().w_data_testo = QString();
}

void InventoryEditor::articoli() {
    // Cleared before the search window opens, so a code and description left over from an earlier
    // search do not remain.
    ctx().w_codart_sel = 0;
    ctx().w_desart_sel = QString();
    forms::show<Ord01A>();
}

void InventoryEditor::totali() {
    // the row being typed counts, as for the print
    if (!m_editing->storePending()) return;
    // The totals cover every row the model holds, not only the visible ones.
    const inventory::Totals t = inventory::totali(m_model->rows());
    m_txttot->setText(inventory::totalText(t.total));
    m_notrow->setText(inventory::notValuedText(t.notValued));
    // Moves the grid back to the first row after totalling.
    m_editing->showRow(0);
}

void InventoryEditor::elimina() {
    // Answering No leaves the inventory untouched.
    if (!msg::askYesNo(
            QStringLiteral("Attenzione  !!  Sei sicuro di voler Cancellare questo Inventario ?"),
            QStringLiteral("Cancellazione Ordine"), msg::Icon::Critical))
        return;
    QString error;
    std::optional<platform::Database> db = db::inventory(&error);
    // Deletes the rows whose ids the model currently holds; on failure the window stays open and
    // shows the error.
    if (!db || !inventory::deleteRows(*db, m_model->ids(), &error)) {
        msg::show(error, msg::Icon::Critical);
        return;
    }
    // Reached only after the deletion succeeded.
    unloadMe();  // a row being typed goes with the inventory
}

void InventoryEditor::trasmetti() {
    // Copies the selected number, the date text and the year into the w_trx_ fields, then swaps
    // the ord02 window for trxord.
    ModuleContext& c = ctx();
    c.w_trx_numero = c.w_numero_sel;
    c.w_trx_data = c.w_data_testo.str();
    c.w_trx_anno = c.w_anno_sel;
    forms::unloadWindow(QStringLiteral("ord02"));
    forms::showWindow(QStringLiteral("trxord"));
}

#include "inventory/ui/ord08b.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include "common/context.h"
#include "common/db.h"
#include "common/numbers.h"
#include "common/ui/msgbox.h"
#include "common/ui/widgets.h"
#include "inventory/report.h"
#include "inventory/rowentry.h"
#include "inventory/ui/ord01a.h"
#include "inventory/vat.h"

ord08b::ord08b(QWidget* parent) : Form(parent) {
    setWindowTitle(QStringLiteral("Gestione Inventario - Planorbis"));
    auto label = [this](const char* text, const char* name) {
        return widgets::named(new QLabel(QString::fromUtf8(text), this), name);
    };
    auto box = [this](const char* name) { return widgets::named(new QLineEdit(this), name); };
    m_Label2 = label("Inventario Anno", "Label2");
    m_annow = box("annow");
    m_Label4 = label("Mese", "Label4");
    m_mesew = box("mesew");
    m_Label9 = label("Ricerca x Descrizione", "Label9");
    m_ricw = box("ricw");
    m_Label10 = label("Ricerca per Codice Ean", "Label10");
    m_codw = box("codw");
    m_Label1 = label("Imponibile", "Label1");
    m_txttot = box("txttot");
    m_Label3 = label("Articoli non trovati", "Label3");
    m_notrow = box("notrow");

    m_model = new inventory::GridModel(this);
    m_DBGrid1 = widgets::named(new QTableView(this), "DBGrid1");
    m_DBGrid1->setModel(m_model);
    m_DBGrid1->setEditTriggers(QAbstractItemView::AllEditTriggers);
    m_DBGrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_DBGrid1->verticalHeader()->setDefaultSectionSize(ui::twips(255));

    m_Command1 = widgets::named(new QPushButton(QStringLiteral("Articoli"), this), "Command1");
    m_Command4 = widgets::named(new QPushButton(QStringLiteral("Stampa"), this), "Command4");
    m_Command3 = widgets::named(new QPushButton(QStringLiteral("Totali"), this), "Command3");
    m_Command6 = widgets::named(new QPushButton(QStringLiteral("Elimina"), this), "Command6");
    m_Command2 = widgets::named(
        new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), {}, this), "Command2");
    m_Command2->setIconSize(QSize(32, 32));

    auto* top = new QGridLayout;
    top->addWidget(m_Label2, 0, 0);
    top->addWidget(m_annow, 0, 1);
    top->addWidget(m_Label4, 1, 0);
    top->addWidget(m_mesew, 1, 1);
    top->addWidget(m_Label9, 2, 0);
    top->addWidget(m_ricw, 2, 1);
    top->addWidget(m_Label10, 3, 0);
    top->addWidget(m_codw, 3, 1);
    top->setColumnStretch(2, 1);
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
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_DBGrid1, 1);
    layout->addLayout(totals);
    layout->addLayout(buttons);
    resize(ui::twips(14000), ui::twips(8000));

    m_model->setBeforeStore([this](inventory::Row& row, const QSet<int>& changed) {
        QString error;
        std::optional<platform::Database> articles = inventory::articlesDb(&error);
        if (!articles) return std::optional<inventory::Refusal>(inventory::Refusal{error, true});
        return inventory::completeRow(*articles, row, changed, m_anno, m_mese);
    });
    connect(m_model, &inventory::GridModel::failed, this,
            [](const QString& error) { msg::show(error, msg::Icon::Critical); });
    connect(m_DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex& previous) {
                rowLeft(previous.row(), current.row());
            });
    ui::onKey(m_DBGrid1, [this](int key) { return gridKey(key); });
    // Enter in a cell being typed reaches the delegate, not the grid
    connect(m_DBGrid1->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
                if (hint == QAbstractItemDelegate::SubmitModelCache) gridKey(Qt::Key_Return);
            });
    connect(m_codw, &QLineEdit::textChanged, this, [this](const QString& text) {
        widgets::setYellow(m_codw, true);
        requery(inventory::Search::Ean, text);
    });
    connect(m_ricw, &QLineEdit::textChanged, this, [this](const QString& text) {
        widgets::setYellow(m_ricw, true);
        requery(inventory::Search::Descrizione, text);
    });
    connect(m_Command1, &QPushButton::clicked, this, &ord08b::articoli);
    connect(m_Command2, &QPushButton::clicked, this, &QWidget::close);
    connect(m_Command3, &QPushButton::clicked, this, &ord08b::totali);
    connect(m_Command4, &QPushButton::clicked, this, &ord08b::stampa);
    connect(m_Command6, &QPushButton::clicked, this, &ord08b::elimina);
}

void ord08b::formLoad() {
    m_anno = ctx().w_anno_sel;
    m_mese = ctx().w_mese_sel;
    m_annow->setText(QString::number(m_anno));
    m_mesew->setText(QString::number(m_mese));
    requery(inventory::Search::None, QString());
}

void ord08b::requery(inventory::Search search, const QString& text) {
    storePendingRow();  // a row being typed is stored before the grid lists anew, or dropped
    QString error;
    std::optional<platform::Database> db = db::inventory(&error);
    if (!db || !m_model->load(*db, {m_anno, m_mese, search, text}, &error))
        msg::show(error, msg::Icon::Critical);
    vedo();
}

void ord08b::vedo() {
    QHeaderView* h = m_DBGrid1->horizontalHeader();
    for (int c = 0; c < inventory::ColumnCount; ++c)
        if (const int w = inventory::GridModel::widthTwips(c)) h->resizeSection(c, ui::twips(w));
}

void ord08b::rowLeft(int previousRow, int currentRow) {
    if (m_reverting || previousRow < 0 || previousRow == currentRow) return;
    if (!m_model->isDirty(previousRow)) return;
    const std::optional<inventory::Refusal> refusal = m_model->storeRow(previousRow);
    if (!refusal) return;
    msg::show(refusal->message, refusal->critical ? msg::Icon::Critical : msg::Icon::None);
    // the refused row stays in editing with what was typed
    m_reverting = true;
    const int column = qMax(0, m_DBGrid1->currentIndex().column());
    m_DBGrid1->setCurrentIndex(m_model->index(previousRow, column));
    m_reverting = false;
}

bool ord08b::storePendingRow() {
    const int row = m_DBGrid1->currentIndex().row();
    if (!m_model->isDirty(row)) return true;
    const std::optional<inventory::Refusal> refusal = m_model->storeRow(row);
    if (!refusal) return true;
    msg::show(refusal->message, refusal->critical ? msg::Icon::Critical : msg::Icon::None);
    return false;
}

bool ord08b::gridKey(int key) {
    const int row = m_DBGrid1->currentIndex().row();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (row < 0 || row >= m_model->rowCount() - 1) return false;
        const inventory::Preview p = inventory::enterPreview(
            m_model->shown(row, inventory::ColQuantita), m_model->shown(row, inventory::ColPrezzo));
        m_model->setShown(row, inventory::ColTotrig, p.total);
        m_model->setShown(row, inventory::ColPezzi, p.pieces);
        return false;  // the grid still gets the key
    }
    if (key == Qt::Key_Escape && m_model->isDirty(row)) {
        m_model->cancelRow(row);
        return true;
    }
    if (key == Qt::Key_Delete) {  // a cell being typed keeps its own Delete
        QList<int> rows;
        for (const QModelIndex& i : m_DBGrid1->selectionModel()->selectedRows()) rows << i.row();
        std::sort(rows.begin(), rows.end(), std::greater<int>());
        for (int r : rows) m_model->removeRows(r, 1);
        return !rows.isEmpty();
    }
    return false;
}

bool ord08b::queryUnload() { return storePendingRow(); }

void ord08b::formUnload() {
    ctx().w_numero_sel = 0;
    ctx().w_anno_sel = 0;
    ctx().w_data_testo = QString();
}

void ord08b::articoli() {
    ctx().w_codart_sel = 0;
    ctx().w_desart_sel = QString();
    forms::show<Ord01A>();
}

void ord08b::totali() {
    const inventory::Totals t = inventory::totali(m_model->rows());
    m_txttot->setText(inventory::totalText(t.total));
    m_notrow->setText(inventory::notValuedText(t.notValued));
    m_DBGrid1->setCurrentIndex(m_model->index(0, qMax(0, m_DBGrid1->currentIndex().column())));
}

void ord08b::stampa() {
    inventory::ReportInput in;
    in.codfat = ctx().w_codfat;
    in.dsccliente = ctx().w_dsccliente.str();
    in.anno = m_anno;
    in.mese = m_mese;
    in.datiazi = inventory::readStoreRecord();
    inventory::state().w_datiazi = in.datiazi;
    forms::showWindow(QStringLiteral("prt01"));
    QApplication::processEvents();  // let the notice paint before the print holds the thread
    platform::PrintJob job(QStringLiteral("Inventario"));
    // every row the grid's query lists, from the first, whatever row the grid is on
    const inventory::ReportResult r = inventory::printInventory(job, m_model->rows(), in);
    m_txttot->setText(num::str(r.amount.toDouble()));
    forms::unloadWindow(QStringLiteral("prt01"));
    if (!r.outcome.ok())
        msg::show(r.outcome.error, msg::Icon::Critical);
    else if (r.outcome.kind == platform::PrintOutcome::Kind::PdfFile)
        msg::show(QStringLiteral("Stampa salvata nel file %1").arg(r.outcome.target),
                  msg::Icon::Information);
}

void ord08b::elimina() {
    if (!msg::askYesNo(
            QStringLiteral("Attenzione  !!  Sei sicuro di voler Cancellare questo Inventario ?"),
            QStringLiteral("Cancellazione Ordine"), msg::Icon::Critical))
        return;
    QString error;
    std::optional<platform::Database> db = db::inventory(&error);
    if (!db || !inventory::deleteRows(*db, m_model->ids(), &error)) {
        msg::show(error, msg::Icon::Critical);
        return;
    }
    unloadMe();  // a row being typed goes with the inventory
}

void ord08b::trasmetti() {
    ModuleContext& c = ctx();
    c.w_trx_numero = c.w_numero_sel;
    c.w_trx_data = c.w_data_testo.str();
    c.w_trx_anno = c.w_anno_sel;
    forms::unloadWindow(QStringLiteral("ord02"));
    forms::showWindow(QStringLiteral("trxord"));
}

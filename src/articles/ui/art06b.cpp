#include "articles/ui/art06b.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableView>

#include "common/clock.h"
#include "common/context.h"
#include "common/numbers.h"
#include "common/ui/cells.h"
#include "common/ui/msgbox.h"
#include "common/ui/ui.h"
#include "orders/priceorder.h"

namespace {
enum Column { Codice = 1, Iva = 9, Colli = 11 };
}  // namespace

art06b::art06b(QWidget* parent)
    : PriceListWindow(parent, pricelist::Source::Articles, QStringLiteral("flex1")) {
    m_Frame1 = new QGroupBox(this);
    m_Frame1->setObjectName(QStringLiteral("Frame1"));
    m_quanw = new QLineEdit(m_Frame1);
    m_quanw->setObjectName(QStringLiteral("quanw"));
    auto* frame = new QHBoxLayout(m_Frame1);
    frame->addWidget(m_quanw);

    m_Command1 = new QPushButton(style()->standardIcon(QStyle::SP_DialogApplyButton),
                                 QStringLiteral("Conferma"), this);
    m_Command1->setObjectName(QStringLiteral("Command1"));
    m_Command1->setIconSize(QSize(32, 32));
    m_Cmdesc->setText(QStringLiteral("Uscita"));
    m_buttons->insertWidget(0, m_Frame1);
    m_buttons->insertWidget(m_buttons->count() - 1, m_Command1);

    // the packs typed, to the thousandth
    ui::numberCells(m_grid)->setDecimals(Colli, 3);
    // the highlighted article is the one the quantity box writes to, however it was highlighted
    ui::onRowChosen(m_grid, [this](const QModelIndex& row) { pick(row); });
    connect(m_grid, &QTableView::clicked, this, &art06b::gridClicked);
    ui::onRowEntered(m_grid, [this](const QModelIndex& cell) { gridClicked(cell); });
    // Tab leaves the list for the quantity box, then "Conferma"
    m_grid->setTabKeyNavigation(false);
    setTabOrder(m_grid, m_quanw);
    setTabOrder(m_quanw, m_Command1);
    setTabOrder(m_Command1, m_Cmdesc);
    // typing only: the box is also emptied by a click, which must not touch the stored quantity
    connect(m_quanw, &QLineEdit::textEdited, this, &art06b::quantityTyped);
    connect(m_quanw, &QLineEdit::editingFinished, this, &art06b::quantityLeft);
    connect(m_Command1, &QPushButton::clicked, this, &art06b::confirm);
}

art06b::~art06b() {
    // the editor restyles its "Listino" button when it is enabled again
    if (Form* editor = forms::loadedWindow(QStringLiteral("ord02"))) editor->setEnabled(true);
    pricelist::closeEanWindow();
}

void art06b::formLoad() { loadConsultation(QStringLiteral("articolo")); }

void art06b::vedo_articoli(qint16 mode) {
    // widths in twips; -1 is the grid's default width
    static const double lists[] = {0, 950, 3500, 1500, 2500, 0, 350, 350, 900, 400, 0, 450};
    static const double suppliers[] = {0, 0, -1, 1500, 2500, 0, 350, 350, 900, -1, 0, 450};
    const double* widths = mode == 3 ? suppliers : lists;
    for (int c = 0; c < 12; ++c) {
        if (widths[c] < 0)
            setDefaultWidth(c);
        else
            setWidthTwips(c, widths[c]);
    }
    // the quantity a clerk types: four whole digits with the thousands point, three decimals
    ui::widenColumnForQuantity(m_grid, Colli);
    showQuantityColumn();
}

void art06b::showQuantityColumn() {
    // "Colli" is the column the clerk types into: it must show without scrolling
    showColumns(Colli);
}

void art06b::searchEan(const QString& text) {
    const auto ean = pricelist::eanFromText(text);
    // as every command, the search opens the database anew: one that cannot be opened says why
    if (!openDatabase()) return;
    QString error;
    const auto code = ean ? pricelist::articleOfEan(*database(), *ean, &error) : std::nullopt;
    // a file that cannot be read says so, once: the code may well exist
    if (!error.isEmpty()) {
        msg::show(error, msg::Icon::Critical);
        return;
    }
    if (!code) {
        msg::show(QStringLiteral("ATTENZIONE !!! Codice Ean non esiste !!!"),
                  msg::Icon::Information);
        return;
    }
    ctx().w_ean = *ean;
    ctx().w_codart = *code;
    pricelist::Filter f = filter();
    f.code = *code;
    runList(pricelist::Search::Ean, f, 1);
}

void art06b::pick(const QModelIndex& row) {
    const qint32 code = m_model->data(m_model->index(row.row(), Codice)).toInt();
    m_quanw->clear();
    m_quantityEdit.restart();
    ctx().w_articolo = code;
    ctx().w_riga = qint16(qMin(row.row() + 1, 32767));
    m_picked = code;
}

void art06b::gridClicked(const QModelIndex& index) {
    // the row is picked already: it was highlighted by this click or before Return
    if (!index.isValid()) return;
    if (index.column() <= 3)
        pricelist::showCard(m_model->data(m_model->index(index.row(), Codice)).toInt());
    else if (index.column() == Iva || index.column() == Colli)
        m_quanw->setFocus();
}

QVariant art06b::quantityBefore() {
    const platform::Database& d = *database();
    const QString tipges = ctx().w_tipges.str();
    return m_quantityEdit.heldBefore(
        *m_picked, [&] { return priceorder::heldQuantity(d, *m_picked, tipges); });
}

void art06b::quantityTyped(const QString& text) {
    if (!m_picked) {
        m_quanw->clear();
        msg::show(
            QStringLiteral("Nessun articolo selezionato: selezionare un articolo nell'elenco"),
            msg::Icon::Information);
        return;
    }
    if (!database()) return;
    quantityBefore();  // read before this keystroke writes
    const priceorder::TypedQuantity q = priceorder::typedQuantity(text);
    if (q.kind == priceorder::TypedQuantity::Kind::TooMany) {
        putBackQuantity(orders::tooManyPacksMessage(), msg::Icon::Critical);
        return;
    }
    if (!priceorder::storeQuantity(*database(), *m_picked, ctx().w_tipges.str(), text)) return;
    showQuantity(q.kind == priceorder::TypedQuantity::Kind::Store ? QVariant(q.value) : QVariant());
}

void art06b::quantityLeft() {
    const QString text = m_quanw->text();
    if (!m_picked || !database() || text.trimmed().isEmpty() || num::typedNumber(text)) return;
    putBackQuantity(num::notANumberMessage(text), msg::Icon::None);
}

void art06b::putBackQuantity(const QString& message, msg::Icon icon) {
    // the earlier keystrokes of this edit were stored: the article gets back what it held before
    // the message waits for the clerk
    const QVariant before = quantityBefore();
    QString error;
    const bool putBack =
        priceorder::writeQuantity(*database(), *m_picked, ctx().w_tipges.str(), before, &error);
    msg::show(message, icon);
    if (!putBack) {
        if (!error.isEmpty()) msg::show(error, msg::Icon::Critical);
        return;
    }
    const QVariant shown = before.isNull() ? QVariant() : QVariant(before.toDouble());
    m_quanw->setText(shown.isNull() ? QString() : num::str(shown.toDouble()));
    showQuantity(shown);
}

void art06b::showQuantity(const QVariant& shown) {
    // in the article's row of the list on screen, wherever the last search put it
    for (int r = 0; r < m_model->rowCount(); ++r)
        if (m_model->data(m_model->index(r, Codice)).toInt() == *m_picked)
            m_model->setShown(r, Colli, shown);
}

void art06b::confirm() {
    if (!msg::askYesNo(
            QStringLiteral("Attenzione  !!  Sei sicuro di voler confermare questo Ordine ?"),
            QStringLiteral("Conferma articoli "), msg::Icon::Critical, 2))
        return;
    if (database() && priceorder::hasQuantities(*database())) {
        // the order is being made: a second press is dropped, not run once it is made
        msg::paintDuringAction();
        runList(pricelist::Search::Confirm, filter(), 1);
        creo_off();
    } else {
        msg::show(QStringLiteral("ATTENZIONE !!! Non è stata inserita  nessuna quantità !!!"),
                  msg::Icon::Information);
    }
}

void art06b::creo_off() {
    if (!database()) return;
    ModuleContext& c = ctx();
    const priceorder::Request r = priceorder::requestFromContext();
    const priceorder::Result res = priceorder::orderFromPriceList(*database(), r);
    using Status = priceorder::Result::Status;
    if (res.status == Status::NoNumerator) {
        pricelist::showNoNumerator(QStringLiteral("della promozione"));
        return;
    }
    if (res.status == Status::Failed) {
        msg::show(res.error, msg::Icon::Critical);
        if (res.lines == 0) return;  // nothing was written: the quantities wait for another try
    }

    c.w_anno = res.key.anno;
    c.w_numero = res.key.numero;
    if (!c.w_data.isValid() || res.newOrder) c.w_data = QDateTime(r.today, QTime(0, 0));
    c.w_ultimariga = res.lastLine;
    c.w_codart = res.lastCode;

    // the editor's load step opens the order again, with its new lines; the editor closed here
    // goes when the event loop next runs, never under a handler that is still running
    forms::unloadWindow(QStringLiteral("ord02"));
    if (Form* editor = forms::showWindow(QStringLiteral("ord02"))) editor->setEnabled(true);
    unloadMe();
}

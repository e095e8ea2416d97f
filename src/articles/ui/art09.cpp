/*
 * Shows a price list over a copy table whose "Colli" cells the user edits in place. Each edit goes
 * through writeQuantity, which checks the text and writes it to the table row identified by the
 * hidden "riga" column. "Conferma Ordine" asks for confirmation and runs the Confirm search. If
 * any rows come back, creo_ordine turns the copy table into lines of the order held in the context
 * and reloads the order editor "ord02". A click on a cell sets the context's article, and the row
 * selector opens the article's card.
 */
#include "articles/ui/art09.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QTableWidget>
#include <QTreeWidget>
#include <cmath>

#include "common/clock.h"
#include "common/context.h"
#include "common/numbers.h"
#include "common/ui/msgbox.h"
#include "orders/priceorder.h"

art09::art09(QWidget* parent)
    : PriceListWindow(parent, pricelist::Source::CopyTable, QStringLiteral("DBGrid1")) {
    m_Command2 = new QPushButton(style()->standardIcon(QStyle::SP_DialogApplyButton),
                                 QStringLiteral("Conferma Ordine"), this);
    m_Command2->setObjectName(QStringLiteral("Command2"));
    m_Command2->setIconSize(QSize(32, 32));
    m_Cmdesc->setText(QStringLiteral("Uscita"));
    m_buttons->insertWidget(m_buttons->count() - 1, m_Command2);

    // Any key pressed on a cell starts editing it, so typing a number goes straight into the cell.
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_grid->verticalHeader()->setVisible(true);  // the record selectors, which open the card
    m_grid->setStyleSheet(QStringLiteral("QTableView { background-color: rgb(128, 255, 255); }"));
    // Only "Colli" can be edited; the model passes the row and the typed text to writeQuantity.
    m_model->setEditable(QStringLiteral("Colli"),
                         [this](int row, const QString& text) { return writeQuantity(row, text); });

    connect(m_grid, &QTableView::clicked, this, &art09::cellClicked);
    connect(m_grid->verticalHeader(), &QHeaderView::sectionClicked, this, &art09::selectorClicked);
    connect(m_Command2, &QPushButton::clicked, this, &art09::confirm);
}

art09::~art09() { pricelist::closeEanWindow(); }

void art09::formLoad() {
    // openDatabase reports its own failure, so the load stops without a grid.
    if (!openDatabase()) return;
    const pricelist::ListInfo list = pricelist::readListInfo(*database(), ctx().w_listino.str());
    vedo();
    ctx().w_codart_ean = QString();
    ctx().w_from_art = QStringLiteral("doppio");
    runList(pricelist::Search::All, filter(), 1);
    const QString tipges = ctx().w_tipges.str();
    // The grid's colour depends on w_tipges, replacing the colour set by the constructor; any
    // value other than "M" or "D" keeps that colour.
    if (tipges == "M")
        m_grid->setStyleSheet(QStringLiteral("QTableView { background-color: rgb(0, 255, 249); }"));
    else if (tipges == "D")
        m_grid->setStyleSheet(
            QStringLiteral("QTableView { background-color: rgb(214, 255, 179); }"));
    setWindowTitle(pricelist::copyTableCaption(list, tipges));
}

void art09::vedo_articoli(qint16 mode) {
    // the unit follows the room the grid has beside the tree
    const double k = std::round((width() - m_TreeView1->width()) * 15.0 - 200);
    const double u = k / 18;
    static const double lists[] = {1, 1, 3, 3, 2, 4, 0.5, 0.5, 1};
    static const double groups[] = {1, 1, 2, 5, 1, 1.4, 1.3, 1, 2.5, 1.3};
    for (int c = 0; c < m_model->columnCount(); ++c) m_grid->setColumnHidden(c, false);
    // Modes 1 and 3 use the nine list widths and hide columns 9 and 10; mode 3 also hides columns
    // 2 and 3.
    if (mode == 1 || mode == 3) {
        for (int c = 0; c < 9; ++c) setWidthTwips(c, lists[c] * u);
        m_grid->setColumnHidden(9, true);
        m_grid->setColumnHidden(10, true);
        if (mode == 3) {
            m_grid->setColumnHidden(2, true);
            m_grid->setColumnHidden(3, true);
        }
    } else {
        for (int c = 0; c < 10; ++c) setWidthTwips(c, groups[c] * u);
    }
    const int rowid = m_model->columnOf(QStringLiteral("riga"));
    // columnOf gives a negative value when the model has no "riga" column, and then nothing is
    // hidden.
    if (rowid >= 0) m_grid->setColumnHidden(rowid, true);
}

bool art09::writeQuantity(int row, const QString& text) {
    const std::optional<double> typed = priceorder::typedCopyQuantity(text);
    // Empty or blank text is not refused; it is passed on unchanged to setCopyQuantity.
    if (!typed && !text.trimmed().isEmpty()) {
        msg::show(num::notANumberMessage(text));
        return false;
    }
    if (typed && orders::tooManyPacks(*typed)) {
        msg::show(orders::tooManyPacksMessage(), msg::Icon::Critical);
        return false;
    }
    const QVariant rowid = m_model->value(row, QStringLiteral("riga"));
    // The function returns false when there is no database or the row has no "riga" id, as well as
    // when the write fails.
    return database() && !rowid.isNull() &&
           priceorder::setCopyQuantity(*database(), rowid.toLongLong(), text);
}

void art09::cellClicked(const QModelIndex& index) {
    if (index.isValid())
        ctx().w_articolo = m_model->value(index.row(), QStringLiteral("Codice")).toInt();
}

void art09::selectorClicked(int row) {
    if (row < 0 || row >= m_model->rowCount()) return;
    pricelist::showCard(m_model->value(row, QStringLiteral("Codice")).toInt());
}

void art09::confirm() {
    if (!msg::askYesNo(
            QStringLiteral("Attenzione  !!  Sei sicuro di voler confermare questo Ordine ?"),
            QStringLiteral("Conferma articoli"), msg::Icon::Critical, 2))
        return;
    ctx().w_codart_ean = QString();
    ctx().w_from_art = QStringLiteral("doppio");
    // a list that cannot be read has said why: it is no empty selection
    if (!runList(pricelist::Search::Confirm, filter(), 1)) return;
    if (m_model->rowCount() == 0) {
        msg::show(QStringLiteral("ATTENZIONE !!! Non è stata fatta nessuna selezione !!!"),
                  msg::Icon::Information);
        return;
    }
    creo_ordine();
    unloadMe();
}

void art09::creo_ordine() {
    ModuleContext& c = ctx();
    // An order year of 0 becomes the current year, while a number of 0 stops the process before
    // anything is written.
    if (c.w_anno == 0) c.w_anno = clock_::today().year();
    if (c.w_numero == 0) {
        pricelist::showNoNumerator(QStringLiteral("dell'ordine"));
        return;
    }
    if (!database()) return;
    const priceorder::Request r = priceorder::requestFromContext();
    const priceorder::Result res = priceorder::orderFromCopyTable(*database(), r);
    using Status = priceorder::Result::Status;
    // When the order is marked as transmitted, nothing is added to it and the editor is not
    // reloaded.
    if (res.status == Status::Transmitted) {
        msg::show(orders::transmittedMessage(res.key), msg::Icon::Critical);
        return;
    }
    if (res.status == Status::Failed) {
        msg::show(res.error, msg::Icon::Critical);
        // A failure after some lines were written still goes on to reload the editor, so it shows
        // the lines that were written.
        if (res.lines == 0) return;
    }
    // The order editor is loaded if needed and reads its data again, so the new lines appear in
    // it.
    if (Form* editor = forms::loadWindow(QStringLiteral("ord02"))) editor->reloadData();
}

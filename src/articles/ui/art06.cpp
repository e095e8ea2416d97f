/*
 * Shows the price list read from the article barcode source in the grid named "DBGrid1", and each
 * clicked or entered row opens the card of the article in its first column. Closing the window
 * also closes the barcode window.
 */
#include "articles/ui/art06.h"

#include <QTableView>

#include "common/context.h"
#include "common/ui/ui.h"

art06::art06(QWidget* parent)
    : PriceListWindow(parent, pricelist::Source::ArticleEans, QStringLiteral("DBGrid1")) {
    connect(m_grid, &QTableView::clicked, this, &art06::gridClicked);
    ui::onRowEntered(m_grid, [this](const QModelIndex& row) { gridClicked(row); });
}

art06::~art06() { pricelist::closeEanWindow(); }

void art06::formLoad() { loadConsultation(QStringLiteral("articolo,codean")); }

void art06::vedo_articoli(qint16 mode) {
    static const double general[] = {2.5, 6, 3, 5, 3, 0.7, 0.7, 2, 1};
    static const double group[] = {1.5, 7, 4, 1, 1, 2, 1, 3.4, 1.3};
    // Every column is shown again first, so columns hidden by an earlier mode do not stay hidden.
    for (int c = 0; c < m_model->columnCount(); ++c) m_grid->setColumnHidden(c, false);
    // Each factor times 453 gives twips: in mode 2, column 0 gets 1.5 × 453 = 679.5, and in other
    // modes it gets 2.5 × 453 = 1132.5.
    for (int c = 0; c < 9; ++c) setWidthTwips(c, (mode == 2 ? group[c] : general[c]) * 453);
    // the supplier and the columns after it have no width of their own
    for (int c = 9; c < m_model->columnCount(); ++c) setDefaultWidth(c);
    if (mode == 1 || mode == 3) m_grid->setColumnHidden(9, true);
    if (mode == 3) {
        m_grid->setColumnHidden(1, true);
        m_grid->setColumnHidden(2, false);
        m_grid->setColumnHidden(9, false);
    }
    // the clerk reads the code, the description and the price first
    showColumns(m_model->columnOf(QStringLiteral("Prezzo")));
}

void art06::gridClicked(const QModelIndex& index) {
    if (!index.isValid()) return;
    // The code is read from column 0 of the clicked row, whatever cell was clicked.
    pricelist::showCard(m_model->data(m_model->index(index.row(), 0)).toInt());
}

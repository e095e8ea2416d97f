/*
 * Planorbis editor: adds year and month boxes and two search boxes above the shared grid. Each
 * change in a search box lists the month anew through requery, filtered by EAN or description.
 * Typed rows are completed from the articles database. The print adds the customer from the
 * context.
 */
#include "inventory/ui/ord08b.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "common/context.h"
#include "common/ui/widgets.h"
#include "inventory/rowentry.h"

ord08b::ord08b(QWidget* parent)
    : InventoryEditor(parent, QStringLiteral("Gestione Inventario - Planorbis")) {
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
    // Index 0 puts these controls above the grid, in the layout the base constructor built.
    m_layout->insertLayout(0, top);

    // Every change, clearing the box included, lists anew, and requery first stores or drops the
    // row being typed.
    connect(m_codw, &QLineEdit::textChanged, this, [this](const QString& text) {
        widgets::setYellow(m_codw, true);
        requery(inventory::Search::Ean, text);
    });
    connect(m_ricw, &QLineEdit::textChanged, this, [this](const QString& text) {
        widgets::setYellow(m_ricw, true);
        requery(inventory::Search::Descrizione, text);
    });
}

void ord08b::formLoad() {
    // The base call sets the year and month and loads the rows; the boxes only display them, since
    // editing them is connected to nothing.
    InventoryEditor::formLoad();
    m_annow->setText(QString::number(anno()));
    m_mesew->setText(QString::number(mese()));
}

std::optional<inventory::Refusal> ord08b::completeRow(inventory::Row& row,
                                                      const QSet<int>& changed) {
    QString error;
    // Opened again for each typed row; a failed open refuses the row with the open error.
    std::optional<platform::Database> articles = inventory::articlesDb(&error);
    if (!articles) return inventory::Refusal{error, true};
    return inventory::completeRow(*articles, row, changed, anno(), mese());
}

void ord08b::stampa() {
    inventory::ReportInput in;
    // Only the customer fields are set here; printRows fills in the year, the month and the store
    // record.
    in.codfat = ctx().w_codfat;
    in.dsccliente = ctx().w_dsccliente.str();
    printRows(&inventory::printInventory, in);
}

#pragma once
// "Nuovi Articoli o con Prezzo Variato": the articles the last price-list load added or re-priced,
// four searches, the card of a row, and the prints of the increased, decreased or new articles.
#include "articles/articlegridmodel.h"
#include "articles/changedarticles.h"
#include "common/ui/forms.h"

class QLineEdit;
class QPushButton;
class QTableView;

class art08 : public Form {
    Q_OBJECT
public:
    explicit art08(QWidget* parent);
    void formLoad() override;
    void formUnload() override;

    // The print of the list's rows of the kind in w_tipo_stampa, in the list's current order.
    void stampa();
    // Paints the four search boxes in the window colour.
    void chiaro();
    // Lays the grid out: widths of columns 0 to 7, which are locked.
    void vedo();

    pricelist::GridModel* gridModel() const { return m_model; }

protected:
    bool event(QEvent* e) override;

private:
    void search(QLineEdit* box, changes::Search kind);
    void openCard(int row);
    void printButton(QChar kind, const QString& question);

    QLineEdit* m_deslisw = nullptr;
    QLineEdit* m_ricw = nullptr;
    QLineEdit* m_gruw = nullptr;
    QLineEdit* m_forw = nullptr;
    QLineEdit* m_codw = nullptr;
    QTableView* m_DBGrid1 = nullptr;
    pricelist::GridModel* m_model = nullptr;
    QPushButton* m_Command1 = nullptr;
    QPushButton* m_Command2 = nullptr;
    QPushButton* m_Command3 = nullptr;
    QPushButton* m_Cmdesc = nullptr;
    pricelist::Query m_query;  // the list the grid shows, which the print reads again
};

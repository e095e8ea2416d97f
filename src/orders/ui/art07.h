#pragma once
// "Immissione Ordine": the warehouse article list with a packs column; "Confermi " turns every
// article with packs into a line of the order open in the order editor.
#include "common/ui/forms.h"
#include "orders/articlelistentry.h"

class QLineEdit;
class QPushButton;
class QTableView;
namespace pricelist {
class GridModel;
}

class art07 : public Form {
    Q_OBJECT
public:
    explicit art07(QWidget* parent);
    void formLoad() override;
    // Whatever closes the window gives the order editor back to the user.
    void formUnload() override;

    // The search boxes back to the window colour.
    void chiaro();
    // Lays the grid out: widths of the columns; only the packs column takes typing.
    void vedo();

private:
    void runList(orders::ArticleListQuery q);
    void searchDescription(const QString& text);
    void searchContaining();
    void searchEan(const QString& text);
    bool storePacks(int row, const QString& text);
    void proposeOnePack(const QModelIndex& index);
    void confirm();
    bool eventFilter(QObject* watched, QEvent* e) override;

    QLineEdit* m_deslisw = nullptr;
    QLineEdit* m_ricw = nullptr;
    QLineEdit* m_codw = nullptr;
    QTableView* m_DBGrid1 = nullptr;
    QPushButton* m_Command1 = nullptr;
    // The order the window was opened for: the editor's, fixed at load.
    orders::OrderKey m_key;
    pricelist::GridModel* m_model = nullptr;
};

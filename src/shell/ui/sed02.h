#pragma once
// "Sedi di Consegna": the delivery sites of the current customer, the way to the site editor.
#include "common/ui/forms.h"

namespace platform {
class QueryModel;
}
class QLabel;
class QTableView;
class QModelIndex;

class sed02 : public Form {
    Q_OBJECT
public:
    explicit sed02(QWidget* parent);
    void formLoad() override;
    void vedo();  // column widths

    void visualizza();  // Command1
    void inserisci();   // Command3
    void elimina();     // Command6: the site of the chosen row

private:
    void requery();
    bool chooseRow(const QModelIndex& index);
    // The code of the site whose row is chosen in the grid; 0 when none is.
    qint16 chosenSite() const;

    platform::QueryModel* m_Data1;
    QTableView* m_flex1;
    QLabel *m_Label1, *m_Label3;
};

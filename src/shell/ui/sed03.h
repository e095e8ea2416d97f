#pragma once
// "Ricerca Sedi di Consegna": picks one site of the current customer into `w_codsede`.
#include "common/ui/forms.h"

namespace platform {
class QueryModel;
}
class QLineEdit;
class QTableView;

class sed03 : public Form {
    Q_OBJECT
public:
    explicit sed03(QWidget* parent);
    void formLoad() override;
    void anagr();
    void chiaro();
    void vedo2();

    void cercaNome(const QString& text);    // every change of ricdesw
    void cercaParteNome();                  // Enter in ricdesw
    void cercaCodice(const QString& text);  // every change of ricsedw
    void scegli();                          // Enter in flex2

private:
    void paintYellow(QWidget* w);

    QLineEdit *m_codcw, *m_descli2w, *m_ricdesw, *m_ricsedw;
    QTableView* m_flex2;
    platform::QueryModel* m_Data2;
};

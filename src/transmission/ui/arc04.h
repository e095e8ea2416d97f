#pragma once
// "Acquisizione Ordini da altri Punti Vendita": another point of sale's order file, picked among
// the pending order files, becomes a new order of this store.
#include "common/ui/forms.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;

class arc04 : public Form {
    Q_OBJECT
public:
    explicit arc04(QWidget* parent);
    void formLoad() override;
    // OK: imports the selected file, deletes it and opens the order editor on the new order.
    void importa();

private:
    void select(const QString& name);

    QString m_file;  // native path of the selected file, whole
    QLabel* m_Label1 = nullptr;
    QListWidget* m_File1 = nullptr;
    QLineEdit* m_annow = nullptr;
    QLineEdit* m_numulw = nullptr;
    QLineEdit* m_numerow = nullptr;
    QLabel* m_label2 = nullptr;
    QProgressBar* m_ProgressBar1 = nullptr;
    QPushButton* m_Command1 = nullptr;
    QPushButton* m_Command2 = nullptr;
};

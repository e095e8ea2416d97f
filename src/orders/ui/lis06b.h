#pragma once
// "Elaborazione files Excel": fetches the store's order workbook, lists the workbooks of omba and
// imports one into a new order or the year's last one. Also holds the promotion workbook print and
// the barcode texts, which nothing in the program calls.
#include "common/ui/forms.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QGroupBox;

class lis06b : public Form {
    Q_OBJECT
public:
    explicit lis06b(QWidget* parent);
    void formLoad() override;

    // The import of the chosen workbook ("Importa").
    void for2();
    // Fetches the store's workbook from the software server (load step).
    void scarico_ordine();
    void chiaro() {}
    // The barcode texts (orders/ean.h).
    QString ean13(QString& code);
    QString ean8(QString& code);
    // The promotion workbook print of the file named in numfatw, rows inizw..finew.
    void for3();

protected:
    bool event(QEvent* e) override;

private:
    void refreshFiles();
    void deleteFile();
    void importClicked();
    void status(const QString& text);

    QLabel* m_Label2 = nullptr;
    QGroupBox* m_Frame2 = nullptr;
    QListWidget* m_File1 = nullptr;
    QLabel* m_Label1 = nullptr;
    QLineEdit* m_numfatw = nullptr;
    QPushButton* m_Command3 = nullptr;
    QGroupBox* m_Frame1 = nullptr;
    QLabel* m_Label9 = nullptr;
    QLineEdit* m_inizw = nullptr;
    QLabel* m_Label10 = nullptr;
    QLineEdit* m_finew = nullptr;
    QLineEdit* m_artw = nullptr;
    QLineEdit* m_c3w = nullptr;
    QLineEdit* m_c1w = nullptr;
    QGroupBox* m_Frame3 = nullptr;
    QRadioButton* m_nuovo = nullptr;
    QRadioButton* m_aggiunge = nullptr;
    QPushButton* m_Command4 = nullptr;
    QPushButton* m_Command2 = nullptr;
    QLabel* m_Label3 = nullptr;
};

#pragma once
// "Gestione Clienti": the editor of the store's own record, row 1 of `clienti`.
#include "common/ui/forms.h"
#include "platform/database.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QAbstractButton;
class QSqlRecord;

class cli01 : public Form {
    Q_OBJECT
public:
    explicit cli01(QWidget* parent);
    void formLoad() override;

    void anagr();     // shows the record
    void azzera();    // empties the boxes
    void chiaro();    // resets the box colours
    void registra();  // Command4: save, then reload the main window
    void sedi();      // Command5

private:
    QLineEdit* box(const char* name, int maxLength = 0);
    QRadioButton* option(const char* name, const QString& caption, QWidget* parent);
    void choose(QRadioButton* b);
    void clearOption(QRadioButton* b);
    void fillPriceLists(const platform::Database& db);
    void showStoreRow(const QSqlRecord& row);

    QLineEdit *m_desclw, *m_codfiw, *m_pivaw, *m_indirw, *m_capw, *m_cittaw, *m_provw, *m_Distriw,
        *m_naziow, *m_faxw, *m_codclw, *m_Riferw, *m_cediw, *m_postadw, *m_tel1w, *m_tel2w,
        *m_postamw, *m_serverw, *m_passmw;
    QComboBox* m_DBCombo3;
    QRadioButton *m_FtpI, *m_FtpB, *m_Option1, *m_Option2;
    QRadioButton *m_dlwce, *m_pdt3100, *m_eco486, *m_c8000, *m_quelba, *m_dl764;
    QRadioButton *m_automa, *m_outlo, *m_manu;
    QAbstractButton *m_Command4, *m_Command5, *m_Command6;
    // the stored password could not be decrypted: the save writes it back unless a new one is typed
    bool m_passmUnreadable = false;
};

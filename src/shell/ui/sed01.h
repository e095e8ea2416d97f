#pragma once
// "Visualizza/Modifica  Sedi di Consegna": one delivery site, created or changed.
#include "common/ui/forms.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class sed01 : public Form {
    Q_OBJECT
public:
    explicit sed01(QWidget* parent);
    void formLoad() override;
    void chiaro();
    // The save. False when refused (a message was shown) or failed; the typing stays.
    bool creo();
    void registraEChiudi();  // click on Command4
    void esci();             // Command6

    // The customer and site the editor works on, fixed at load; 0 for a new site not yet saved.
    qint32 customer() const { return m_customer; }
    qint16 siteCode() const { return m_isNew ? 0 : m_code; }

private:
    QLineEdit* box(const char* name, int maxLength);
    void paintYellow(QWidget* w);

    qint32 m_customer = 0;
    qint16 m_code = 0;
    bool m_isNew = false;
    QLineEdit *m_desedew, *m_codsedw, *m_desede2w, *m_indirw, *m_capw, *m_cittaw, *m_provw,
        *m_tel1w, *m_tel2w, *m_faxw, *m_codcliw, *m_desclw, *m_sgirosw, *m_codclicliw;
    QPlainTextEdit* m_notew;
    QComboBox* m_DBCombo1;
    QPushButton* m_Command4;
};

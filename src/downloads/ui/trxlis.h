#pragma once
// "Aggiornamento Listini OMBA/JUX": fetches the wholesaler's dated files of the day, loads the
// article, EAN and price files into the article tables and the offers into the promotions. One
// run per opening: OK stays disabled afterwards.
#include <QDate>
#include <QElapsedTimer>

#include "common/ui/forms.h"
#include "platform/ftp.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

class TrxLis : public Form {
    Q_OBJECT
public:
    explicit TrxLis(QWidget* parent);
    void formLoad() override;
    // Refused while a run is busy.
    bool queryUnload() override;
    void formUnload() override;

    // The run of the OK button (Cmd_ric).
    void aggiorna();
    // Fetches the four files of the run's day; w_ftp_esito is 1 only when all four arrived.
    void scarico_velt();
    // Replaces the promotions with the offers file; true when the offers were loaded.
    bool quarenzoJUX();

    bool busy() const { return m_busy; }

private:
    void tick();  // diecisec
    void status(const QString& text);
    void keepPainting();
    // The article, EAN and price files; true when they were loaded.
    bool load();
    void closingStep();
    // The run's day, taken once when OK is pressed (today outside a run).
    QDate day() const;

    QGroupBox* m_Frame1 = nullptr;
    QCheckBox* m_lis = nullptr;
    QCheckBox* m_pro = nullptr;
    QCheckBox* m_doc = nullptr;
    QLabel* m_Label4 = nullptr;
    QLabel* m_Label3 = nullptr;
    QPushButton* m_Cmd_ric = nullptr;
    QPushButton* m_Command1 = nullptr;
    QProgressBar* m_ProgressBar1 = nullptr;
    QTimer* m_diecisec = nullptr;
    platform::Ftp m_ftp;

    QDate m_day;
    bool m_busy = false;
    QElapsedTimer m_painted;
};

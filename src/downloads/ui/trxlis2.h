#pragma once
// "Aggiornamento Listini ": downloads the distribution centre's price list and promotion files and
// loads the list into the article tables. One run per opening: OK stays disabled afterwards.
#include <QElapsedTimer>

#include "common/ui/forms.h"
#include "downloads/documentfetch.h"
#include "platform/ftp.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

class TrxLis2 : public Form {
    Q_OBJECT
public:
    explicit TrxLis2(QWidget* parent);
    void formLoad() override;
    // Refused while a run is busy.
    bool queryUnload() override;
    void formUnload() override;

    // The run of the OK button (Cmd_ric).
    void aggiorna();
    // Fetches the price list and the promotion files; the outcome is in w_ftp_esito.
    void scarico_velt();
    // The store's documents, asked for by `doc` (cleared and disabled at load): fetched from the
    // distribution centre's server, then converted by scrivo_fattura.
    void scarico_fatture();
    void scrivo_fattura();
    // Nothing calls these two. The list and promotion files of the software server:
    void scarico_velt_b();
    // The promotion article file into codean and articolo.
    void aggiorna_loc();

    bool busy() const { return m_busy; }

private:
    void tick();  // diecisec
    void status(const QString& text);
    // Waits for the list file while letting the timer tick; false when it did not come.
    bool waitForFile(const QString& path);
    // Lets the window paint and the timers run during a load, at most every few hundredths.
    void keepPainting();
    void load();
    void closingStep();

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
    QList<QLabel*> m_hidden;    // labels hidden at load and never shown
    QLabel* m_Data1 = nullptr;  // hidden; only their captions are used
    QLabel* m_Data2 = nullptr;
    platform::Ftp m_ftp;
    downloads::DocumentDownload m_documents;  // the last document download's names

    int m_ticks = 0;  // seconds counted by this window's timer since the run began
    bool m_busy = false;
    QElapsedTimer m_painted;
};

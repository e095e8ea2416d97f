#pragma once
// What the price-list download windows share: the choices, the picture buttons, the status line,
// the bar and the one-second timer, and one run at a time.
#include <QElapsedTimer>

#include "common/ui/forms.h"
#include "downloads/articleload.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

class DownloadForm : public Form {
    Q_OBJECT
public:
    DownloadForm(QWidget* parent, const QString& name, const QString& title);
    // Refused while a run is busy.
    bool queryUnload() override;
    void formUnload() override;

    // The run of the OK button (Cmd_ric).
    virtual void aggiorna() = 0;
    bool busy() const { return m_busy; }

protected:
    // The load step of the choices, the buttons, the status line and the bar; `pro` is enabled
    // or not as the window says.
    void loadChoices(bool proEnabled);
    // A tick of diecisec: w_secondi counts up, stopping at the top of its range.
    virtual void tick();
    // Shows `text` in Label3 at once.
    void status(const QString& text);
    // Lets the window paint and the timers run during a load, at most every few hundredths.
    void keepPainting();
    // The start of a run: OK, the hint and the exit button disabled, the promotion windows
    // closed, the timer started. False when a run is busy already.
    bool beginRun();
    // The end of every run: the exit button enabled again, the bar hidden. OK stays disabled.
    void closingStep();
    // A load's texts into Label3 and its progress into the bar (OK hidden once it counts).
    downloads::LoadObserver loadObserver();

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

private:
    bool m_busy = false;
    QElapsedTimer m_painted;
};

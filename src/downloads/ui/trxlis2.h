#pragma once
// "Aggiornamento Listini ": downloads the distribution centre's price list and promotion files and
// loads the list into the article tables. One run per opening: OK stays disabled afterwards.
#include "downloads/documentfetch.h"
#include "downloads/ui/downloadform.h"
#include "platform/ftp.h"

class TrxLis2 : public DownloadForm {
    Q_OBJECT
public:
    explicit TrxLis2(QWidget* parent);
    void formLoad() override;

    void aggiorna() override;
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

private:
    void tick() override;
    // Waits for the list file while letting the timer tick; false when it did not come.
    bool waitForFile(const QString& path);
    void load();

    QList<QLabel*> m_hidden;    // labels hidden at load and never shown
    QLabel* m_Data1 = nullptr;  // hidden; only their captions are used
    QLabel* m_Data2 = nullptr;
    platform::Ftp m_ftp;
    downloads::DocumentDownload m_documents;  // the last document download's names

    int m_ticks = 0;  // seconds counted by this window's timer since the run began
};

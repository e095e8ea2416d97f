#pragma once
// "Aggiornamento Listini OMBA/JUX": fetches the wholesaler's dated files of the day, loads the
// article, EAN and price files into the article tables and the offers into the promotions. One
// run per opening: OK stays disabled afterwards.
#include <QDate>

#include "downloads/ui/downloadform.h"
#include "platform/ftp.h"

class TrxLis : public DownloadForm {
    Q_OBJECT
public:
    explicit TrxLis(QWidget* parent);
    void formLoad() override;

    void aggiorna() override;
    // Fetches the four files of the run's day; w_ftp_esito is 1 only when all four arrived.
    void scarico_velt();
    // Replaces the promotions with the offers file; true when the offers were loaded.
    bool quarenzoJUX();

private:
    // The article, EAN and price files; true when they were loaded.
    bool load();
    // The run's day, taken once when OK is pressed (today outside a run).
    QDate day() const;

    platform::Ftp m_ftp;
    QDate m_day;
};

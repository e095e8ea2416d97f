#pragma once
// "Aggiornamento Articoli": loads the cooperative's 63-character article file into the article
// tables and writes the terminal variation file, with a progress bar and the article in work.
#include "articles/ui/receptionwindow.h"

class TrxArt : public ReceptionWindow {
    Q_OBJECT
public:
    explicit TrxArt(QWidget* parent);

protected:
    cooperative::Result load(const platform::Database& db, const QString& file,
                             const cooperative::Progress& progress) override;
};

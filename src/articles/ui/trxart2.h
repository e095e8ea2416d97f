#pragma once
// The cooperative's 56-character article file, without EAN, into the article master.
#include "articles/ui/receptionwindow.h"

class TrxArt2 : public ReceptionWindow {
    Q_OBJECT
public:
    explicit TrxArt2(QWidget* parent);

protected:
    cooperative::Result load(const platform::Database& db, const QString& file) override;
};

#pragma once
// The cooperative's EAN file: each EAN linked to the article with its description.
#include "articles/ui/receptionwindow.h"

class TrxArt3 : public ReceptionWindow {
    Q_OBJECT
public:
    explicit TrxArt3(QWidget* parent);

protected:
    cooperative::Result load(const platform::Database& db, const QString& file) override;
};

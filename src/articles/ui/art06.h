#pragma once
// "Consultazione Listino": the price list by group, subgroup and searches; a row opens its card.
#include "articles/ui/pricelistwindow.h"

class art06 : public PriceListWindow {
    Q_OBJECT
public:
    explicit art06(QWidget* parent);
    ~art06() override;
    void formLoad() override;
    void vedo_articoli(qint16 mode) override;

private:
    void gridClicked(const QModelIndex& index);
};

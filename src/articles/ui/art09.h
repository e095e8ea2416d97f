#pragma once
// The price list on the copy table doppio: pack quantities are typed into the grid's Colli column
// and "Conferma Ordine" appends them as lines to the order named by the module context.
#include "articles/ui/pricelistwindow.h"

class art09 : public PriceListWindow {
    Q_OBJECT
public:
    explicit art09(QWidget* parent);
    ~art09() override;
    void formLoad() override;
    void vedo_articoli(qint16 mode) override;

protected:
    bool descriptionClearsGroups() const override { return false; }
    bool subgroupAcrossGroups() const override { return true; }

private:
    void cellClicked(const QModelIndex& index);
    void selectorClicked(int row);
    void confirm();
    void creo_ordine();
    bool writeQuantity(int row, const QString& text);

    QPushButton* m_Command2 = nullptr;
};

#pragma once
// The price list for ordering: pack quantities typed per article wait in articolo.Colli until
// "Conferma" turns them into an order shown in the order editor.
#include <optional>

#include "articles/ui/pricelistwindow.h"
#include "common/editstart.h"
#include "common/ui/msgbox.h"

class QGroupBox;

class art06b : public PriceListWindow {
    Q_OBJECT
public:
    explicit art06b(QWidget* parent);
    ~art06b() override;
    void formLoad() override;
    void vedo_articoli(qint16 mode) override;
    // Writes the typed quantities as lines of the current order (or a new one), clears them,
    // closes this window and shows the order editor on the order.
    void creo_off();

protected:
    void searchEan(const QString& text) override;

private:
    void showQuantityColumn();
    // The article of a highlighted row becomes the one the quantity box writes to.
    void pick(const QModelIndex& row);
    // A click on a cell, or Return on the highlighted row's current cell.
    void gridClicked(const QModelIndex& index);
    void quantityTyped(const QString& text);
    // Enter, or the box left, holding a text that is no number: refused, the quantity back.
    void quantityLeft();
    // The picked article's quantity before this edit (read at its first keystroke).
    QVariant quantityBefore();
    // Writes that quantity back, tells `message`, and shows it in the box and the list.
    void putBackQuantity(const QString& message, msg::Icon icon);
    void showQuantity(const QVariant& shown);
    void confirm();

    QGroupBox* m_Frame1 = nullptr;
    QLineEdit* m_quanw = nullptr;
    QPushButton* m_Command1 = nullptr;
    // The article whose quantity the box holds: its row highlighted by a click or the keys, kept
    // across searches.
    std::optional<qint32> m_picked;
    // The picked article's quantity before the first keystroke of the one being typed.
    EditStart<QVariant> m_quantityEdit;
};

#pragma once
// The lines of one promotion: searches by code, EAN and description, the quantity the store wants
// of a line, and the order made from those quantities (creo_off).
#include <QDate>
#include <QVector>

#include "common/editstart.h"
#include "common/ui/forms.h"
#include "common/ui/msgbox.h"
#include "promotions/offerprint.h"
#include "promotions/promolines.h"
#include "promotions/promotionrecords.h"

class FlexGrid;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

class art19 : public Form {
    Q_OBJECT
public:
    explicit art19(QWidget* parent);
    // Takes the promotion of the context (w_anno_promo, w_numero, w_data1, w_data2) once.
    void formLoad() override;

    // The three search boxes back to the window colour.
    void chiaro();
    // The grid's column widths.
    void vedo();
    // Writes the order from the promotion's quantities and opens it in the order editor; both
    // promotion windows close. False when nothing was written and this window stays open.
    bool creo_off();
    // "Stampa": prints the listed lines as an offer list.
    void stampa2();

    // The promotion the window loaded.
    promotions::PromotionKey key() const { return m_key; }
    FlexGrid* flex1() const { return m_flex1; }
    // The row a typed quantity belongs to, from 1; 0 when none is chosen.
    int chosenRow() const { return m_riga; }

protected:
    // The quantity typed and not yet left is left too: a text refused keeps the window open, and
    // no command runs.
    void leaveTyping() override;

private:
    void run(const promotions::LineQuery& q);
    void search(promotions::LineSearch s, const QString& text);
    void searchBoxClicked(QLineEdit* box);
    void rowClicked(int r);
    // Moves the chosen row by one; the quantity box is emptied when asked and the row moved.
    void moveRow(int delta, bool emptyBox);
    void quantityTyped(const QString& text);
    // Enter, an arrow, or the box left, holding a text that is no number: refused, the line's
    // quantity back.
    void quantityLeft();
    // Refuses the quantity typed for the chosen line (putBackQuantity), telling `message` once
    // what refused it is over; then the line is chosen again, its box empty.
    void refuseQuantity(const QString& message, msg::Icon icon);
    // Writes back the chosen line's quantity before this edit, tells `message`, and shows it.
    void putBackQuantity(const platform::Database& d, const QString& message, msg::Icon icon);
    void confirm();

    promotions::PromotionKey m_key;
    QDate m_data1, m_data2;
    int m_riga = 0;
    QVector<qint64> m_ids;                      // the promotion line of each grid row
    QVector<promotions::OfferRow> m_printRows;  // what the print reads of each grid row
    // The chosen line's quantity before the first keystroke of the one being typed.
    EditStart<std::optional<double>> m_quantityEdit;

    QLabel* m_Label1 = nullptr;
    QLineEdit* m_deslisw = nullptr;
    QLineEdit* m_nrartw = nullptr;
    QLineEdit* m_ricw = nullptr;
    QLineEdit* m_Eanw = nullptr;
    QLineEdit* m_codw = nullptr;
    FlexGrid* m_flex1 = nullptr;
    QPushButton* m_Cmdok = nullptr;
    QPushButton* m_Command10 = nullptr;
    QPushButton* m_Cmdesc1 = nullptr;
    QPushButton* m_Cmdesc0 = nullptr;
    QGroupBox* m_Frame4 = nullptr;
    QLineEdit* m_quanw = nullptr;
    QGroupBox* m_Frame1 = nullptr;
    QProgressBar* m_ProgressBar1 = nullptr;
};

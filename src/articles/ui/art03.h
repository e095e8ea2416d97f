/*
 * Declares the window that shows one article's card, filled by showCard from an articlecard::Card,
 * with saveUnit writing the one editable value and otherEans opening the article's further
 * barcodes. eventFilter is private, yet Qt still reaches it through the virtual base whenever this
 * object is installed as a filter.
 */
#pragma once
// "Visualizzazione Articoli": the card of one article; saves only its alternative unit.
#include "common/ui/forms.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
namespace articlecard {
// A forward declaration is enough because showCard takes the card only by const reference.
struct Card;
}

class art03 : public Form {
    Q_OBJECT
public:
    explicit art03(QWidget* parent);
    ~art03() override;
    void formLoad() override;

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showCard(const articlecard::Card& c);
    void saveUnit();
    void otherEans();

    QLineEdit* m_codarw = nullptr;
    QLineEdit* m_desarw = nullptr;
    QLineEdit* m_umarw = nullptr;
    QLineEdit* m_eanw1 = nullptr;
    QLineEdit* m_imbarw = nullptr;
    QLineEdit* m_przarw = nullptr;
    QLineEdit* m_ivaarw = nullptr;
    QLineEdit* m_Przivw = nullptr;
    QLineEdit* m_przpubw = nullptr;
    QLineEdit* m_Margw = nullptr;
    QLineEdit* m_desfow = nullptr;
    QLineEdit* m_desgrw = nullptr;
    QLineEdit* m_Stato = nullptr;
    QLineEdit* m_umaltw = nullptr;
    QLineEdit* m_przoffw = nullptr;
    QLineEdit* m_variaw = nullptr;
    QLineEdit* m_data1w = nullptr;
    QLineEdit* m_data2w = nullptr;
    QLabel* m_Label19 = nullptr;
    QCheckBox* m_flag1w = nullptr;
    QRadioButton* m_mag = nullptr;
    QRadioButton* m_del = nullptr;
    QPushButton* m_Command1 = nullptr;
    QPushButton* m_Command2 = nullptr;
    QPushButton* m_Cmdann = nullptr;
};

#pragma once
// The promotion list: the promotion headers, the chosen promotion's validity dates, and the way
// into its lines (art19).
#include <optional>

#include "common/ui/forms.h"
#include "promotions/records.h"

class FlexGrid;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

class art16t : public Form {
    Q_OBJECT
public:
    explicit art16t(QWidget* parent);
    void formLoad() override;

    // Empty: nothing calls it.
    void azzera() {}
    // Both date boxes back to light grey.
    void chiaro();
    // The list's column widths.
    void vedo();
    // Lists the promotion headers and chooses the first one.
    void elabora();

    // The promotion that "Visualizza " opens: the row clicked, else the first one listed.
    std::optional<promotions::PromotionKey> chosen() const { return m_chosen; }
    FlexGrid* flex1() const { return m_flex1; }
    QProgressBar* ProgressBar1() const { return m_ProgressBar1; }

private:
    void rowClicked(int r);
    void chooseRow(int r);
    void dateFocused(QLineEdit* box);
    void dateChanged(QLineEdit* box);
    void dateEnter(QLineEdit* box);
    // Completes the box's text through controllo_data; a rejected text stays in the box.
    void complete(QLineEdit* box);
    void visualizza();

    std::optional<promotions::PromotionKey> m_chosen;

    QLabel* m_Label1 = nullptr;
    QGroupBox* m_Frame3 = nullptr;
    QComboBox* m_DBCombo1 = nullptr;
    QGroupBox* m_Frame2 = nullptr;
    QRadioButton* m_rupa = nullptr;
    QRadioButton* m_griglia = nullptr;
    FlexGrid* m_flex1 = nullptr;
    QProgressBar* m_ProgressBar1 = nullptr;
    QGroupBox* m_Frame4 = nullptr;
    QLineEdit* m_codcliw = nullptr;
    QGroupBox* m_Frame1 = nullptr;
    QLineEdit* m_data1w = nullptr;
    QLineEdit* m_data2w = nullptr;
    QGroupBox* m_Frame5 = nullptr;
    QPushButton* m_Command2 = nullptr;
    QPushButton* m_Command6 = nullptr;
};

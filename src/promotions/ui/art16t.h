#pragma once
// The promotion list: the promotion headers, the chosen promotion's validity dates, and the way
// into its lines (art19).
#include <optional>

#include "common/ui/forms.h"
#include "promotions/promotionrecords.h"

class FlexGrid;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

// "Visualizza " with no promotion in the list.
inline constexpr const char* kNoPromotion = "ATTENZIONE !!! Non ci sono offerte da visualizzare";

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
    // "Da Griglia ": asks for a grid promotion file and, once confirmed, replaces the promotions
    // of kind "G" and every promotion line with its promotions; the list then shows the "G" ones.
    void elaborag();
    // Replaces every promotion with the one promotion of the fixed-position file `path`, the bar
    // showing the progress; the list then shows it. False when nothing was replaced (a message
    // has said why). Nothing in the window starts it.
    bool elabora_ravo(const QString& path);
    // The offer-type dispatch: without an offer type it asks for one, else it runs elabora_ravo.
    // Nothing in the window calls it.
    void tipoOfferta(const QString& path);

    // The promotion that "Visualizza " opens: the row highlighted, else the first one listed.
    std::optional<promotions::PromotionKey> chosen() const { return m_chosen; }
    FlexGrid* flex1() const { return m_flex1; }
    QProgressBar* ProgressBar1() const { return m_ProgressBar1; }

private:
    // The list of headers under the column names of the full list or of an import's list.
    enum class Columns { List, Import };
    void showHeaders(const QVector<promotions::Header>& list, Columns columns);
    // Lists the headers of `kinds` under the import's column names and closes a lines window,
    // whose lines are gone.
    void showImported(promotions::Kinds kinds);
    // A row highlighted by a click or the keys: the promotion handed to the lines window.
    void rowClicked(int r);
    void chooseRow(int r);
    void dateFocused(QLineEdit* box);
    void dateChanged(QLineEdit* box);
    void dateEnter(QLineEdit* box);
    // Completes the box's text through controllo_data; a rejected text stays in the box.
    void complete(QLineEdit* box);
    void visualizza();

    std::optional<promotions::PromotionKey> m_chosen;
    bool m_listing = false;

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

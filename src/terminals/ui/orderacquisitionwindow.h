#pragma once
// The parts that the acquisition windows of the terminals share: the heading, the order boxes,
// the hidden work boxes, the progress bar and the hand-over to the order editor.
#include <QDate>
#include <QString>

#include "common/ui/forms.h"
#include "platform/database.h"
#include "terminals/orderacquisition.h"

class QBoxLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace terminals {

class AcquisitionWindow : public Form {
    Q_OBJECT
public:
    explicit AcquisitionWindow(QWidget* parent, const QString& caption, const QString& heading);

protected:
    // A right-aligned box of at most `maxLength` characters.
    QLineEdit* box(const char* name, int maxLength);
    // A button with a picture and a caption.
    QPushButton* pictureButton(const char* name, const QString& caption, int icon);
    // The first steps of the load: today in the date box, the customer box, the store's record
    // read and its name put into the context. Nothing (the reason shown, the window unloaded) when
    // the database cannot be opened.
    std::optional<platform::Database> loadStore(Store* store);
    // The year box and `w_anno` take this year, the number box and `w_numero` its next number.
    void proposeOrder(const platform::Database& db);
    // A run starts: the bar shown from 0, `button` hidden.
    void startRun(QWidget* button);
    // Shows the bar at `shown` and keeps the window painted while a long run goes on.
    void showProgress(int shown);
    // Empties the work boxes a new record clears.
    void clearWorkBoxes();
    // The order written: the module context names it and the order editor opens on it.
    void handOver(qint32 anno, qint32 numero, const QDate& dataor, int lines);

    QLabel* m_Label3 = nullptr;
    QLineEdit* m_desclw = nullptr;
    QLineEdit* m_annow = nullptr;
    QLineEdit* m_numerow = nullptr;
    QLineEdit* m_datorw = nullptr;
    QProgressBar* m_ProgressBar1 = nullptr;
    QLineEdit* m_Text1 = nullptr;
    QLineEdit* m_Text2 = nullptr;
    QLineEdit* m_Text3 = nullptr;
    QLineEdit* m_desarw = nullptr;
    QLineEdit* m_imbalw = nullptr;
    QLineEdit* m_prezzw = nullptr;
    QLineEdit* m_ivaw = nullptr;
    QBoxLayout* m_layout = nullptr;  // the window's rows, top to bottom

private:
    int m_paints = 0;
};

}  // namespace terminals

#pragma once
// The parts that the acquisition windows of the terminals share: the heading, the order boxes,
// the hidden work boxes, the progress bar and the hand-over to the order editor.
#include <QDate>
#include <QString>

#include "common/ui/forms.h"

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

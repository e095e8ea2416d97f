#pragma once
// The frame of the count acquisitions: year and month of the inventory, "Crea Inventario" that
// turns a terminal's count file into the month's rows, then "Stampa Inventario" and "Modifica
// Inventario". Each acquisition names its file and reads it in its own way.
#include <QString>
#include <optional>

#include "common/ui/forms.h"
#include "inventory/countacquisition.h"
#include "inventory/inventorydb.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

class AcquisitionWindow : public Form {
    Q_OBJECT
public:
    void formLoad() override;

protected:
    AcquisitionWindow(QWidget* parent, const QString& caption, const QString& title);

    // The Windows path of the count file, or the message that says why there is none.
    struct CountFile {
        QString path;
        QString refusal;
    };
    virtual CountFile countFile() = 0;
    // Reads the bytes into the month's rows (one transaction).
    virtual inventory::AcquireResult acquire(const QByteArray& content, int anno, int mese) = 0;
    // After the rows are committed (the sibling program's variant deletes the file it read).
    virtual void acquired(const QString& path) { Q_UNUSED(path); }
    // Before and after a run, whatever its outcome.
    virtual void runStarting() {}
    virtual void runEnded(bool completed) { Q_UNUSED(completed); }
    // A completed run goes on as "Modifica Inventario" (the EACQ acquisition).
    virtual bool opensEditor() const { return false; }

    void creaInventario();
    void stampaInventario();
    void modificaInventario();

    QVBoxLayout* m_layout = nullptr;
    QLabel* m_Label3 = nullptr;
    QLabel* m_Label10 = nullptr;
    QLabel* m_Label1 = nullptr;
    QLabel* m_Label2 = nullptr;
    QLabel* m_Image1 = nullptr;
    QLineEdit* m_annow = nullptr;
    QLineEdit* m_mesew = nullptr;
    QLineEdit* m_Text1 = nullptr;
    QPushButton* m_Command1 = nullptr;
    QPushButton* m_Command4 = nullptr;
    QPushButton* m_Command5 = nullptr;
    QPushButton* m_Annulla = nullptr;

private:
    // The boxes' year and month, or the date message and nothing.
    std::optional<inventory::Month> boxesMonth();
};

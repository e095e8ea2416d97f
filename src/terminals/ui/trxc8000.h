#pragma once
// "Trasferimento Dati da DATALOGIC WCE" for the CIPHERLAB 8000 terminal: its data file becomes a
// new order ("Crea nuovo Ordine") or is added to the last order ("Aggiunge a Ordine").
#include <functional>
#include <optional>

#include "terminals/ui/acquisitionwindow.h"

class QCheckBox;

class trxc8000 : public terminals::AcquisitionWindow {
    Q_OBJECT
public:
    explicit trxc8000(QWidget* parent);
    void formLoad() override;

private:
    void primoLiberoClicked();
    void ultimoOrdineClicked();
    void creaNuovoOrdine();
    void aggiungeAOrdine();
    void modificaOrdine();
    // What a run starts from: the boxes checked, the data file read, the database open; nothing
    // (the reason shown) when one of them fails. The bar is then shown.
    struct Run {
        QDate day;
        QList<QByteArray> lines;
        std::optional<platform::Database> db;
    };
    std::optional<Run> beginRun();
    std::function<void(int)> progress();
    // The end of a run: the data file deleted, the codes printed, the editor on the order.
    void finish(qint32 anno, qint32 numero, const QDate& dataor, int lines,
                const QStringList& printed);

    QString m_dataFile;

    QPushButton* m_Annulla = nullptr;
    QCheckBox* m_Check1 = nullptr;
    QLineEdit* m_numulw = nullptr;
    QCheckBox* m_Check2 = nullptr;
    QPushButton* m_Command2 = nullptr;
    QPushButton* m_Command5 = nullptr;
    QPushButton* m_Command1 = nullptr;
};

#pragma once
// The frame of the acquisition windows of the scanning terminals (C8000, PDT3100, DATALOGIC WCE,
// Quelba, METEOR): the order boxes, the two check boxes that choose a new order or the last one,
// and the two runs, "Crea nuovo Ordine" and "Aggiunge a Ordine". A model gives its texts, its data
// file and how its file becomes lines; the frame reads the file by name at the click, writes
// through the import writer in one transaction, deletes the file after the commit, prints the
// codes the model's run lists as not found and opens the order editor on the order.
#include <QList>
#include <QStringList>
#include <functional>
#include <optional>

#include "orders/orderimport.h"
#include "platform/printer.h"
#include "terminals/layouts.h"
#include "terminals/orderacquisition.h"
#include "terminals/ui/orderacquisitionwindow.h"

class QCheckBox;

namespace terminals {

class TerminalFrame : public AcquisitionWindow {
    Q_OBJECT
public:
    using Progress = std::function<void(int shown)>;
    // How a model's file becomes lines.
    using Acquire = std::function<Acquired(
        const platform::Database& db, const QList<QByteArray>& lines, const Progress& progress)>;
    // What sets one model's window apart.
    struct Member {
        QString caption;
        QString heading;      // Label3
        QString exitCaption;  // "Uscita" or "Annulla"
        QString dataFile;     // the data file's Windows path under the drive ("\term\movim.txt")
        Acquire acquireNew;   // the file as a new order
        Acquire acquireAdd;   // the file as lines added to the last order
    };
    // The member of a terminal model with runs of its own: the frame's texts, "Uscita", the data
    // file and the two runs; the rest as the frame's defaults.
    static Member modelMember(const QString& caption, const QString& heading, const char* dataFile,
                              Acquire acquireNew, Acquire acquireAdd);
    // The member of a terminal of 40-byte scan records: the frame's texts, "Uscita", and the
    // addition to the last order of `model`'s records.
    static Member scanMember(const QString& caption, const QString& heading, const char* dataFile,
                             ScanModel model, Acquire acquireNew);
    TerminalFrame(QWidget* parent, const Member& member);
    void formLoad() override;

protected:
    // Deletes the data file once the order is stored; false (with `error`) when it stays.
    virtual bool removeDataFile(QString* error);
    // The data file is missing at load: the message, and the window unloads.
    virtual void dataFileMissing();
    // Prints the codes a run found no article for, in the printer's current type size.
    virtual platform::PrintOutcome printNotFound(const QStringList& printed);
    // The header of the order "Crea nuovo Ordine" writes on `day`: the store's own.
    virtual orders::Header newOrderHeader(const QDate& day) const;
    // Adds the lines of "Aggiunge a Ordine" to order `key`: a line joins the first line of its
    // EAN, a line without an EAN too.
    virtual orders::import::AddResult addToOrder(const platform::Database& db,
                                                 const orders::OrderKey& key,
                                                 const QVector<orders::Line>& lines);
    // "Aggiunge a Ordine": the lines of the data file added to the last order.
    virtual void aggiungeAOrdine();

    // Hides the runs' buttons, the check boxes and the number boxes.
    void hideRunControls();
    // The data file as a native path.
    const QString& dataFile() const { return m_dataFile; }

    QPushButton* m_Annulla = nullptr;
    QCheckBox* m_Check1 = nullptr;
    QLineEdit* m_numulw = nullptr;
    QCheckBox* m_Check2 = nullptr;
    QPushButton* m_Command2 = nullptr;
    QPushButton* m_Command5 = nullptr;
    QPushButton* m_Command1 = nullptr;

private:
    void primoLiberoClicked();
    void ultimoOrdineClicked();
    // The whole number of `box` into `w_numero`; false (a message, the number and the mark of
    // `clicked` kept) when the box holds none.
    bool takeNumber(QLineEdit* box, QCheckBox* clicked);
    void creaNuovoOrdine();
    void modificaOrdine();
    // What a run starts from: the boxes checked, the data file read, the database open; nothing
    // (the reason shown) when one of them fails. The bar is then shown.
    struct Run {
        QDate day;
        QList<QByteArray> lines;
        std::optional<platform::Database> db;
    };
    std::optional<Run> beginRun();
    // A run that wrote nothing: the window as it was before the click.
    void abandonRun(const QString& message);
    Progress progress();
    // The end of a run: the data file deleted, the codes printed, the editor on the order.
    void finish(qint32 anno, qint32 numero, const QDate& dataor, int lines,
                const QStringList& printed);

    Member m_member;
    QString m_dataFile;
};

}  // namespace terminals

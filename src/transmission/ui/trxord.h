#pragma once
// "Trasferimento ordine ": hands the open order to the distribution centre as the order file,
// uploaded to the order server, reporting each stage in a status log.
#include <QDateTime>

#include "common/ui/forms.h"
#include "orders/orderstore.h"
#include "platform/ftp.h"
#include "platform/pdfprinter.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTimer;

class trxord : public Form {
    Q_OBJECT
public:
    explicit trxord(QWidget* parent);

    // The one way to show the window for an order: it takes w_anno, w_numero and w_data of the
    // module context now and keeps them, whatever other windows put there later.
    static trxord* showForOpenOrder();

    void formLoad() override;
    void formUnload() override;

    // Appends a line to the status log: the time, ": " and the message.
    void scrivi_stato(const QString& message);
    // Uploads the order file to the order server.
    void trxftp_ordine();
    // "Invia ordine": writes the order file and uploads it.
    void inviaOrdine();

    // The order form to PDF, into the file named in the file box, then "Invia ordine" enabled.
    void unico();
    // The order form for manual sending: into the PDF printer's own folder, then the window closes.
    void unico_2();
    // Starts the PDF printer and names the order's PDF file in the file box.
    void setto_pdf();
    // Mails the file of the file box to the store's addresses; marks the order transmitted.
    void sendmail2();
    // Opens the desktop mail client (tools/mail_client) with the file of the file box attached.
    void tramite_out();

    orders::OrderKey orderKey() const { return m_key; }
    // The status log as written: lines joined by CR LF.
    QString statusLog() const;

protected:
    bool event(QEvent* e) override;

private:
    void activation();
    void showLog();
    void creaFilePdf();
    void printDocument(bool manual);
    // drive\omba\ORD<store code><order number>.pdf as the native path under the root, as the
    // file box shows it.
    QString pdfFilePath() const;
    // The native file that the file box names (it holds a Windows path or a native one).
    QString fileBoxPath() const;
    // The ready and error notices of the PDF printer.
    void PDFCreator1_notice(const platform::PdfNotice& notice);

    orders::OrderKey m_key;
    QDateTime m_data;
    QString m_log;
    platform::Ftp m_ftp;
    platform::PdfPrinter m_PDFCreator1;

    QLabel* m_Label5 = nullptr;
    QLineEdit* m_annow = nullptr;
    QLineEdit* m_numerw = nullptr;
    QLineEdit* m_dataw = nullptr;
    QLineEdit* m_datcow = nullptr;
    QGroupBox* m_Frame1 = nullptr;
    QRadioButton* m_uni = nullptr;
    QRadioButton* m_divi = nullptr;
    QPlainTextEdit* m_txtStatus = nullptr;
    QLineEdit* m_rigaw = nullptr;
    QLineEdit* m_riga2w = nullptr;
    QLineEdit* m_nomefile = nullptr;
    QPushButton* m_Command1 = nullptr;
    QPushButton* m_Command2 = nullptr;
    QPushButton* m_Command3 = nullptr;
    QTimer* m_Timer1 = nullptr;
};

/*
 * Runs the Telxon acquisition directly on the acquisition window, without the terminal frame. The
 * constructor lays out the base window's boxes and its own buttons. formLoad finds the store's
 * order file and opens an empty not-found report. "Crea Ordine" turns the file's records into one
 * new order and shows each record in the work boxes as it is read. Records without an article are
 * appended to the report, and handOver passes the order on. "Modifica Ordine" closes the window
 * and opens the order editor one number below the proposed one.
 */
#include "terminals/ui/trxtelex.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>

#include "common/clock.h"
#include "common/context.h"
#include "common/cp1252.h"
#include "common/dates.h"
#include "common/db.h"
#include "common/ui/msgbox.h"
#include "common/ui/widgets.h"
#include "orders/orderimport.h"
#include "platform/paths.h"
#include "terminals/layouts.h"
#include "terminals/orderacquisition.h"
#include "terminals/telxon.h"
#include "terminals/ui/windowparts.h"

namespace imp = orders::import;

Trxtelex::Trxtelex(QWidget* parent)
    : AcquisitionWindow(
          parent, QStringLiteral("Trasferimento Dati da Telxon "),
          QStringLiteral("Programma di acquisizione Dati da terminalino Telxon a PC")) {
    m_Annulla = pictureButton("Annulla", QStringLiteral("Annulla"), QStyle::SP_DialogCancelButton);
    m_Command2 = widgets::named(new QPushButton(QStringLiteral("Primo libero"), this), "Command2");
    m_Command5 = pictureButton("Command5", QStringLiteral("Modifica Ordine"),
                               QStyle::SP_FileDialogDetailedView);
    m_Command1 =
        pictureButton("Command1", QStringLiteral("Crea Ordine"), QStyle::SP_DialogApplyButton);

    auto* top = new QHBoxLayout;
    top->addStretch();
    top->addWidget(m_Annulla);
    // The cancel row goes in at index 0, above everything m_layout already holds.
    m_layout->insertLayout(0, top);

    auto* grid = new QGridLayout;
    grid->addWidget(widgets::named(new QLabel(QStringLiteral("Anno"), this), "Label1"), 0, 0);
    grid->addWidget(m_annow, 0, 1);
    grid->addWidget(widgets::named(new QLabel(QStringLiteral("Numero"), this), "Label2"), 1, 0);
    grid->addWidget(m_numerow, 1, 1);
    grid->addWidget(m_Command2, 1, 2);
    grid->addWidget(widgets::named(new QLabel(QStringLiteral("Data Ordine"), this), "Label10"), 2,
                    0);
    grid->addWidget(m_datorw, 2, 1);
    grid->addWidget(m_desclw, 2, 2);
    m_layout->addLayout(grid);
    m_layout->addWidget(m_ProgressBar1);
    auto* work = new QHBoxLayout;
    // These boxes show the record being read during a run.
    for (QLineEdit* w : {m_Text1, m_Text2, m_Text3, m_desarw, m_imbalw, m_prezzw, m_ivaw})
        work->addWidget(w);
    m_layout->addLayout(work);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_Command5);
    bottom->addStretch();
    bottom->addWidget(m_Command1);
    m_layout->addLayout(bottom);

    connect(m_Annulla, &QPushButton::clicked, this, &Form::unloadMe);
    connect(m_Command2, &QPushButton::clicked, this, &Trxtelex::primoLibero);
    connect(m_Command1, &QPushButton::clicked, this, &Trxtelex::creaOrdine);
    connect(m_Command5, &QPushButton::clicked, this, &Trxtelex::modificaOrdine);
}

void Trxtelex::formLoad() {
    ModuleContext& c = ctx();
    m_Command5->hide();
    terminals::Store store;
    const auto db = loadStore(&store);
    if (!db) return;
    // The file name is built from the context's Telxon path and the store's codfat. It is kept in
    // the context as w_file_term and locally as a native path.
    const QString name = terminals::telxon::orderFileName(c.path_telxon_ord, store.codfat);
    c.w_file_term = name;
    m_orderFile = platform::paths::native(name);
    // nothing can be acquired from a file that is not there: say so rather than open a window
    if (!QFileInfo(m_orderFile).isFile()) {
        msg::show(QString::fromUtf8(terminals::kNoDataFileMessage), msg::Icon::Critical);
        unloadMe();
        return;
    }
    // The report lives under the drive. Its folder is created first and the file is truncated, so
    // each opening of the window starts an empty report that stays open until formUnload.
    m_report.setFileName(platform::paths::native(c.drive + terminals::telxon::kNotFoundReport));
    QDir().mkpath(QFileInfo(m_report.fileName()).absolutePath());
    m_report.open(QIODevice::WriteOnly | QIODevice::Truncate);
    // Fills the order boxes only once the data file is known to exist.
    proposeOrder(*db);
    m_ProgressBar1->hide();
}

void Trxtelex::formUnload() { m_report.close(); }

void Trxtelex::primoLibero() {
    ModuleContext& c = ctx();
    const auto db = db::mainOrTell();
    if (!db) return;
    QString error;
    const qint32 last = orders::lastOrderNumber(*db, c.w_anno, &error);
    if (!error.isEmpty()) {
        msg::show(error, msg::Icon::Critical);
        return;
    }
    // The next number is proposed only when the year already has an order; for example, a last
    // number of 41 puts 42 in the box. Otherwise the box keeps what it shows.
    if (last > 0) m_numerow->setText(QString::number(last + 1));
    // w_numero takes whatever the box holds, and 0 if the text is not a number.
    c.w_numero = m_numerow->text().toInt();
}

void Trxtelex::creaOrdine() {
    ModuleContext& c = ctx();
    QDate day;
    if (const auto problem =
            terminals::checkOrderBoxes(m_datorw->text(), m_numerow->text(), &day)) {
        msg::show(*problem);
        return;
    }
    // the order is written under the year the box shows
    const std::optional<qint32> year = terminals::yearOfBox(m_annow->text());
    if (!year) {
        msg::show(QString::fromUtf8(terminals::kYearMessage));
        return;
    }
    const auto db = db::mainOrTell();
    if (!db) return;
    QString error;
    QList<QByteArray> records;
    // The file is read and checked for emptiness before startRun, so a failure here leaves the
    // window exactly as it was.
    if (!terminals::readDataFile(m_orderFile, &records, &error)) {
        msg::show(error, msg::Icon::Critical);
        return;
    }
    if (records.isEmpty()) {
        msg::show(QString::fromUtf8(terminals::kEmptyDataFileMessage), msg::Icon::Information);
        return;
    }
    startRun(m_Command1);
    int index = 0;
    // The callback reads the record at `index` and then advances it. It therefore shows the right
    // record only if acquire calls it once per record, in file order.
    const terminals::telxon::Acquired got =
        terminals::telxon::acquire(*db, records, day, [&](int shown) {
            clearWorkBoxes();
            const terminals::TelxonCount rec = terminals::readTelxonCount(records.at(index++));
            m_Text1->setText(cp1252::decode(rec.record));
            m_Text2->setText(rec.code);
            m_Text3->setText(QString::number(rec.quantity));
            showProgress(shown);
        });
    std::optional<orders::OrderKey> key;
    // The order is written only when the acquisition reported no error; either error reaches the
    // same message.
    if (got.error.isEmpty())
        key = imp::writeNewOrder(*db, imp::storeHeader(*year, day, c.w_dsccliente, c.storeListino),
                                 got.lines, &error);
    else
        error = got.error;
    // Nothing was written, so the bar is hidden and "Crea Ordine" is shown again for another try.
    if (!key) {
        msg::show(error, msg::Icon::Critical);
        m_ProgressBar1->hide();
        m_Command1->show();
        return;
    }
    // The not-found records are appended with CRLF endings and flushed before handOver, so the
    // report on disk is complete when the editor opens.
    for (const QByteArray& r : got.notFound) m_report.write(r + "\r\n");
    m_report.flush();
    m_Command5->hide();
    handOver(key->anno, key->numero, day, int(got.lines.size()));
}

void Trxtelex::modificaOrdine() {
    ModuleContext& c = ctx();
    // The boxes are read before unloadMe, while the window still holds them.
    const qint32 proposed = m_numerow->text().toInt();
    const QString date = m_datorw->text();
    const qint16 year = qint16(m_annow->text().toInt());
    unloadMe();
    // The selection goes one below the proposed number and w_numero goes down by one; for example,
    // a proposed 42 selects order 41.
    c.w_numero_sel = proposed - 1;
    c.w_anno_sel = year;
    c.w_numero = c.w_numero - 1;
    c.w_data_testo = date;
    forms::showWindow(QStringLiteral("ord02"));
}

#include "terminals/ui/trxc8000.h"

#include <QCheckBox>
#include <QFile>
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
#include "common/dates.h"
#include "common/db.h"
#include "common/ui/msgbox.h"
#include "common/ui/widgets.h"
#include "orders/orderimport.h"
#include "platform/paths.h"
#include "terminals/acquisition.h"
#include "terminals/c8000.h"
#include "terminals/ui/windowparts.h"

namespace imp = orders::import;

trxc8000::trxc8000(QWidget* parent)
    : AcquisitionWindow(
          parent, QStringLiteral("Trasferimento Dati da DATALOGIC WCE"),
          QStringLiteral("Programma di acquisizione Dati da terminalino CIPHERLAB 8000")) {
    m_Annulla = pictureButton("Annulla", QStringLiteral("Uscita"), QStyle::SP_DialogCloseButton);
    m_Check1 = widgets::named(new QCheckBox(QStringLiteral("Ultimo ordine"), this), "Check1");
    m_Check1->setEnabled(false);
    m_numulw = box("numulw", 5);
    m_numulw->setReadOnly(true);
    m_Check2 = widgets::named(new QCheckBox(QStringLiteral("Primo Libero"), this), "Check2");
    m_numerow->setReadOnly(true);
    m_Command2 = pictureButton("Command2", QStringLiteral("Aggiunge a Ordine"),
                               QStyle::SP_FileDialogNewFolder);
    m_Command5 = pictureButton("Command5", QStringLiteral("Modifica Ordine"),
                               QStyle::SP_FileDialogDetailedView);
    m_Command1 = pictureButton("Command1", QStringLiteral("Crea nuovo Ordine"),
                               QStyle::SP_DialogApplyButton);

    auto* top = new QHBoxLayout;
    top->addWidget(m_desclw);
    top->addStretch();
    top->addWidget(m_Annulla);
    m_layout->insertLayout(0, top);
    auto* grid = new QGridLayout;
    grid->addWidget(widgets::named(new QLabel(QStringLiteral("Anno"), this), "Label1"), 0, 0);
    grid->addWidget(m_annow, 1, 0);
    grid->addWidget(widgets::named(new QLabel(QStringLiteral("Data Ordine"), this), "Label10"), 0,
                    1);
    grid->addWidget(m_datorw, 1, 1);
    grid->addWidget(m_Check1, 2, 0);
    grid->addWidget(m_numulw, 2, 1);
    grid->addWidget(m_Check2, 3, 0);
    grid->addWidget(m_numerow, 3, 1);
    m_layout->addLayout(grid);
    m_layout->addWidget(m_ProgressBar1);
    auto* work = new QHBoxLayout;
    for (QLineEdit* w : {m_Text1, m_Text2, m_Text3, m_desarw, m_imbalw, m_prezzw, m_ivaw}) {
        work->addWidget(w);
        w->hide();
    }
    m_layout->addLayout(work);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_Command2);
    bottom->addStretch();
    bottom->addWidget(m_Command5);
    bottom->addStretch();
    bottom->addWidget(m_Command1);
    m_layout->addLayout(bottom);

    connect(m_Annulla, &QPushButton::clicked, this, &Form::unloadMe);
    connect(m_Check2, &QCheckBox::clicked, this, &trxc8000::primoLiberoClicked);
    connect(m_Check1, &QCheckBox::clicked, this, &trxc8000::ultimoOrdineClicked);
    connect(m_Command1, &QPushButton::clicked, this, &trxc8000::creaNuovoOrdine);
    connect(m_Command2, &QPushButton::clicked, this, &trxc8000::aggiungeAOrdine);
    connect(m_Command5, &QPushButton::clicked, this, &trxc8000::modificaOrdine);
}

void trxc8000::formLoad() {
    ModuleContext& c = ctx();
    m_Command5->hide();
    const QString name = c.drive + terminals::c8000::kDataFile;
    terminals::Store store;
    const auto db = loadStore(&store);
    if (!db) return;
    c.w_file_term = name;
    m_dataFile = platform::paths::native(name);
    QFile probe(m_dataFile);
    const bool exists = QFileInfo(m_dataFile).isFile();
    c.w_errore = exists ? 0 : 53;
    if (!exists || !probe.open(QIODevice::ReadOnly)) {
        msg::show(exists ? QStringLiteral("Impossibile leggere il file Dati Terminalino %1: %2")
                               .arg(m_dataFile, probe.errorString())
                         : QString::fromUtf8(terminals::kNoDataFileMessage),
                  msg::Icon::Critical);
        unloadMe();
        return;
    }
    proposeOrder(*db);
    m_numulw->setText(QString::number(c.w_numero - 1));
    m_ProgressBar1->hide();
    m_Check2->setChecked(true);
    primoLiberoClicked();
    m_Command1->show();
    m_Command2->hide();
}

void trxc8000::primoLiberoClicked() {
    ctx().w_numero = m_numerow->text().toInt();
    m_Check1->setChecked(false);
    m_Command1->show();
    m_Command2->hide();
}

void trxc8000::ultimoOrdineClicked() {
    ctx().w_numero = m_numulw->text().toInt();
    m_Check2->setChecked(false);
    m_Command1->hide();
    m_Command2->show();
}

std::optional<trxc8000::Run> trxc8000::beginRun() {
    Run run;
    if (const auto problem =
            terminals::checkOrderBoxes(m_datorw->text(), m_numerow->text(), &run.day)) {
        msg::show(*problem);
        return std::nullopt;
    }
    QString message;
    if (!terminals::readDataFile(m_dataFile, &run.lines, &message)) {
        msg::show(message, msg::Icon::Critical);
        return std::nullopt;
    }
    auto db = terminals::openMainOrSay();
    if (!db) return std::nullopt;
    run.db = *db;
    startRun(m_Command1);
    return run;
}

std::function<void(int)> trxc8000::progress() {
    return [this](int shown) {
        clearWorkBoxes();
        showProgress(shown);
    };
}

void trxc8000::creaNuovoOrdine() {
    ModuleContext& c = ctx();
    const std::optional<Run> run = beginRun();
    if (!run) return;
    c.w_ultimariga = 0;
    const terminals::c8000::Acquired got =
        terminals::c8000::acquireNew(*run->db, run->lines, progress());
    // the order is new whether or not "Primo Libero" is ticked: it always gets its header
    QString error;
    const auto key = imp::writeNewOrder(
        *run->db, imp::storeHeader(c.w_anno, run->day, c.w_dsccliente, c.w_listino), got.lines,
        &error);
    if (!key) {
        msg::show(error, msg::Icon::Critical);
        m_ProgressBar1->hide();
        m_Command1->show();
        return;
    }
    finish(key->anno, key->numero, run->day, int(got.lines.size()), got.printed);
}

void trxc8000::aggiungeAOrdine() {
    const ModuleContext& c = ctx();
    const std::optional<Run> run = beginRun();
    if (!run) return;
    const terminals::c8000::Acquired got =
        terminals::c8000::acquireAdd(*run->db, run->lines, progress());
    const orders::OrderKey key{c.w_anno, c.w_numero};
    const imp::AddResult r = imp::addToOrder(*run->db, key, got.lines);
    if (!r.ok()) {
        msg::show(r.error,
                  r.outcome == imp::AddOutcome::Failed ? msg::Icon::Critical : msg::Icon::Warning);
        m_ProgressBar1->hide();
        return;
    }
    // the editor and the transmission show the date of the order the lines went to
    finish(key.anno, key.numero, r.dataor, int(got.lines.size()), got.printed);
}

void trxc8000::finish(qint32 anno, qint32 numero, const QDate& dataor, int lines,
                      const QStringList& printed) {
    m_Command5->hide();
    m_Command1->hide();
    m_Command2->hide();
    // the lines are stored: the file goes only now, and a file that stays must not be read twice
    if (!QFile::remove(m_dataFile))
        msg::show(QStringLiteral("Impossibile cancellare il file Dati Terminalino %1: le righe "
                                 "sono state scritte, il file non va acquisito di nuovo")
                      .arg(m_dataFile),
                  msg::Icon::Warning);
    const platform::PrintOutcome printedOut = terminals::c8000::printNotFound(printed);
    if (!printedOut.ok())
        msg::show(QStringLiteral("Stampa dei codici non trovati non riuscita: ") + printedOut.error,
                  msg::Icon::Warning);
    handOver(anno, numero, dataor, lines);
}

void trxc8000::modificaOrdine() {
    ModuleContext& c = ctx();
    c.w_anno_sel = qint16(m_annow->text().toInt());
    c.w_numero_sel = m_numerow->text().toInt() - 1;
    c.w_numero = c.w_numero - 1;
    c.w_data_testo = m_datorw->text();
    unloadMe();
    forms::showWindow(QStringLiteral("ord02"));
}

/*
 * Generic acquisition window for a terminal's data file: its lines become a new order or are added
 * to an existing one, then the file is deleted and the order editor opens. A Member, built by
 * modelMember or scanMember, bundles the captions, the file name and the two acquire functions.
 * formLoad checks the file and proposes the next order number, and the two checkboxes switch
 * between "Crea nuovo Ordine" and "Aggiunge a Ordine". Both paths run beginRun, then the member's
 * acquire function, then the order write, then finish.
 */
#include "terminals/ui/terminalframe.h"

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
#include <cmath>

#include "common/context.h"
#include "common/db.h"
#include "common/numbers.h"
#include "common/ui/msgbox.h"
#include "common/ui/printnotice.h"
#include "common/ui/widgets.h"
#include "orders/orderimport.h"
#include "platform/paths.h"
#include "platform/reasons.h"
#include "terminals/scans.h"
#include "terminals/ui/windowparts.h"

namespace terminals {

namespace imp = orders::import;

// The exit caption is always "Uscita". dataFile is a Latin-1 name that formLoad prefixes with the
// context's drive.
TerminalFrame::Member TerminalFrame::modelMember(const QString& caption, const QString& heading,
                                                 const char* dataFile, Acquire acquireNew,
                                                 Acquire acquireAdd) {
    Member m;
    m.caption = caption;
    m.heading = heading;
    m.exitCaption = QStringLiteral("Uscita");
    m.dataFile = QString::fromLatin1(dataFile);
    m.acquireNew = std::move(acquireNew);
    m.acquireAdd = std::move(acquireAdd);
    return m;
}

// Only the new-order function differs for each model; the add path is always scans::acquireAdd,
// with the model captured by value.
TerminalFrame::Member TerminalFrame::scanMember(const QString& caption, const QString& heading,
                                                const char* dataFile, ScanModel model,
                                                Acquire acquireNew) {
    return modelMember(caption, heading, dataFile, std::move(acquireNew),
                       [model](const platform::Database& db, const QList<QByteArray>& lines,
                               const Progress& progress) {
                           return scans::acquireAdd(db, model, lines, progress);
                       });
}

TerminalFrame::TerminalFrame(QWidget* parent, const Member& member)
    : AcquisitionWindow(parent, member.caption, member.heading), m_member(member) {
    m_Annulla = pictureButton("Annulla", member.exitCaption, QStyle::SP_DialogCloseButton);
    m_Check1 = widgets::named(new QCheckBox(QStringLiteral("Ultimo ordine"), this), "Check1");
    m_numulw = box("numulw", 5);
    m_Check2 = widgets::named(new QCheckBox(QStringLiteral("Primo Libero"), this), "Check2");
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
    // Inserting at index 0 puts the customer row and the exit button above the heading and rule
    // that the base constructor added.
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
        // The work boxes are in the layout but hidden; clearWorkBoxes still empties them during
        // runs.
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
    connect(m_Check2, &QCheckBox::clicked, this, &TerminalFrame::primoLiberoClicked);
    connect(m_Check1, &QCheckBox::clicked, this, &TerminalFrame::ultimoOrdineClicked);
    connect(m_Command1, &QPushButton::clicked, this, &TerminalFrame::creaNuovoOrdine);
    connect(m_Command2, &QPushButton::clicked, this, &TerminalFrame::aggiungeAOrdine);
    connect(m_Command5, &QPushButton::clicked, this, &TerminalFrame::modificaOrdine);
}

void TerminalFrame::formLoad() {
    ModuleContext& c = ctx();
    m_Command5->hide();
    // The path is a plain concatenation: w_file_term keeps it as built, and m_dataFile holds the
    // native form used for file access.
    const QString name = c.drive + m_member.dataFile;
    Store store;
    const auto db = loadStore(&store);
    if (!db) return;
    c.w_file_term = name;
    m_dataFile = platform::paths::native(name);
    // only looked at here: the file is read by name when a run starts
    const bool exists = QFileInfo(m_dataFile).isFile();
    // w_errore is set before the checks below, so it is 0 whenever the file exists, even if
    // opening it then fails.
    c.w_errore = exists ? 0 : 53;
    if (!exists) {
        // Shows the missing-file message, hides the run controls and unloads the window.
        dataFileMissing();
        return;
    }
    // probe is opened only to test that the file can be read, and QFile closes it when probe goes
    // out of scope.
    QFile probe(m_dataFile);
    if (!probe.open(QIODevice::ReadOnly)) {
        msg::show(QStringLiteral("Impossibile leggere il file Dati Terminalino %1: %2")
                      .arg(m_dataFile, platform::reason::file(probe)),
                  msg::Icon::Critical);
        unloadMe();
        return;
    }
    proposeOrder(*db);
    // The "Ultimo ordine" box shows the number just before the proposed one: if the proposal is
    // 125, it shows 124.
    m_numulw->setText(QString::number(c.w_numero - 1));
    m_ProgressBar1->hide();
    // New-order mode is the default, with "Crea nuovo Ordine" shown and "Aggiunge a Ordine"
    // hidden.
    m_Check2->setChecked(true);
    m_Check1->setChecked(false);
    m_Command1->show();
    m_Command2->hide();
}

void TerminalFrame::hideRunControls() {
    for (QWidget* w : std::initializer_list<QWidget*>{m_Command1, m_Command2, m_numulw, m_numerow,
                                                      m_Check1, m_Check2})
        w->hide();
}

void TerminalFrame::dataFileMissing() {
    msg::show(QString::fromUtf8(kNoDataFileMessage), msg::Icon::Critical);
    hideRunControls();
    unloadMe();
}

// Accepts only a whole, non-negative number that fits in 32 bits. "12" stores 12 in w_numero;
// "12.5" fails the floor test and "-3" fails the sign test, and either shows the message and
// returns false.
bool TerminalFrame::takeNumber(QLineEdit* box, QCheckBox* clicked) {
    const std::optional<double> typed = num::typedNumber(box->text());
    const std::optional<int32_t> whole =
        typed && *typed == std::floor(*typed) ? num::toInt32(*typed) : std::nullopt;
    const int n = whole.value_or(-1);
    if (n < 0) {
        msg::show(QString::fromUtf8(kWholeNumberMessage));
        clicked->setChecked(!clicked->isChecked());  // the click changes nothing
        return false;
    }
    ctx().w_numero = n;
    return true;
}

void TerminalFrame::primoLiberoClicked() {
    // The checkbox ticks new-order mode only if the number box holds a valid number.
    if (!takeNumber(m_numerow, m_Check2)) return;
    m_Check1->setChecked(false);
    m_Command1->show();
    m_Command2->hide();
}

void TerminalFrame::ultimoOrdineClicked() {
    // Switches to add mode with the last order's number, hiding the new-order button.
    if (!takeNumber(m_numulw, m_Check1)) return;
    m_Check2->setChecked(false);
    m_Command1->hide();
    m_Command2->show();
}

// Checks the order boxes, reads the file, caps its length and opens the database, in that order.
// Any failure returns nothing and leaves the widgets as they were; only success calls startRun.
std::optional<TerminalFrame::Run> TerminalFrame::beginRun() {
    Run run;
    // checkOrderBoxes returns a message on a problem; otherwise it puts the parsed day into
    // run.day.
    if (const auto problem = checkOrderBoxes(m_datorw->text(), m_numerow->text(), &run.day)) {
        msg::show(*problem);
        return std::nullopt;
    }
    QString message;
    if (!readDataFile(m_dataFile, &run.lines, &message)) {
        msg::show(message, msg::Icon::Critical);
        return std::nullopt;
    }
    // A file longer than kMaxRecords is refused before the database is opened.
    if (run.lines.size() > kMaxRecords) {
        msg::show(QString::fromUtf8(kTooManyRecordsMessage), msg::Icon::Critical);
        return std::nullopt;
    }
    auto db = db::mainOrTell();
    if (!db) return std::nullopt;
    run.db = *db;
    // Command1 is hidden even on an add run, where it is already hidden.
    startRun(m_Command1);
    return run;
}

void TerminalFrame::abandonRun(const QString& message) {
    msg::show(message, msg::Icon::Critical);
    m_ProgressBar1->hide();
    // Command1 comes back only in new-order mode, where Command2 is hidden; in add mode it stays
    // hidden.
    m_Command1->setVisible(m_Command2->isHidden());
}

TerminalFrame::Progress TerminalFrame::progress() {
    // Each progress step empties the work boxes, then moves the bar.
    return [this](int shown) {
        clearWorkBoxes();
        showProgress(shown);
    };
}

void TerminalFrame::creaNuovoOrdine() {
    ModuleContext& c = ctx();
    const std::optional<Run> run = beginRun();
    if (!run) return;
    // w_ultimariga is reset before the new order's lines are built.
    c.w_ultimariga = 0;
    const Acquired got = m_member.acquireNew(*run->db, run->lines, progress());
    if (!got.error.isEmpty()) return abandonRun(got.error);
    // the order is new whether or not "Primo Libero" is ticked: it always gets its header, under
    // the number free when it is written
    QString error;
    // The header and the returned key decide the order written; finish uses the key, not the
    // number box.
    const auto key = imp::writeNewOrder(*run->db, newOrderHeader(run->day), got.lines, &error);
    if (!key) return abandonRun(error);
    finish(key->anno, key->numero, run->day, int(got.lines.size()), got.printed);
}

orders::Header TerminalFrame::newOrderHeader(const QDate& day) const {
    const ModuleContext& c = ctx();
    // the store's price list, not that of an order opened before
    return imp::storeHeader(c.w_anno, day, c.w_dsccliente, c.storeListino);
}

imp::AddResult TerminalFrame::addToOrder(const platform::Database& db, const orders::OrderKey& key,
                                         const QVector<orders::Line>& lines) {
    // Lines are added under orders::BlankEan::Merges.
    return imp::addToOrder(db, key, lines, orders::BlankEan::Merges);
}

void TerminalFrame::aggiungeAOrdine() {
    const ModuleContext& c = ctx();
    const std::optional<Run> run = beginRun();
    if (!run) return;
    Acquired got = m_member.acquireAdd(*run->db, run->lines, progress());
    if (!got.error.isEmpty()) return abandonRun(got.error);
    // Every added line takes the day from the date box as its bdator.
    for (orders::Line& l : got.lines) l.bdator = run->day;
    // The order is the one named by w_anno and w_numero, set by proposeOrder or by the last valid
    // checkbox click.
    const orders::OrderKey key{c.w_anno, c.w_numero};
    const imp::AddResult r = addToOrder(*run->db, key, got.lines);
    if (!r.ok()) {
        // A Failed outcome is critical and any other refusal is a warning. The bar is hidden, but
        // unlike abandonRun no button is shown again.
        msg::show(r.error,
                  r.outcome == imp::AddOutcome::Failed ? msg::Icon::Critical : msg::Icon::Warning);
        m_ProgressBar1->hide();
        return;
    }
    // the editor and the transmission show the date of the order the lines went to
    finish(key.anno, key.numero, r.dataor, r.lastBns, got.printed);
}

platform::PrintOutcome TerminalFrame::printNotFound(const QStringList& printed) {
    return terminals::printNotFound(printed);
}

bool TerminalFrame::removeDataFile(QString* error) {
    QFile f(m_dataFile);
    if (f.remove()) return true;
    *error = platform::reason::file(f);
    return false;
}

void TerminalFrame::finish(qint32 anno, qint32 numero, const QDate& dataor, int lines,
                           const QStringList& printed) {
    // The buttons are hidden first, so the same file cannot start another run from this window.
    m_Command5->hide();
    m_Command1->hide();
    m_Command2->hide();
    // the lines are stored: the file goes only now, and a file that stays must not be read twice
    QString why;
    if (!removeDataFile(&why))
        msg::show(QStringLiteral("Impossibile cancellare il file Dati Terminalino %1 (%2): le "
                                 "righe sono state scritte, il file non va acquisito di nuovo")
                      .arg(m_dataFile, why),
                  msg::Icon::Warning);
    // the order is written whatever became of the list: a failure only warns
    const platform::PrintOutcome printedOut = printNotFound(printed);
    if (!printedOut.ok())
        msg::show(QStringLiteral("Stampa dei codici non trovati non riuscita: ") + printedOut.error,
                  msg::Icon::Warning);
    else
        ui::tellPrintOutcome(printedOut);
    // handOver stores the order in the context, unloads this window and opens "ord02".
    handOver(anno, numero, dataor, lines);
}

void TerminalFrame::modificaOrdine() {
    ModuleContext& c = ctx();
    // The selection takes the year box and the number box minus one, and w_numero is lowered by
    // one: with 125 in both, both become 124.
    c.w_anno_sel = qint16(m_annow->text().toInt());
    c.w_numero_sel = m_numerow->text().toInt() - 1;
    c.w_numero = c.w_numero - 1;
    c.w_data_testo = m_datorw->text();
    unloadMe();
    forms::showWindow(QStringLiteral("ord02"));
}

}  // namespace terminals

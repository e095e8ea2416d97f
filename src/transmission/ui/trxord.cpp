/*
 * Sends the open order to the distribution centre. The order's key and date are copied when the
 * window is shown and redisplayed on each activation. "Invia ordine" checks the order-server
 * settings, writes the order file, uploads it over FTP and logs each stage with a time in a
 * read-only status box. The window can also print the order form through a PDF printer, either to
 * the file the file box names or, in manual mode, to the printer's own folder. It can mail that
 * file or open the desktop mail client with it. Other windows share state through ctx(), such as
 * path_ord, w_tick_trx, w_da_trx and w_ftp_esito.
 */
#include "transmission/ui/trxord.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "common/clock.h"
#include "common/context.h"
#include "common/dates.h"
#include "common/db.h"
#include "common/numbers.h"
#include "common/ui/msgbox.h"
#include "common/ui/widgets.h"
#include "platform/paths.h"
#include "platform/printer.h"
#include "platform/process.h"
#include "platform/settings.h"
#include "platform/ui/systemprinter.h"
#include "transmission/orderdocument.h"
#include "transmission/orderfile.h"
#include "transmission/ordermail.h"
#include "transmission/pendingfiles.h"
#include "transmission/upload.h"

namespace {

// A centred, read-only box for the values the window fills in from its order.
QLineEdit* readOnlyBox(QWidget* parent, const char* name) {
    auto* b = widgets::named(new QLineEdit(parent), name);
    b->setReadOnly(true);
    b->setAlignment(Qt::AlignCenter);
    return b;
}

// The message of a setting that the server connection cannot do without.
void missingSetting(const QString& key) {
    // Settings::missing builds the message for the missing key, which is shown as a warning.
    msg::show(platform::Settings::missing(key), msg::Icon::Warning);
}

}  // namespace

trxord::trxord(QWidget* parent) : Form(parent) {
    setWindowTitle(QStringLiteral("Trasferimento ordine "));

    m_Label5 = widgets::named(new QLabel(QStringLiteral("Invio Ordine a CEDI "), this), "Label5");
    QFont title = m_Label5->font();
    title.setPointSize(14);
    title.setBold(true);
    title.setItalic(true);
    m_Label5->setFont(title);
    m_Label5->setStyleSheet(QStringLiteral("color: #000080;"));

    m_annow = readOnlyBox(this, "annow");
    m_numerw = readOnlyBox(this, "numerw");
    m_dataw = readOnlyBox(this, "dataw");
    m_datcow = widgets::named(new QLineEdit(this), "datcow");
    m_datcow->setAlignment(Qt::AlignCenter);
    auto* label6 = widgets::named(new QLabel(QStringLiteral("Data Consegna"), this), "Label6");
    // Only the label is disabled; the delivery-date box stays editable.
    label6->setEnabled(false);

    auto* boxes = new QGridLayout;
    boxes->addWidget(widgets::named(new QLabel(QStringLiteral("Anno"), this), "Label1"), 0, 0);
    boxes->addWidget(m_annow, 1, 0);
    boxes->addWidget(widgets::named(new QLabel(QStringLiteral("Numero"), this), "Label2"), 0, 1);
    boxes->addWidget(m_numerw, 1, 1);
    boxes->addWidget(widgets::named(new QLabel(QStringLiteral("Data Ordine"), this), "Label3"), 0,
                     2);
    boxes->addWidget(m_dataw, 1, 2);
    boxes->addWidget(label6, 0, 3);
    boxes->addWidget(m_datcow, 1, 3);

    m_Frame1 =
        widgets::named(new QGroupBox(QStringLiteral("File di trasmissione"), this), "Frame1");
    m_uni = widgets::named(new QRadioButton(QStringLiteral("Unico"), m_Frame1), "uni");
    m_divi = widgets::named(new QRadioButton(QStringLiteral("Diviso per gruppo merc."), m_Frame1),
                            "divi");
    auto* f1 = new QHBoxLayout(m_Frame1);
    f1->addWidget(m_uni);
    f1->addWidget(m_divi);

    m_txtStatus = widgets::named(new QPlainTextEdit(this), "txtStatus");
    m_txtStatus->setReadOnly(true);
    // Without wrapping, and with scroll bars always on, long lines such as paths stay on one line.
    m_txtStatus->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_txtStatus->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_txtStatus->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ui::paint(m_txtStatus, QColor(0xFF, 0xFF, 0xC0));

    auto* frame5 = widgets::named(
        new QGroupBox(QStringLiteral("Note da inviare insieme all'ordine"), this), "Frame5");
    m_rigaw = widgets::named(new QLineEdit(frame5), "rigaw");
    m_riga2w = widgets::named(new QLineEdit(frame5), "riga2w");
    // Each note line takes at most 50 characters.
    m_rigaw->setMaxLength(50);
    m_riga2w->setMaxLength(50);
    auto* f5 = new QVBoxLayout(frame5);
    f5->addWidget(m_rigaw);
    f5->addWidget(m_riga2w);

    auto* frame2 =
        widgets::named(new QGroupBox(QStringLiteral("Percorso/Nome File"), this), "Frame2");
    m_nomefile = widgets::named(new QLineEdit(frame2), "nomefile");
    m_nomefile->setReadOnly(true);
    QPalette face = m_nomefile->palette();
    // The read-only file box takes the button colour as its background, so it looks unlike an
    // input.
    face.setColor(QPalette::Base, face.color(QPalette::Button));
    m_nomefile->setPalette(face);
    auto* f2 = new QVBoxLayout(frame2);
    f2->addWidget(m_nomefile);

    m_Command2 = widgets::named(new QPushButton(QStringLiteral("Esci"), this), "Command2");
    m_Command1 = widgets::named(new QPushButton(QStringLiteral("Crea file PDF"), this), "Command1");
    m_Command3 = widgets::named(new QPushButton(QStringLiteral("Invia ordine"), this), "Command3");
    // the print to PDF has no way in: the button stays hidden
    m_Command1->setVisible(false);
    // Disabled as well; activation enables it once the order number and year are non-zero.
    m_Command1->setEnabled(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_Command2);
    buttons->addStretch();
    buttons->addWidget(m_Command1);
    buttons->addStretch();
    buttons->addWidget(m_Command3);

    auto* frame3 = widgets::named(
        new QGroupBox(QStringLiteral("Istruzioni per un corretto invio dell'ordine"), this),
        "Frame3");
    auto* label7 = widgets::named(
        new QLabel(QStringLiteral("1 - Cliccare sul pulsante  \"Invia Ordine\" per inviare "
                                  "l'ordine via Email al destinatario o "
                                  "destinatari(da 1 a un massimo di 3) e attendere che nei "
                                  "messaggi il programma dia la risposta "
                                  "positiva (il file è stato inviato con successo.......) oppure "
                                  "la risposta negativa(il file "
                                  "non è stato inviato....ecc)"),
                   frame3),
        "Label7");
    auto* label8 = widgets::named(
        new QLabel(
            QStringLiteral(
                "2 - Se il programma non riesce a inviare l'ordine attendere qualche secondo e "
                "riprovare accertandosi che il collegamento con Internet sia  attivo"),
            frame3),
        "Label8");
    for (QLabel* l : {label7, label8}) l->setWordWrap(true);
    auto* f3 = new QVBoxLayout(frame3);
    f3->addWidget(label7);
    f3->addWidget(label8);
    f3->addStretch();
    // the instructions wrap in a narrow column, whose title still shows whole
    frame3->setMaximumWidth(std::max(ui::twips(3600), frame3->minimumSizeHint().width()));

    m_Timer1 = widgets::named(new QTimer(this), "Timer1");
    // Each 1000 ms tick adds one to w_tick_trx. formLoad stops the timer and zeroes the counter,
    // and printDocument zeroes the counter again.
    m_Timer1->setInterval(1000);
    connect(m_Timer1, &QTimer::timeout, this, [] { ++ctx().w_tick_trx; });

    auto* left = new QVBoxLayout;
    left->addWidget(m_Label5);
    left->addLayout(boxes);
    left->addWidget(m_Frame1);
    left->addWidget(m_txtStatus, 1);
    left->addWidget(frame5);
    left->addWidget(frame2);
    left->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addWidget(frame3);

    connect(m_Command2, &QPushButton::clicked, this, &trxord::unloadMe);
    connect(m_Command3, &QPushButton::clicked, this, &trxord::inviaOrdine);
    connect(m_Command1, &QPushButton::clicked, this, &trxord::creaFilePdf);
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Esc clicks Esci, so while printing disables Esci, Esc does nothing.
    connect(esc, &QShortcut::activated, m_Command2, &QPushButton::click);
}

trxord* trxord::showForOpenOrder() {
    // When the window cannot be loaded, nothing is shown and null is returned.
    trxord* w = forms::load<trxord>();
    if (!w) return nullptr;
    const ModuleContext& c = ctx();
    // The key and date are copied here, so later changes to the context do not reach this window.
    w->m_key = {c.w_anno, c.w_numero};
    w->m_data = c.w_data;
    w->show();
    w->raise();
    w->activateWindow();
    // Called directly so the boxes show the new order even when the window was already active and
    // no activate event follows.
    w->activation();
    return w;
}

void trxord::formLoad() {
    // The delivery date starts as today, in day/month/year.
    m_datcow->setText(dates::formatDmy(clock_::today()));
    m_uni->setChecked(true);
    ModuleContext& c = ctx();
    // The same prefix arc03 stores; printDocument logs its pattern from it.
    c.path_ord = transmission::pendingPrefix(c.drive);
    c.w_tick_trx = 0;
    // The counter is zeroed and the timer is left stopped.
    m_Timer1->stop();
}

// Unloading clears w_da_trx in the shared context.
void trxord::formUnload() { ctx().w_da_trx = 0; }

bool trxord::event(QEvent* e) {
    // Every activation redraws the boxes from m_key and m_data before the base handling.
    if (e->type() == QEvent::WindowActivate) activation();
    return Form::event(e);
}

// Shows the order the window was shown for: what other windows put in the module context later
// is not this window's order.
void trxord::activation() {
    m_numerw->setText(QString::number(m_key.numero));
    m_annow->setText(QString::number(m_key.anno));
    m_dataw->setText(dates::formatDmy(m_data.date()));
    // The PDF button is enabled only for a key whose number and year are both non-zero.
    if (m_key.numero != 0 && m_key.anno != 0) m_Command1->setEnabled(true);
}

QString trxord::statusLog() const { return m_log; }

void trxord::showLog() {
    QString shown = m_log;
    // m_log keeps CR LF; a copy with plain LF is what the box shows.
    m_txtStatus->setPlainText(shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // Moves to the end so the newest line is visible.
    m_txtStatus->moveCursor(QTextCursor::End);
    m_txtStatus->ensureCursorVisible();
}

void trxord::scrivi_stato(const QString& message) {
    // The log grows for the life of the window; only a Sent upload replaces it.
    m_log = transmission::appendStatus(m_log, clock_::now().time(), message);
    showLog();
}

void trxord::inviaOrdine() {
    const ModuleContext& c = ctx();
    // The box shows the target path before any check can stop the send.
    const QString path = platform::paths::native(transmission::orderFilePath(c.drive));
    m_nomefile->setText(path);
    {
        // nothing is written when the order server could not be reached anyway
        platform::Ftp probe;
        // A throwaway connection is configured only to learn whether a setting is missing;
        // configureFtp returns its name, or an empty string when nothing is missing.
        const QString missing = platform::configureFtp(probe, platform::Server::Order);
        if (!missing.isEmpty()) {
            missingSetting(missing);
            return;
        }
    }
    QString error;
    const auto d = db::mainOrTell();
    if (!d) return;
    // Written, Refused and NotRead are handled by name; any other outcome is a failure to write to
    // the path.
    const transmission::WriteResult w = transmission::writeOrderFile(*d, m_key, path);
    if (w.outcome == transmission::WriteOutcome::Written) {
        scrivi_stato(QStringLiteral("File creato  "));
        // The upload runs only if the file is really on disk after the write.
        if (QFileInfo(path).isFile())
            trxftp_ordine();
        else
            msg::show(QStringLiteral("File non esiste e non si può inviare al CEDI !!!"),
                      msg::Icon::Critical);
        // Main reloads after any written file, whether or not the upload went through.
        if (Form* main = forms::loadedWindow(QStringLiteral("Main"))) main->reloadData();
    } else if (w.outcome == transmission::WriteOutcome::Refused) {
        msg::show(w.text, msg::Icon::Critical);
    } else if (w.outcome == transmission::WriteOutcome::NotRead) {
        // the database is at fault, not the disk the file goes to
        msg::show(w.text + QStringLiteral("\nL'ordine non è stato inviato."), msg::Icon::Critical);
    } else {
        msg::show(
            QStringLiteral("Il file %1 non si può scrivere: %2\nL'ordine non è stato inviato.")
                .arg(path, w.text),
            msg::Icon::Critical);
    }
    // Reached after every write outcome, so Esci is usable again.
    m_Command2->setEnabled(true);
    repaint();
}

void trxord::trxftp_ordine() {
    // The member connection is configured this time, and the upload goes through it.
    const QString missing = platform::configureFtp(m_ftp, platform::Server::Order);
    if (!missing.isEmpty()) {
        missingSetting(missing);
        return;
    }
    const QString path = platform::paths::native(transmission::orderFilePath(ctx().drive));
    // Each message from the upload is added to the status log with its time.
    const transmission::UploadResult r =
        transmission::uploadOrderFile(m_ftp, path, [this](const QString& m) { scrivi_stato(m); });
    // The result code goes into the context whatever the outcome.
    ctx().w_ftp_esito = r.esito;
    if (r.outcome == transmission::UploadOutcome::Sent) {
        // On Sent the whole log is replaced by the kSent text and the earlier lines are dropped.
        m_log = QString::fromLatin1(transmission::kSent);
        showLog();
        m_txtStatus->repaint();
    } else if (r.outcome == transmission::UploadOutcome::NotSent) {
        // NotSent shows its error in a box; any other outcome adds nothing more.
        msg::show(r.errorText);
    }
}

// ---------------------------------------------------------------- order form

void trxord::creaFilePdf() {
    // A w_invio of 2 picks the manual form and skips the repaint below.
    if (ctx().w_invio == 2) {
        unico_2();
        return;
    }
    unico();
    repaint();
}

void trxord::unico() { printDocument(false); }

void trxord::unico_2() { printDocument(true); }

QString trxord::pdfFilePath() const {
    const ModuleContext& c = ctx();
    QString folder = c.drive + QStringLiteral("\\omba");
    // The name uses the context's w_numero, which printDocument sets to the printed order's number
    // before it asks for this path.
    return platform::paths::native(platform::CompletePath(folder) +
                                   transmission::orderPdfName(c.w_codfat, c.w_numero));
}

void trxord::setto_pdf() {
    m_nomefile->setText(pdfFilePath());
    // The printer is started only here; printDocument calls this only while it is not yet started.
    m_PDFCreator1.start();
    scrivi_stato(QStringLiteral("Programma pronto per eseguire le operazioni desiderate"));
}

QString trxord::fileBoxPath() const {
    const QString text = m_nomefile->text();
    if (text.trimmed().isEmpty()) return {};
    // A path that starts with '/' is already native and kept as it is; a backslash path such as
    // drive\omba\name.pdf is converted.
    return text.startsWith('/') ? text : platform::paths::native(text);
}

void trxord::PDFCreator1_notice(const platform::PdfNotice& notice) {
    scrivi_stato(notice.logLine());
    // Restores the wait cursor that printDocument set for the automatic PDF.
    QGuiApplication::restoreOverrideCursor();
}

void trxord::printDocument(bool manual) {
    ModuleContext& c = ctx();
    // The PDF button goes off at once; giveUp brings back only Esci.
    m_Command1->setEnabled(false);
    auto giveUp = [this] { m_Command2->setEnabled(true); };
    // The delivery date must be a valid day/month/year before anything is read.
    if (!isDayMonthYear(m_datcow->text())) {
        msg::show(QString::fromUtf8(kDataNonCorretta), msg::Icon::Information);
        giveUp();
        return;
    }
    // The key is rebuilt from the boxes; the number is parsed as a value and rounded, so "125"
    // gives 125.
    const orders::OrderKey key{m_annow->text().toInt(),
                               qint32(std::lround(num::typedVal(m_numerw->text())))};

    transmission::DocumentHeader header;
    header.agent = c.w_distri;
    header.codfat = c.w_codfat;
    // the site's name without its leading blanks; a blank name prints the customer's
    const QString site = QString(c.w_dscsede.str()).replace(QChar(0), ' ').trimmed();
    header.siteName = site.isEmpty() ? QString() : FixedText<35>(site).str();
    header.customerName = FixedText<35>(c.w_dsccliente.trimmed()).str();
    header.numero = key.numero;
    header.orderDate = m_dataw->text();
    header.deliveryDate = m_datcow->text();
    QString error;
    const auto d = db::mainOrTell();
    std::optional<transmission::DocumentData> doc;
    if (d) doc = transmission::readDocument(*d, key, c.w_codsede, header, &error);
    // Without the database nothing is read and the window gives up.
    if (!d) {
        giveUp();
        return;
    }
    if (!doc) {
        msg::show(error, msg::Icon::Critical);
        giveUp();
        return;
    }
    // a document without rows would be a form with nothing to order
    if (doc->rows.isEmpty()) {
        msg::show(QStringLiteral("L'ordine numero %1 dell'anno %2 non ha righe: non c'è niente da "
                                 "stampare.")
                      .arg(key.numero)
                      .arg(key.anno),
                  msg::Icon::Information);
        giveUp();
        return;
    }

    // With w_cedi at 0, any pending order files are deleted before the form is made, and each step
    // is logged with the pattern.
    if (c.w_cedi == 0) {
        const QString pattern = c.path_ord + QStringLiteral("*.*");
        scrivi_stato(QStringLiteral("Controllo cartella Ordini  ") + pattern);
        if (!transmission::pendingOrderFiles(c.drive).isEmpty()) {
            scrivi_stato(QStringLiteral("Cancello Ordine vecchio  ") + pattern);
            transmission::deletePendingOrderFiles(c.drive);
            if (Form* main = forms::loadedWindow(QStringLiteral("Main"))) main->reloadData();
        }
    }
    // From here on the context carries the document's customer, agent, site code when one exists,
    // and site name when not blank.
    c.w_codcliente = 1;
    c.w_distri = doc->header.agent;
    if (doc->siteCode) c.w_codfat_sede = *doc->siteCode;
    if (!header.siteName.isEmpty()) c.w_dscsede = header.siteName;
    m_Command1->setVisible(false);
    // Set before pdfFilePath below reads w_numero to name the file.
    c.w_numero = key.numero;
    c.w_anno = key.anno;

    // Used only in the manual case; the automatic case prints through the member printer.
    platform::PdfPrinter ownPrinter;
    if (!manual) {
        // named afresh for each document: the box may hold the order file by now
        if (!m_PDFCreator1.started())
            setto_pdf();
        else
            m_nomefile->setText(pdfFilePath());
    }
    scrivi_stato(QStringLiteral("Start creazione  pdf ..."));
    if (!manual) {
        QString drive, folder, filename, file, extension;
        // Only the folder and filename parts go into the auto-save options.
        platform::SplitPath(m_nomefile->text(), drive, folder, filename, file, extension);
        platform::PdfOptions o;
        o.autoSaveDirectory = folder;
        o.autoSaveFilename = filename;
        o.useAutoSave = 1;
        o.useAutoSaveDirectory = 1;
        o.autoSaveFormat = 0;
        scrivi_stato(QStringLiteral("Imposto il file  "));
        m_PDFCreator1.setOptions(o);
    } else {
        platform::PdfOptions o;
        o.autoSaveDirectory = platform::PdfPrinter::ownFolder();
        // The number plus a timestamp in yyyyMMdd_HHmmss form keeps repeated manual prints from
        // overwriting each other.
        o.autoSaveFilename = QStringLiteral("Ordine_%1_%2.pdf")
                                 .arg(key.numero)
                                 .arg(clock_::now().toString(QStringLiteral("yyyyMMdd_HHmmss")));
        o.useAutoSave = 1;
        o.useAutoSaveDirectory = 1;
        ownPrinter.setOptions(o);
    }
    // the PDF printer is this program's own, whatever printer the system lists first
    platform::cerca_stampante(platform::installedPrinters(), QStringLiteral("PDFCreator"));
    if (!manual) scrivi_stato(QStringLiteral("sono all'inizio  "));

    // nothing else of the window runs while the form is being made
    m_Command2->setEnabled(false);
    m_Command3->setEnabled(false);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    platform::PrintJob job(QStringLiteral("Ordine %1").arg(key.numero));
    transmission::printOrderDocument(
        job, doc->header, doc->rows, transmission::FirmTexts::fromSettings(),
        manual ? transmission::DocumentVariant::Manual : transmission::DocumentVariant::Pdf,
        &msg::paintDuringAction);
    scrivi_stato(QStringLiteral("ho stampato gli articoli  "));
    // The same job goes to the manual printer or to the member printer.
    const platform::PdfNotice notice = (manual ? ownPrinter : m_PDFCreator1).print(job);
    scrivi_stato(manual
                     ? QStringLiteral("La stampa è stata terminata ... sto chiudendo il pdf  ")
                     : QStringLiteral("La stampa è stata terminata ... sto chiudendo il pdf ..."));
    // The tick counter starts again from zero after each print.
    c.w_tick_trx = 0;
    m_Command2->setEnabled(true);
    m_Command3->setEnabled(true);
    if (manual) {
        // The manual case restores the cursor here; the automatic case restores it in
        // PDFCreator1_notice.
        QGuiApplication::restoreOverrideCursor();
        if (!notice.ready) {
            msg::show(notice.logLine(), msg::Icon::Critical);
            return;
        }
        // A manual print that succeeded closes the window; a failed one leaves it open after the
        // message.
        unloadMe();
        return;
    }
    PDFCreator1_notice(notice);
    // The ready line is logged only when the printer reports ready and the file named in the box
    // exists.
    if (notice.ready && QFileInfo(fileBoxPath()).isFile())
        scrivi_stato(QStringLiteral("File creato  ") +
                     QStringLiteral(" e pronto per essere inviato ..."));
    // The PDF button ends disabled whatever the result.
    m_Command1->setEnabled(false);
}

// ---------------------------------------------------------------- order by mail

void trxord::sendmail2() {
    QString error;
    // Errors go to the status log rather than to a message box.
    const auto d = db::main(&error);
    if (!d) {
        scrivi_stato(error);
        scrivi_stato(QString::fromUtf8(transmission::kMailNotSent) + ' ');
        return;
    }
    transmission::sendOrderMail(
        *d, m_key, [this] { return fileBoxPath(); },
        [this](const QString& line) { scrivi_stato(line); });
}

void trxord::tramite_out() {
    using platform::Key;
    // The first element of the command is the program and the rest are its arguments; the file is
    // appended as the last argument.
    const QStringList command = platform::process::commandOf(Key::ToolMailClient);
    if (command.isEmpty()) {
        scrivi_stato(platform::Settings::missing(Key::ToolMailClient));
        return;
    }
    // An empty result means the program was not found.
    const QString program = platform::process::findProgram(command.first());
    if (program.isEmpty()) {
        scrivi_stato(QStringLiteral("Il file ") + command.first() +
                     QStringLiteral(" non esiste !!!"));
        return;
    }
    const QString file = fileBoxPath();
    // A blank box and a missing file both stop here, with the box's text in the message.
    if (file.isEmpty() || !QFileInfo(file).isFile()) {
        scrivi_stato(QStringLiteral("Il file ") + m_nomefile->text() +
                     QStringLiteral(" non esiste !!!"));
        return;
    }
    // The client is started detached, without waiting for it, and only a failed start is logged.
    if (!platform::process::startDetached(program, command.mid(1) << file))
        scrivi_stato(QStringLiteral("Impossibile avviare %1").arg(program));
}

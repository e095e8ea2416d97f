/*
 * Fetches the store's order workbook from the server when the window loads, lists the workbooks
 * returned by orders::ombaWorkbooks, and imports the chosen one into the database, either as a new
 * order or added to the last one. The constructor only builds the widgets and connects the
 * buttons; formLoad runs the fetch, fills the list and sets the default row range. Choosing a list
 * row copies its name into numfatw, and deleteFile, importClicked/for2 and for3 all read the file
 * name from that box. for2 writes the order number, last line number, article and EAN it ends with
 * into the shared ModuleContext. for3 prints the "promozione" sheet of a workbook in the promotion
 * folder and stores its article, VAT and EAN there the same way.
 */
#include "orders/ui/lis06b.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

#include "common/clock.h"
#include "common/context.h"
#include "common/db.h"
#include "common/numbers.h"
#include "common/ui/msgbox.h"
#include "common/ui/printnotice.h"
#include "common/ui/widgets.h"
#include "orders/ean.h"
#include "orders/orderworkbook.h"
#include "orders/promotionprint.h"
#include "platform/ftp.h"
#include "platform/settings.h"
#include "platform/workbook.h"

lis06b::lis06b(QWidget* parent) : Form(parent) {
    setWindowTitle(QStringLiteral("Elaborazione files Excel"));
    // Each helper makes the widget a child of the window, so Qt deletes it with the form, and
    // passes it through widgets::named with the given name.
    auto label = [this](const char* name, const QString& text) {
        return widgets::named(new QLabel(text, this), name);
    };
    auto box = [this](const char* name) { return widgets::named(new QLineEdit(this), name); };
    auto button = [this](const char* name, const QString& text, const QString& tip) {
        auto* b = widgets::named(new QPushButton(text, this), name);
        b->setToolTip(tip);
        return b;
    };

    m_Label2 = label("Label2", QStringLiteral("Importa file Excel"));
    QFont big = m_Label2->font();
    big.setPointSize(14);
    big.setBold(true);
    m_Label2->setFont(big);
    m_Label2->setAlignment(Qt::AlignCenter);

    m_Frame2 =
        widgets::named(new QGroupBox(QStringLiteral("Selezione file Excel "), this), "Frame2");
    m_File1 = widgets::named(new QListWidget(m_Frame2), "File1");
    m_Label1 = label("Label1", QStringLiteral("File selezionato"));
    m_numfatw = box("numfatw");
    m_Command3 = button("Command3", QStringLiteral("Elimina file"),
                        QStringLiteral("Cancellazione file fatture ricevute"));
    auto* files = new QGridLayout(m_Frame2);
    files->addWidget(m_File1, 0, 0, 1, 3);
    files->addWidget(m_Label1, 1, 0);
    files->addWidget(m_numfatw, 1, 1);
    files->addWidget(m_Command3, 1, 2);

    m_Frame1 = widgets::named(new QGroupBox(QStringLiteral("Dati Excel"), this), "Frame1");
    m_Label9 = label("Label9", QStringLiteral("Elaborazione dalla  riga"));
    m_inizw = box("inizw");
    m_Label10 = label("Label10", QStringLiteral("Alla riga"));
    m_finew = box("finew");
    m_artw = box("artw");
    m_c3w = box("c3w");
    m_c1w = box("c1w");
    // These three boxes only show output: the import callback writes the row count and description
    // there, and the print callback writes the code and description.
    for (QLineEdit* b : {m_artw, m_c3w, m_c1w}) b->setReadOnly(true);
    auto* data = new QGridLayout(m_Frame1);
    data->addWidget(m_Label9, 0, 0);
    data->addWidget(m_inizw, 0, 1);
    data->addWidget(m_Label10, 0, 2);
    data->addWidget(m_finew, 0, 3);
    data->addWidget(m_artw, 1, 0);
    data->addWidget(m_c1w, 1, 1);
    data->addWidget(m_c3w, 1, 2, 1, 2);

    m_Frame3 = widgets::named(new QGroupBox(QStringLiteral("Tipo elaborazione"), this), "Frame3");
    m_nuovo = widgets::named(new QRadioButton(QStringLiteral("Crea nuovo"), m_Frame3), "nuovo");
    m_aggiunge =
        widgets::named(new QRadioButton(QStringLiteral("Aggiunge a ultimo"), m_Frame3), "aggiunge");
    auto* mode = new QVBoxLayout(m_Frame3);
    mode->addWidget(m_nuovo);
    mode->addWidget(m_aggiunge);

    m_Command4 = button("Command4", QStringLiteral("Importa"), QStringLiteral("Stampa"));
    m_Command2 = button("Command2", QStringLiteral("Uscita"), QStringLiteral("Uscita programma"));
    m_Label3 = label("Label3", QString());
    m_Label3->setWordWrap(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_Frame3);
    buttons->addStretch();
    buttons->addWidget(m_Command4);
    buttons->addWidget(m_Command2);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_Label2);
    // Stretch factor 1 gives the file list any spare height, while the other rows keep their
    // natural size.
    layout->addWidget(m_Frame2, 1);
    layout->addWidget(m_Frame1);
    layout->addLayout(buttons);
    layout->addWidget(m_Label3);
    resize(560, 520);

    // Any later action reads the file name from numfatw, not from the list selection. The box is
    // not read-only, so a name typed by hand is used just the same.
    ui::onRowChosen(m_File1,
                    [this](const QModelIndex& row) { m_numfatw->setText(row.data().toString()); });
    // The box turns yellow with the focus and nothing turns it back, as the store knows it.
    ui::onFocusIn(m_numfatw, [this] { widgets::setYellow(m_numfatw, true); });
    connect(m_Command3, &QPushButton::clicked, this, &lis06b::deleteFile);
    connect(m_Command4, &QPushButton::clicked, this, &lis06b::importClicked);
    connect(m_Command2, &QPushButton::clicked, this, &lis06b::unloadMe);
}

// The fetch runs before the list is filled, so refreshFiles can already list the workbook just
// received. The defaults are rows 1 to 2000, with a new order as the import mode.
void lis06b::formLoad() {
    scarico_ordine();
    m_nuovo->setChecked(true);
    refreshFiles();
    m_inizw->setText(QStringLiteral("1"));
    m_finew->setText(QStringLiteral("2000"));
}

// On each activation the window is centred on the screen it is on, and then the event gets the
// base class handling.
bool lis06b::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) {
        if (const QScreen* s = screen()) forms::centre(this, s->geometry());
    }
    return Form::event(e);
}

// repaint() instead of update() draws the text at once. That matters because callers such as
// scarico_ordine post a message and then block on a transfer within the same call.
void lis06b::status(const QString& text) {
    m_Label3->setVisible(true);
    m_Label3->setText(text);
    m_Label3->repaint();
}

void lis06b::scarico_ordine() {
    status(QStringLiteral("Mi sto connettendo al server per l'ordine ...."));
    const orders::TransferResult r = orders::fetchOrderWorkbook(ctx().w_codfat);
    // The shared flag is 1 only for Done. Every other outcome stores 0, whatever message is shown.
    ctx().w_ftp_esito = r.outcome == orders::Transfer::Done ? 1 : 0;
    switch (r.outcome) {
        case orders::Transfer::Done:
            status(QStringLiteral("Files ricevuti....."));
            break;
        case orders::Transfer::Failed:
            status(platform::withReason(
                QStringLiteral("Non ci sono documenti da scaricare.Riprovare più tardi...."),
                r.detail));
            break;
        case orders::Transfer::NoConnection:
            status(platform::withReason(
                QStringLiteral("Connessione al server non riuscita.Rprovare più tardi...."),
                r.detail));
            break;
        // For a missing setting, r.detail carries what Settings::missing needs to word the
        // message, and no reason is appended.
        case orders::Transfer::MissingSetting:
            status(platform::Settings::missing(r.detail));
            break;
    }
}

void lis06b::refreshFiles() {
    m_File1->clear();
    m_File1->addItems(orders::ombaWorkbooks());
}

// The question comes before the empty-box check. Answering no returns with nothing done, and only
// after a yes is a missing selection reported.
void lis06b::deleteFile() {
    if (!msg::askYesNo(
            QStringLiteral("Attenzione  !!  Sei sicuro di voler Eliminare il file selezionato ?"),
            QStringLiteral("Elimina file"), msg::Icon::Information, 2))
        return;
    if (m_numfatw->text().isEmpty()) {
        msg::box({QStringLiteral("Attenzione !!! Devi prima selezionare il file ..."), QString(),
                  msg::Icon::None, msg::Buttons::YesNo, 1});
        return;
    }
    QString error;
    // ombaFile maps the typed name to a full path, or returns no value and leaves the reason in
    // error.
    const std::optional<QString> path = orders::ombaFile(m_numfatw->text(), &error);
    if (!path) {
        msg::show(error, msg::Icon::Critical);
        return;
    }
    // A path that is not a regular file, such as a folder or a file already gone, gets the same
    // message as a failed removal.
    if (!QFileInfo(*path).isFile() || !QFile::remove(*path)) {
        msg::show(QStringLiteral("ATTENZIONE !!!! Impossibile eliminare il file %1 ...")
                      .arg(m_numfatw->text()),
                  msg::Icon::Critical);
        return;
    }
    // The box is cleared and the list is read again, so the removed name can no longer be chosen
    // or imported.
    m_numfatw->clear();
    refreshFiles();
}

void lis06b::importClicked() {
    // An end row that reads as 0 stops the import here. The start row gets no check in this
    // method.
    if (num::typedVal(m_finew->text()) == 0) {
        msg::show(
            QStringLiteral("ATTENZIONE !!!! Inserire il numero della riga finale da elaborare ..."),
            msg::Icon::Critical);
        return;
    }
    if (m_numfatw->text().isEmpty()) {
        msg::show(
            QStringLiteral("ATTENZIONE !!!! Non è stato selezionato un file da elaborare ..."),
            msg::Icon::Critical);
        return;
    }
    for2();
}

namespace {
// Rounds the typed value half to even, then converts it to a 32-bit int. When toInt32 gives no
// value, the row is 0. For example, "2.5" becomes 2 and "3.5" becomes 4.
int rowOf(const QString& text) {
    return num::toInt32(num::roundHalfEven(num::typedVal(text))).value_or(0);
}
}  // namespace

void lis06b::for2() {
    QString error;
    const std::optional<QString> path = orders::ombaFile(m_numfatw->text(), &error);
    // The database is opened only once the path has resolved. Either failure leaves its own
    // message in error, which is shown once.
    std::optional<platform::Database> db = path ? db::main(&error) : std::nullopt;
    if (!db) {
        msg::show(error, msg::Icon::Critical);
        return;
    }
    ModuleContext& c = ctx();
    orders::ImportRequest req;
    req.path = *path;
    req.firstRow = rowOf(m_inizw->text());
    req.lastRow = rowOf(m_finew->text());
    // The mode comes from the aggiunge radio alone. formLoad checks nuovo, so NewOrder is what a
    // fresh window imports with.
    req.mode =
        m_aggiunge->isChecked() ? orders::ImportMode::AddToLast : orders::ImportMode::NewOrder;
    req.today = clock_::today();
    // the workbook names no customer, site or price list: the store's, not those of an order
    // opened before
    req.header.cliente = c.storeCodcliente;
    req.header.dsccliente = c.w_dsccliente;
    req.header.codsede = c.storeCodsede;
    req.header.dscsede = c.storeDscsede;
    req.header.codlis = c.storeListino;
    // The timer stays invalid until the first paint, so the first callback always lets the window
    // paint.
    QElapsedTimer painted;
    // importOrderWorkbook calls this with the running row count and the current description. The
    // boxes change on every call, but painting happens at most once every 40 ms: with calls 10 ms
    // apart, about one call in four paints.
    const auto shown = [this, &painted](int rows, const QString& description) {
        m_artw->setText(QString::number(rows));
        m_c3w->setText(description);
        // a long import: the window keeps painting, and a second press of Importa is dropped
        if (painted.isValid() && painted.elapsed() < 40) return;
        msg::paintDuringAction();
        painted.start();
    };
    // each import counts from nothing, also when the sheet holds no row
    shown(0, QString());
    const std::optional<orders::ImportResult> r =
        orders::importOrderWorkbook(*db, req, &error, shown);
    // When there is no result, the import failed. The context is left exactly as it was before the
    // press.
    if (!r) {
        msg::show(error, msg::Icon::Critical);
        return;
    }
    // The year is set to today's year even when the result names no order.
    c.w_anno = req.today.year();
    if (r->order) {
        c.w_numero = r->order->numero;
        // The last line number is read back from the database for the order the import touched, so
        // a following quick entry continues after it.
        c.w_ultimariga = orders::lastLineNumber(*db, *r->order);
    }
    // Article and EAN are copied only when at least one row was imported. Otherwise the context
    // keeps the values of earlier work.
    if (!r->imported.isEmpty()) {
        c.w_codart = r->lastCodart;
        c.w_ean = r->lastEan;
    }
    msg::show(orders::importSummary(*r), msg::Icon::Information);
}

// Both barcode methods hand the code straight to the orders functions of the same name and return
// their text.
QString lis06b::ean13(QString& code) { return orders::ean13(code); }
QString lis06b::ean8(QString& code) { return orders::ean8(code); }

// Unlike for2, the file is looked for in the promotion workbook folder, not among the omba files.
// Each failure, from the path to the sheet, stops with the message left in error.
void lis06b::for3() {
    QString error;
    const std::optional<QString> path =
        orders::fileInFolder(orders::promotionWorkbookFolder(), m_numfatw->text(), &error);
    std::optional<platform::Workbook> wb;
    if (path) wb = platform::Workbook::open(*path, &error);
    // The sheet must be called "promozione". A workbook without it gives a null sheet and ends
    // here with that message.
    platform::Sheet* sheet = wb ? wb->sheet(QStringLiteral("promozione"), &error) : nullptr;
    if (!sheet) {
        msg::show(error, msg::Icon::Critical);
        return;
    }
    // The print callback repaints both boxes on every call, with no throttling, because the print
    // job blocks the event loop.
    const auto shown = [this](const QString& code, const QString& description) {
        m_c1w->setText(code);
        m_c3w->setText(description);
        m_c1w->repaint();
        m_c3w->repaint();
    };
    platform::PrintJob job(QStringLiteral("Promozione"));
    platform::PrintOutcome outcome;
    // The rows come from inizw and finew through rowOf, just as in the import. The returned state
    // provides the article, VAT and EAN that are copied into the context.
    const orders::PromoPrintState st = orders::printPromotionSheet(
        job, *sheet, rowOf(m_inizw->text()), rowOf(m_finew->text()), shown, &outcome);
    ModuleContext& c = ctx();
    c.w_codart = st.codart;
    c.w_iva = st.iva;
    c.w_ean = st.ean;
    // The print outcome is reported after the context has been updated, whether the print
    // succeeded or not.
    ui::tellPrintOutcome(outcome, ui::PrintFailure::ReasonOnly);
}

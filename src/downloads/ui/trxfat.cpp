/*
 * "Ricre" window: OK converts the last downloaded documents again. aggiorna disables the buttons.
 * scarico_fatture removes the previous joined file, then scrivo_fattura opens the main database,
 * runs documents::reconvert and copies the last converted line into the shared context. diecisec
 * counts w_secondi up from formLoad until formUnload.
 */
#include "downloads/ui/trxfat.h"

#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "common/context.h"
#include "common/db.h"
#include "common/ui/msgbox.h"
#include "common/ui/widgets.h"
#include "downloads/documents.h"
#include "downloads/ui/pictures.h"
#include "platform/paths.h"

using widgets::named;
namespace pictures = downloads::pictures;
namespace documents = downloads::documents;

Trxfat::Trxfat(QWidget* parent) : Form(parent) {
    setObjectName(QStringLiteral("Trxfat"));
    setWindowTitle(QStringLiteral("Ricre"));

    m_Label4 =
        named(new QLabel(QStringLiteral("Ricreo fattura da ultimo scarico"), this), "Label4");
    QFont big = m_Label4->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 2);
    m_Label4->setFont(big);
    m_Label4->setAlignment(Qt::AlignCenter);
    m_Cmd_ric = pictures::button(this, "Cmd_ric", pictures::ok(), QStringLiteral("OK"));
    m_Command1 = pictures::button(this, "Command1", pictures::stop(), QStringLiteral("Esci"));
    // The text is set as well, so the button shows "Esci" beside its picture.
    m_Command1->setText(QStringLiteral("Esci"));
    m_diecisec = named(new QTimer(this), "diecisec");
    m_diecisec->setInterval(1000);

    auto* root = new QVBoxLayout(this);
    root->addWidget(m_Label4);
    root->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_Cmd_ric);
    buttons->addStretch();
    buttons->addWidget(m_Command1);
    root->addLayout(buttons);
    setTabOrder(m_Cmd_ric, m_Command1);
    resize(360, 160);

    connect(m_Cmd_ric, &QPushButton::clicked, this, &Trxfat::aggiorna);
    connect(m_Command1, &QPushButton::clicked, this, &Form::unloadMe);
    connect(m_diecisec, &QTimer::timeout, this, &Trxfat::tick);
}

void Trxfat::formLoad() {
    ctx().w_secondi = 0;
    m_Cmd_ric->setEnabled(true);
    m_diecisec->start();
}

void Trxfat::formUnload() { m_diecisec->stop(); }

void Trxfat::tick() {
    // the shared counter stops at the top of its range instead of overflowing
    if (ctx().w_secondi < 32767) ++ctx().w_secondi;
}

void Trxfat::aggiorna() {
    // m_busy stops a second click, and queryUnload refuses to close the window while it is set.
    if (m_busy) return;
    m_busy = true;
    m_Cmd_ric->setEnabled(false);
    m_Label4->setEnabled(false);
    m_Command1->setEnabled(false);
    // After a run, OK stays disabled and Label4 hidden, so the window runs once per opening.
    // scrivo_fattura has already enabled Command1 again.
    if (scarico_fatture()) {
        m_Label4->hide();
    } else {
        // nothing ran: the window is ready again
        m_Cmd_ric->setEnabled(true);
        m_Label4->setEnabled(true);
        m_Command1->setEnabled(true);
    }
    m_busy = false;
    // repaint shows the changed buttons and label at once.
    repaint();
}

bool Trxfat::scarico_fatture() {
    const QString joined = platform::paths::native(documents::joinedFile(ctx().drive));
    // Only an existing file is removed. When the removal fails, the run stops before converting,
    // so it never starts with the old joined file in place.
    if (QFileInfo::exists(joined) && !QFile::remove(joined)) {
        msg::show(QStringLiteral("Il file %1 non si può cancellare (forse è aperto in un altro "
                                 "programma): i documenti non sono stati convertiti.")
                      .arg(joined),
                  msg::Icon::Critical);
        return false;
    }
    scrivo_fattura();
    return true;
}

void Trxfat::scrivo_fattura() {
    QString error;
    // When the database cannot be opened, reconvert is skipped and `error` keeps the reason
    // db::main gave.
    const auto db = db::main(&error);
    documents::Outcome outcome;
    if (db) {
        outcome = documents::reconvert(ctx().drive, *db);
        error = outcome.error;
    }
    // The code, VAT and quantity of the last converted line go to the shared context, only when
    // there was such a line.
    if (const auto& w = outcome.conversion.last) {
        ctx().w_codart = w->codart;
        ctx().w_iva = w->iva;
        ctx().w_quantita = w->quantita;
    }
    m_Command1->setEnabled(true);
    // Finding no documents is shown as information; every other error is shown as critical.
    if (!outcome.ok)
        msg::show(error,
                  error == documents::kNoDocuments ? msg::Icon::Information : msg::Icon::Critical);
}

/*
 * Window that starts the download of an order from the terminal. It shows the store's terminal
 * type and, on OK, starts the outside tool that downloadTool picks for that type. The constructor
 * puts the heading, the frame, the prompt and the buttons on the shared warning layout, and
 * formLoad fills the box from the module context.
 */
#include "terminals/ui/ord06.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "common/context.h"
#include "common/ui/msgbox.h"
#include "common/ui/widgets.h"
#include "platform/process.h"
#include "terminals/tools.h"
#include "terminals/ui/windowparts.h"

Ord06::Ord06(QWidget* parent) : Form(parent) {
    setWindowTitle(QStringLiteral("Ricezione Ordine "));
    auto* heading = widgets::named(
        new QLabel(QStringLiteral("RICEZIONE ORDINE DA TERMINALINO"), this), "Label3");
    // The label's own font is copied, so only its size and weight change.
    QFont big = heading->font();
    big.setPointSize(14);
    big.setBold(true);
    heading->setFont(big);
    auto* frame = widgets::named(
        new QGroupBox(QStringLiteral("Terminalino impostato per il  trasferimento dati"), this),
        "Frame2");
    m_terminalew = widgets::named(new QLineEdit(frame), "terminalew");
    auto* inFrame = new QHBoxLayout(frame);
    inFrame->addWidget(m_terminalew);
    auto* press = widgets::named(
        new QLabel(QStringLiteral("Premere OK per scaricare l'ordine dal Terminalino  "), this),
        "Label4");
    m_Command1 = widgets::named(new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton),
                                                QStringLiteral("OK"), this),
                                "Command1");
    m_Command2 = widgets::named(new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton),
                                                QStringLiteral("Esci"), this),
                                "Command2");

    auto* layout = new QVBoxLayout;
    layout->addWidget(heading);
    QBoxLayout* warning =
        terminals::warningLayout(this, QStringLiteral("Prima di proseguire accertarsi che il "
                                                      "Terminalino sia collegato correttamente al "
                                                      "computer ..."));
    // Inserting at position 0 puts the heading above the warning text.
    warning->insertLayout(0, layout);
    warning->addWidget(frame);
    warning->addWidget(press);
    terminals::addButtonRow(warning, m_Command1, m_Command2);

    connect(m_Command1, &QPushButton::clicked, this, &Ord06::ok);
    connect(m_Command2, &QPushButton::clicked, this, &Form::unloadMe);
}

void Ord06::formLoad() { m_terminalew->setText(ctx().w_terminale.str()); }

void Ord06::ok() {
    // only the stored type counts, not what may have been typed in the box
    const QString type = ctx().w_terminale.str();
    // A blank or all-space type shows the message and starts nothing.
    if (type.trimmed().isEmpty()) {
        msg::show(QString::fromUtf8(terminals::kNoTerminalTypeMessage));
    } else if (const std::optional<platform::Key> tool = terminals::downloadTool(type)) {
        QString error;
        // A tool that cannot be started shows its reason as a warning.
        if (!platform::process::startTool(*tool, &error)) msg::show(error, msg::Icon::Warning);
    }
    // The button is hidden whatever the outcome, even when nothing started, so it cannot be
    // pressed again in this window.
    m_Command1->hide();
}

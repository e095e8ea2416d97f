/*
 * "Ricezione Inventario" window: a heading, a warning picture and texts asking for the terminal's
 * connection to be checked, then OK to start the inventory download and Esci to close. ok() lets
 * terminals::inventoryTool pick the tool from the module context's w_riferi and w_riferi2 strings
 * and starts it through platform::process::startTool.
 */
#include "terminals/ui/ord07.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "common/context.h"
#include "common/ui/msgbox.h"
#include "common/ui/widgets.h"
#include "platform/process.h"
#include "terminals/tools.h"
#include "terminals/ui/windowparts.h"

Ord07::Ord07(QWidget* parent) : Form(parent) {
    setWindowTitle(QStringLiteral("Ricezione Inventario"));
    auto* heading =
        widgets::named(new QLabel(QStringLiteral("RICEZIONE INVENTARIO"), this), "Label1");
    // The label's own font is copied, so only its size and weight change.
    QFont big = heading->font();
    big.setPointSize(14);
    big.setBold(true);
    heading->setFont(big);
    auto* warning = widgets::named(new QLabel(QStringLiteral("Attenzione !!!"), this), "Label2");
    auto* check = widgets::named(
        new QLabel(QStringLiteral("Prima di proseguire accertarsi che il Terminalino sia "
                                  "collegato correttamente al computer ..."),
                   this),
        "Label3");
    auto* press = widgets::named(
        new QLabel(QStringLiteral("Premere OK per scaricare l' Inventario dal Terminalino METEOR "),
                   this),
        "Label4");
    // Word wrap lets the two long texts break over several lines instead of widening the window.
    for (QLabel* l : {check, press}) l->setWordWrap(true);
    auto* picture = widgets::named(new QLabel(this), "Image1");
    // The style's standard warning icon, drawn at 48 by 48 pixels.
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48, 48));
    m_Command1 = widgets::named(new QPushButton(QStringLiteral("OK"), this), "Command1");
    m_Command2 = widgets::named(new QPushButton(QStringLiteral("Esci"), this), "Command2");

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    auto* middle = new QHBoxLayout;
    middle->addWidget(picture);
    auto* texts = new QVBoxLayout;
    texts->addWidget(warning);
    texts->addWidget(check);
    texts->addWidget(press);
    middle->addLayout(texts, 1);
    layout->addLayout(middle);
    terminals::addButtonRow(layout, m_Command1, m_Command2);

    connect(m_Command1, &QPushButton::clicked, this, &Ord07::ok);
    connect(m_Command2, &QPushButton::clicked, this, &Form::unloadMe);
}

void Ord07::ok() {
    const ModuleContext& c = ctx();
    QString error;
    // A failed start only shows the reason from startTool as a warning.
    if (!platform::process::startTool(terminals::inventoryTool(c.w_riferi.str(), c.w_riferi2.str()),
                                      &error))
        msg::show(error, msg::Icon::Warning);
    // OK is hidden whether or not the tool started, so only Esci remains.
    m_Command1->hide();
}

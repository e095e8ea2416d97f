/*
 * Builds the widgets that several terminal windows share: a warning heading with a picture, a
 * button row pushed to the right, and the texts of the METEOR acquisition windows. meteorMember
 * fills only the texts and the data file; the two runs are left for each METEOR window to set.
 */
#include "terminals/ui/windowparts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

#include "common/ui/msgbox.h"
#include "common/ui/widgets.h"

namespace terminals {

QBoxLayout* warningLayout(QWidget* window, const QString& text) {
    auto* heading = widgets::named(new QLabel(QStringLiteral("Attenzione !!!"), window), "Label1");
    QFont big = heading->font();
    big.setPointSize(14);
    big.setBold(true);
    heading->setFont(big);
    auto* body = widgets::named(new QLabel(text, window), "Label2");
    body->setWordWrap(true);
    auto* picture = widgets::named(new QLabel(window), "Image1");
    picture->setPixmap(window->style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48, 48));
    // Passing `window` as the parent installs this layout as the window's own layout.
    auto* layout = new QVBoxLayout(window);
    auto* head = new QHBoxLayout;
    head->addWidget(picture);
    head->addWidget(heading, 1);
    layout->addLayout(head);
    layout->addWidget(body);
    return layout;
}

void addButtonRow(QBoxLayout* layout, QWidget* first, QWidget* second) {
    auto* buttons = new QHBoxLayout;
    // The leading stretch takes the free width, which keeps both buttons against the right edge.
    buttons->addStretch();
    buttons->addWidget(first);
    buttons->addWidget(second);
    layout->addLayout(buttons);
}

TerminalFrame::Member meteorMember(const char* dataFile) {
    TerminalFrame::Member m;
    m.caption = QStringLiteral("Trasferimento Dati da METEOR ");
    m.heading = QStringLiteral("Programma di acquisizione Dati da terminalino METEOR a PC");
    // The METEOR windows call their exit button "Annulla" instead of the frame's "Uscita".
    m.exitCaption = QStringLiteral("Annulla");
    m.dataFile = QString::fromLatin1(dataFile);
    return m;
}

}  // namespace terminals

/*
 * Lets the user type a file path or pick one from a browser that lists every file, and hands the
 * result to other windows through the shared context field `w_percorso`. Loading presets a default
 * path in the box and clears `w_percorso`. OK stores the box's text there and Annulla clears it,
 * so a reader of `w_percorso` finds it empty unless OK was pressed.
 */
#include "shell/ui/back02.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/context.h"
#include "shell/ui/filebrowser.h"

back02::back02(QWidget* parent) : Form(parent) {
    setObjectName(QStringLiteral("back02"));
    setWindowTitle(QStringLiteral("Sfoglia risorse"));
    m_Text1 = new QLineEdit(this);
    m_Text1->setObjectName(QStringLiteral("Text1"));
    auto* okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("cmdok"));
    auto* cancel = new QPushButton(QStringLiteral("Annulla"), this);
    cancel->setObjectName(QStringLiteral("Command2"));
    auto* lists = new shell::FileBrowser(QStringLiteral("*"), this);
    // Choosing a file in the browser, by click or by keys, replaces whatever was typed with the
    // file's full path.
    lists->onFileChosen([this](const QString& path) { m_Text1->setText(path); });

    auto* root = new QVBoxLayout(this);
    root->addWidget(new QLabel(QStringLiteral("Percorso del File "), this));
    root->addWidget(m_Text1);
    root->addWidget(lists, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancel);
    root->addLayout(buttons);
    resize(640, 480);

    connect(okButton, &QPushButton::clicked, this, &back02::ok);
    connect(cancel, &QPushButton::clicked, this, &back02::annulla);
}

void back02::formLoad() {
    m_Text1->setText(ctx().drive + "\\Gravilex\\prove.txt");
    ctx().w_percorso = QString();
}

void back02::ok() {
    ctx().w_percorso = m_Text1->text();
    unloadMe();
}

void back02::annulla() {
    ctx().w_percorso = QString();
    unloadMe();
}

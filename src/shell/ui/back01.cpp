/*
 * Window that copies the main database to a file the user names. The path box is read-only until
 * "Modifica Path" shows a browser of .db files, and choosing a file there fills the box. OK checks
 * the path, opens the database, refuses the live database as destination, asks before replacing an
 * existing file, then runs the backup.
 */
#include "shell/ui/back01.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/db.h"
#include "common/ui/msgbox.h"
#include "shell/backup.h"
#include "shell/ui/filebrowser.h"

back01::back01(QWidget* parent) : Form(parent) {
    setObjectName(QStringLiteral("back01"));
    setWindowTitle(QStringLiteral("Creazione copia di Backup"));
    m_Text1 = new QLineEdit(this);
    m_Text1->setObjectName(QStringLiteral("Text1"));
    auto* modify = new QPushButton(QStringLiteral("Modifica Path"), this);
    modify->setObjectName(QStringLiteral("Command1"));
    auto* okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("cmdok"));
    auto* cancel = new QPushButton(QStringLiteral("Annulla"), this);
    cancel->setObjectName(QStringLiteral("Command2"));
    // the program's databases are SQLite files ending in .db
    m_lists = new shell::FileBrowser(QStringLiteral("*.db"), this);
    m_lists->onFileChosen([this](const QString& path) { m_Text1->setText(path); });

    auto* root = new QVBoxLayout(this);
    root->addWidget(new QLabel(QStringLiteral("Percorso del File di Backup"), this));
    root->addWidget(m_Text1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(modify);
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancel);
    root->addLayout(buttons);
    root->addWidget(m_lists, 1);
    resize(640, 200);

    connect(modify, &QPushButton::clicked, this, &back01::modificaPath);
    connect(okButton, &QPushButton::clicked, this, &back01::ok);
    connect(cancel, &QPushButton::clicked, this, &back01::unloadMe);
}

// The window opens with the browser hidden and the box read-only; modificaPath undoes both.
void back01::formLoad() {
    m_Text1->setReadOnly(true);
    m_lists->hide();
}

void back01::modificaPath() {
    m_lists->show();
    // The height grows to at least 480 so the browser has room, and it never shrinks here.
    resize(width(), qMax(height(), 480));
    m_Text1->setReadOnly(false);
    m_Text1->setFocus();
}

void back01::ok() {
    // Trimming makes a path of only spaces count as empty.
    const QString typed = m_Text1->text().trimmed();
    if (typed.isEmpty()) {
        msg::show(QStringLiteral("Indicare il percorso del file di backup."), msg::Icon::Critical);
        return;
    }
    QString error;
    // mainOrTell shows its own message when the database cannot open, so a plain return follows.
    auto db = db::mainOrTell(QStringLiteral("Copia di backup non riuscita:\n"));
    if (!db) return;
    // The live-database and existing-file checks use the mapped destination, not the typed text.
    const QString dest = shell::backupDestination(typed);
    if (shell::isLiveDatabase(*db, dest)) {
        msg::show(
            QStringLiteral(
                "Il file indicato è il database in uso: scegliere un altro file per la copia."),
            msg::Icon::Critical);
        return;
    }
    // Only an existing regular file triggers the question, and answering no leaves it untouched.
    if (QFileInfo(dest).isFile() &&
        !msg::askYesNo(
            QStringLiteral("Il file %1 esiste già. Sostituirlo con la copia del database?")
                .arg(dest),
            windowTitle()))
        return;
    if (!shell::backupDatabase(*db, dest, &error)) {
        msg::show(QStringLiteral("Copia di backup non riuscita:\n") + error, msg::Icon::Critical);
        return;
    }
    msg::show(QStringLiteral("Copia di backup eseguita in\n") + dest, msg::Icon::Information);
}

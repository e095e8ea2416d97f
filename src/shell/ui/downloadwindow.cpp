/*
 * A base window for fetching one file from the software server over FTP. Each subclass supplies
 * the texts, the remote and local location, the failure report and the success step. scarica runs
 * the steps in order: configure the connection, confirm, show "Attendere...", fetch. A No answer
 * or a failed fetch returns to the main window. A WaitCursor holds the hourglass from the
 * confirmation to the end of the click.
 */
#include "shell/ui/downloadwindow.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "common/ui/msgbox.h"
#include "platform/settings.h"
#include "shell/ui/main.h"

namespace shell {
namespace {
// The hourglass for the length of a click; back to the arrow on every way out.
class WaitCursor {
public:
    // Qt keeps override cursors on a stack, so each set needs exactly one restore. m_on makes the
    // destructor skip the restore when release has already run.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { release(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
    void release() {
        if (m_on) QApplication::restoreOverrideCursor();
        m_on = false;
    }

private:
    bool m_on = true;
};
}  // namespace

DownloadWindow::DownloadWindow(QWidget* parent, const char* name, const Texts& texts)
    : Form(parent), m_questionTitle(texts.questionTitle) {
    setObjectName(QString::fromLatin1(name));
    setWindowTitle(texts.caption);
    auto* title = new QLabel(texts.title, this);
    title->setObjectName(QStringLiteral("Label1"));
    QFont big = title->font();
    big.setPointSize(14);
    big.setBold(true);
    title->setFont(big);
    auto* text = new QLabel(texts.text, this);
    text->setObjectName(QStringLiteral("Label2"));
    text->setWordWrap(true);
    m_attendere = new QLabel(QStringLiteral("Attendere..."), this);
    m_attendere->setObjectName(QStringLiteral("Label3"));
    m_attendere->hide();
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Picture1"));
    picture->setPixmap(style()->standardIcon(QStyle::SP_DriveNetIcon).pixmap(48, 48));
    m_Command1 = new QPushButton(QStringLiteral("&Scarica"), this);
    m_Command1->setObjectName(QStringLiteral("Command1"));
    m_Command2 = new QPushButton(QStringLiteral("&Annulla"), this);
    m_Command2->setObjectName(QStringLiteral("Command2"));

    auto* root = new QVBoxLayout(this);
    root->addWidget(title);
    auto* middle = new QHBoxLayout;
    middle->addWidget(picture, 0, Qt::AlignTop);
    middle->addWidget(text, 1);
    root->addLayout(middle);
    root->addWidget(m_attendere);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_Command1);
    buttons->addWidget(m_Command2);
    root->addLayout(buttons);
    resize(480, 220);

    connect(m_Command1, &QPushButton::clicked, this, &DownloadWindow::scarica);
    connect(m_Command2, &QPushButton::clicked, this, &DownloadWindow::annulla);
}

void DownloadWindow::backToMain() {
    forms::show<Main>();
    unloadMe();
}

void DownloadWindow::scarica() {
    // A non-empty result names the missing settings. Nothing is asked or fetched then, and this
    // window stays open.
    const QString missing = software::configure(m_ftp);
    if (!missing.isEmpty()) {
        msg::show(platform::Settings::missing(missing), msg::Icon::Warning);
        return;
    }
    // The cursor is set after the settings check, so that warning appears with the normal arrow.
    WaitCursor wait;
    if (!msg::askYesNo(QStringLiteral("Sei sicuro di voler procedere?"), m_questionTitle,
                       msg::Icon::None)) {
        backToMain();
        return;
    }
    // repaint draws the label at once. With update the label would not appear, because the
    // blocking fetch below keeps the event loop from painting until it ends.
    m_attendere->show();
    m_attendere->repaint();
    const Target t = target();
    const software::Fetch f = software::fetch(m_ftp, t.sub, t.remoteName, t.localPath);
    if (f.outcome != software::Outcome::Done) {
        failed(f);
        backToMain();
        return;
    }
    // The arrow comes back before succeeded runs, so anything succeeded shows appears with a
    // normal cursor. On every other way out the destructor restores it.
    wait.release();
    succeeded();
}

void DownloadWindow::annulla() { backToMain(); }

}  // namespace shell

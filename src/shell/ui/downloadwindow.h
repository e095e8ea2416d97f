#pragma once
// The shape both software-server windows share: a title, a text, "Attendere...", a picture, the
// buttons "&Scarica" and "&Annulla", and the road of the download.
#include "common/ui/forms.h"
#include "platform/ftp.h"
#include "shell/softwaredownload.h"

class QLabel;
class QPushButton;

namespace shell {

class DownloadWindow : public Form {
    Q_OBJECT
public:
    void scarica();          // Command1
    virtual void annulla();  // Command2: back to the main window

protected:
    struct Texts {
        QString caption;
        QString title;
        QString text;
        QString questionTitle;  // of "Sei sicuro di voler procedere?"
    };
    struct Target {
        QString sub;  // server folder under the web-host folder
        QString remoteName;
        QString localPath;  // native
    };
    DownloadWindow(QWidget* parent, const char* name, const Texts& texts);

    virtual Target target() const = 0;
    // Tells the user where the road stopped.
    virtual void failed(const software::Fetch& f) = 0;
    // The file has arrived and the session is closed.
    virtual void succeeded() = 0;
    // The way back after No, a failure, or "&Annulla" when the window says so.
    void backToMain();

    QLabel* m_attendere;
    QPushButton* m_Command1;
    QPushButton* m_Command2;
    platform::Ftp m_ftp;

private:
    QString m_questionTitle;
};

}  // namespace shell

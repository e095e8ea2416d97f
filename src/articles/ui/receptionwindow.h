#pragma once
// The cooperative's article receptions: a title, the reception button, the exit button, the
// state labels and, for the load that reports its lines, a progress bar with the article in work.
// A reception gives its texts, its file's setting and its load.
#include "articles/cooperative.h"
#include "common/ui/forms.h"

class QLabel;
class QProgressBar;
class QPushButton;

class ReceptionWindow : public Form {
    Q_OBJECT
public:
    // What sets one reception apart.
    struct Member {
        QString caption;
        QString heading;            // Label1
        QString button;             // Cmd_ric
        QString done;               // Label3
        QString fileReady;          // the terminal file is ready
        const char* fileReadyName;  // its control's name
        QString missingFile;        // the setting `fileKey` is empty; %1 is the key
        platform::Key fileKey;
        int height = 3500;  // twips
        // a progress bar and the article in work; the button hides while the file loads
        bool progress = false;
    };
    // A reception without a bar: "Ricezione Articoli dal Gruppo Rupa", its "Ricezione " button
    // and state texts, under `heading`.
    static Member plainMember(const QString& heading, platform::Key fileKey);
    void formLoad() override;

protected:
    ReceptionWindow(QWidget* parent, const Member& member);
    // Loads the file into the tables; `progress` moves the bar of a reception that has one.
    virtual cooperative::Result load(const platform::Database& db, const QString& file,
                                     const cooperative::Progress& progress) = 0;

private:
    void receive();
    // The button while the file loads: hidden or disabled.
    void setButtonAvailable(bool available);

    Member m_member;
    QLabel* m_Label1 = nullptr;
    QPushButton* m_Cmd_ric = nullptr;
    QPushButton* m_Command1 = nullptr;
    // the progress row, when the reception has one
    QProgressBar* m_ProgressBar1 = nullptr;
    QLabel* m_Label4 = nullptr;
    QLabel* m_Label6 = nullptr;
    QLabel* m_Label7 = nullptr;
    QLabel* m_Label5 = nullptr;
    QLabel* m_Label3 = nullptr;
    QLabel* m_fileReady = nullptr;
};

#pragma once
// The cooperative's article receptions: a title, the reception button, the exit button and the
// state labels. A reception gives its texts, its file's setting and its load; one that reports
// its lines adds its own rows and shows them while it loads.
#include "articles/cooperative.h"
#include "common/ui/forms.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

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
    };
    // A reception without a bar: "Ricezione Articoli dal Gruppo Rupa", its "Ricezione " button
    // and state texts, under `heading`.
    static Member plainMember(const QString& heading, platform::Key fileKey);
    void formLoad() override;

protected:
    ReceptionWindow(QWidget* parent, const Member& member);
    // Loads the file into the tables.
    virtual cooperative::Result load(const platform::Database& db, const QString& file) = 0;
    // The window as the load starts: the button disabled, and the window painted once, as nothing
    // else shows until the load ends.
    virtual void loadStarts();
    // A load wrote nothing: the button enabled again, so that the reception can be run again.
    virtual void loadRefused();

    QPushButton* m_Cmd_ric = nullptr;
    // the window's rows, top to bottom: the heading first
    QVBoxLayout* m_rows = nullptr;

private:
    void receive();

    Member m_member;
    QLabel* m_Label1 = nullptr;
    QPushButton* m_Command1 = nullptr;
    QLabel* m_Label5 = nullptr;
    QLabel* m_Label3 = nullptr;
    QLabel* m_fileReady = nullptr;
};

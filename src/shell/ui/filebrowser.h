#pragma once
// The drive, folder and file lists of the backup window and the file browser: choosing a drive
// shows its folders, choosing a folder shows its files, choosing a file (a click or the keys)
// gives its full path.
#include <QWidget>
#include <functional>

class QComboBox;
class QFileSystemModel;
class QListWidget;
class QTreeView;

namespace shell {

class FileBrowser : public QWidget {
    Q_OBJECT
public:
    // `pattern`: the file list's wildcard ("*.db", "*").
    FileBrowser(const QString& pattern, QWidget* parent);
    void onFileChosen(std::function<void(const QString& path)> f) { m_chosen = std::move(f); }
    void setDrive(int index);
    void setFolder(const QString& dir);
    QString folder() const { return m_folder; }

private:
    void fillFiles();

    QString m_pattern;
    QString m_folder;
    QComboBox* m_Drive1;
    QTreeView* m_Dir1;
    QFileSystemModel* m_dirs;
    QListWidget* m_File1;
    std::function<void(const QString&)> m_chosen;
};

}  // namespace shell

/*
 * A drive, folder and file chooser. Picking a drive sets the folder tree's root and the current
 * folder. Picking a folder refills the file list with the names that match the wildcard. Picking a
 * file calls the onFileChosen callback with the current folder joined to the file name. m_folder
 * holds the current folder: setFolder updates it before refilling, and the file callback reads it.
 */
#include "shell/ui/filebrowser.h"

#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QListWidget>
#include <QStorageInfo>
#include <QTreeView>
#include <QVBoxLayout>

#include "common/ui/ui.h"
#include "platform/paths.h"
#include "shell/store_context.h"

namespace shell {

FileBrowser::FileBrowser(const QString& pattern, QWidget* parent)
    : QWidget(parent), m_pattern(pattern) {
    m_Drive1 = new QComboBox(this);
    m_Drive1->setObjectName(QStringLiteral("Drive1"));
    // the installation root stands for the program's drive; then every writable volume
    QStringList seen;
    const QString root = platform::paths::root();
    // The first entry's data is the installation root, labelled with kDrive. `seen` keeps a
    // mounted volume with that same root path from being listed a second time.
    m_Drive1->addItem(QString::fromLatin1(kDrive) + "  (" + root + ")", root);
    seen << root;
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
        if (!v.isValid() || !v.isReady() || v.isReadOnly() || seen.contains(v.rootPath())) continue;
        seen << v.rootPath();
        m_Drive1->addItem(v.rootPath(), v.rootPath());
    }
    m_dirs = new QFileSystemModel(this);
    // The tree lists folders only, without "." and ".."; files appear in the list on the right.
    m_dirs->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    m_Dir1 = new QTreeView(this);
    m_Dir1->setObjectName(QStringLiteral("Dir1"));
    m_Dir1->setModel(m_dirs);
    m_Dir1->setHeaderHidden(true);
    // Only the name column stays visible; the model's size, type and date columns are hidden.
    for (int c = 1; c < m_dirs->columnCount(); ++c) m_Dir1->hideColumn(c);
    m_File1 = new QListWidget(this);
    m_File1->setObjectName(QStringLiteral("File1"));

    auto* left = new QVBoxLayout;
    left->addWidget(m_Drive1);
    left->addWidget(m_Dir1, 1);
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addLayout(left, 1);
    l->addWidget(m_File1, 1);

    connect(m_Drive1, &QComboBox::currentIndexChanged, this, &FileBrowser::setDrive);
    ui::onRowChosen(m_Dir1, [this](const QModelIndex& i) { setFolder(m_dirs->filePath(i)); });
    ui::onRowChosen(m_File1, [this](const QModelIndex& row) {
        if (m_chosen) m_chosen(QDir(m_folder).filePath(row.data().toString()));
    });
    // The combo already has index 0 current from the first addItem, which happened before the
    // connect. No change signal will come for it, so the first drive is loaded here directly.
    setDrive(0);
}

void FileBrowser::setDrive(int index) {
    const QString dir = m_Drive1->itemData(index).toString();
    m_Dir1->setRootIndex(m_dirs->setRootPath(dir));
    setFolder(dir);
}

void FileBrowser::setFolder(const QString& dir) {
    m_folder = dir;
    fillFiles();
}

void FileBrowser::fillFiles() {
    m_File1->clear();
    // Names are sorted ignoring case. Hidden files are not listed, because QDir::Hidden is not
    // requested.
    const QStringList names = QDir(m_folder).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString& n : names)
        if (platform::paths::wildcardMatch(m_pattern, n)) m_File1->addItem(n);
}

}  // namespace shell

/*
 * Asks for one existing file through Qt's non-native dialog, or, when an answerer is set, returns
 * that answerer's reply and shows no dialog. The answerer is kept in a file-wide function object
 * that setAnswerer replaces. The dialog's list goes through a proxy that writes sizes and dates
 * with the application's default QLocale.
 */
#include "common/ui/filedialog.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>

namespace filedialog {
namespace {
Answerer g_answerer;

// Qt's file model writes sizes and dates through the system's locale; the program's are Italian.
class ItalianFiles : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        // Columns 1 and 3 of QFileSystemModel are size and last-modified; a folder's size cell
        // keeps the source model's text.
        if (files && role == Qt::DisplayRole && (index.column() == 1 || index.column() == 3)) {
            const QModelIndex source = mapToSource(index);
            if (index.column() == 3)
                return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
            if (!files->isDir(source)) return QLocale().formattedDataSize(files->size(source));
        }
        return QIdentityProxyModel::data(index, role);
    }
};

}  // namespace

QString openFile(QWidget* parent, const QString& title, const QString& folder) {
    if (g_answerer) return g_answerer(title, folder);
    QFileDialog dialog(parent, title, folder);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);  // the same dialog on every desktop
    dialog.setProxyModel(new ItalianFiles(&dialog));
    dialog.setDirectory(folder);
    // Cancel or an empty selection both give an empty string, as a cancelling answerer does.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

void setAnswerer(Answerer a) { g_answerer = std::move(a); }

}  // namespace filedialog

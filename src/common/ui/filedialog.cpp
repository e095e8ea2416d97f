#include "common/ui/filedialog.h"

#include <QFileDialog>

namespace filedialog {
namespace {
Answerer g_answerer;
}

QString openFile(QWidget* parent, const QString& title, const QString& folder) {
    if (g_answerer) return g_answerer(title, folder);
    QFileDialog dialog(parent, title, folder);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);  // the same dialog on every desktop
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

void setAnswerer(Answerer a) { g_answerer = std::move(a); }

}  // namespace filedialog

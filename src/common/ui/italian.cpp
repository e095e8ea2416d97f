/*
 * Makes the program Italian whatever the system's language. It sets it_IT as the default locale
 * and installs a translator of its own for a few file-dialog texts that Qt's Italian catalogue
 * lacks. Then it loads Qt's qtbase catalogue from the first folder that has it.
 */
#include "common/ui/italian.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace ui {
namespace {

// Texts of Qt that its Italian catalogue lacks: the file type column of the file dialog and of
// the folder trees.
class MissingQtTexts : public QTranslator {
public:
    using QTranslator::QTranslator;
    // It loads no file, yet has texts to give, so it reports itself as not empty.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override {
        // An empty string means no translation here, so Qt asks the other translators.
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0) return {};
        if (qstrcmp(source, "Folder") == 0 || qstrcmp(source, "File Folder") == 0)
            return QStringLiteral("Cartella");
        if (qstrcmp(source, "Drive") == 0) return QStringLiteral("Unità");
        if (qstrcmp(source, "Shortcut") == 0) return QStringLiteral("Collegamento");
        return {};
    }
};

}  // namespace

bool useItalian() {
    const QLocale italian(QLocale::Italian, QLocale::Italy);
    QLocale::setDefault(italian);
    // Static, so repeated calls install it only once.
    static QTranslator* missing = nullptr;
    if (!missing) {
        missing = new MissingQtTexts(QCoreApplication::instance());
        QCoreApplication::installTranslator(missing);
    }
    static QTranslator* installed = nullptr;
    // Once the catalogue is in, later calls only set the locale again.
    if (installed) return true;
    auto* t = new QTranslator(QCoreApplication::instance());
    for (const QString& dir : {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                               QStringLiteral("/usr/share/qt6/translations")}) {
        // The locale drives the file name, so qtbase_it_IT.qm is tried first, then qtbase_it.qm.
        if (t->load(italian, QStringLiteral("qtbase"), QStringLiteral("_"), dir)) {
            QCoreApplication::installTranslator(t);
            installed = t;
            return true;
        }
    }
    // `installed` stays null, so a later call searches again.
    delete t;
    return false;
}

}  // namespace ui

/*
 * Gives the order documents Windows-style path helpers and a PDF printer that ends a recorded
 * PrintJob into the file its options name. outputFile() joins the auto-save folder and file name,
 * turning a Windows folder native through paths::native. print() makes the folder, removes an
 * earlier file of that name, points the job at the target and ends it, turning each failure into a
 * numbered PdfNotice. When the target cannot be prepared the job is killed, dropping its pages.
 */
#include "platform/pdfprinter.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/paths.h"
#include "platform/printer.h"
#include "platform/settings.h"

namespace platform {
namespace {

// VB Trim: blanks only, not tabs or line ends.
QString trimBlanks(const QString& s) {
    // Only the space character is trimmed: "  a\t " becomes "a\t".
    qsizetype b = 0, e = s.size();
    while (b < e && s.at(b) == ' ') ++b;
    while (e > b && s.at(e - 1) == ' ') --e;
    return s.mid(b, e - b);
}

PdfNotice error(int number, const QString& text) {
    PdfNotice n;
    n.errorNumber = number;
    n.errorText = text;
    return n;
}

}  // namespace

QString CompletePath(QString& Path) {
    // The empty text returns before trimming; any other Path is written back trimmed. "  C:\omba "
    // leaves Path "C:\omba" and returns "C:\omba\".
    if (Path.isEmpty()) return {};
    Path = trimBlanks(Path);
    return Path.endsWith('\\') ? Path : Path + '\\';
}

void SplitPath(const QString& FullPath, QString& Drive, QString& Path, QString& Filename,
               QString& File, QString& Extension) {
    // "C:\a\b.pdf" has its last backslash at index 4, so k = 5: Path "C:\a", Filename "b.pdf".
    const qsizetype k = FullPath.lastIndexOf('\\') + 1;  // 1-based, 0 = none
    if (FullPath.startsWith('/')) {
        // a native path: its folder and its name; there is no drive
        const QFileInfo native(FullPath);
        Path = native.path();
        Filename = native.fileName();
    } else if (k > 0) {
        // "\\srv" gives k = 2 and fills only Drive; "\\srv\share" has a later backslash and splits
        // normally.
        if (FullPath.startsWith(QStringLiteral("\\\\")) && k == 2) {
            Drive = FullPath;
            Path.clear();
            Filename.clear();
            File.clear();
            Extension.clear();
            return;
        }
        Path = FullPath.left(k - 1);
        Filename = FullPath.mid(k);
    } else {
        // Without a backslash a colon splits: "C:a.pdf" gives Path "C:" and Filename "a.pdf", and
        // "C:" becomes "C:\" below.
        const qsizetype c = FullPath.lastIndexOf(':') + 1;
        if (c > 0) {
            Path = FullPath.left(c - 1);
            Filename = FullPath.mid(c);
        } else {
            Path.clear();
            Filename = FullPath;
        }
    }
    // The extension starts after the last dot: "a.tar.gz" gives File "a.tar" and Extension "gz"; a
    // name without a dot empties Extension.
    const qsizetype e = Filename.lastIndexOf('.') + 1;
    if (e > 0) {
        File = Filename.left(e - 1);
        Extension = Filename.mid(e);
    } else {
        File = Filename;
        Extension.clear();
    }
    // A UNC folder's drive is its server part: "\\srv\share\dir" gives Drive "\\srv"; the
    // drive-letter steps below are skipped.
    if (Path.startsWith(QStringLiteral("\\\\"))) {
        const qsizetype slash = Path.indexOf('\\', 2);
        Drive = slash < 0 ? Path : Path.left(slash);
        return;
    }
    // A bare "C:" becomes "C:\" so the test below finds the drive; a relative folder such as
    // "omba" leaves Drive as passed in.
    if (Path.size() == 2 && Path.endsWith(':')) Path += '\\';
    if (Path.mid(1, 2) == QStringLiteral(":\\")) Drive = Path.left(2);
}

int cerca_stampante(const QStringList& printers, const QString& name) {
    // Names are compared upper-cased and the first match wins.
    for (int i = 0; i < printers.size(); ++i)
        if (printers.at(i).toUpper() == name.toUpper()) return i;
    return 0;
}

QString PdfNotice::logLine() const {
    if (ready) return QStringLiteral("\"%1\" was created! (%2 seconds)").arg(file).arg(seconds);
    return QStringLiteral("Error[%1]: %2").arg(errorNumber).arg(errorText);
}

bool PdfPrinter::start() {
    m_started = true;
    return true;
}

QString PdfPrinter::outputFile() const {
    // A switch at 0 ignores what it governs: automatic save off means no target, the folder switch
    // off means the folder text is ignored.
    if (m_options.useAutoSave == 0 || m_options.autoSaveFilename.isEmpty()) return {};
    QString folder = m_options.useAutoSaveDirectory != 0 ? m_options.autoSaveDirectory : QString();
    const QString name = m_options.autoSaveFilename;
    // Without a folder the file goes to ownFolder(); a folder beginning with "/" is native
    // already; any other is a Windows path: "C:\omba" with "x.pdf" gives native("C:\omba\x.pdf").
    // CompletePath trims the local copy, never m_options.
    if (folder.isEmpty()) return QDir(ownFolder()).filePath(name);
    if (folder.startsWith('/')) return QDir(folder).filePath(name);
    return paths::native(CompletePath(folder) + name);
}

PdfNotice PdfPrinter::print(PrintJob& job) const {
    const QString target = outputFile();
    if (target.isEmpty()) {
        job.killDoc();
        return error(PdfNoFile, QStringLiteral("nessun file di destinazione impostato"));
    }
    const QFileInfo fi(target);
    if (!QDir().mkpath(fi.absolutePath())) {
        job.killDoc();
        return error(PdfNoFolder,
                     QStringLiteral("impossibile creare la cartella %1").arg(fi.absolutePath()));
    }
    // an earlier file of that name must never pass for this document
    if ((fi.exists() || fi.isSymLink()) && !QFile::remove(target)) {
        job.killDoc();
        return error(PdfOldNotRemoved,
                     QStringLiteral("il file %1 esiste e non si può sostituire").arg(target));
    }
    // Timing starts just before endDoc(), so seconds covers the fitting and writing of the PDF; a
    // file made within a second gives 0.
    const QDateTime jobEnded = QDateTime::currentDateTime();
    job.setPdfFile(target);
    // Success needs both a PDF outcome and a regular file at the target afterwards; the outcome's
    // own text is preferred. No killDoc() is needed here because endDoc() has already restarted
    // the job.
    const PrintOutcome out = job.endDoc();
    if (out.kind != PrintOutcome::Kind::PdfFile || !QFileInfo(target).isFile())
        return error(PdfNotWritten,
                     out.error.isEmpty()
                         ? QStringLiteral("impossibile scrivere il file %1").arg(target)
                         : out.error);
    PdfNotice n;
    n.ready = true;
    n.file = target;
    n.seconds = jobEnded.secsTo(QDateTime::currentDateTime());
    return n;
}

QString PdfPrinter::ownFolder() {
    // A relative setting is joined to the root as written, without matching case; an absolute one
    // passes unchanged through filePath().
    const QString setting = Settings::text(Key::PrinterPdfFolder).trimmed();
    if (!setting.isEmpty()) return QDir(paths::root()).filePath(setting);
    return paths::native(QStringLiteral("\\stampe"));
}

}  // namespace platform

#pragma once
// The PDF printer of the order document: its options (folder, file name, automatic save) and the
// print of a document into the PDF file they name, made in-process on the printer layer. There is
// no outside program to start, wait for or end: the file is whole when print() returns.
//
// Also the path and printer-list helpers the order documents use, written over Windows-style
// path text ("C:\omba\x.pdf", "\\server\share\a.pdf"), as the documents name their files.
#include <QString>
#include <QStringList>

namespace platform {

class PrintJob;

// `Path` trimmed of blanks at both ends, in place, and the result that text with one closing
// backslash. An empty `Path` gives the empty text and stays as it is; blanks only give "\".
QString CompletePath(QString& Path);

// Splits `FullPath` into its drive, folder, file name with and without extension and extension
// (no dot). An output the path does not determine keeps the value the caller passed in: a bare
// file name leaves `Drive` alone, "\\server" fills `Drive` and empties the others. A native path
// ("/...") splits at its last "/" and leaves `Drive` alone.
void SplitPath(const QString& FullPath, QString& Drive, QString& Path, QString& Filename,
               QString& File, QString& Extension);

// Position in `printers` of the printer whose name equals `name` without regard to case; 0 when
// none does (or the list is empty).
int cerca_stampante(const QStringList& printers, const QString& name);

// The options of the PDF printer that the order document sets.
struct PdfOptions {
    QString autoSaveDirectory;
    QString autoSaveFilename;
    int useAutoSave = 0;
    int useAutoSaveDirectory = 0;
    int autoSaveFormat = 0;  // 0 = PDF, the only format made
};

// How a print to PDF ended: the ready notice (file and seconds) or the error notice.
struct PdfNotice {
    bool ready = false;
    QString file;         // ready: the file just created
    qint64 seconds = 0;   // ready: whole seconds from the end of the print job to the file whole
    int errorNumber = 0;  // error: one of the PdfError values
    QString errorText;

    // The status-log line of the notice: "\"file\" was created! (n seconds)" or "Error[n]: text".
    QString logLine() const;
};

enum PdfError {
    PdfNoFile = 1,        // the options name no file (automatic save off or no name)
    PdfNoFolder = 2,      // the folder cannot be made
    PdfNotWritten = 3,    // the file cannot be written
    PdfOldNotRemoved = 4  // an earlier file of that name cannot be removed
};

class PdfPrinter {
public:
    // Starts the printer; in-process this cannot fail, and it tells the order document that the
    // options can now be set.
    bool start();
    bool started() const { return m_started; }

    const PdfOptions& options() const { return m_options; }
    void setOptions(const PdfOptions& o) { m_options = o; }

    // The native file the options name: folder (a Windows path, turned native) and file name.
    // Empty when automatic save is off or no file name is set.
    QString outputFile() const;

    // Ends `job` into outputFile(). An earlier file of that name is removed first, so a file
    // found afterwards is this document and whole.
    PdfNotice print(PrintJob& job) const;

    // Where the printer keeps documents for which nobody named a file: printer/pdf_folder (a
    // relative folder lies under the root), else <root>/stampe.
    static QString ownFolder();

private:
    bool m_started = false;
    PdfOptions m_options;
};

}  // namespace platform

#pragma once
// The store's documents (delivery notes and invoices) converted into the document import file of
// the sibling store-management program: the batch files of the join, the join itself and the
// conversion of the joined file. No window: the callers show what goes wrong.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "platform/database.h"

namespace downloads::documents {

inline const QString kNoDocuments = QStringLiteral("Non ci sono documenti da convertire.");

// Windows paths of the conversion under `drive`.
QString joinedFile(const QString& drive);       // drive\omba\totfatture.txt
QString joinBatchFile(const QString& drive);    // drive\omba\fatture_velt.bat
QString fetchBatchFile(const QString& drive);   // drive\omba\get_fatture_velt.bat
QString documentPattern(const QString& drive);  // drive\omba\ibbe*.*

// The three lines of fatture_velt.bat and the four of get_fatture_velt.bat, each ended by CR LF.
// They are written for the record and never run: the join and the unzip happen in the program.
QByteArray joinBatch(const QString& drive);
QByteArray fetchBatch(const QString& drive, const QString& storeCode);
bool writeBatch(const QString& windowsPath, const QByteArray& content, QString* error);

// Appends `files` (native paths, in the order given) into the native `target`, which is replaced
// whole. False with the reason when a file cannot be read or the target written.
bool join(const QStringList& files, const QString& target, QString* error);

// The values of the document row in work; after a conversion those of its last row.
struct WorkValues {
    qint32 codart = 0;
    QString iva;  // columns 70-71 as they stand
    float quantita = 0;
};

// The EAN of an article code: the eanare of its first codean row, or nothing (no row, Null).
using EanLookup = std::function<std::optional<QString>(qint32 codart)>;

struct Conversion {
    QByteArray documentNumber;  // columns 16-20 of the first document row; empty without one
    QByteArray content;         // the import file, one line of 14 fields per document row
    int rows = 0;
    std::optional<WorkValues> last;
};

// Converts the bytes of a joined file. Only lines whose first byte is "C" are document rows; a
// number column that is blank or not a number counts as 0; a ";" inside a field becomes ",", so
// every line keeps its 14 fields.
Conversion convert(const QByteArray& joined, const EanLookup& ean);

// A document number may hold letters, digits and blanks: it becomes part of a file name.
bool validDocumentNumber(const QByteArray& number);
// "F" + number + ".txt".
QString importFileName(const QByteArray& number);

// The native folder of the import files: `drive` followed by the setting documents/import_folder.
QString importFolder(const QString& drive);

struct Outcome {
    bool ok = false;
    QString error;       // a text for the user when not ok
    QString importFile;  // native path of the file written
    Conversion conversion;
};

// Converts the joined file (native) into the import folder (native), EANs read from `db`. Refused,
// with nothing written, when the folder is missing, the document number is not valid or the
// database cannot be read; an existing import file of the same name is replaced whole.
Outcome convertJoinedFile(const QString& joined, const QString& folder,
                          const platform::Database& db);

// The conversion window's run: joins every document file of drive\omba (by name) into
// totfatture.txt and converts it. Without any document file nothing is written and the error is
// kNoDocuments. The caller has deleted the earlier joined file.
Outcome reconvert(const QString& drive, const platform::Database& db);

}  // namespace downloads::documents

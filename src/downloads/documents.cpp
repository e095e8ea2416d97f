/*
 * Builds the two batch-file texts, joins document files into one, and converts the joined file row
 * by row into semicolon-separated import lines, saved under a name made from the first row's
 * document number. reconvert runs the steps in order: it lists the matching files, writes the join
 * batch, joins the files, then calls convertJoinedFile. convertJoinedFile checks the folder, reads
 * the joined file, looks up EANs in the database for each row, checks the document number and
 * saves the result through QSaveFile. The EAN lookup keeps only the first database error, and that
 * error refuses the outcome only after the conversion has finished.
 */
#include "downloads/documents.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include "common/cp1252.h"
#include "common/numbers.h"
#include "common/records.h"
#include "platform/paths.h"
#include "platform/reasons.h"
#include "platform/settings.h"

namespace downloads::documents {
namespace {

constexpr int kEanWidth = 13;
const QByteArray kFortyZeros(40, '0');

// Columns `from` to `to` (1-based) as they stand; a short line gives what it holds.
QByteArray columns(const QByteArray& line, int from, int to) {
    // 1-based inclusive columns become a 0-based mid: columns 16–20 give mid(15, 5). On a 17-byte
    // line this yields only the 2 bytes that exist.
    return line.mid(from - 1, to - from + 1);
}

// A number column: the whole text (blanks around allowed) must be a number, else it counts as 0.
double number(const QByteArray& text) {
    const QString t = QString::fromLatin1(text).trimmed();
    // The text is trimmed first, so " 12 " matches. "12", "-3.", ".5" and "+0.25" are accepted;
    // "1e3", "12 3" or blanks alone give 0.
    static const QRegularExpression numeric(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    return numeric.match(t).hasMatch() ? t.toDouble() : 0;
}

// The lenient reading of the divisor and the VAT code: blanks anywhere ignored, the leading number.
double lenient(const QByteArray& text) { return num::val(QString::fromLatin1(text)); }

QByteArray field(QByteArray text) { return text.replace(';', ','); }

QByteArray pattern(double v, const char* p) {
    return num::format(v, QString::fromLatin1(p)).toLatin1();
}

// Sets the error only when the caller passed somewhere to put it, and returns false so callers can
// fail in one statement.
bool failWith(QString* error, const QString& text) {
    if (error) *error = text;
    return false;
}

Outcome refused(const QString& text) {
    Outcome o;
    o.error = text;
    return o;
}

}  // namespace

QString joinedFile(const QString& drive) {
    return drive + QStringLiteral("\\omba\\totfatture.txt");
}
QString joinBatchFile(const QString& drive) {
    return drive + QStringLiteral("\\omba\\fatture_velt.bat");
}
QString fetchBatchFile(const QString& drive) {
    return drive + QStringLiteral("\\omba\\get_fatture_velt.bat");
}
QString documentPattern(const QString& drive) { return drive + QStringLiteral("\\omba\\ibbe*.*"); }

namespace {
QByteArray copyLine(const QString& drive) {
    return cp1252::encode(QStringLiteral("copy ") + drive + QStringLiteral("\\omba\\ibbe*.* ") +
                          joinedFile(drive) + QStringLiteral(" "));
}
}  // namespace

QByteArray joinBatch(const QString& drive) {
    return records::joinLines(
        {"REM echo off", cp1252::encode("cd " + drive + "\\omba"), copyLine(drive)});
}

QByteArray fetchBatch(const QString& drive, const QString& storeCode) {
    return records::joinLines({"REM echo off", cp1252::encode("cd " + drive + "\\omba"),
                               cp1252::encode(drive + "\\programmi\\winzip\\wzunzip " + drive +
                                              "\\omba\\" + storeCode + "*.zip"),
                               copyLine(drive)});
}

bool writeBatch(const QString& windowsPath, const QByteArray& content, QString* error) {
    const QString path = platform::paths::native(windowsPath);
    QDir().mkpath(QFileInfo(path).path());
    // QSaveFile writes to a temporary file and replaces the path only on commit, so a failed write
    // leaves any earlier batch file as it was.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(content) != content.size() || !out.commit())
        return failWith(error, path + ": " + platform::reason::file(out));
    return true;
}

bool join(const QStringList& files, const QString& target, QString* error) {
    QDir().mkpath(QFileInfo(target).path());
    // The target is opened before any source is read. Returning early at any source skips commit,
    // so the previous target stays unchanged.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return failWith(error, target + ": " + platform::reason::file(out));
    for (const QString& name : files) {
        QFile in(name);
        if (!in.open(QIODevice::ReadOnly))
            return failWith(error, name + ": " + platform::reason::file(in));
        const QByteArray bytes = in.readAll();
        if (out.write(bytes) != bytes.size())
            return failWith(error, target + ": " + platform::reason::file(out));
    }
    if (!out.commit()) return failWith(error, target + ": " + platform::reason::file(out));
    return true;
}

Conversion convert(const QByteArray& joined, const EanLookup& ean) {
    Conversion c;
    // Only the first 'C' row sets the document number, even when later rows carry other numbers.
    bool first = true;
    for (const QByteArray& line : records::splitLines(joined)) {
        // Empty lines and lines not starting with 'C' are neither converted nor counted in rows.
        if (line.isEmpty() || line.at(0) != 'C') continue;
        if (first) c.documentNumber = columns(line, 16, 20);
        first = false;

        WorkValues w;
        // When num::toInt32 gives nothing, the article code becomes 0, and the EAN lookup and the
        // output field use that 0.
        w.codart = num::toInt32(number(columns(line, 26, 31))).value_or(0);
        w.iva = QString::fromLatin1(columns(line, 70, 71));
        // The column holds hundredths: "000250" becomes 2.5.
        w.quantita = float(number(columns(line, 78, 83)) / 100);
        const double divisor = lenient(columns(line, 134, 139));
        // A zero divisor gives 0 packs instead of a division by zero. Quantity 24 with divisor 6
        // gives 4 before formatting.
        const double packs = divisor == 0 ? 0 : double(w.quantita) / divisor;

        QByteArray code = ean ? cp1252::encode(ean(w.codart).value_or(QString())) : QByteArray();
        // With truncation on, the EAN is padded or cut to exactly 13 bytes. A missing lookup or
        // missing EAN gives 13 blanks.
        code = code.leftJustified(kEanWidth, ' ', true);

        const QByteArray year = columns(line, 7, 10);
        // The order of these 14 entries is the field order of each import line. The date field is
        // built from the two-byte pieces at columns 13–14, 11–12 and 9–10, and a '0' is appended
        // to the quantity column.
        const QByteArray fields[] = {
            year,
            pattern(number(columns(line, 2, 6)), "000000"),
            columns(line, 16, 20),
            columns(line, 13, 14) + '/' + columns(line, 11, 12) + '/' + columns(line, 9, 10),
            pattern(w.codart, "000000"),
            code,
            columns(line, 38, 67),
            pattern(packs, "0000"),
            columns(line, 68, 69),
            pattern(lenient(columns(line, 70, 71)), "00"),
            columns(line, 134, 139),
            columns(line, 78, 83) + '0',
            columns(line, 86, 94),
            kFortyZeros,
        };
        QByteArrayList out;
        for (const QByteArray& f : fields) out << field(f);
        // Each row, the last included, ends with CR LF.
        c.content += out.join(';') + "\r\n";
        ++c.rows;
        // Overwritten on every row, so after the loop it holds the last converted row's values.
        c.last = w;
    }
    return c;
}

bool validDocumentNumber(const QByteArray& number) {
    // ASCII only: the bytes of accented letters depend on the code page of whoever reads the name
    for (char ch : number)
        if (!((ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') ||
              ch == ' '))
            return false;
    return true;
}

QString importFileName(const QByteArray& number) {
    return QStringLiteral("F") + QString::fromLatin1(number) + QStringLiteral(".txt");
}

QString importFolder(const QString& drive) {
    return platform::paths::native(drive +
                                   platform::Settings::text(platform::Key::DocumentsImportFolder));
}

Outcome convertJoinedFile(const QString& joined, const QString& folder,
                          const platform::Database& db) {
    // The folder is checked before anything is read, so a missing folder refuses without opening
    // the joined file.
    if (!QFileInfo(folder).isDir())
        return refused(
            QStringLiteral("La cartella %1 dei documenti per il programma gestionale "
                           "(impostazione %2) non esiste.")
                .arg(folder, platform::Settings::name(platform::Key::DocumentsImportFolder)));
    QFile in(joined);
    if (!in.open(QIODevice::ReadOnly)) return refused(joined + ": " + platform::reason::file(in));

    // the first codean row by insertion, as the lookup without an order met it
    QString dbError;
    // dbError is captured by reference and keeps only the first error. A failed lookup returns
    // nothing, so that row gets blanks while the conversion goes on.
    const EanLookup ean = [&](qint32 codart) -> std::optional<QString> {
        QString e;
        const auto row = db.first(
            QStringLiteral("SELECT eanare FROM codean WHERE codare = ? ORDER BY rowid LIMIT 1"),
            {codart}, &e);
        if (!e.isEmpty() && dbError.isEmpty()) dbError = e;
        if (!row || row->value(0).isNull()) return std::nullopt;
        return row->value(0).toString();
    };
    Outcome o;
    o.conversion = convert(in.readAll(), ean);
    // This check comes after the whole conversion but before the save, so a database error refuses
    // the run with nothing written.
    if (!dbError.isEmpty()) return refused(dbError);
    if (!validDocumentNumber(o.conversion.documentNumber))
        return refused(
            QStringLiteral("Numero documento non valido nel file %1: \"%2\". "
                           "Conversione non eseguita.")
                .arg(QFileInfo(joined).fileName(), cp1252::decode(o.conversion.documentNumber)));

    // The import file is named only from a number that passed the check above. A file of the same
    // name is replaced on commit.
    o.importFile = QDir(folder).filePath(importFileName(o.conversion.documentNumber));
    QSaveFile out(o.importFile);
    if (!out.open(QIODevice::WriteOnly) ||
        out.write(o.conversion.content) != o.conversion.content.size() || !out.commit())
        return refused(o.importFile + ": " + platform::reason::file(out));
    o.ok = true;
    return o;
}

Outcome reconvert(const QString& drive, const platform::Database& db) {
    const QStringList files = platform::paths::matching(documentPattern(drive));
    if (files.isEmpty()) return refused(kNoDocuments);
    QString error;
    // The join batch is written before the join, and a failure to write it stops the run before
    // any joining.
    if (!writeBatch(joinBatchFile(drive), joinBatch(drive), &error)) return refused(error);
    const QString joined = platform::paths::native(joinedFile(drive));
    if (!join(files, joined, &error)) return refused(error);
    return convertJoinedFile(joined, importFolder(drive), db);
}

}  // namespace downloads::documents

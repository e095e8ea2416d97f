/*
 * Reads and writes .xlsx workbooks held whole in memory. `open` unpacks every zip entry within the
 * given limits, then reads the package relationships, sheet list, shared strings and number
 * formats. Each sheet is parsed only when `sheet` first asks for it. A `Sheet` shows values
 * through the Italian locale and records every `setValue` as a pending edit. `save` streams the
 * XML of each sheet with edits through a rewriter that puts the new values in place and copies
 * everything else, then zips all entries into a temporary file that is renamed onto the target.
 * `showWorkbook` starts the viewer named in the settings.
 */
#include "platform/workbook.h"

#include <zip.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QTemporaryFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <cmath>
#include <cstdio>

#include "platform/process.h"
#include "platform/settings.h"

namespace platform {

// The unpacked package and what was read from it. Loaded sheets keep a pointer to `formats`; since
// a Workbook holds this struct by unique_ptr, moving the Workbook leaves that address unchanged.
struct WorkbookData {
    QString path;
    WorkbookLimits limits;
    // Kept byte for byte, so save can write the parts it did not edit exactly as they were read.
    QList<QPair<QString, QByteArray>> entries;  // every zip entry, in archive order
    QList<QPair<QString, QString>> sheets;      // name, part
    QStringList sharedStrings;
    // The index is the position of the <xf> within <cellXfs>, which is what a cell's `s` attribute
    // names.
    QHash<int, QString> formats;  // cell style index -> number format code
    // Keyed by the sheet's name as the workbook spells it. std::map nodes do not move, so pointers
    // handed out by sheet() stay valid while the workbook lives.
    std::map<QString, std::unique_ptr<Sheet>> loaded;

    // A linear scan that ignores case. With duplicate names the first match wins; the pointer is
    // valid only until `entries` changes.
    const QByteArray* entry(const QString& name) const {
        for (const auto& e : entries)
            if (e.first.compare(name, Qt::CaseInsensitive) == 0) return &e.second;
        return nullptr;
    }
};

namespace {

QString fileName(const QString& path) { return QFileInfo(path).fileName(); }

// "x:row" -> "row". Parts are matched by local name so that a prefixed sheet reads the same as an
// unprefixed one.
QString localName(QStringView qualified) {
    const qsizetype colon = qualified.indexOf(':');
    return (colon < 0 ? qualified : qualified.mid(colon + 1)).toString();
}

// A reader over an XML part that refuses a document type declaration: with none, no entity
// beyond the five predefined ones can appear, so nothing is ever expanded or fetched.
class PartReader : public QXmlStreamReader {
public:
    explicit PartReader(const QByteArray& bytes) : QXmlStreamReader(bytes) {}
    // Next token; false at the end or on an error (a DTD is one).
    bool next() {
        // Once at the end it reads nothing more, so callers can loop on next() and then test
        // hasError() to tell a clean end from a failure.
        if (atEnd()) return false;
        readNext();
        if (tokenType() == DTD) {
            raiseError(QStringLiteral("DTD"));
            return false;
        }
        // EndDocument ends the loop too, just as the end of input does.
        return !hasError() && tokenType() != EndDocument;
    }
    bool startOf(const char* local) const {
        return tokenType() == StartElement && localName(qualifiedName()) == QLatin1String(local);
    }
    bool endOf(const char* local) const {
        return tokenType() == EndElement && localName(qualifiedName()) == QLatin1String(local);
    }
    // The first attribute whose local name matches, whatever its prefix, or an empty string. This
    // means "id" would match both `id` and `r:id`.
    QString attr(const char* local) const {
        for (const QXmlStreamAttribute& a : attributes())
            if (localName(a.qualifiedName()) == QLatin1String(local)) return a.value().toString();
        return {};
    }
    // The text of every <t> inside the current element (rich-text runs joined, phonetic runs left
    // out).
    QString textOfItem() {
        // Depth starts at 1 for the element already entered (<si> or <is>), so the loop stops once
        // that element's own end tag has been read.
        QString out;
        int depth = 1;
        bool phonetic = false;
        while (depth > 0 && next()) {
            if (tokenType() == StartElement) {
                ++depth;
                // Set on entering <rPh>, so any <t> inside a phonetic run is skipped until its end
                // tag clears the flag.
                if (localName(qualifiedName()) == QLatin1String("rPh")) phonetic = true;
                if (localName(qualifiedName()) == QLatin1String("t") && !phonetic)
                    out += readElementText();
                if (tokenType() == EndElement) --depth;  // readElementText stops at the end tag
            } else if (tokenType() == EndElement) {
                --depth;
                if (localName(qualifiedName()) == QLatin1String("rPh")) phonetic = false;
            }
        }
        return out;
    }
};

// "BC12" -> row 12, column 55; false when it is no cell reference.
bool parseRef(const QString& ref, int* row, int* column) {
    // Letters are read as bijective base 26: B=2, C=3, so "BC" gives 2*26+3=55. Only ASCII letters
    // count, and lower case is taken as upper. A column past 16384 is refused.
    int c = 0, i = 0;
    while (i < ref.size() && ref[i].isLetter() && ref[i].unicode() < 128) {
        c = c * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
        if (c > 16384) return false;
        ++i;
    }
    bool ok = false;
    const int r = ref.mid(i).toInt(&ok);
    // The rest must be a whole integer of at least 1. "A0", "12" with no letters, and "A1B" are
    // all refused.
    if (i == 0 || !ok || r < 1) return false;
    *row = r;
    *column = c;
    return true;
}

// The inverse of parseRef: 55 gives (54%26)=2 -> 'C', then column (54/26)=2 gives 'B', so "BC". A
// column of 0 or less gives an empty string.
QString columnName(int column) {
    QString s;
    for (; column > 0; column = (column - 1) / 26) s.prepend(QChar('A' + (column - 1) % 26));
    return s;
}

QString cellRef(int row, int column) { return columnName(column) + QString::number(row); }

// The format codes of the built-in number formats the reader knows; others read as General.
QString builtinFormat(int id) {
    switch (id) {
        case 1:
            return QStringLiteral("0");
        case 2:
            return QStringLiteral("0.00");
        case 3:
            return QStringLiteral("#,##0");
        case 4:
            return QStringLiteral("#,##0.00");
        case 9:
            return QStringLiteral("0%");
        case 10:
            return QStringLiteral("0.00%");
        case 14:
            return QStringLiteral("dd/mm/yyyy");
        case 49:
            return QStringLiteral("@");
        default:
            return QStringLiteral("General");
    }
}

// Built once. Its decimal comma and group separator are used for every displayed number.
const QLocale& italian() {
    static const QLocale l(QLocale::Italian, QLocale::Italy);
    return l;
}

// The spreadsheet program's General display: at most 11 characters, scientific notation when the
// plain form does not fit, trailing zeros dropped.
QString generalText(double v) {
    // Zero, NaN and the infinities all show as "0".
    if (v == 0 || !std::isfinite(v)) return QStringLiteral("0");
    const QChar dec = italian().decimalPoint().front();
    const double a = std::fabs(v);
    // A minus sign takes up one of the 11 characters.
    const int sign = v < 0 ? 1 : 0;
    // QString::number always writes '.', so trimming works on that character, and the locale's
    // comma is put in only at the end. Integers with no '.' keep their zeros: "100" stays "100".
    auto trim = [](QString s) {
        if (s.contains('.')) {
            while (s.endsWith('0')) s.chop(1);
            if (s.endsWith('.')) s.chop(1);
        }
        return s;
    };
    // The plain form is tried only for magnitudes from 1e-4 up to but not including 1e11.
    if (a >= 1e-4 && a < 1e11) {
        // For 123.456: intDigits 3, decimals 11-0-3-1=7, "123.4560000" trims to "123.456" and
        // shows as "123,456". For -0.5: intDigits 1, decimals 8, giving "-0,5".
        const int intDigits = a < 1 ? 1 : int(std::floor(std::log10(a))) + 1;
        const int decimals = std::max(0, 11 - sign - intDigits - 1);
        QString s = trim(QString::number(v, 'f', decimals));
        // Rounding can add a digit: 99999999999.9 has 11 integer digits and 0 decimals, and
        // becomes "100000000000" (12 characters), so it falls through to scientific form.
        if (s.size() <= 11) return s.replace('.', dec);
    }
    // d.ddddE+xx: the mantissa keeps as many digits as fit in 11 characters.
    int exp = int(std::floor(std::log10(a)));
    const QString expText = [&](int e) {
        return QString("E%1%2").arg(e < 0 ? '-' : '+').arg(std::abs(e), 2, 10, QChar('0'));
    }(exp);
    const int mantDecimals = std::max(0, int(11 - sign - 2 - expText.size()));
    double m = v / std::pow(10.0, exp);
    QString ms = trim(QString::number(m, 'f', mantDecimals));
    // For 9.9999999e20 the mantissa rounds to "10". The exponent then moves up by one and the
    // value is rounded again, giving "1E+21".
    if (std::fabs(ms.toDouble()) >= 10) {  // 9.999996 rounded up to 10
        ++exp;
        ms = trim(QString::number(v / std::pow(10.0, exp), 'f', mantDecimals));
    }
    return ms.replace('.', dec) +
           QString("E%1%2").arg(exp < 0 ? '-' : '+').arg(std::abs(exp), 2, 10, QChar('0'));
}

constexpr double kLastSerialDay = 2958465;  // 31/12/9999

// A number shown through a format code made of '0', '#', ',', '.' and '%' (one section), or a
// date format; anything else falls back to General.
QString formattedNumber(double v, const QString& code) {
    // Only the first section is used. Negative numbers go through it too, and their sign is added
    // further down.
    QString c = code.section(';', 0, 0);
    if (c.isEmpty() || c.compare("General", Qt::CaseInsensitive) == 0 || c == "@")
        return generalText(v);
    const QString lower = c.toLower();
    // Any code holding d, y or m is taken as a date and shown as dd/MM/yyyy, whatever layout it
    // spells. General and "@" were already handled above.
    if (lower.contains('d') || lower.contains('y') || lower.contains('m')) {
        // a number past 31/12/9999 names no day: it shows as the number it is
        if (!(std::fabs(v) <= kLastSerialDay)) return generalText(v);
        // A serial day number from 30/12/1899.
        const QDate day = QDate(1899, 12, 30).addDays(qint64(std::floor(v)));
        return day.toString(QStringLiteral("dd/MM/yyyy"));
    }
    // Literal text, spaces, currency signs, colors or exponents make the code unknown here, so it
    // shows as General.
    static const QString allowed = QStringLiteral("0#,.%");
    for (QChar ch : c)
        if (!allowed.contains(ch)) return generalText(v);
    const bool percent = c.contains('%');
    // Multiplied by 100 once, however many '%' the code holds.
    if (percent) v *= 100;
    c.remove('%');
    const qsizetype dot = c.indexOf('.');
    const QString intPart = dot < 0 ? c : c.left(dot);
    const QString decPart = dot < 0 ? QString() : c.mid(dot + 1);
    // For "#,##0.0#" with 1234.5: decimals 2, minDecimals 1, minInt 1, grouping on. "1234.50"
    // splits into whole "1234" and frac "50". frac chops to "5", whole groups to "1.234", giving
    // "1.234,5".
    const int decimals = int(decPart.count('0') + decPart.count('#'));
    const int minDecimals = int(decPart.count('0'));
    const int minInt = int(intPart.count('0'));
    const bool group = intPart.contains(',');
    // Halves away from zero, as the spreadsheet program rounds a display.
    const double scale = std::pow(10.0, decimals);
    // The magnitude is rounded, so a half rounds away from zero for negatives too. The sign goes
    // back on further down.
    const double rounded = std::round(std::fabs(v) * scale) / scale;
    QString digits = QString::number(rounded, 'f', decimals);
    QString whole = digits.section('.', 0, 0);
    QString frac = decimals > 0 ? digits.section('.', 1, 1) : QString();
    while (frac.size() > minDecimals && frac.endsWith('0')) frac.chop(1);
    // A code with no integer '0', such as "#.##", shows 0.5 as ",5".
    if (whole == "0" && minInt == 0) whole.clear();
    while (whole.size() < minInt) whole.prepend('0');
    if (group) {
        const QChar sep = italian().groupSeparator().front();
        // Separators go in every three digits from the right: "1234567" -> "1.234.567".
        for (qsizetype i = whole.size() - 3; i > 0; i -= 3) whole.insert(i, sep);
    }
    QString out = whole;
    // The decimal comma appears only with digits after it or '0' placeholders there: "0.#" shows 3
    // as "3".
    if (!frac.isEmpty() || minDecimals > 0) out += italian().decimalPoint() + frac;
    // A value that rounds to zero gets no minus: -0.001 under "0.00" shows "0,00".
    if (v < 0 && rounded != 0) out.prepend('-');
    if (percent) out += '%';
    return out;
}

// Values read from a file and values set through setValue reach here as doubles. Strings show as
// stored, including error codes and ISO dates. An invalid (empty) cell shows an empty string.
QString displayText(const QVariant& v, const QString& code) {
    switch (v.typeId()) {
        case QMetaType::Double:
            return formattedNumber(v.toDouble(), code);
        case QMetaType::Bool:
            return v.toBool() ? QStringLiteral("VERO") : QStringLiteral("FALSO");
        case QMetaType::QString:
            return v.toString();
        default:
            return {};
    }
}

// Characters that XML cannot carry are written as the spreadsheet program's _xHHHH_ escapes.
QString xmlSafe(const QString& s) {
    // 0x01 becomes "_x0001_". The whole escape is upper-cased to get upper-case hex, and the
    // replace puts the lower-case 'x' back. Tab, LF and CR pass through unchanged.
    QString out;
    out.reserve(s.size());
    for (QChar c : s) {
        const ushort u = c.unicode();
        if ((u < 0x20 && u != '\t' && u != '\n' && u != '\r') || u == 0xFFFE || u == 0xFFFF)
            out += QString("_x%1_").arg(u, 4, 16, QChar('0')).toUpper().replace("_X", "_x");
        else
            out += c;
    }
    return out;
}

// setValue turns every type listed here into a double and writeCell writes it as a number. Types
// not listed are written as text.
bool isNumber(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Short:
        case QMetaType::UShort:
            return true;
        default:
            return false;
    }
}

// ---------------------------------------------------------------- zip

bool readEntries(WorkbookData& d, QString* error) {
    auto fail = [&](const QString& why) {
        if (error) *error = why;
        return false;
    };
    const QString name = fileName(d.path);
    QFile f(d.path);
    if (!f.open(QIODevice::ReadOnly))
        return fail(QString("Impossibile aprire il file %1").arg(name));
    // Eight bytes are read before libzip so that a file with this signature gets the message about
    // the older format rather than a generic one.
    const QByteArray head = f.read(8);
    f.close();
    if (head.startsWith(QByteArray::fromHex("d0cf11e0a1b11ae1")))
        return fail(
            QString("Il file %1 è in formato Excel 97-2003 (.xls), che il programma non legge: "
                    "salvarlo in formato .xlsx")
                .arg(name));
    const QString notXlsx =
        QString("Il file %1 non è una cartella di lavoro Excel (.xlsx) valida").arg(name);
    // An archive begins with "PK"; anything else is refused without being handed to libzip.
    if (!head.startsWith("PK")) return fail(notXlsx);

    int err = 0;
    zip_t* za = zip_open(QFile::encodeName(d.path).constData(), ZIP_RDONLY, &err);
    if (!za) return fail(notXlsx);
    const zip_int64_t n = zip_get_num_entries(za, 0);
    const QString tooBig = QString("Il file %1 è troppo grande per essere letto").arg(name);
    // A negative count is libzip's error value. Too many entries is refused before anything is
    // unpacked.
    if (n < 0 || n > d.limits.maxEntries) {
        zip_discard(za);
        return fail(tooBig);
    }
    qint64 total = 0;
    for (zip_int64_t i = 0; i < n; ++i) {
        const char* raw = zip_get_name(za, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        // Opened with no flags, so the data is decompressed. An entry whose name cannot be read
        // fails the whole file.
        zip_file_t* zf = raw ? zip_fopen_index(za, zip_uint64_t(i), 0) : nullptr;
        if (!zf) {
            zip_discard(za);
            return fail(notXlsx);
        }
        QByteArray bytes;
        char buf[65536];
        zip_int64_t got = 0;
        // The sizes an archive declares are not trusted: what counts is what really unpacks.
        while ((got = zip_fread(zf, buf, sizeof buf)) > 0) {
            // The total runs across all entries, so many small entries are held to the same cap as
            // one large one.
            total += got;
            if (total > d.limits.maxUnpackedBytes) {
                zip_fclose(zf);
                zip_discard(za);
                return fail(tooBig);
            }
            bytes.append(buf, qsizetype(got));
        }
        zip_fclose(zf);
        // Zero means the entry ended. A negative count is a read error, and the file is then
        // reported as invalid.
        if (got < 0) {
            zip_discard(za);
            return fail(notXlsx);
        }
        // Directory entries are kept as well, with no bytes; save recreates them from their
        // trailing '/'.
        d.entries.append({QString::fromUtf8(raw), bytes});
    }
    zip_discard(za);
    return true;
}

// "xl/worksheets/sheet1.xml" from a relationship target seen from the folder of `fromPart`.
QString resolveTarget(const QString& fromPart, const QString& target) {
    // An absolute target drops its leading '/'. A relative one resolves from the folder of
    // `fromPart`: from "xl/workbook.xml", "worksheets/sheet1.xml" becomes
    // "xl/worksheets/sheet1.xml", and cleanPath folds "..". With an empty `fromPart` the target is
    // taken as it is.
    if (target.startsWith('/')) return QDir::cleanPath(target.mid(1));
    const QString dir = QFileInfo(fromPart).path();
    return QDir::cleanPath(dir.isEmpty() || dir == "." ? target : dir + '/' + target);
}

bool readStructure(WorkbookData& d, QString* error) {
    const QString bad = QString("Il file %1 non è una cartella di lavoro Excel (.xlsx) valida")
                            .arg(fileName(d.path));
    auto fail = [&]() {
        if (error) *error = bad;
        return false;
    };
    // Used when the root relationships are missing or name no office document. When several do,
    // the last one wins.
    QString workbookPart = QStringLiteral("xl/workbook.xml");
    if (const QByteArray* root = d.entry("_rels/.rels")) {
        PartReader r(*root);
        while (r.next())
            if (r.startOf("Relationship") && r.attr("Type").endsWith("/officeDocument"))
                workbookPart = resolveTarget(QString(), r.attr("Target"));
        if (r.hasError()) return fail();
    }
    const QByteArray* wb = d.entry(workbookPart);
    if (!wb) return fail();
    // "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels".
    const QString relsPart =
        QFileInfo(workbookPart).path() + "/_rels/" + QFileInfo(workbookPart).fileName() + ".rels";
    QHash<QString, QString> rels;
    QString sharedPart, stylesPart;
    if (const QByteArray* rb = d.entry(relsPart)) {
        PartReader r(*rb);
        while (r.next()) {
            if (!r.startOf("Relationship")) continue;
            const QString target = resolveTarget(workbookPart, r.attr("Target"));
            // Id -> resolved part. A repeated Id keeps its last target.
            rels.insert(r.attr("Id"), target);
            if (r.attr("Type").endsWith("/sharedStrings")) sharedPart = target;
            if (r.attr("Type").endsWith("/styles")) stylesPart = target;
        }
        if (r.hasError()) return fail();
    }
    {
        PartReader r(*wb);
        while (r.next()) {
            if (!r.startOf("sheet")) continue;
            QString id;
            // Only a prefixed `id` attribute (such as r:id) is taken, because attr() would also
            // match a plain `id`.
            for (const QXmlStreamAttribute& a : r.attributes())
                if (localName(a.qualifiedName()) == QLatin1String("id") &&
                    a.qualifiedName().contains(':'))
                    id = a.value().toString();
            // A sheet whose id has no relationship is still listed, with an empty part.
            d.sheets.append({r.attr("name"), rels.value(id)});
        }
        if (r.hasError()) return fail();
    }
    if (const QByteArray* sb = sharedPart.isEmpty() ? nullptr : d.entry(sharedPart)) {
        PartReader r(*sb);
        while (r.next()) {
            if (!r.startOf("si")) continue;
            // Counted before appending, so the number of shared strings is held to the same limit
            // as the number of cells.
            if (d.sharedStrings.size() >= d.limits.maxCells) return fail();
            d.sharedStrings.append(r.textOfItem());
        }
        if (r.hasError()) return fail();
    }
    if (const QByteArray* st = stylesPart.isEmpty() ? nullptr : d.entry(stylesPart)) {
        QHash<int, QString> custom;
        PartReader r(*st);
        bool inCellXfs = false;
        int xf = 0;
        while (r.next()) {
            // Custom codes are collected wherever <numFmt> appears. A custom code with the same id
            // takes the place of a built-in one.
            if (r.startOf("numFmt"))
                custom.insert(r.attr("numFmtId").toInt(), r.attr("formatCode"));
            if (r.startOf("cellXfs")) inCellXfs = true;
            if (r.endOf("cellXfs")) inCellXfs = false;
            // Only <xf> elements inside <cellXfs> are counted, so the index matches a cell's `s`;
            // the <xf> elements of <cellStyleXfs> are ignored.
            if (inCellXfs && r.startOf("xf")) {
                const int id = r.attr("numFmtId").toInt();
                // An <xf> without numFmtId reads as id 0, which is General.
                d.formats.insert(xf++, custom.contains(id) ? custom.value(id) : builtinFormat(id));
            }
        }
        if (r.hasError()) return fail();
    }
    return true;
}

bool readSheet(const WorkbookData& d, const QString& sheetName, const QString& part, int* lastRow,
               QHash<quint64, QPair<QVariant, int>>& cells, QString* error) {
    const QString name = fileName(d.path);
    auto fail = [&](const QString& why) {
        if (error) *error = why;
        return false;
    };
    const QString bad = QString("Il foglio %1 del file %2 non è leggibile").arg(sheetName, name);
    const QByteArray* bytes = d.entry(part);
    if (!bytes) return fail(bad);
    PartReader r(*bytes);
    // The position reached so far, used for rows and cells that give no `r`.
    int row = 0, column = 0;
    while (r.next()) {
        if (r.startOf("row")) {
            const QString rr = r.attr("r");
            // A row without `r` follows the previous one. An `r` that is not a number reads as 0
            // and is refused just below.
            row = rr.isEmpty() ? row + 1 : rr.toInt();
            column = 0;
            if (row < 1) return fail(bad);
            if (row > d.limits.maxRows)
                return fail(QString("Il foglio %1 del file %2 ha più di %3 righe")
                                .arg(sheetName, name)
                                .arg(d.limits.maxRows));
            continue;
        }
        if (!r.startOf("c")) continue;
        const QString ref = r.attr("r");
        // A cell without `r` takes the next column of its row.
        int cr = row, cc = column + 1;
        if (!ref.isEmpty() && !parseRef(ref, &cr, &cc)) return fail(bad);
        // A reference must lie in the row that holds it: "B5" inside row 4 is refused.
        if (cr != row || cc < 1) return fail(bad);
        column = cc;
        const QString type = r.attr("t");
        // A missing `s` is style 0.
        const int style = r.attr("s").toInt();
        QString v;
        QString inlineText;
        bool hasInline = false;
        int depth = 1;
        // <v> and <is> are read whole, end tags included, and every other child adds a level. The
        // loop therefore stops on the cell's own end tag, and a formula's text is skipped while
        // its cached <v> is kept.
        while (depth > 0 && r.next()) {
            if (r.tokenType() == QXmlStreamReader::StartElement) {
                if (r.startOf("v")) {
                    v = r.readElementText();
                } else if (r.startOf("is")) {
                    inlineText = r.textOfItem();
                    hasInline = true;
                } else {
                    ++depth;
                }
            } else if (r.tokenType() == QXmlStreamReader::EndElement) {
                --depth;
            }
        }
        QVariant value;
        // An inline-string cell with no <is> is left empty.
        if (type == "inlineStr") {
            if (hasInline) value = inlineText;
        } else if (type == "s") {
            bool ok = false;
            const int i = v.toInt(&ok);
            if (!ok || i < 0 || i >= d.sharedStrings.size()) return fail(bad);
            value = d.sharedStrings.at(i);
        } else if (type == "b") {
            // Only "1" is true.
            value = v.trimmed() == "1";
        } else if (type == "str" || type == "e" || type == "d") {
            value = v;
        } else if (!v.isEmpty()) {
            bool ok = false;
            const double n = v.toDouble(&ok);
            if (!ok) return fail(bad);
            value = n;
        }
        if (cells.size() >= d.limits.maxCells)
            return fail(QString("Il foglio %1 del file %2 ha troppe celle").arg(sheetName, name));
        cells.insert(Sheet::key(cr, cc), {value, style});
        // Only cells with a value move lastRow, so trailing cells that are styled but blank do
        // not.
        if (value.isValid() && cr > *lastRow) *lastRow = cr;
    }
    if (r.hasError()) return fail(bad);
    return true;
}

// ---------------------------------------------------------------- writing a sheet

void writeCell(QXmlStreamWriter& w, const QString& prefix, int row, int column, int style,
               const QVariant& v) {
    w.writeStartElement(prefix + "c");
    w.writeAttribute("r", cellRef(row, column));
    // Style 0 is the default and is left out.
    if (style > 0) w.writeAttribute("s", QString::number(style));
    // An empty value writes an empty <c>, which keeps its reference and style: a cleared cell
    // keeps its format.
    if (!v.isValid() || v.isNull()) {
        w.writeEndElement();
        return;
    }
    // Numbers use the shortest form that reads back to the same double, with '.' as separator.
    // Values that are not finite fall to the text branch.
    if (isNumber(v) && std::isfinite(v.toDouble())) {
        w.writeTextElement(prefix + "v",
                           QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest));
    } else if (v.typeId() == QMetaType::Bool) {
        // `t` must be written before the <v> child, since the writer accepts attributes only
        // before content.
        w.writeAttribute("t", "b");
        w.writeTextElement(prefix + "v", v.toBool() ? "1" : "0");
    } else {
        // All other values are written inline, so the shared-strings part never needs to change.
        w.writeAttribute("t", "inlineStr");
        w.writeStartElement(prefix + "is");
        w.writeStartElement(prefix + "t");
        const QString text = xmlSafe(v.toString());
        // Leading or trailing whitespace is kept by asking for xml:space="preserve".
        if (text != text.trimmed()) w.writeAttribute("xml:space", "preserve");
        w.writeCharacters(text);
        w.writeEndElement();
        w.writeEndElement();
    }
    w.writeEndElement();
}

void copyToken(QXmlStreamWriter& w, const QXmlStreamReader& r) {
    switch (r.tokenType()) {
        case QXmlStreamReader::StartDocument:
            // The spreadsheet program writes standalone="yes"; a part without a declaration gets
            // one.
            w.writeStartDocument(QStringLiteral("1.0"),
                                 r.isStandaloneDocument() || r.documentVersion().isEmpty());
            break;
        case QXmlStreamReader::StartElement:
            // The element is written under its qualified name as read, with its attributes as
            // read, so prefixes stay as they were in the source.
            w.writeStartElement(r.qualifiedName().toString());
            for (const QXmlStreamAttribute& a : r.attributes())
                w.writeAttribute(a.qualifiedName().toString(), a.value().toString());
            break;
        default:
            w.writeCurrentToken(r);
    }
}

// The sheet's XML with the pending values in place; every other byte of meaning is copied.
QByteArray rewriteSheet(const QByteArray& in, const QMap<int, QMap<int, QVariant>>& pendingIn,
                        const QString& dimension) {
    // Copied because flushRows and the per-row take() remove rows as they are written.
    QMap<int, QMap<int, QVariant>> pending = pendingIn;
    QByteArray out;
    QXmlStreamWriter w(&out);
    QXmlStreamReader r(in);
    // Names are compared by local part and written back verbatim, prefix included.
    r.setNamespaceProcessing(false);
    QMap<int, int> columnStyles;  // first column of a <col> range -> (last column, style) below
    // (min, max, style) of each <col> read so far. <cols> comes before <sheetData>, so all ranges
    // are known by the time cells are written.
    QList<std::tuple<int, int, int>> colRanges;
    // Taken from <sheetData> ("x:sheetData" -> "x:"), so new row, c, v, is and t elements use the
    // sheet's own prefix.
    QString prefix;
    bool inSheetData = false;
    // rowStyle is the style of the current row when the row marks customFormat="1", otherwise 0.
    int row = 0, column = 0, rowStyle = 0;
    QMap<int, QVariant> rowPending;

    // For a new cell in an existing row: the row's style first, then the first <col> range holding
    // the column, otherwise 0.
    auto styleFor = [&](int col) {
        if (rowStyle > 0) return rowStyle;
        for (const auto& [lo, hi, st] : colRanges)
            if (col >= lo && col <= hi) return st;
        return 0;
    };
    // Writes the current row's pending cells whose column is before `beforeColumn`, in ascending
    // order. Pending clears of cells that do not exist write nothing.
    auto flushCells = [&](int beforeColumn) {
        while (!rowPending.isEmpty() && rowPending.firstKey() < beforeColumn) {
            const int col = rowPending.firstKey();
            const QVariant v = rowPending.take(col);
            if (v.isValid()) writeCell(w, prefix, row, col, styleFor(col), v);
        }
    };
    // Writes pending rows that have no row element in the source and come before `beforeRow`, each
    // as a new <row> with an explicit `r`. Rows holding only clears are skipped. Each cell takes
    // the style of the last <col> range holding its column.
    auto flushRows = [&](int beforeRow) {
        while (!pending.isEmpty() && pending.firstKey() < beforeRow) {
            const int rr = pending.firstKey();
            const QMap<int, QVariant> cells = pending.take(rr);
            bool any = false;
            for (const QVariant& v : cells) any = any || v.isValid();
            if (!any) continue;
            w.writeStartElement(prefix + "row");
            w.writeAttribute("r", QString::number(rr));
            rowStyle = 0;
            for (auto it = cells.begin(); it != cells.end(); ++it)
                if (it.value().isValid()) {
                    int st = 0;
                    for (const auto& [lo, hi, s] : colRanges)
                        if (it.key() >= lo && it.key() <= hi) st = s;
                    writeCell(w, prefix, rr, it.key(), st, it.value());
                }
            w.writeEndElement();
        }
    };

    while (!r.atEnd()) {
        r.readNext();
        // A parse error stops the copy; the empty result returned below makes save fail.
        if (r.hasError()) break;
        const QString local = localName(r.qualifiedName());
        if (r.tokenType() == QXmlStreamReader::StartElement) {
            // The original attributes are dropped along with the old range. The start tag's copy
            // is skipped, but its end tag is still copied later and closes the element.
            if (local == "dimension" && !dimension.isEmpty()) {
                w.writeStartElement(r.qualifiedName().toString());
                w.writeAttribute("ref", dimension);
                continue;
            }
            // The range is recorded, and the <col> itself is copied unchanged below.
            if (local == "col") {
                const QXmlStreamAttributes a = r.attributes();
                colRanges.append(
                    {a.value("min").toInt(), a.value("max").toInt(), a.value("style").toInt()});
            }
            if (local == "sheetData") {
                const QString q = r.qualifiedName().toString();
                prefix = q.contains(':') ? q.section(':', 0, 0) + ':' : QString();
                inSheetData = true;
                row = 0;
            } else if (inSheetData && local == "row") {
                const QXmlStreamAttributes a = r.attributes();
                // Rows without `r` are counted on from the previous one, as readSheet does.
                row = a.hasAttribute("r") ? a.value("r").toInt() : row + 1;
                // Pending rows before this one are written first, in front of it, so new rows fall
                // into place among the existing rows.
                flushRows(row);
                rowPending = pending.take(row);
                // rowStyle is reset for each row; it is nonzero only when this row marks
                // customFormat="1".
                rowStyle = a.value("customFormat") == QLatin1String("1") ? a.value("s").toInt() : 0;
                column = 0;
                w.writeStartElement(r.qualifiedName().toString());
                // `spans` is dropped because new cells may fall outside the range it states.
                for (const QXmlStreamAttribute& at : a)
                    if (at.qualifiedName() != QLatin1String("spans"))
                        w.writeAttribute(at.qualifiedName().toString(), at.value().toString());
                continue;
            } else if (inSheetData && local == "c") {
                const QXmlStreamAttributes a = r.attributes();
                int cr = row, cc = column + 1;
                // If the reference does not parse, the cell is taken as the next column.
                if (a.hasAttribute("r")) parseRef(a.value("r").toString(), &cr, &cc);
                column = cc;
                // Pending cells to the left of this one are written before it.
                flushCells(cc);
                if (rowPending.contains(cc)) {
                    // The edited cell keeps its own style index. skipCurrentElement drops its old
                    // children and end tag (formula and cached value), so nothing of the old cell
                    // is copied.
                    writeCell(w, prefix, row, cc, a.value("s").toInt(), rowPending.take(cc));
                    r.skipCurrentElement();
                    continue;
                }
                // An untouched cell is copied whole, with its reference spelled out.
                w.writeStartElement(r.qualifiedName().toString());
                if (!a.hasAttribute("r")) w.writeAttribute("r", cellRef(row, cc));
                for (const QXmlStreamAttribute& at : a)
                    w.writeAttribute(at.qualifiedName().toString(), at.value().toString());
                continue;
            }
        } else if (r.tokenType() == QXmlStreamReader::EndElement) {
            if (inSheetData && local == "row") {
                // Pending cells to the right of the last existing cell are written before </row>,
                // which copyToken writes next.
                flushCells(INT_MAX);
            } else if (local == "sheetData") {
                // All pending rows still left go at the end of the sheet data, before its closing
                // tag.
                flushRows(INT_MAX);
                inSheetData = false;
            }
        }
        copyToken(w, r);
    }
    if (r.hasError()) return {};
    return out;
}

}  // namespace

// ---------------------------------------------------------------- Sheet

QVariant Sheet::value(int row, int column) const { return m_cells.value(key(row, column)).value; }

// The format comes from the cell's style index. A style with no entry, or a sheet without formats,
// shows as General, and a missing cell shows as empty.
QString Sheet::text(int row, int column) const {
    const auto it = m_cells.constFind(key(row, column));
    if (it == m_cells.cend()) return {};
    const QString code = m_formats ? m_formats->value(it->style, QStringLiteral("General"))
                                   : QStringLiteral("General");
    return displayText(it->value, code);
}

void Sheet::setValue(int row, int column, const QVariant& value) {
    // Positions outside rows from 1 and columns 1..16384 are ignored without notice.
    if (row < 1 || column < 1 || column > 16384) return;
    QVariant v = value;
    // Every numeric type is stored as a double, so text() formats it and save writes it as a
    // number.
    if (isNumber(v)) v = v.toDouble();
    // The edit is kept for save, with null values included as clears. A later edit of the same
    // cell replaces it.
    m_pending[row][column] = v;
    // operator[] creates a missing cell; a style the cell already had is left untouched.
    Cell& c = m_cells[key(row, column)];
    c.value = v.isNull() ? QVariant() : v;
    // lastRow only ever grows: clearing the last row does not lower it.
    if (c.value.isValid() && row > m_lastRow) m_lastRow = row;
}

// ---------------------------------------------------------------- Workbook

Workbook::Workbook() : d(std::make_unique<WorkbookData>()) {}
// Defaulted here, where WorkbookData is a complete type, as the unique_ptr member needs.
Workbook::Workbook(Workbook&&) noexcept = default;
Workbook& Workbook::operator=(Workbook&&) noexcept = default;
Workbook::~Workbook() = default;

std::optional<Workbook> Workbook::open(const QString& path, QString* error,
                                       const WorkbookLimits& limits) {
    Workbook wb;
    wb.d->path = path;
    wb.d->limits = limits;
    // Checked first so that a missing path gets its own message instead of the generic read
    // failure.
    if (!QFileInfo(path).isFile()) {
        if (error) *error = QString("Il file %1 non esiste").arg(fileName(path));
        return std::nullopt;
    }
    // Every entry is unpacked and the structure read; no sheet is parsed until sheet() asks for
    // it.
    if (!readEntries(*wb.d, error) || !readStructure(*wb.d, error)) return std::nullopt;
    return wb;
}

// Builds a minimal package of six parts in memory and reads it back through readStructure, exactly
// as an opened file would be. The path stays empty and the limits are the defaults.
Workbook Workbook::blank(const QString& sheetName) {
    const QByteArray head = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
                            "\n";
    const QByteArray main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const QByteArray rels = "http://schemas.openxmlformats.org/package/2006/relationships";
    const QByteArray office = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    const QByteArray type = "application/vnd.openxmlformats-officedocument.spreadsheetml.";
    Workbook wb;
    wb.d->entries = {
        {"[Content_Types].xml",
         head +
             R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
             R"(<Default Extension="rels" ContentType="application/)"
             R"(vnd.openxmlformats-package.relationships+xml"/>)"
             R"(<Default Extension="xml" ContentType="application/xml"/>)"
             R"(<Override PartName="/xl/workbook.xml" ContentType=")" +
             type +
             R"(sheet.main+xml"/><Override PartName="/xl/worksheets/sheet1.xml" )"
             R"(ContentType=")" +
             type + R"(worksheet+xml"/><Override PartName="/xl/styles.xml" ContentType=")" + type +
             R"(styles+xml"/></Types>)"},
        {"_rels/.rels", head + R"(<Relationships xmlns=")" + rels +
                            R"("><Relationship Id="rId1" Type=")" + office +
                            R"(/officeDocument" Target="xl/workbook.xml"/></Relationships>)"},
        {"xl/workbook.xml", head + R"(<workbook xmlns=")" + main + R"(" xmlns:r=")" + office +
                                R"("><sheets><sheet name=")" + sheetName.toHtmlEscaped().toUtf8() +
                                R"(" sheetId="1" r:id="rId1"/></sheets></workbook>)"},
        {"xl/_rels/workbook.xml.rels",
         head + R"(<Relationships xmlns=")" + rels + R"("><Relationship Id="rId1" Type=")" +
             office +
             R"(/worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId2" )"
             R"(Type=")" +
             office + R"(/styles" Target="styles.xml"/></Relationships>)"},
        {"xl/styles.xml",
         head + R"(<styleSheet xmlns=")" + main +
             R"("><fonts count="1"><font><sz val="11"/><name val="Calibri"/></font></fonts>)"
             R"(<fills count="2"><fill><patternFill patternType="none"/></fill><fill>)"
             R"(<patternFill patternType="gray125"/></fill></fills><borders count="1"><border>)"
             R"(<left/><right/><top/><bottom/><diagonal/></border></borders>)"
             R"(<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/>)"
             R"(</cellStyleXfs><cellXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" )"
             R"(borderId="0" xfId="0"/></cellXfs><cellStyles count="1"><cellStyle )"
             R"(name="Normal" xfId="0" builtinId="0"/></cellStyles></styleSheet>)"},
        {"xl/worksheets/sheet1.xml", head + R"(<worksheet xmlns=")" + main +
                                         R"("><dimension ref="A1"/><sheetData/></worksheet>)"},
    };
    // parts of our own making: they read back
    const bool read = readStructure(*wb.d, nullptr);
    // Checked only in debug builds; Q_UNUSED keeps release builds from warning about the unused
    // variable.
    Q_ASSERT(read);
    Q_UNUSED(read);
    return wb;
}

// Names in workbook order, spelled as the workbook spells them.
QStringList Workbook::sheetNames() const {
    QStringList out;
    for (const auto& s : d->sheets) out << s.first;
    return out;
}

// The first sheet whose name matches, ignoring case. It is parsed on the first call and cached,
// and later calls return the same object. On a read failure nothing is cached and `error` is set,
// so the next call tries again.
Sheet* Workbook::sheet(const QString& name, QString* error) {
    for (const auto& [sheetName, part] : d->sheets) {
        if (sheetName.compare(name, Qt::CaseInsensitive) != 0) continue;
        auto found = d->loaded.find(sheetName);
        if (found != d->loaded.end()) return found->second.get();
        auto s = std::make_unique<Sheet>();
        s->m_name = sheetName;
        s->m_part = part;
        // The Sheet points into its workbook's formats and must not outlive the Workbook.
        s->m_formats = &d->formats;
        QHash<quint64, QPair<QVariant, int>> cells;
        int lastRow = 0;
        if (!readSheet(*d, sheetName, part, &lastRow, cells, error)) return nullptr;
        // Each (value, style) pair read from the file becomes a Cell.
        for (auto it = cells.begin(); it != cells.end(); ++it)
            s->m_cells.insert(it.key(), {it->first, it->second});
        s->m_lastRow = lastRow;
        Sheet* out = s.get();
        d->loaded.emplace(sheetName, std::move(s));
        return out;
    }
    if (error) *error = QString("Il file %1 non ha il foglio %2").arg(fileName(d->path), name);
    return nullptr;
}

// Edits are applied to a copy of the entries as first read, and m_pending is not cleared. Saving
// again therefore reapplies every edit made so far to the original bytes.
bool Workbook::save(const QString& path, QString* error) const {
    const QString name = fileName(path);
    auto fail = [&](const QString& why) {
        if (error) *error = why;
        return false;
    };
    const QString cannot = QString("Impossibile scrivere il file %1").arg(name);
    QList<QPair<QString, QByteArray>> entries = d->entries;
    for (const auto& [sheetName, sheet] : d->loaded) {
        // Sheets never edited, and sheets never loaded, are written with their original bytes.
        if (sheet->m_pending.isEmpty()) continue;
        // The range covers every cell in memory that holds a value, whether read or set: values at
        // B2 and D7 give "B2:D7", and no values gives "A1".
        int minRow = INT_MAX, maxRow = 0, minCol = INT_MAX, maxCol = 0;
        for (auto it = sheet->m_cells.cbegin(); it != sheet->m_cells.cend(); ++it) {
            if (!it->value.isValid()) continue;
            // The row is read from the bits above the low 16 and the column from the low 16.
            const int rr = int(it.key() >> 16), cc = int(it.key() & 0xFFFF);
            minRow = std::min(minRow, rr), maxRow = std::max(maxRow, rr);
            minCol = std::min(minCol, cc), maxCol = std::max(maxCol, cc);
        }
        const QString dimension = maxRow == 0
                                      ? QStringLiteral("A1")
                                      : cellRef(minRow, minCol) + ':' + cellRef(maxRow, maxCol);
        for (auto& e : entries) {
            if (e.first.compare(sheet->m_part, Qt::CaseInsensitive) != 0) continue;
            e.second = rewriteSheet(e.second, sheet->m_pending, dimension);
            // A sheet whose XML cannot be rewritten fails the whole save rather than be written
            // unchanged.
            if (e.second.isEmpty()) return fail(cannot);
        }
    }

    const QFileInfo target(path);
    if (!QDir().mkpath(target.absolutePath())) return fail(cannot);
    // Created in the target's folder under a hidden name, so the finished file only has to be
    // renamed into place.
    QTemporaryFile tmp(target.absolutePath() + "/." + target.fileName() + ".XXXXXX");
    tmp.setAutoRemove(true);
    // open() creates the file; libzip then opens it again by name and truncates it.
    if (!tmp.open()) return fail(cannot);
    const QByteArray tmpName = QFile::encodeName(tmp.fileName());
    int err = 0;
    zip_t* za = zip_open(tmpName.constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!za) return fail(cannot);
    for (const auto& [entryName, bytes] : entries) {
        const QByteArray n = entryName.toUtf8();
        // Names ending in '/' are recreated as directories.
        if (n.endsWith('/')) {
            if (zip_dir_add(za, n.constData(), ZIP_FL_ENC_UTF_8) < 0) {
                zip_discard(za);
                return fail(cannot);
            }
            continue;
        }
        // The bytes stay alive in `entries` until zip_close has read them.
        zip_source_t* src = zip_source_buffer(za, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        if (!src || zip_file_add(za, n.constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
            // libzip takes ownership of a source only when adding it succeeds, so on failure it is
            // freed here.
            if (src) zip_source_free(src);
            zip_discard(za);
            return fail(cannot);
        }
    }
    // When zip_close fails the archive is still open, so it has to be discarded.
    if (zip_close(za) != 0) {
        zip_discard(za);
        return fail(cannot);
    }
    // The archive reaches `path` only through this rename, after it has been written whole. Before
    // that, any failure leaves the temporary file to be removed on return.
    if (std::rename(tmpName.constData(), QFile::encodeName(path).constData()) != 0)
        return fail(cannot);
    tmp.setAutoRemove(false);  // it is `path` now
    // QTemporaryFile creates its file readable by the owner alone. The saved file gets read-write
    // for the owner and read for everyone else.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                    QFileDevice::ReadGroup | QFileDevice::ReadOther);
    return true;
}

bool showWorkbook(const QString& path, QString* error) {
    // With no viewer set, there is nothing to do, and that counts as success.
    const QString command = Settings::text(Key::WorkbookViewer).trimmed();
    if (command.isEmpty()) return true;
    // splitCommand honours quoting. Its first word is the program, and the workbook's path is
    // appended as the last argument.
    QStringList args = QProcess::splitCommand(command);
    if (args.isEmpty()) return true;
    const QString program = args.takeFirst();
    args << path;
    if (!process::startDetached(program, args)) {
        if (error)
            *error = QString("Impossibile avviare il programma %1 (impostazione %2)")
                         .arg(program, Settings::name(Key::WorkbookViewer));
        return false;
    }
    return true;
}

}  // namespace platform

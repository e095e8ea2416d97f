/*
 * Fixed-width record handling for each terminal model. Layouts are tables of name, 1-based start
 * and width, as readTelxonCount's slices confirm. Readers fit a line to its record width before
 * slicing, so short lines read as blank-padded. Code helpers pad, strip or extract codes into the
 * forms the article lookups use, and writers build records from layouts and values.
 */
#include "terminals/layouts.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/cp1252.h"
#include "common/numbers.h"

namespace terminals {

// For example, "ABC" at width 5 gives "ABC  ", and "ABCDEFG" gives "ABCDE".
QByteArray fitted(const QByteArray& line, int width) {
    return line.left(width).leftJustified(width, ' ');
}

// Blanks are skipped anywhere, even between digits. One sign is accepted only before any digit and
// only when signed_ is set, and the first other character ends the number. So " 1 2x3" gives 12,
// and "-45" gives -45 when signed but 0 when not.
qint32 leadingNumber(const QByteArray& field, bool signed_) {
    qint64 value = 0;
    bool negative = false;
    bool started = false;  // a sign or a digit has been read
    for (const char c : field) {
        if (c == ' ') continue;
        if (!started && signed_ && (c == '-' || c == '+')) {
            negative = c == '-';
            started = true;
            continue;
        }
        if (c < '0' || c > '9') break;
        started = true;
        // Clamping at each step keeps the value within qint32: 99999999999 gives 2147483647, and
        // its negative gives -2147483647.
        value = qMin<qint64>(value * 10 + (c - '0'), std::numeric_limits<qint32>::max());
    }
    return qint32(negative ? -value : value);
}

// ---- Telxon count record ------------------------------------------------------------------------

const records::Layout& telxonCountLayout() {
    static const records::Layout layout{{"code", 1, 13}, {"quantity", 14, 4}};
    return layout;
}

// Bytes 1 to 8 give front, 9 to 13 give tail, and 14 to 17 give the quantity, all read from the
// record fitted to kTelxonCountWidth.
TelxonCount readTelxonCount(const QByteArray& line) {
    TelxonCount t;
    t.record = fitted(line, kTelxonCountWidth);
    t.code = cp1252::decode(t.record.left(13));
    t.front = leadingNumber(t.record.left(8));
    t.tail = leadingNumber(t.record.mid(8, 5));
    t.quantity = leadingNumber(t.record.mid(13, 4));
    return t;
}

// ---- C8000 scan line ----------------------------------------------------------------------------

C8000Scan readC8000Line(const QByteArray& line) {
    C8000Scan s;
    s.text = fitted(line, kC8000LineWidth);
    // A comma at position 0, or no comma, means no code: ",5" has none, while "ABC,5" has the code
    // "ABC".
    const qsizetype comma = s.text.indexOf(',');
    s.hasCode = comma > 0;
    if (!s.hasCode) return s;
    s.code = cp1252::decode(s.text.left(comma));
    // The quantity is read signed, from at most kC8000QuantityWidth bytes after the comma.
    s.quantity = leadingNumber(s.text.mid(comma + 1, kC8000QuantityWidth), true);
    return s;
}

QString c8000NewOrderCode(const QString& code) {
    return code.size() == 8 ? QStringLiteral("00000") + code : code;
}

// ---- scan records -------------------------------------------------------------------------------

const records::Layout& pdt3100Layout() {
    static const records::Layout layout{{"code", 18, 13}, {"quantity", 31, 6}};
    return layout;
}

const records::Layout& eacqLayout() {
    static const records::Layout layout{{"code", 1, 13}, {"quantity", 36, 5}};
    return layout;
}

const records::Layout& wceLayout() {
    static const records::Layout layout{{"code", 1, 12}, {"quantity", 21, 6}};
    return layout;
}

const records::Layout& quelbaLayout() {
    static const records::Layout layout{{"code", 1, 13}, {"quantity", 14, 5}};
    return layout;
}

// The WCE addition reads a 13-character code, where wceLayout reads 12; the other models reuse
// their read layouts. The return after the switch covers a value outside the enum.
const records::Layout& additionLayout(ScanModel m) {
    static const records::Layout wceAddition{{"code", 1, 13}, {"quantity", 21, 6}};
    switch (m) {
        case ScanModel::Pdt3100:
            return pdt3100Layout();
        case ScanModel::MeteorEacq:
            return eacqLayout();
        case ScanModel::Wce:
            return wceAddition;
        case ScanModel::Quelba:
            return quelbaLayout();
    }
    return pdt3100Layout();
}

Scan readScan(const records::Layout& layout, const QByteArray& line) {
    // The record is fitted to kScanRecordWidth, so missing bytes read as blanks.
    const records::Record r(line, kScanRecordWidth);
    return {r.text(records::field(layout, "code")), r.number(records::field(layout, "quantity"))};
}

// The first 13 characters are blank-padded. When a blank follows at least one character, the part
// before it is zero-padded on the left: "12345" gives "0000000012345". A code with no blank, or
// one starting with a blank, comes back only blank-padded.
QString paddedCode(const QString& code) {
    const QString first = code.left(13).leftJustified(13, ' ');
    const qsizetype blank = first.indexOf(' ');
    if (blank <= 0) return first;
    return first.left(blank).rightJustified(13, '0');
}

// Everything before the first digit from 1 to 9 is dropped, letters and blanks included:
// "0000000012345" gives "12345", and all zeros give an empty string.
QString strippedCode(const QString& padded) {
    for (qsizetype i = 0; i < padded.size(); ++i)
        if (padded[i] >= '1' && padded[i] <= '9') return padded.mid(i);
    return {};
}

// Under 8 characters, the whole string is the number. Exactly 8 starting with '2' gives the 6
// characters after that '2', so "21234567" gives 123456. Any other length, or a failed conversion,
// gives 0.
qint32 internalCode(const QString& stripped) {
    QString digits;
    if (stripped.size() < 8)
        digits = stripped;
    else if (stripped.size() == 8 && stripped.startsWith('2'))
        digits = stripped.mid(1, 6);
    else
        return 0;
    return num::toInt32(num::val(digits)).value_or(0);
}

// A blank at the 8th character marks a 7-character code: "1234567" padded gives "1234567";
// otherwise all 12 characters are kept.
QString wceCode(const QString& field) {
    const QString f = field.leftJustified(12, ' ');
    return f[7] == ' ' ? f.left(7) : f.left(12);
}

// ---- Telxon article record ----------------------------------------------------------------------

const records::Layout& telxonArticleLayout() {
    static const records::Layout layout{
        {"code", 1, 13}, {"description", 14, 30}, {"pack", 44, 3}, {"end", 47, 1}};
    return layout;
}

// For example, 42 gives "0000000000042".
QString telxonArticleCode(qint64 codart) { return QString::number(codart).rightJustified(13, '0'); }

// The value is rounded half to even and zero-padded to 3 digits, and only the first 3 characters
// are kept: 12.5 gives "012", while 1234 gives "123".
QString telxonPackSize(double imbart) {
    const double whole = num::roundHalfEven(imbart);
    const QString digits = QString::number(qint64(qBound(-1e15, whole, 1e15)));
    return digits.rightJustified(3, '0').left(3);
}

// The end field always holds "*".
QByteArray telxonArticleRecord(const QString& code, const QString& description, double imbart) {
    return records::write(telxonArticleLayout(), {{"code", code},
                                                  {"description", description},
                                                  {"pack", telxonPackSize(imbart)},
                                                  {"end", QStringLiteral("*")}});
}

// ---- METEOR EACQ code -------------------------------------------------------------------------

qint32 eacqArticleCode(const QString& code) {
    // A code counts only when it starts with '1' and its first 10 characters are ASCII digits
    // followed only by blanks: "12345" gives 12345, while "12a" or "2345" gives 0.
    if (!code.startsWith(QLatin1Char('1'))) return 0;
    const QString first = code.left(10);
    qsizetype digits = 0;
    while (digits < first.size() && first.at(digits).isDigit() && first.at(digits).unicode() < 128)
        ++digits;
    for (qsizetype i = digits; i < first.size(); ++i)
        if (first.at(i) != QLatin1Char(' ')) return 0;
    return first.left(digits).toInt();
}

// ---- METEOR returned file ---------------------------------------------------------------------

const records::Layout& meteorCountLayout() {
    static const records::Layout layout{{"code", 1, 6}, {"quantity", 7, 5}, {"ean", 12, 13}};
    return layout;
}

// The article-store code selects the article layout; every other store reads the count layout.
const records::Layout& dati1Layout(qint32 codfat) {
    return codfat == kMeteorArticleStore ? meteorArticleLayout() : meteorCountLayout();
}

MeteorReturn readDati1(qint32 codfat, const QByteArray& line) {
    const records::Layout& layout = dati1Layout(codfat);
    const records::Record r(line, kMeteorRecordWidth);
    // The EAN is blank-padded to 13 and the code to 6, whatever the layout's field widths.
    return {r.text(records::field(layout, "ean")).leftJustified(13, ' '),
            r.text(records::field(layout, "code")).leftJustified(6, ' '),
            r.number(records::field(layout, "quantity"))};
}

// A blank within the first 6 characters, after at least one character, cuts the code there and
// zero-pads it to 6: "123 " gives "000123". Otherwise the whole field is returned unchanged.
QString meteorShortCode(const QString& eanField) {
    const qsizetype blank = eanField.left(6).indexOf(QLatin1Char(' '));
    if (blank <= 0) return eanField;
    return eanField.left(blank).rightJustified(6, '0');
}

std::optional<qint32> meteorCodeNumber(const QString& codeField) {
    const QString digits = codeField.trimmed();
    // A field that is empty or holds any non-digit after trimming has no number.
    if (digits.isEmpty()) return std::nullopt;
    for (const QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    return digits.toInt();
}

// ---- DL764 record -------------------------------------------------------------------------------

const records::Layout& dl764Layout() {
    // The fields overlap: the long code covers bytes 16 to 28, and the short code 16 to 23 with
    // its mark at byte 24. The quantity of 1 to 3 digits starts at byte 30, closed by a "|" at
    // byte 31, 32 or 33.
    static const records::Layout layout{
        {"long", 16, 13}, {"short", 16, 8}, {"mark", 24, 1}, {"q1", 30, 1},   {"q2", 30, 2},
        {"q3", 30, 3},    {"end1", 31, 1},  {"end2", 32, 1}, {"end3", 33, 1},
    };
    return layout;
}

Dl764Record readDl764(const QByteArray& line) {
    const records::Record record(line, kScanRecordWidth);
    const auto field = [](const char* name) -> const records::Field& {
        return records::field(dl764Layout(), name);
    };
    const auto marked = [&](const char* name) { return record.bytes(field(name)) == "|"; };
    Dl764Record r;
    // A "|" at byte 24 marks an 8-character short code; otherwise the 13-character long code is
    // read.
    r.code = marked("mark") ? record.text(field("short")).leftJustified(8, ' ')
                            : record.text(field("long")).leftJustified(13, ' ');
    // every mark is tested, the last one found wins
    if (marked("end1")) r.quantityText = record.text(field("q1"));
    if (marked("end2")) r.quantityText = record.text(field("q2"));
    // For example, "12|" at bytes 30 to 32 sets only end2 and gives "12". With no mark, the
    // quantity text stays empty.
    if (marked("end3")) r.quantityText = record.text(field("q3"));
    return r;
}

QString dl764SoughtCode(const QString& code) {
    // a short code has no blank past its 8 characters: it is sought as it stands
    return code.indexOf(QLatin1Char(' ')) >= 1 ? paddedCode(code) : code;
}

// ---- METEOR article record ----------------------------------------------------------------------

const records::Layout& meteorArticleLayout() {
    // The numeric fields are right-aligned and zero-filled.
    static const records::Layout layout{
        {"ean", 1, 13},
        {"description", 14, 30},
        {"pack", 44, 3, records::Align::Right, '0'},
        {"quantity", 47, 5, records::Align::Right, '0'},
        {"code", 52, 6, records::Align::Right, '0'},
    };
    return layout;
}

QByteArray meteorArticleRecord(const MeteorArticle& a) {
    // Values are given by position, so the list order must match the layout's field order.
    return records::write(meteorArticleLayout(),
                          QStringList{a.ean, a.description, telxonPackSize(a.pack),
                                      QString::number(a.quantity), QString::number(a.code)});
}

// ---- article list line --------------------------------------------------------------------------

ArticleListEntry readArticleListLine(const QByteArray& line) {
    // The first member takes bytes 2 to 14 of the line, and the second takes bytes 18 to 31.
    return {line.left(14).right(13), line.left(31).right(14)};
}

// Leading blanks become zeros after the field is fitted to 13: "   12345" gives "00012345"
// followed by five blanks. An all-blank field stays blank.
QByteArray zeroLedEan(const QByteArray& eanField) {
    QByteArray ean = fitted(eanField, 13);
    const char* bytes = ean.constData();
    qsizetype first = 0;
    while (first < ean.size() && bytes[first] == ' ') ++first;
    if (first == ean.size()) return ean;
    std::fill_n(ean.data(), first, '0');
    return ean;
}

}  // namespace terminals

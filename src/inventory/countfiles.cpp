/*
 * Gives each count layout its field positions and line width, and cuts every line of a count file
 * into a code and a quantity by those positions. It also builds the paths a store's count files
 * are read from, and normalizes article codes. readCountLines takes the width and the fields for
 * the same enum value from two separate switches, so both must get a case when a layout is added.
 */
#include "inventory/countfiles.h"

#include "common/cp1252.h"
#include "common/numbers.h"
#include "terminals/layouts.h"

namespace inventory {

// The layouts are function statics built on the first call and returned by reference, so the field
// references readCountLines holds stay valid. Eacq breaks out of the switch, so any value outside
// the named cases also gets the EACQ layout.
const records::Layout& countLayout(CountLayout layout) {
    static const records::Layout inve1{{"code", 1, 13}, {"quantity", 44, 5}};
    static const records::Layout dati1{{"code", 1, 13}, {"quantity", 47, 5}};
    static const records::Layout eacq{{"code", 1, 13}, {"quantity", 36, 5}};
    switch (layout) {
        case CountLayout::Telxon:
            return terminals::telxonCountLayout();  // the order file's record
        case CountLayout::MeteorInve1:
            return inve1;
        case CountLayout::MeteorDati1:
            return dati1;
        case CountLayout::Eacq:
            break;
    }
    return eacq;
}

namespace {
// The width of a line of the layout.
int countLineWidth(CountLayout layout) {
    switch (layout) {
        case CountLayout::Telxon:
            return 17;
        case CountLayout::MeteorInve1:
        case CountLayout::MeteorDati1:
            return 57;
        case CountLayout::Eacq:
            break;
    }
    // The EACQ width is also the fallback for any unnamed value, matching countLayout.
    return 40;
}
}  // namespace

QVector<CountLine> readCountLines(CountLayout layout, const QByteArray& content) {
    const int width = countLineWidth(layout);
    const records::Layout& fields = countLayout(layout);
    // The fields are looked up once per file, not once per line.
    const records::Field& code = records::field(fields, "code");
    const records::Field& quantity = records::field(fields, "quantity");
    QVector<CountLine> out;
    records::forEachLine(content, [&](QByteArrayView line) {
        const records::Record r(line, width);
        out << CountLine{r.text(code), r.number(quantity)};
    });
    return out;
}

// Example: "12345678" is padded to "12345678" plus five blanks, and its first blank sits at index
// 8. That gives 13 - 8 = 5 zeros, so the result is "0000012345678". A blank at index 0, or no
// blank at all, returns the padded text unchanged.
QString completeEacqCode(const QString& code) {
    const QString c = code.left(13).leftJustified(13, ' ');
    const qsizetype blank = c.indexOf(' ');
    if (blank < 1) return c;  // no blank, or a blank first
    return QString(13 - blank, '0') + c.left(blank);
}

// Examples: 3 lines give 333.33, which rounds to 333. 400 lines give 2.5, which rounds to 2. 2000
// lines give 0.5, which rounds to 0.
std::optional<int> eacqStep(int lines) {
    if (lines <= 0) return std::nullopt;
    return int(num::roundHalfEven(1000.0 / lines));
}

std::optional<QString> telxonCountFile(const QString& pathTelxonInv, const StoreRecord& record) {
    if (!record.whole) return std::nullopt;
    const QString code = record.field(1);
    // Only ASCII letters, ASCII digits and blanks pass. An empty code passes and gives
    // "<path>00.DAT".
    for (const QChar c : code)
        if (!(c == ' ' || (c.unicode() < 128 && c.isLetterOrNumber()))) return std::nullopt;
    return pathTelxonInv + QStringLiteral("00") + code + QStringLiteral(".DAT");
}

MeteorFile meteorCountFile(const QString& drive, qint32 codfat) {
    if (codfat == 809)
        return {drive + QStringLiteral("\\meteor\\dati1.dat"), CountLayout::MeteorDati1};
    return {drive + QStringLiteral("\\meteor\\inve1.dat"), CountLayout::MeteorInve1};
}

// Example: "000123" skips three zeros and keeps "123", padded to 13. A code of only zeros becomes
// 13 blanks.
QString stripLeadingZeros(const QString& code) {
    qsizetype p = 0;
    while (p < code.size() && code[p] == '0') ++p;
    return code.mid(p).left(13).leftJustified(13, ' ');
}

}  // namespace inventory

/*
 * Parses fixed-width article files into records. Each line is cut or padded to
 * kArticleRecordLength bytes, and its fields are found by name in the layout. A line whose code is
 * not a whole number within qint32 is skipped, but it still counts in `lines`. Prices become
 * ten-thousandths by integer arithmetic. A price too large for that aborts the whole read with an
 * error and no records. Note and end of validity come from the last accepted line.
 */
#include "downloads/articlefile.h"

#include <cmath>

#include "common/cp1252.h"

namespace downloads {
namespace {

records::Field field(const char* name, int start, int width) { return {name, start, width}; }

// Halves to even; a whole value (the usual case) needs no rounding.
double whole(double v) { return std::floor(v) == v ? v : num::roundHalfEven(v); }

bool isBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

// Trims blanks and tabs at both ends and accepts one leading sign; every remaining byte must be a
// digit. " -42 " gives -42, while "1 2", "+" and "" give no value.
std::optional<qint64> wholeNumber(QByteArrayView bytes) {
    qsizetype from = 0;
    qsizetype to = bytes.size();
    while (from < to && isBlank(bytes[from])) ++from;
    while (to > from && isBlank(bytes[to - 1])) --to;
    bool negative = false;
    if (from < to && (bytes[from] == '+' || bytes[from] == '-')) negative = bytes[from++] == '-';
    // At most 18 digits, so the largest value, 999999999999999999, cannot overflow qint64 in the
    // loop below.
    if (from == to || to - from > 18) return std::nullopt;
    qint64 v = 0;
    for (qsizetype i = from; i < to; ++i) {
        if (bytes[i] < '0' || bytes[i] > '9') return std::nullopt;
        v = v * 10 + (bytes[i] - '0');
    }
    return negative ? -v : v;
}

// Start is 1-based and the slice is clamped to both the line and the record length. With a 60-byte
// line, start 54 and width 13 give bytes 54..60, that is 7 bytes.
QByteArrayView column(QByteArrayView line, int start, int width) {
    const qsizetype from = start - 1;
    const qsizetype end = qMin<qsizetype>(line.size(), kArticleRecordLength);
    if (width <= 0 || from >= end) return {};
    return line.sliced(from, qMin<qsizetype>(width, end - from));
}

QString normalisedEan(QByteArrayView bytes) {
    const std::optional<qint64> number = wholeNumber(bytes);
    // A non-negative number is zero-padded: " 123 " becomes "0000000000123". A negative number
    // takes the text path below.
    if (number && *number >= 0) return QString::number(*number).rightJustified(13, '0');
    QString t = cp1252::decode(bytes);
    // Text longer than 13 characters is kept whole, not cut.
    return t.size() < 13 ? t.leftJustified(13, ' ') : t;
}

const ArticleLayout& centreLayout() {
    static const ArticleLayout layout{
        {field("codart", 1, 9), field("desart", 10, 30), field("imbart", 42, 3),
         field("ivart", 45, 2), field("przart", 47, 7), field("ean", 54, 13),
         field("desgru", 67, 20), field("note", 154, 10), field("datafine", 164, 10)},
        1000,
        false};
    return layout;
}

const ArticleLayout& wholesalerLayout() {
    static const ArticleLayout layout{
        {field("codart", 1, 9), field("desart", 10, 30), field("ean", 46, 13),
         field("ivart", 66, 2), field("imbart", 93, 3), field("desgru", 117, 20),
         field("note", 154, 10), field("datafine", 164, 10)},
        1000,
        true};
    return layout;
}

ArticleFile readArticleFile(const QByteArray& content, const ArticleLayout& layout) {
    const auto named = [&layout](const char* name) -> const records::Field& {
        return records::field(layout.fields, name);
    };
    // The fields are looked up once, before the loop, and reused for every line.
    const records::Field &code = named("codart"), &desart = named("desart"),
                         &imbart = named("imbart"), &ivart = named("ivart"),
                         &przart = named("przart"), &ean = named("ean"), &desgru = named("desgru"),
                         &note = named("note"), &datafine = named("datafine");

    ArticleFile file;
    const QList<QByteArray> lines = records::splitLines(content);
    file.lines = int(lines.size());
    file.records.reserve(lines.size());
    std::optional<records::Record> last;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const records::Record record(lines[i], kArticleRecordLength);
        const std::optional<qint64> codart = wholeNumber(record.bytes(code));
        // A code beyond qint32 is skipped like a non-numeric one.
        if (!codart || *codart < INT32_MIN || *codart > INT32_MAX) continue;

        ArticleRecord r;
        r.codart = qint32(*codart);
        r.desart = record.text(desart);
        r.imbart = record.number(imbart);
        // Rounded, then clamped to qint16, so an oversized VAT value saturates instead of
        // wrapping.
        r.ivart = qint16(qBound(-32768.0, whole(record.number(ivart)), 32767.0));
        if (przart.width > 0 && layout.priceScale > 0) {
            // thousandths (or hundredths) become ten-thousandths exactly, with no binary detour
            const double units = whole(record.number(przart));
            // With priceScale 1000 the factor is 10: a column "0001250" gives units 1250 and raw
            // 12500, which is 1.25.
            const qint64 factor = 10000 / layout.priceScale;
            // a number in E notation can pass any currency ("9e99"): no price, not a wrapped one
            if (!(std::fabs(units) < 9.2e18 / double(factor))) {
                file.error = QStringLiteral("riga %1: prezzo \"%2\" non valido")
                                 .arg(i + 1)
                                 .arg(record.text(przart).trimmed());
                // Records already read are dropped, so the caller sees the error with no records.
                file.records.clear();
                return file;
            }
            r.przart = num::Currency::fromRaw(qint64(units) * factor);
        }
        r.ean = layout.padNumericEan ? normalisedEan(record.bytes(ean)) : record.text(ean);
        r.desgru = record.text(desgru);
        file.records.push_back(std::move(r));
        // Only accepted lines update `last`, so skipped trailing lines do not supply the note and
        // end date.
        last = record;
    }
    if (last) {
        file.note = last->text(note);
        file.datafine = last->text(datafine);
    }
    return file;
}

QString priceListFileName(const QString& listino) {
    if (listino == QLatin1String("01")) return QStringLiteral("lisquar.txt");
    if (listino == QLatin1String("33")) return QStringLiteral("agelisquar.txt");
    return {};
}

}  // namespace downloads

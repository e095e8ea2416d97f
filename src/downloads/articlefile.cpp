#include "downloads/articlefile.h"

#include <cmath>

#include "common/codec.h"

namespace downloads {
namespace {

records::Field field(const char* name, int start, int width) { return {name, start, width}; }

// The byte range of a named field; width 0 when the layout has no such field.
struct Slice {
    int from = 0;
    int width = 0;
};

Slice slice(const records::Layout& layout, const char* name) {
    for (const records::Field& f : layout)
        if (f.name == QLatin1String(name)) return {f.start - 1, f.width};
    return {};
}

// A line taken as a record of kArticleRecordLength bytes: what lies past its end reads as blanks.
class Record {
public:
    explicit Record(QByteArrayView line)
        : m_line(line.first(qMin<qsizetype>(line.size(), kArticleRecordLength))) {}
    // The bytes of the field that the line holds (fewer than its width when the line is short).
    QByteArrayView bytes(Slice s) const {
        if (s.width <= 0 || s.from >= m_line.size()) return {};
        return m_line.sliced(s.from, qMin<qsizetype>(s.width, m_line.size() - s.from));
    }
    // The field as it stands, blank-padded to its width.
    QString text(Slice s) const {
        QString t = cp1252::decode(bytes(s));
        if (t.size() < s.width) t.append(QString(s.width - t.size(), ' '));
        return t;
    }
    // The leading number of the field.
    double number(Slice s) const {
        const QByteArrayView b = bytes(s);
        // digits and blanks alone (the usual field) need no text: the same value as num::val
        double v = 0;
        int digits = 0;
        for (char c : b) {
            if (c >= '0' && c <= '9') {
                v = v * 10 + (c - '0');
                ++digits;
            } else if (c != ' ') {
                return num::val(QString::fromLatin1(b));
            }
        }
        return digits <= 15 ? v : num::val(QString::fromLatin1(b));
    }

private:
    QByteArrayView m_line;
};

// Halves to even; a whole value (the usual case) needs no rounding.
double whole(double v) { return std::floor(v) == v ? v : num::roundHalfEven(v); }

bool isBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::optional<qint64> wholeNumber(QByteArrayView bytes) {
    qsizetype from = 0;
    qsizetype to = bytes.size();
    while (from < to && isBlank(bytes[from])) ++from;
    while (to > from && isBlank(bytes[to - 1])) --to;
    bool negative = false;
    if (from < to && (bytes[from] == '+' || bytes[from] == '-')) negative = bytes[from++] == '-';
    if (from == to || to - from > 18) return std::nullopt;
    qint64 v = 0;
    for (qsizetype i = from; i < to; ++i) {
        if (bytes[i] < '0' || bytes[i] > '9') return std::nullopt;
        v = v * 10 + (bytes[i] - '0');
    }
    return negative ? -v : v;
}

QByteArrayView column(QByteArrayView line, int start, int width) {
    const qsizetype from = start - 1;
    const qsizetype end = qMin<qsizetype>(line.size(), kArticleRecordLength);
    if (width <= 0 || from >= end) return {};
    return line.sliced(from, qMin<qsizetype>(width, end - from));
}

QString normalisedEan(QByteArrayView bytes) {
    const std::optional<qint64> number = wholeNumber(bytes);
    if (number && *number >= 0) return QString::number(*number).rightJustified(13, '0');
    QString t = cp1252::decode(bytes);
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
    const Slice code = slice(layout.fields, "codart");
    const Slice desart = slice(layout.fields, "desart");
    const Slice imbart = slice(layout.fields, "imbart");
    const Slice ivart = slice(layout.fields, "ivart");
    const Slice przart = slice(layout.fields, "przart");
    const Slice ean = slice(layout.fields, "ean");
    const Slice desgru = slice(layout.fields, "desgru");
    const Slice note = slice(layout.fields, "note");
    const Slice datafine = slice(layout.fields, "datafine");

    ArticleFile file;
    const QList<QByteArray> lines = records::splitLines(content);
    file.lines = int(lines.size());
    file.records.reserve(lines.size());
    std::optional<Record> last;
    for (const QByteArray& line : lines) {
        const Record record(line);
        const std::optional<qint64> codart = wholeNumber(record.bytes(code));
        if (!codart || *codart < INT32_MIN || *codart > INT32_MAX) continue;

        ArticleRecord r;
        r.codart = qint32(*codart);
        r.desart = record.text(desart);
        r.imbart = record.number(imbart);
        r.ivart = qint16(qBound(-32768.0, whole(record.number(ivart)), 32767.0));
        if (przart.width > 0 && layout.priceScale > 0) {
            // thousandths (or hundredths) become ten-thousandths exactly, with no binary detour
            const double units = whole(record.number(przart));
            r.przart = num::Currency::fromRaw(qint64(units) * (10000 / layout.priceScale));
        }
        r.ean = layout.padNumericEan ? normalisedEan(record.bytes(ean)) : record.text(ean);
        r.desgru = record.text(desgru);
        file.records.push_back(std::move(r));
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

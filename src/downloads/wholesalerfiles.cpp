/*
 * Builds the server and local names of the wholesaler's dated files and recognises local copies by
 * name. It also parses the EAN and price files into records. Both readers go through readLines,
 * which counts every line, including skipped ones. Prices are read as hundredths, and the retail
 * price is narrowed to what a single-precision field shows.
 */
#include "downloads/wholesalerfiles.h"

#include <QRegularExpression>
#include <charconv>
#include <cstdlib>

#include "common/records.h"
#include "downloads/articlefile.h"

namespace downloads::wholesaler {
namespace {

QString stem(char letter, const QDate& day) {
    // 'X' on 12 November 2021 gives "X202111". Year and month are always zero-padded.
    return QChar::fromLatin1(letter) + QString::number(day.year()).rightJustified(4, '0') +
           QString::number(day.month()).rightJustified(2, '0');
}

std::optional<qint32> code(QByteArrayView line) {
    // A code outside the qint32 range gives nothing, the same as a missing code, so the line is
    // skipped.
    const std::optional<qint64> v = wholeNumber(column(line, 1, 9));
    if (!v || *v < INT32_MIN || *v > INT32_MAX) return std::nullopt;
    return qint32(*v);
}

// A column that holds a number (blanks around it allowed; "." or "," as the decimal point).
std::optional<double> number(QByteArrayView bytes) {
    const QString text = QString::fromLatin1(bytes);
    if (!num::isNumeric(text)) return std::nullopt;
    // The comma is turned into a point after the numeric check, so "12,50" and "12.50" read the
    // same.
    return num::val(QString(text).replace(',', '.'));
}

// Every line counts; `read` gives the record of a line, or nothing to skip it.
template <class Line, class Read>
DatedFile<Line> readLines(const QByteArray& content, Read read) {
    DatedFile<Line> file;
    const QList<QByteArray> lines = records::splitLines(content);
    // Counts every line, including skipped ones, so the load's progress bar is sized to the whole
    // file.
    file.lines = int(lines.size());
    for (const QByteArray& line : lines)
        if (std::optional<Line> record = read(line)) file.records.push_back(std::move(*record));
    return file;
}

}  // namespace

QString remoteName(char letter, const QDate& day) {
    // Days 10 to 31 give the same remote and local name. Only days 1 to 9 differ, by the leading
    // zero.
    return stem(letter, day) + QString::number(day.day()).rightJustified(2, '0') + ".TXT";
}

QString localName(char letter, const QDate& day) {
    return stem(letter, day) + QString::number(day.day()) + ".TXT";
}

bool isDatedName(const QString& fileName) {
    // Seven digits match a local name for days 1 to 9. Eight digits match days 10 to 31 and
    // two-digit remote-style names too.
    static const QRegularExpression dated(QStringLiteral("^[ATXO][0-9]{7,8}\\.txt$"),
                                          QRegularExpression::CaseInsensitiveOption);
    return dated.match(fileName).hasMatch();
}

QDate dayOfLocalName(char letter, const QString& fileName) {
    static const QRegularExpression dated(
        QStringLiteral("^(.)([0-9]{4})([0-9]{2})([0-9]{1,2})\\.txt$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = dated.match(fileName);
    if (!m.hasMatch() || m.captured(1).toUpper() != QChar::fromLatin1(letter)) return {};
    const QDate day(m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
    // a day of two digits below 10 is not a name the fetch makes
    if (!day.isValid() || (m.captured(4).size() == 2 && day.day() < 10)) return {};
    return day;
}

DatedFile<EanLine> readEanFile(const QByteArray& content) {
    return readLines<EanLine>(content, [](QByteArrayView line) -> std::optional<EanLine> {
        const std::optional<qint32> codart = code(line);
        if (!codart) return std::nullopt;
        // Lines without a code are skipped. The EAN is taken from its own column and normalised.
        return EanLine{*codart, normalisedEan(column(line, 12, 13))};
    });
}

DatedFile<PriceLine> readPriceFile(const QByteArray& content) {
    return readLines<PriceLine>(content, [](QByteArrayView line) -> std::optional<PriceLine> {
        const std::optional<qint32> codart = code(line);
        const std::optional<double> price = number(column(line, 37, 7));
        if (!codart || !price) return std::nullopt;
        const std::optional<double> retail = number(column(line, 44, 13));
        // A price column of "1234" gives 12.34. A retail column that holds no number gives 0.
        return PriceLine{*codart, num::Currency::fromDouble(*price / 100),
                         retail ? single(*retail / 100) : 0.0};
    });
}

double single(double v) {
    char buffer[32];
    // std::to_chars writes the shortest text that reads back as the same float. Reading that text
    // as a double keeps 1.99 instead of 1.99000000953.
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, float(v));
    *r.ptr = '\0';
    return std::strtod(buffer, nullptr);
}

}  // namespace downloads::wholesaler

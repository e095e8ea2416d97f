#include "terminals/layouts.h"

#include <cmath>
#include <limits>

#include "common/codec.h"
#include "common/numbers.h"

namespace terminals {
namespace {

QByteArray fitted(const QByteArray& line, int width) {
    return line.left(width).leftJustified(width, ' ');
}

}  // namespace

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
        value = qMin<qint64>(value * 10 + (c - '0'), std::numeric_limits<qint32>::max());
    }
    return qint32(negative ? -value : value);
}

// ---- Telxon count record ------------------------------------------------------------------------

const records::Layout& telxonCountLayout() {
    static const records::Layout layout{{"code", 1, 13}, {"quantity", 14, 4}};
    return layout;
}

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
    const qsizetype comma = s.text.indexOf(',');
    s.hasCode = comma > 0;
    if (!s.hasCode) return s;
    s.code = cp1252::decode(s.text.left(comma));
    s.quantity = leadingNumber(s.text.mid(comma + 1, kC8000QuantityWidth), true);
    return s;
}

QString c8000NewOrderCode(const QString& code) {
    return code.size() == 8 ? QStringLiteral("00000") + code : code;
}

QString c8000PaddedCode(const QString& code) {
    const QString first = code.left(13).leftJustified(13, ' ');
    const qsizetype blank = first.indexOf(' ');
    if (blank <= 0) return first;
    return first.left(blank).rightJustified(13, '0');
}

// ---- Telxon article record ----------------------------------------------------------------------

const records::Layout& telxonArticleLayout() {
    static const records::Layout layout{
        {"code", 1, 13}, {"description", 14, 30}, {"pack", 44, 3}, {"end", 47, 1}};
    return layout;
}

QString telxonArticleCode(qint64 codart) { return QString::number(codart).rightJustified(13, '0'); }

QString telxonPackSize(double imbart) {
    const double whole = num::roundHalfEven(imbart);
    const QString digits = QString::number(qint64(qBound(-1e15, whole, 1e15)));
    return digits.rightJustified(3, '0').left(3);
}

QByteArray telxonArticleRecord(const QString& code, const QString& description, double imbart) {
    return records::write(telxonArticleLayout(), {{"code", code},
                                                  {"description", description},
                                                  {"pack", telxonPackSize(imbart)},
                                                  {"end", QStringLiteral("*")}});
}

// ---- METEOR article record ----------------------------------------------------------------------

const records::Layout& meteorArticleLayout() {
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
    return records::write(meteorArticleLayout(), {{"ean", a.ean},
                                                  {"description", a.description},
                                                  {"pack", QString::number(a.pack)},
                                                  {"quantity", QString::number(a.quantity)},
                                                  {"code", QString::number(a.code)}});
}

// ---- article list line --------------------------------------------------------------------------

ArticleListEntry readArticleListLine(const QByteArray& line) {
    return {line.left(14).right(13), line.left(31).right(14)};
}

QByteArray zeroLedEan(const QByteArray& eanField) {
    QByteArray ean = fitted(eanField, 13);
    qsizetype first = 0;
    while (first < ean.size() && ean[first] == ' ') ++first;
    if (first == ean.size()) return ean;
    for (qsizetype i = 0; i < first; ++i) ean[i] = '0';
    return ean;
}

}  // namespace terminals

#include "common/numbers.h"

#include <QByteArray>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <limits>

namespace num {
namespace {

bool isBlank(QChar c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

enum class Mode { HalfEven, HalfAway };

// A magnitude given by its decimal digits, the first of which stands at 10^exp10, rounded to
// `decimals` places: a whole number of 10^-decimals units written in decimal digits ("0" for zero).
QByteArray roundDigits(QByteArray digits, int exp10, int decimals, Mode mode) {
    const int keep = exp10 + 1 + decimals;  // digits of `digits` that lie above the rounding point
    if (keep < 0) return "0";
    if (keep >= digits.size()) {
        digits.append(QByteArray(keep - digits.size(), '0'));
    } else {
        const QByteArray rest = digits.mid(keep);
        digits.truncate(keep);
        bool up = false;
        if (rest[0] > '5') {
            up = true;
        } else if (rest[0] == '5') {
            const bool exactHalf = rest.mid(1).count('0') == rest.size() - 1;
            if (!exactHalf || mode == Mode::HalfAway) {
                up = true;
            } else {
                const char last = digits.isEmpty() ? '0' : digits.back();
                up = (last - '0') % 2 == 1;
            }
        }
        if (up) {
            int i = digits.size() - 1;
            while (i >= 0 && digits[i] == '9') digits[i--] = '0';
            if (i < 0)
                digits.prepend('1');
            else
                ++digits[i];
        }
    }
    while (digits.size() > 1 && digits[0] == '0') digits.remove(0, 1);
    if (digits.isEmpty()) digits = "0";
    return digits;
}

// |v| rounded to `decimals` places, as roundDigits gives it. The value is taken at 15 significant
// digits, as VB shows a double, so 2.675 and 1.005 count as the halves a user sees rather than
// their binary neighbours.
QByteArray scaledDigits(double v, int decimals, Mode mode) {
    const QByteArray e = QByteArray::number(std::fabs(v), 'e', 14);  // d.dddddddddddddde±XX
    const int ePos = e.indexOf('e');
    QByteArray digits = e.left(ePos);
    digits.remove(1, 1);
    return roundDigits(digits, e.mid(ePos + 1).toInt(), decimals, mode);
}

// Wide enough for the product of two currencies.
using Wide = __int128;

Wide magnitude(Wide v) { return v < 0 ? -v : v; }

QByteArray wholeDigits(Wide magnitude) {
    QByteArray digits;
    do {
        digits.prepend(char('0' + int(magnitude % 10)));
        magnitude /= 10;
    } while (magnitude != 0);
    return digits;
}

Wide wholeValue(const QByteArray& digits) {
    Wide v = 0;
    for (const char d : digits) v = v * 10 + (d - '0');
    return v;
}

// `magnitude` × 10^-scale, every digit of it exact, rounded as roundDigits does.
QByteArray exactDigits(Wide magnitude, int scale, int decimals, Mode mode) {
    const QByteArray digits = wholeDigits(magnitude);
    return roundDigits(digits, int(digits.size()) - 1 - scale, decimals, mode);
}

// A currency of `raw` ten-thousandths, saturated past the range of a currency as a conversion is.
Currency saturated(Wide raw) {
    constexpr int64_t maxRaw = std::numeric_limits<int64_t>::max();
    if (magnitude(raw) > maxRaw) return Currency::fromRaw(raw < 0 ? -maxRaw : maxRaw);
    return Currency::fromRaw(int64_t(raw));
}

double rounded(double v, int decimals, Mode mode) {
    if (!std::isfinite(v)) return v;
    decimals = qBound(0, decimals, 15);
    const QByteArray digits = scaledDigits(v, decimals, mode);
    const double r = QByteArray(digits + "e-" + QByteArray::number(decimals)).toDouble();
    return v < 0 && r != 0 ? -r : r;
}

template <typename Int>
std::optional<Int> toWhole(double v) {
    if (!std::isfinite(v)) return std::nullopt;
    const double r = rounded(v, 0, Mode::HalfEven);
    if (r < double(std::numeric_limits<Int>::min()) || r > double(std::numeric_limits<Int>::max()))
        return std::nullopt;
    return Int(r);
}

// The value of a numeric text: blanks around, a sign, digits with one "." or "," as decimal point,
// an optional exponent. Nothing when anything else is in it.
std::optional<double> numericValue(const QString& text) {
    const QString t = text.trimmed();
    int i = 0;
    QByteArray clean;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) clean += char(t[i++].unicode());
    int digits = 0;
    bool point = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c >= '0' && c <= '9') {
            clean += char(c.unicode());
            ++digits;
        } else if ((c == '.' || c == ',') && !point) {
            clean += '.';
            point = true;
        } else {
            break;
        }
    }
    if (digits == 0) return std::nullopt;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        clean += 'e';
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) clean += char(t[i++].unicode());
        int expDigits = 0;
        for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i, ++expDigits)
            clean += char(t[i].unicode());
        if (expDigits == 0) return std::nullopt;
    }
    if (i != t.size()) return std::nullopt;
    bool ok = false;
    const double v = clean.toDouble(&ok);
    if (!ok) return std::nullopt;
    return v;
}

// The grouped form of a shown number: 1 to 3 digits, groups of three after points, an optional
// decimal comma. A single point without a comma is not it: that point is a decimal point.
std::optional<double> groupedValue(const QString& text) {
    static const QRegularExpression form(
        QStringLiteral("^([+-]?)([0-9]{1,3}(?:\\.[0-9]{3})+)(?:,([0-9]*))?$"));
    const QRegularExpressionMatch m = form.match(text.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    const QString whole = m.captured(2);
    const bool comma = m.capturedStart(3) >= 0;
    if (!comma && whole.count(QLatin1Char('.')) < 2) return std::nullopt;
    QString clean = m.captured(1) + QString(whole).remove(QLatin1Char('.'));
    if (comma && !m.captured(3).isEmpty()) clean += QLatin1Char('.') + m.captured(3);
    bool ok = false;
    const double v = clean.toDouble(&ok);
    if (!ok) return std::nullopt;
    return v;
}

template <typename Int>
std::optional<Int> toWhole(const QString& text) {
    const std::optional<double> v = numericValue(text);
    if (!v) return std::nullopt;
    return toWhole<Int>(*v);
}

}  // namespace

double val(const QString& text) {
    // Blanks are dropped wherever they stand, then the longest leading number is read.
    QByteArray s;
    for (QChar c : text)
        if (!isBlank(c)) s += c.unicode() < 128 ? char(c.unicode()) : '\x7f';
    int i = 0;
    QByteArray clean;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) clean += s[i++];
    int digits = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, ++digits) clean += s[i];
    if (i < s.size() && s[i] == '.') {
        clean += s[i++];
        for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, ++digits) clean += s[i];
    }
    if (digits == 0) return 0;
    if (i + 1 < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
        int j = i + 1;
        QByteArray exp = "e";
        if (s[j] == '+' || s[j] == '-') exp += s[j++];
        int expDigits = 0;
        for (; j < s.size() && s[j] >= '0' && s[j] <= '9'; ++j, ++expDigits) exp += s[j];
        if (expDigits > 0) clean += exp;
    }
    const double v = clean.toDouble();
    return std::isfinite(v) ? v : 0;
}

double roundHalfEven(double v, int decimals) { return rounded(v, decimals, Mode::HalfEven); }

double roundHalfAway(double v, int decimals) { return rounded(v, decimals, Mode::HalfAway); }

std::optional<int16_t> toInt16(double v) { return toWhole<int16_t>(v); }

std::optional<int32_t> toInt32(double v) { return toWhole<int32_t>(v); }

std::optional<int16_t> toInt16(const QString& text) { return toWhole<int16_t>(text); }

std::optional<int32_t> toInt32(const QString& text) { return toWhole<int32_t>(text); }

bool isNumeric(const QString& text) { return numericValue(text).has_value(); }

std::optional<double> typedNumber(const QString& text) {
    if (const std::optional<double> v = groupedValue(text)) return v;
    return numericValue(text);
}

std::optional<int16_t> typedInt16(const QString& text) {
    const std::optional<double> v = typedNumber(text);
    return v ? toWhole<int16_t>(*v) : std::nullopt;
}

std::optional<int32_t> typedInt32(const QString& text) {
    const std::optional<double> v = typedNumber(text);
    return v ? toWhole<int32_t>(*v) : std::nullopt;
}

std::optional<int64_t> typedWhole(const QString& text, WholeRange range) {
    static const QRegularExpression grouped(
        QStringLiteral("^([+-]?)([0-9]{1,3}(?:\\.[0-9]{3})+)(?:,0*)?$"));
    std::optional<double> v;
    if (const QRegularExpressionMatch m = grouped.match(text.trimmed()); m.hasMatch())
        v = QString(m.captured(1) + m.captured(2)).remove(QLatin1Char('.')).toDouble();
    else
        v = typedNumber(text);
    return v ? asWhole(*v, range) : std::nullopt;
}

std::optional<int64_t> asWhole(double v, WholeRange range) {
    if (!std::isfinite(v) || std::trunc(v) != v) return std::nullopt;
    if (v < double(range.min) || v > double(range.max)) return std::nullopt;
    return int64_t(v);
}

QString wholeRefusal(const QString& text, WholeRange range) {
    if (text.trimmed().isEmpty() || typedWhole(text, range)) return {};
    if (!typedNumber(text)) return notANumberMessage(text);
    return wholeNumberMessage(text, range);
}

QString wholeNumberMessage(const QString& typed, WholeRange range) {
    return QStringLiteral("Attenzione !!!   \"%1\" non è un numero intero da %2 a %3.")
        .arg(typed.trimmed(), format(double(range.min), QStringLiteral("#,##0")),
             format(double(range.max), QStringLiteral("#,##0")));
}

double typedVal(const QString& text) { return typedNumber(text).value_or(val(text)); }

QString notANumberMessage(const QString& typed) {
    return QStringLiteral("Attenzione !!!   \"%1\" non è un numero.").arg(typed.trimmed());
}

Currency Currency::fromDouble(double v) {
    if (std::isnan(v)) return {};
    constexpr int64_t maxRaw = std::numeric_limits<int64_t>::max();
    // beyond the range of a currency the value saturates rather than wrapping
    if (std::fabs(v) >= 922337203685477.0) return fromRaw(v < 0 ? -maxRaw : maxRaw);
    const QByteArray digits = scaledDigits(v, 4, Mode::HalfEven);
    const int64_t raw = digits.toLongLong();
    return fromRaw(v < 0 ? -raw : raw);
}

QString str(double v) {
    if (std::isnan(v)) return QStringLiteral("NaN");
    if (std::isinf(v)) return v < 0 ? QStringLiteral("-Inf") : QStringLiteral("Inf");
    if (v == 0) return QStringLiteral("0");
    const QLocale loc;
    const QByteArray e = QByteArray::number(std::fabs(v), 'e', 14);
    const int ePos = e.indexOf('e');
    QByteArray digits = e.left(ePos);
    digits.remove(1, 1);
    const int exp10 = e.mid(ePos + 1).toInt();
    while (digits.size() > 1 && digits.back() == '0') digits.chop(1);
    QString out = v < 0 ? QStringLiteral("-") : QString();
    if (exp10 >= 15 || exp10 < -4) {
        // VB's scientific form: 1E+20, 1,5E-05
        out += QChar(digits[0]);
        if (digits.size() > 1) out += loc.decimalPoint() + QString::fromLatin1(digits.mid(1));
        out += QStringLiteral("E%1%2")
                   .arg(exp10 < 0 ? '-' : '+')
                   .arg(std::abs(exp10), 2, 10, QChar('0'));
        return out;
    }
    if (exp10 < 0) {
        out += QStringLiteral("0") + loc.decimalPoint() + QString(-exp10 - 1, '0') +
               QString::fromLatin1(digits);
        return out;
    }
    if (digits.size() <= exp10 + 1)
        return out + QString::fromLatin1(digits) + QString(exp10 + 1 - digits.size(), '0');
    return out + QString::fromLatin1(digits.left(exp10 + 1)) + loc.decimalPoint() +
           QString::fromLatin1(digits.mid(exp10 + 1));
}

namespace {

// Format of a number whose digits `scaled(decimals, percent)` gives rounded to `decimals` places
// (times 100 when `percent`), negative when `negative`.
template <class Scaled>
QString formatScaled(const QString& pattern, bool negative, Scaled scaled) {
    // The number part runs from the first to the last digit placeholder; what stands around it is
    // written as it is.
    int first = -1, last = -1;
    for (int i = 0; i < pattern.size(); ++i)
        if (pattern[i] == '0' || pattern[i] == '#') {
            if (first < 0) first = i;
            last = i;
        }
    if (first < 0) return pattern;
    QString prefix = pattern.left(first);
    QString suffix = pattern.mid(last + 1);
    const QString body = pattern.mid(first, last - first + 1);

    const int point = body.indexOf('.');
    const QString intPart = point < 0 ? body : body.left(point);
    const QString fracPart = point < 0 ? QString() : body.mid(point + 1);
    const bool grouped = intPart.contains(',');
    // integer digits always shown: the placeholders from the first '0' on
    int minInt = 0;
    const int firstZero = intPart.indexOf('0');
    if (firstZero >= 0)
        for (int i = firstZero; i < intPart.size(); ++i)
            if (intPart[i] == '0' || intPart[i] == '#') ++minInt;
    // decimals: all placeholders; those after the last '0' are dropped when they are zero
    int maxDec = 0, minDec = 0;
    for (QChar c : fracPart) {
        if (c == '0' || c == '#') ++maxDec;
        if (c == '0') minDec = maxDec;
    }

    const QByteArray digits = scaled(maxDec, pattern.contains('%'));
    QByteArray intDigits =
        digits.size() > maxDec ? digits.left(digits.size() - maxDec) : QByteArray();
    QByteArray decDigits = digits.right(maxDec).rightJustified(maxDec, '0');
    if (intDigits == "0") intDigits.clear();
    if (intDigits.size() < minInt) intDigits = intDigits.rightJustified(minInt, '0');
    while (decDigits.size() > minDec && decDigits.endsWith('0')) decDigits.chop(1);
    const bool isZero = digits == "0";

    // a pattern without '0' shows nothing for 0
    if (isZero && !body.contains('0')) return prefix + suffix;

    const QLocale loc;
    QString number;
    if (grouped) {
        const QString group = loc.groupSeparator();
        for (int i = 0; i < intDigits.size(); ++i) {
            if (i > 0 && (intDigits.size() - i) % 3 == 0) number += group;
            number += QChar(intDigits[i]);
        }
    } else {
        number = QString::fromLatin1(intDigits);
    }
    if (point >= 0) number += loc.decimalPoint() + QString::fromLatin1(decDigits);
    // a value that rounds to zero shows no sign
    if (negative && !isZero) prefix = loc.negativeSign() + prefix;
    return prefix + number + suffix;
}

}  // namespace

QString format(double v, const QString& pattern) {
    if (!std::isfinite(v)) return str(v);
    return formatScaled(pattern, v < 0, [v](int decimals, bool percent) {
        return scaledDigits(percent ? v * 100 : v, decimals, Mode::HalfAway);
    });
}

QString format(Currency c, const QString& pattern) {
    return formatScaled(pattern, c.raw() < 0, [c](int decimals, bool percent) {
        return exactDigits(magnitude(c.raw()) * (percent ? 100 : 1), 4, decimals, Mode::HalfAway);
    });
}

QString str(Currency c) {
    QByteArray digits = wholeDigits(magnitude(c.raw())).rightJustified(5, '0');
    const QByteArray whole = digits.left(digits.size() - 4);
    QByteArray decimals = digits.right(4);
    while (decimals.endsWith('0')) decimals.chop(1);
    QString out = c.raw() < 0 ? QStringLiteral("-") : QString();
    out += QString::fromLatin1(whole);
    if (!decimals.isEmpty()) out += QLocale().decimalPoint() + QString::fromLatin1(decimals);
    return out;
}

Currency roundHalfAway(Currency c, int decimals) {
    decimals = qBound(0, decimals, 4);
    Wide raw = wholeValue(exactDigits(magnitude(c.raw()), 4, decimals, Mode::HalfAway));
    for (int i = decimals; i < 4; ++i) raw *= 10;
    return saturated(c.raw() < 0 ? -raw : raw);
}

Currency Currency::times(Currency factor) const {
    // the product has eight decimals; it is exact in 128 bits whatever the two currencies hold
    const Wide product = Wide(m_raw) * factor.m_raw;
    const Wide raw = wholeValue(exactDigits(magnitude(product), 8, 4, Mode::HalfEven));
    return saturated(product < 0 ? -raw : raw);
}

QString shown(double v, int minDecimals, bool grouped) {
    if (!std::isfinite(v)) return str(v);
    // the decimals the value holds: its significant digits below the units
    const QByteArray e = QByteArray::number(std::fabs(v), 'e', 14);
    const int ePos = e.indexOf('e');
    QByteArray digits = e.left(ePos);
    digits.remove(1, 1);
    while (digits.size() > 1 && digits.back() == '0') digits.chop(1);
    const int held = v == 0 ? 0 : int(digits.size()) - 1 - e.mid(ePos + 1).toInt();
    const int decimals = qBound(0, std::max(held, minDecimals), 15);
    QString pattern = grouped ? QStringLiteral("#,##0") : QStringLiteral("0");
    if (decimals > 0) pattern += QLatin1Char('.') + QString(decimals, QLatin1Char('0'));
    return format(v, pattern);
}

}  // namespace num

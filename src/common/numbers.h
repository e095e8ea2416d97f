#pragma once
// The number helpers every rule leans on: Val, the two roundings, whole-number conversions,
// Currency and Format with the locale's separators.
#include <QString>
#include <cstdint>
#include <optional>

namespace num {

// VB Val: the leading number of a text ("12abc" -> 12, " 1 2" -> 12, "1.5" -> 1.5, "1,5" -> 1,
// "abc" -> 0, "-3" -> -3, "1e3" -> 1000). The decimal point is always ".".
double val(const QString& text);

// Rounds to `decimals` places, halves to the even neighbour (VB Round, CInt, CLng, Currency).
double roundHalfEven(double v, int decimals = 0);
// Rounds to `decimals` places, halves away from zero (VB Format, Access Round of a display).
double roundHalfAway(double v, int decimals = 0);

// CInt / CLng: halves to even; nothing when the value does not fit (overflow is reported, not
// wrapped).
std::optional<int16_t> toInt16(double v);
std::optional<int32_t> toInt32(double v);
// The same from a text: nothing when it is not numeric (isNumeric) or overflows; as in isNumeric,
// "." or "," is the decimal point ("2,5" -> 2, "3.5" -> 4).
std::optional<int16_t> toInt16(const QString& text);
std::optional<int32_t> toInt32(const QString& text);
// True when the whole text (blanks around allowed) is a number (VB IsNumeric, "." or "," decimals).
bool isNumeric(const QString& text);

// Access currency: a 64-bit count of ten-thousandths; conversions round halves to even.
class Currency {
public:
    Currency() = default;
    static Currency fromDouble(double v);
    static Currency fromRaw(int64_t tenThousandths) {
        Currency c;
        c.m_raw = tenThousandths;
        return c;
    }
    int64_t raw() const { return m_raw; }
    double toDouble() const { return double(m_raw) / 10000.0; }
    Currency operator+(Currency o) const { return fromRaw(m_raw + o.m_raw); }
    Currency operator-(Currency o) const { return fromRaw(m_raw - o.m_raw); }
    Currency operator*(double f) const { return fromDouble(toDouble() * f); }
    // Access's product of two currencies: exact, rounded to four decimals, halves to even;
    // saturated past the range of a currency.
    Currency times(Currency factor) const;
    Currency& operator+=(Currency o) {
        m_raw += o.m_raw;
        return *this;
    }
    Currency& operator-=(Currency o) {
        m_raw -= o.m_raw;
        return *this;
    }
    bool operator==(const Currency& o) const = default;
    auto operator<=>(const Currency& o) const = default;

private:
    int64_t m_raw = 0;
};

// VB CStr: the plain text of a number, no grouping, the locale's decimal separator, at most 15
// significant digits without trailing zeros ("12,7", "0,0001"); E notation past that ("1E+20").
QString str(double v);

// The same for a currency, every digit of it exact: "6283709308791,9057".
QString str(Currency c);
// A currency rounded to `decimals` places (0 to 4), halves away from zero, every digit exact.
Currency roundHalfAway(Currency c, int decimals);

// VB Format of a number with the patterns the program uses: "###,##0.000", "#,##0.00", "0.00",
// "000000", "00000", "#0%", "0", "#####0.00" ... with the default QLocale's decimal and group
// separators; halves away from zero. "%" multiplies by 100. A pattern of only '0's zero-pads; a
// pattern without '0' gives "" for a value that rounds to 0; more integer digits than the pattern
// holds are all shown.
QString format(double v, const QString& pattern);
// The same for a currency, every digit of it exact.
QString format(Currency c, const QString& pattern);

// A number as a grid shows it: every decimal it holds (at 15 significant digits, as str), at least
// `minDecimals` of them, the locale's decimal separator and, when `grouped`, its thousands
// separator ("9.999,999", "3,000" for 3 with three decimals, "12" for 12 with none). Unlike format
// it never rounds away a decimal the value holds.
QString shown(double v, int minDecimals = 0, bool grouped = true);

// A number the clerk typed into a box or a cell. The form a grid shows is read first: points
// grouping the digits by three, optionally a decimal comma ("9.999,999", "1.234.567", "-1.234,5");
// a single point without a comma keeps its meaning of decimal point ("1.234" is 1.234). Otherwise
// the whole text (blanks around allowed) is a number with "." or "," as decimal point (isNumeric).
// Nothing for anything else ("tre", "1,2,3", "1.23,4").
std::optional<double> typedNumber(const QString& text);
// The same as a whole number (CInt / CLng): nothing when unreadable or out of range.
std::optional<int16_t> typedInt16(const QString& text);
std::optional<int32_t> typedInt32(const QString& text);

// The values a field of whole numbers holds.
struct WholeRange {
    int64_t min = 0;
    int64_t max = 0;
};
inline constexpr WholeRange kInt16Range{-32768, 32767};
inline constexpr WholeRange kInt32Range{-2147483647 - 1, 2147483647};

// `v` as a whole number of `range`; nothing for a fraction or a value outside it.
std::optional<int64_t> asWhole(double v, WholeRange range = {-999999999999999, 999999999999999});

// A number typed into a field that holds only whole numbers, within `range`. Such a field
// holds no fraction, so a point there groups thousands as the clerk writes it ("1.234" and
// "1.234.567" are whole, as is the plain "1234"); a decimal comma is taken only before zeros
// ("12,0"). Nothing for a fraction ("12,5", "1.5"), a value outside the range, or a text that is
// no number.
std::optional<int64_t> typedWhole(const QString& text, WholeRange range);
// Why such a field does not take `text`: empty when it does or when `text` is blank (the field is
// emptied); notANumberMessage for a text that is no number; wholeNumberMessage otherwise.
QString wholeRefusal(const QString& text, WholeRange range);
// What the clerk is told when a typed number is a fraction or lies outside its range.
QString wholeNumberMessage(const QString& typed, WholeRange range);
// A typed box read with Val: a number as typedNumber reads it (what the program shows reads back),
// else the leading number of the text (val: "12abc" is 12, "tre" 0).
double typedVal(const QString& text);
// What the clerk is told when a typed text is not a number.
QString notANumberMessage(const QString& typed);

}  // namespace num

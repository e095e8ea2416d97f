/*
 * Completes EAN-13 and EAN-8 codes with their check digit and turns them into the character
 * strings a barcode drawing routine reads. Input is checked for exact length and digits only. The
 * check digit is then appended to the caller's string, and each digit is mapped through a set
 * helper to a letter of its coding set.
 */
#include "orders/ean.h"

namespace orders {
namespace {

bool allDigits(const QString& code) {
    for (QChar c : code)
        if (c.unicode() < '0' || c.unicode() > '9') return false;
    return true;
}

// Positions are 1-based: position 1 is the first character.
int digit(const QString& code, int position) { return code.at(position - 1).unicode() - '0'; }

QChar setA(int d) { return QChar(65 + d); }
QChar setB(int d) { return QChar(75 + d); }
QChar setC(int d) { return QChar(97 + d); }

// Check digit of the digits at 1..n: the digits at n, n-2, ... weigh 3, the others 1.
int checkDigit(const QString& code) {
    const int n = int(code.size());
    int sum = 0;
    for (int p = n; p >= 1; p -= 2) sum += digit(code, p);
    sum *= 3;
    for (int p = n - 1; p >= 1; p -= 2) sum += digit(code, p);
    // The outer % 10 makes a multiple of 10 give 0, not 10. For "1234567", the odd positions from
    // the right sum to 16, times 3 is 48, plus 12 is 60, giving check 0.
    return (10 - sum % 10) % 10;
}

}  // namespace

QString ean13(QString& code) {
    if (code.size() != 12 || !allDigits(code)) return {};
    // Invalid input has already returned, so the caller's code is changed only when it is encoded.
    code += QChar('0' + checkDigit(code));
    // Left-half parity of positions 2..7 by the leading digit: 'A' odd, 'B' even.
    static const char* const parity[10] = {"AAAAAA", "AABABB", "AABBAB", "AABBBA", "ABAABB",
                                           "ABBAAB", "ABBBAA", "ABABAB", "ABABBA", "ABBABA"};
    const int lead = digit(code, 1);
    // The leading digit is written as its plain character; it only chooses the parity row.
    QString out(code.at(0));
    for (int p = 2; p <= 7; ++p)
        out += parity[lead][p - 2] == 'A' ? setA(digit(code, p)) : setB(digit(code, p));
    out += '*';
    for (int p = 8; p <= 13; ++p) out += setC(digit(code, p));
    return out + '+';
}

QString ean8(QString& code) {
    if (code.size() != 7 || !allDigits(code)) return {};
    code += QChar('0' + checkDigit(code));
    QString out(':');
    for (int p = 1; p <= 4; ++p) out += setA(digit(code, p));
    out += '*';
    for (int p = 5; p <= 8; ++p) out += setC(digit(code, p));
    return out + '+';
}

}  // namespace orders

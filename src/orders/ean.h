#pragma once
// The texts that draw an EAN barcode: the check digit completes the caller's code, and the
// returned characters name the guards and the number-set codings of each digit (set A 'A'..'J',
// set B 'K'..'T', set C 'a'..'j'; ':' start, '*' centre, '+' end), which
// platform::drawBarcode turns into bars.
#include <QString>

namespace orders {

// `code` of exactly 12 digits: becomes the 13-digit EAN; returns the 15-character text (leading
// digit, six left-half characters by the leading digit's parity, '*', six set-C characters, '+').
// Any other code: "" and `code` unchanged.
QString ean13(QString& code);
// `code` of exactly 7 digits: becomes the 8-digit EAN; returns the 11-character text
// (':', four set-A characters, '*', four set-C characters, '+'). Any other code: "" and unchanged.
QString ean8(QString& code);

}  // namespace orders

/*
 * Builds the cash register's fixed-width records for an item and appends them to an export.
 * articleLayout and quotedLayout give each field's 1-based start and width. articleRecord and
 * quotedRecord fill those fields through records::write, using the values that priceDigits,
 * vatClass and ean13 shape. Export::kestrum decides for each item which record is written and
 * whether ctrbar runs, and it collects the codes with a wrong check digit. finish prints those
 * codes once the caller has passed every item.
 */
#include "promotions/cashregister.h"

#include <QIODevice>

#include "common/dates.h"
#include "common/numbers.h"
#include "common/records.h"

namespace promotions::cashregister {
namespace {

using records::Align;
using records::Field;

// The fields that the register leaves to its own program hold NUL bytes.
Field unfilled(const char* name, int start, int width) {
    return {name, start, width, Align::Left, '\0'};
}

const records::Layout& articleLayout() {
    // Built once on first use and shared by every call. The tail field starts at 262 and is 143
    // wide, so it ends at 404, the length of the kind 1 record.
    static const records::Layout layout{
        {"zero5", 1, 5},          {"date", 6, 8},
        {"time", 14, 5},          {"a", 19, 1},
        unfilled("nf1", 21, 20),  unfilled("nf2", 41, 20),
        {"code", 61, 20},         unfilled("nf3", 81, 6),
        {"flag", 87, 1},          {"desc40", 88, 40},
        {"desc21", 128, 21},      {"one", 149, 3},
        unfilled("nf4", 152, 12), {"zero3", 164, 3},
        {"vat", 167, 2},          unfilled("nf5", 169, 5),
        {"zero8", 174, 8},        {"price", 182, 8, Align::Right},
        {"decimals", 190, 7},     {"zero5b", 197, 5},
        unfilled("nf6", 202, 10), unfilled("nf7", 212, 10),
        unfilled("nf8", 222, 10), {"zeros", 232, 18},
        unfilled("nf9", 250, 6),  {"tail", 262, 143},
    };
    return layout;
}

const records::Layout& quotedLayout(Kind kind) {
    // The two quoted layouts differ only in how the right-aligned price is padded: with zeros for
    // kind 5 and with blanks for kind 4. Both end at 72, since the last field starts at 66 and is
    // 7 wide.
    const auto make = [](char pricePad) {
        return records::Layout{
            {"q1", 1, 1},   {"ean", 2, 13},  {"q2", 15, 1},
            {"c1", 16, 1},  {"q3", 17, 1},   {"desc14", 18, 14},
            {"q4", 32, 1},  {"c2", 33, 1},   {"price", 34, 8, Align::Right, pricePad},
            {"mid", 42, 7}, {"vat", 49, 1},  {"c3", 50, 1},
            {"one", 51, 2}, {"c4", 53, 2},   {"nine", 55, 9},
            {"c5", 64, 2},  {"seven", 66, 7}};
    };
    static const records::Layout blanks = make(' ');
    static const records::Layout zeros = make('0');
    return kind == Kind::QuotedPlain ? zeros : blanks;
}

// The fixed text of the article record's tail field, written unchanged for every item.
const char* const kTail =
    "   0.00      0 0    0  0.00       0        0     0.00        0     0     0.00        0   0  "
    "  0 0.00  0    0    0        0    0                ";

bool isDigit(QChar c) { return c >= '0' && c <= '9'; }

QString ean13(const QString& ean) { return ean.left(13).leftJustified(13, ' '); }

// The EAN with its leading zeros as blanks.
QString withoutLeadingZeros(const QString& ean) {
    QString out = ean;
    for (QChar& c : out) {
        if (c != '0') break;
        c = ' ';
    }
    return out;
}

}  // namespace

// The data digits are weighted 3, 1, 3 and so on, starting from the one beside the check digit.
// Example: the EAN-8 96385074 has data 9638507 and check digit 4. Summing 7×3 + 0×1 + 5×3 + 8×1 +
// 3×3 + 6×1 + 9×3 gives 86, and 10 − 6 = 4, so it passes. 0000096385074 also passes, because its
// leading zeros add nothing to the sum.
EanCheck ctrbar(const QString& ean) {
    EanCheck r;
    r.ean = ean13(ean);
    QString code = r.ean;
    // Only the characters before the first blank count, so an EAN-8 padded with blanks to 13 is
    // checked as 8 characters.
    if (const int blank = code.indexOf(' '); blank >= 0) code.truncate(blank);
    const int n = code.size();
    int sum = 0;
    if (n > 0) {
        // A last character that is not a digit counts as check digit 0.
        const int check = isDigit(code[n - 1]) ? code[n - 1].unicode() - '0' : 0;
        bool digits = true;
        // weights from the right: the same as from the left for 13 characters, right for 8
        for (int i = n - 2, weight = 3; i >= 0; --i, weight = 4 - weight) {
            if (!isDigit(code[i])) {
                digits = false;
                break;
            }
            sum += (code[i].unicode() - '0') * weight;
        }
        // A data character that is not a digit zeroes the sum. Such a code is then blanked below
        // instead of being reported as having a wrong check digit.
        if (!digits) {
            sum = 0;
        } else if (const int expected = sum % 10 == 0 ? 0 : 10 - sum % 10; check != expected) {
            r.rejected = true;
            r.wrongCheckDigit = true;
        }
    }
    // A sum of 0 covers an empty code, a single character, a non-digit data character and all-zero
    // data; each of these is rejected and blanked. A code with only a wrong check digit keeps its
    // 13 characters, so it can be listed.
    if (sum == 0) {
        r.rejected = true;
        r.ean = QString(13, ' ');
    }
    return r;
}

// Example: 2.5 gives "250" and 999999.99 gives "99999999". 1000000 needs 9 digits, so it gives
// nothing. A minus sign counts as one of the 8 characters.
std::optional<QString> priceDigits(double price) {
    const qint64 cents = qRound64(num::roundHalfEven(price, 2) * 100);
    const QString digits = QString::number(cents);
    if (digits.size() > 8) return std::nullopt;
    return digits;
}

QString vatClass(const QString& iva) {
    const double v = num::val(iva);
    if (v == 4) return QStringLiteral(" 1");
    if (v == 10) return QStringLiteral(" 2");
    if (v == 20) return QStringLiteral(" 3");
    return QStringLiteral(" 4");
}

std::optional<QByteArray> articleRecord(const Item& item) {
    const auto price = priceDigits(item.price);
    if (!price) return std::nullopt;
    const QString ean = ean13(item.ean);
    // An EAN starting with 2 is written before seven zeros and gets flag L. Any other EAN comes
    // after seven zeros. Either way the code field's 20 characters are filled.
    const bool restricted = ean.startsWith('2');
    return records::write(articleLayout(),
                          {{"zero5", "    0"},
                           {"date", dates::format(item.date, QStringLiteral("yyyymmdd"))},
                           {"time", "08:30"},
                           {"a", "A"},
                           {"code", restricted ? ean + "0000000" : "0000000" + ean},
                           {"flag", restricted ? "L" : " "},
                           {"desc40", item.description},
                           {"desc21", item.description},
                           {"one", "  1"},
                           {"zero3", "  0"},
                           {"vat", vatClass(item.iva)},
                           {"zero8", "       0"},
                           {"price", *price},
                           {"decimals", "  0.000"},
                           {"zero5b", "    0"},
                           {"zeros", "  0    0    0    0"},
                           {"tail", QString::fromLatin1(kTail)}});
}

std::optional<QByteArray> quotedRecord(const Item& item, Kind kind) {
    const auto price = priceDigits(item.price);
    if (!price) return std::nullopt;
    // Kind 5 turns the EAN's leading zeros into blanks and writes the one field as 01. Kind 4
    // keeps the zeros and writes " 1". Both take only the digit of vatClass for the VAT field.
    const bool plain = kind == Kind::QuotedPlain;
    const QString ean = ean13(item.ean);
    return records::write(quotedLayout(kind),
                          {{"q1", "\""},
                           {"ean", plain ? withoutLeadingZeros(ean) : ean},
                           {"q2", "\""},
                           {"c1", ","},
                           {"q3", "\""},
                           // the first 14 characters of the 40 of the article record
                           {"desc14", item.description.left(40)},
                           {"q4", "\""},
                           {"c2", ","},
                           {"price", *price},
                           {"mid", ",00,00,"},
                           {"vat", vatClass(item.iva).right(1)},
                           {"c3", ","},
                           {"one", plain ? "01" : " 1"},
                           {"c4", ", "},
                           {"nine", "000000000"},
                           {"c5", ", "},
                           {"seven", "0000000"}});
}

Export::Result Export::kestrum(const Item& item, Kind kind) {
    Result r;
    // The result starts with the padded but unchecked EAN, and that is what a price-0 or too-large
    // item reports. A price of 0 writes nothing and is not a failure.
    r.check.ean = ean13(item.ean);
    if (item.price == 0) return r;
    if (!priceDigits(item.price)) {
        r.status = Status::TooLarge;
        return r;
    }
    r.status = Status::Written;
    if (kind == Kind::Article) {
        // priceDigits has already passed for this price, so the optional cannot be empty here. A
        // failed write returns at once with no records and the code unchecked.
        if (!write(*articleRecord(item))) return {Status::WriteFailed, r.check, 0};
        ++r.records;
    }
    // The check runs for every kind once the price fits, after kind 1's record is written. So a
    // kind 1 item with a wrong check digit is both written and listed.
    r.check = ctrbar(item.ean);
    if (r.check.wrongCheckDigit) m_wrong << r.check.ean;
    if (kind != Kind::Article && !r.check.rejected) {
        Item checked = item;
        checked.ean = r.check.ean;
        // The record carries the checked EAN. A failed write keeps the check result but counts no
        // record.
        if (!write(*quotedRecord(checked, kind)))
            r.status = Status::WriteFailed;
        else
            ++r.records;
    }
    return r;
}

bool Export::write(const QByteArray& record) {
    // A short write counts as a failure.
    const QByteArray line = record + "\r\n";
    return m_out.write(line) == line.size();
}

platform::PrintOutcome Export::finish(platform::PrintJob& job) {
    // When there are no rejected codes, no document is started and a default outcome is returned.
    // The list is cleared after printing, so a second call prints only codes rejected since.
    if (m_wrong.isEmpty()) return {};
    for (const QString& code : m_wrong) job.printLine(code);
    m_wrong.clear();
    return job.endDoc();
}

}  // namespace promotions::cashregister

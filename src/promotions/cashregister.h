#pragma once
// The cash register's article records of a promotion line (kestrum) and the check of the EAN they
// carry (ctrbar). Records are appended, each ended by CR LF, in Windows-1252, to an export that
// the caller opened and closes.
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

#include "platform/printer.h"

class QIODevice;

namespace promotions::cashregister {

// The record kinds: "1" the 404-byte article record, "4" and "5" the 72-byte quoted records.
enum class Kind : char { Article = '1', Quoted = '4', QuotedPlain = '5' };

// What a record is made of: the line's price, the register's description, its VAT text, its EAN
// (13 characters) and the day of the export.
struct Item {
    double price = 0;
    QString description;
    QString iva;
    QString ean;
    QDate date;
};

// The outcome of the EAN check.
struct EanCheck {
    bool rejected = false;         // "E"
    bool wrongCheckDigit = false;  // the code goes on the list of rejected codes
    QString ean;                   // the code after the check: 13 blanks when it was blanked
};
// Checks the check digit of the characters of `ean` up to its first blank (at most 13), the data
// digits weighed from the right (the one beside the check digit by 3), so that an EAN-13, an
// EAN-8 padded with zeros and an EAN-8 alone all pass. A data character that is not a digit, or
// data digits that are all zeros, reject the code and blank it.
EanCheck ctrbar(const QString& ean);

// The price in hundredths (rounded to cents, halves to even) as digits; nothing when they do not
// fit the record's 8 positions (1,000,000.00 or more).
std::optional<QString> priceDigits(double price);
// " 1" for VAT 4, " 2" for 10, " 3" for 20, " 4" for any other value.
QString vatClass(const QString& iva);

// The records of an item, without the check: nothing when the price does not fit.
std::optional<QByteArray> articleRecord(const Item& item);
std::optional<QByteArray> quotedRecord(const Item& item, Kind kind);

// One export: the records written to `out` and the codes rejected for a wrong check digit, which
// print together when the export ends.
class Export {
public:
    explicit Export(QIODevice& out) : m_out(out) {}

    enum class Status {
        NotWritten,  // price 0: nothing written, the code not checked
        TooLarge,    // the price does not fit the record: nothing written
        Written,     // kind "1" written; kinds "4" and "5" only when the code passed
        WriteFailed,
    };
    struct Result {
        Status status = Status::NotWritten;
        EanCheck check;  // the code after the check (the caller's w_ean)
        int records = 0;
    };
    // Appends the record of `kind` for the item: kind "1" before the check and whatever its
    // outcome, kinds "4" and "5" only for a code that passes.
    Result kestrum(const Item& item, Kind kind);

    // The codes rejected for a wrong check digit so far.
    const QStringList& wrongCodes() const { return m_wrong; }
    // Prints the rejected codes, one a line, as one document; nothing when there are none.
    platform::PrintOutcome finish(platform::PrintJob& job);

private:
    bool write(const QByteArray& record);
    QIODevice& m_out;
    QStringList m_wrong;
};

}  // namespace promotions::cashregister

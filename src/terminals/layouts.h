#pragma once
// The record layouts of the handheld terminals' files, read and written over bytes (Windows-1252,
// one byte a character), with no window or database: the Telxon count record and the C8000 scan
// line that become orders, the Telxon and METEOR article records written for the terminals, and the
// line of an article list.
#include <QByteArray>
#include <QString>
#include <optional>

#include "common/records.h"

namespace terminals {

// A line of a terminal's file cut or blank-padded to `width` bytes.
QByteArray fitted(const QByteArray& line, int width);

// A number field as the terminals' files hold it: blanks are ignored anywhere, then an optional
// sign (only when `signed_`) and the digits up to the first other character; no digit reads 0.
// Values beyond 32 bits stop growing at the limit.
qint32 leadingNumber(const QByteArray& field, bool signed_ = false);

// ---- Telxon count record: 17 bytes, code 1-13, packs 14-17 --------------------------------------

inline constexpr int kTelxonCountWidth = 17;
const records::Layout& telxonCountLayout();

struct TelxonCount {
    QByteArray record;  // the line cut or blank-padded to 17 bytes
    QString code;       // columns 1-13 as they stand
    qint32 front = 0;   // columns 1-8 read as a number
    qint32 tail = 0;    // columns 9-13 read as a number (an article code when front is 0)
    qint32 quantity = 0;
};
TelxonCount readTelxonCount(const QByteArray& line);

// ---- C8000 scan line: "code,packs" within the first 40 bytes -----------------------------------

inline constexpr int kC8000LineWidth = 40;
inline constexpr int kC8000QuantityWidth = 5;

struct C8000Scan {
    QByteArray text;       // the line cut or blank-padded to 40 bytes
    bool hasCode = false;  // a comma stands among the 40 bytes after the first one
    QString code;          // the bytes before the first comma, blanks kept
    qint32 quantity = 0;   // the (at most) 5 bytes after the comma; a decimal part dropped
};
C8000Scan readC8000Line(const QByteArray& line);
// The code a new order looks up: an 8-character code (an EAN-8) gets "00000" in front.
QString c8000NewOrderCode(const QString& code);

// ---- scan records of 40 bytes: PDT3100, METEOR EACQ, DATALOGIC WCE, Quelba ----------------------

// Each layout names two fields, "code" and "quantity".
inline constexpr int kScanRecordWidth = 40;
const records::Layout& pdt3100Layout();  // code 18-30, quantity 31-36
const records::Layout& eacqLayout();     // code 1-13, quantity 36-40
const records::Layout& wceLayout();      // code 1-12, quantity 21-26
const records::Layout& quelbaLayout();   // code 1-13, quantity 14-18

// The terminals whose files are added to the last order the same way.
enum class ScanModel { Pdt3100, MeteorEacq, Wce, Quelba };
// Where an addition to the last order reads a model's record: a 13-character code and the
// quantity of the model's new order (the WCE code then runs to column 13).
const records::Layout& additionLayout(ScanModel m);

struct Scan {
    QString code;         // the code field as it stands, blanks included
    double quantity = 0;  // the quantity field's leading number (num::val): blanks skipped, "."
                          // decimals, a comma ends it, no number gives 0
};
// One line read by `layout`, fitted to 40 bytes first.
Scan readScan(const records::Layout& layout, const QByteArray& line);

// The code a terminal scanned, made 13 characters: when a blank stands at positions 2-13, the
// characters before it, zero-padded on the left to 13; otherwise the first 13 characters as they
// stand (blank-padded).
QString paddedCode(const QString& code);
// The padded code from its first digit 1-9 to its end (trailing blanks kept); empty when it holds
// none.
QString strippedCode(const QString& padded);
// The article code a stripped code names: its number when shorter than 8 characters, characters
// 2-7 of an 8-character code that starts with "2" (a weighed article's label); 0 otherwise (an
// EAN).
qint32 internalCode(const QString& stripped);
// The DATALOGIC WCE code of a 12-character code field: the first 7 characters when the 8th is a
// blank, else all 12, blanks kept.
QString wceCode(const QString& field);

// ---- METEOR EACQ code -------------------------------------------------------------------------

// The article code an EACQ code names when it starts with "1": the number its first ten characters
// write when they are digits followed only by blanks; 0 otherwise (the code is then an EAN).
qint32 eacqArticleCode(const QString& code);

// ---- METEOR returned file (dati1.dat): 57 bytes in two layouts ----------------------------------

inline constexpr int kMeteorRecordWidth = 57;
// The store whose terminal returns the METEOR article record; every other store's returns the
// count record.
inline constexpr qint32 kMeteorArticleStore = 809;
// Count record: code 1-6, quantity 7-11, EAN 12-24 (fields "code", "quantity", "ean").
const records::Layout& meteorCountLayout();
// The layout of `codfat`'s dati1.dat: the METEOR article record for 809, the count record else.
const records::Layout& dati1Layout(qint32 codfat);

struct MeteorReturn {
    QString ean;          // the EAN field, 13 characters as they stand
    QString code;         // the article code field, 6 characters as they stand
    double quantity = 0;  // the quantity field's number (num::val)
};
// One line of dati1.dat read by `codfat`'s layout, fitted to 57 bytes first.
MeteorReturn readDati1(qint32 codfat, const QByteArray& line);
// The EAN a dati1 record is worked with: when the first blank of the field stands at positions
// 2-6, the characters before it zero-padded to six ("1234" -> "001234"); else the field as read.
QString meteorShortCode(const QString& eanField);
// The article code field as a whole number, or nothing when it holds anything but digits (blanks
// around them allowed) or no digit at all.
std::optional<qint32> meteorCodeNumber(const QString& codeField);

// ---- DL764 record: 40 bytes, "|" marks ----------------------------------------------------------

const records::Layout& dl764Layout();
struct Dl764Record {
    QString code;          // columns 16-23 when column 24 holds "|", else columns 16-28
    QString quantityText;  // columns 30.. up to the last "|" of columns 31-33; empty with none
};
Dl764Record readDl764(const QByteArray& line);
// The code a DL764 record is sought by: paddedCode when a blank stands past the first character,
// else the code as it stands (a short code keeps its 8 characters).
QString dl764SoughtCode(const QString& code);

// ---- Telxon article record: 47 bytes -----------------------------------------------------------

const records::Layout& telxonArticleLayout();
// The code field of an article line: the article code zero-padded to 13.
QString telxonArticleCode(qint64 codart);
// The pack size field: the whole number of pieces per pack with at least three digits ("005",
// "012", "120"); a larger number keeps its first three digits.
QString telxonPackSize(double imbart);
// One record: code (13, blank-padded), description (30), pack size (3) and the end mark "*".
QByteArray telxonArticleRecord(const QString& code, const QString& description, double imbart);

// ---- METEOR article record: 57 bytes -----------------------------------------------------------

const records::Layout& meteorArticleLayout();
struct MeteorArticle {
    QString ean;          // 13 characters as they stand, blank-padded
    QString description;  // cut or blank-padded to 30
    qint32 pack = 0;      // 3 digits, zero-padded; 1000 and more keep their first three
    qint32 quantity = 0;  // 5 digits, zero-padded ("00000" in the article file)
    qint32 code = 0;      // 6 digits, zero-padded
};
QByteArray meteorArticleRecord(const MeteorArticle& a);

// ---- article list line: EAN field and description field by position -----------------------------

struct ArticleListEntry {
    QByteArray eanField;          // the last 13 of the first 14 bytes (all of a shorter line)
    QByteArray descriptionField;  // the last 14 of the first 31 bytes (all of a shorter line)
};
ArticleListEntry readArticleListLine(const QByteArray& line);
// The EAN field as the METEOR record takes it: blank-padded to 13, the blanks before the first
// other byte made zeros; a field of blanks stays blank.
QByteArray zeroLedEan(const QByteArray& eanField);

}  // namespace terminals

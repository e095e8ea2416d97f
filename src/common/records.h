#pragma once
// Fixed-width records: one reader and one writer for every file layout. Positions and widths count
// bytes of Windows-1252 text.
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>

namespace records {

enum class Align { Left, Right };

struct Field {
    QString name;
    int start = 1;  // 1-based byte position
    int width = 0;
    Align align = Align::Left;
    char pad = ' ';
};

using Layout = QList<Field>;
using Values = QMap<QString, QString>;

// A field read straight into a member of a record type R, so that a reader decodes a line into
// its own record: no map, no name looked up.
template <class R>
struct FieldOf : Field {
    QString R::*member = nullptr;
};
template <class R>
using LayoutOf = QList<FieldOf<R>>;

// The record length: the end of the last field.
template <class Fields>
int length(const Fields& layout) {
    int end = 0;
    for (const Field& f : layout) end = qMax(end, f.start - 1 + f.width);
    return end;
}

// The field of that name; a field of width 0 (which reads empty) when the layout has none.
const Field& field(const Layout& layout, const char* name);

// A line taken as a record of `length` bytes, as the readers take the lines of a file: cut when
// longer, blank-padded when shorter. Nothing is copied; a field is decoded only when asked for.
class Record {
public:
    Record(QByteArrayView line, qsizetype length)
        : m_line(line.first(qMin(line.size(), qMax<qsizetype>(length, 0)))), m_length(length) {}
    // The bytes of the field that the line holds: fewer than its width where the line ends inside
    // it, none where the line ends before it (what is missing reads as blanks).
    QByteArrayView bytes(const Field& f) const;
    // The field's text, blanks included: its width, cut where the record ends.
    QString text(const Field& f) const;
    // The whole record's text, blank-padded to its length.
    QString text() const;
    // The field's leading number, as num::val reads its text (blanks skipped, no number is 0).
    double number(const Field& f) const;

private:
    QByteArrayView m_line;
    qsizetype m_length;
};

// One record: every field cut to its width and padded on its side; bytes between fields are blanks.
QByteArray write(const Layout& layout, const Values& values);
// The same with the values in the layout's field order (a missing one is empty): no names looked
// up, for files of many records.
QByteArray write(const Layout& layout, const QStringList& inOrder);
// The same with values that are Windows-1252 bytes already: nothing encoded.
QByteArray writeBytes(const Layout& layout, std::initializer_list<QByteArrayView> inOrder);
// A record of type R from a line taken at the layout's length (cut, or blank-padded): every field
// decoded into its member, each as wide as its field.
template <class R>
R decode(const LayoutOf<R>& layout, QByteArrayView line) {
    const Record record(line, length(layout));
    R out;
    for (const FieldOf<R>& f : layout) out.*f.member = record.text(f);
    return out;
}

// Splits file content into lines: CR LF, a lone CR or a lone LF ends a line; a last line without an
// ending counts; an empty last piece after the final ending does not.
QList<QByteArray> splitLines(const QByteArray& content);
// The same lines, each handed to `f` as a view into `content`: nothing copied.
void forEachLine(QByteArrayView content, const std::function<void(QByteArrayView)>& f);

// Reads the records of the kinds `kinds` from a file whose lines carry their kind in the field
// `kind`: every line taken as a record of `length` bytes (cut, or blank-padded), `take(record,
// number)` called for each whose kind is one of `kinds`, with the line's number in the file from 1.
// Returns the number of lines, whatever their kind.
template <class Take>
int readKinds(const QByteArray& content, qsizetype length, const Field& kind,
              std::initializer_list<QByteArrayView> kinds, Take&& take) {
    int number = 0;
    forEachLine(content, [&](QByteArrayView line) {
        ++number;
        const Record record(line, length);
        const QByteArrayView k = record.bytes(kind);
        for (const QByteArrayView wanted : kinds) {
            if (k != wanted) continue;
            take(record, number);
            break;
        }
    });
    return number;
}
// Joins records with CR LF after each.
QByteArray joinLines(const QList<QByteArray>& lines);

// Reads a whole file of records (false when it cannot be opened).
bool readFile(const QString& path, QList<QByteArray>* lines, QString* error = nullptr);
// Writes records with CR LF after each (false when it cannot be written). The file is put in
// place only whole: on failure an earlier file stays as it was.
bool writeFile(const QString& path, const QList<QByteArray>& lines, QString* error = nullptr);

}  // namespace records

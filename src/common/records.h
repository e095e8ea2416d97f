#pragma once
// Fixed-width records: one reader and one writer for every file layout. Positions and widths count
// bytes of Windows-1252 text.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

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

// The record length: the end of the last field.
int length(const Layout& layout);
// One record: every field cut to its width and padded on its side; bytes between fields are blanks.
QByteArray write(const Layout& layout, const Values& values);
// The same with the values in the layout's field order (a missing one is empty): no names looked
// up, for files of many records.
QByteArray write(const Layout& layout, const QStringList& inOrder);
// The fields of one record (a short line gives the fields it holds, cut; missing ones empty).
// Values are returned as the bytes hold them, padding included.
Values read(const Layout& layout, const QByteArray& record);

// Splits file content into lines: CR LF or a lone CR ends a line; a last line without an ending
// counts; an empty last piece after the final ending does not.
QList<QByteArray> splitLines(const QByteArray& content);
// Joins records with CR LF after each.
QByteArray joinLines(const QList<QByteArray>& lines);

// Reads a whole file of records (false when it cannot be opened).
bool readFile(const QString& path, QList<QByteArray>* lines, QString* error = nullptr);
// Writes records with CR LF after each (false when it cannot be written).
bool writeFile(const QString& path, const QList<QByteArray>& lines, QString* error = nullptr);

}  // namespace records

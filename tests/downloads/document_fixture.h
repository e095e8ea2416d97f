#pragma once
// The store's document files and the import file they convert to, for the conversion and the
// download tests (files in tests/fixtures/downloads).
#include <QByteArray>
#include <QString>

#include "platform/database.h"

namespace testing_go {

// Two document files of store 000123: ibbe0001.000123 (document 00123: a header line, a row, a
// lower-case "c" row, an empty line, a row with a ";" in its description) and ibbe0002.000123
// (document 00124: a row with divisor 0, a row that ends at column 94).
QByteArray documentFile(const QString& name);
inline const char* const kDocumentFiles[] = {"ibbe0001.000123", "ibbe0002.000123"};
// The import file both give, byte for byte: F00123.txt.
QByteArray expectedImportFile();

// The EANs the conversion looks up: 4711 one, 815 two (the first added is not the lowest), 777 a
// Null one, 999 none.
void seedDocumentEans(const platform::Database& db);

// A document row with the given columns (1-based start, text); the others hold "#".
struct Column {
    int start;
    QByteArray text;
};
QByteArray documentRow(std::initializer_list<Column> columns, int length = 139);

}  // namespace testing_go

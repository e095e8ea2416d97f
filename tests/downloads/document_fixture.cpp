/*
 * Reads the download fixtures from the folder given by GO_FIXTURES_DIR, seeds the codean rows that
 * the document conversion looks up, and builds fixed-width document rows for the row tests. A
 * fixture that cannot be opened records a non-fatal failure and gives back what readAll returns,
 * so the test goes on and fails at its comparison.
 */
#include "downloads/document_fixture.h"

#include <gtest/gtest.h>

#include <QFile>

namespace testing_go {

namespace {
QByteArray fixture(const QString& name) {
    QFile f(QStringLiteral(GO_FIXTURES_DIR "/downloads/") + name);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    return f.readAll();
}
}  // namespace

QByteArray documentFile(const QString& name) { return fixture(name); }

QByteArray expectedImportFile() { return fixture(QStringLiteral("F00123.txt")); }

void seedDocumentEans(const platform::Database& db) {
    const char* rows[] = {
        "INSERT INTO codean (eanare, codare) VALUES ('8001111111111', 4711)",
        "INSERT INTO codean (eanare, codare) VALUES ('8009999999999', 815)",
        "INSERT INTO codean (eanare, codare) VALUES ('8002222222222', 815)",
        "INSERT INTO codean (eanare, codare) VALUES (NULL, 777)",
        "INSERT INTO codean (eanare, codare) VALUES ('8007777777777', 777)",
    };
    for (const char* sql : rows) ASSERT_TRUE(db.exec(QString::fromLatin1(sql))) << sql;
}

QByteArray documentRow(std::initializer_list<Column> columns, int length) {
    QByteArray line(length, '#');
    // Each column overwrites its own bytes at start - 1. A column that runs past the end lengthens
    // the line, so left(length) cuts the row back to the asked width.
    for (const Column& c : columns) line.replace(c.start - 1, c.text.size(), c.text);
    return line.left(length);
}

}  // namespace testing_go

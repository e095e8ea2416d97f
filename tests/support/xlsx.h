#pragma once
// Real .xlsx files made and read back by openpyxl (Debian's python3-openpyxl), independent of the
// program's own workbook layer.
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace testing_go {

// Writes a workbook at `path` from a description:
// {"sheets": [{"name": "Foglio1", "cells": [[row, column, value, "number format"?], ...],
//              "widths": {"C": 40}, "bold": ["B1"]}]}
// A JSON number becomes a number cell, a string a text cell, a bool a boolean cell. Failed test
// when openpyxl refuses.
void makeXlsx(const QString& path, const QJsonObject& description);

// The cells of sheet `sheet` as openpyxl reads them: {"rows": [[v, ...], ...] (every row up to the
// last, null for an empty cell), "types": [["int"|"float"|"str"|"bool"|"NoneType", ...], ...],
// "widths": {"C": 40.0}, "bold": ["B1"], "sheets": ["Foglio1", ...]}. Empty on failure.
QJsonObject readXlsx(const QString& path, const QString& sheet);

// Runs a Python snippet with Debian's interpreter; its standard output, or a failed test.
QByteArray runPython(const QString& code, const QStringList& args = {});

}  // namespace testing_go

/*
 * Drives openpyxl through python3 -c, and runPython is the single way every script is run.
 * makeXlsx and readXlsx each hold a fixed script and pass it the workbook path in argv[1] plus one
 * more argument. makeXlsx sends the whole description as compact JSON text in argv[2]. readXlsx
 * gets its answer back as one JSON line on standard output. A failing script becomes a failed
 * test, not an exception, and the caller sees empty output.
 */
#include "support/xlsx.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QProcess>

namespace testing_go {

QByteArray runPython(const QString& code, const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), QStringList{"-c", code} + args);
    // A run counts as failed when it does not end within 120000 ms, ends abnormally or exits
    // non-zero. Its stderr goes into the failure message, and the empty result becomes an empty
    // object in readXlsx.
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << "python3 failed: " << p.readAllStandardError().toStdString();
        return {};
    }
    return p.readAllStandardOutput();
}

void makeXlsx(const QString& path, const QJsonObject& description) {
    // The workbook's default sheet is removed first, so only the described sheets exist, in the
    // order given. A cell's optional fourth element sets its number format.
    static const QString code = QStringLiteral(R"(
import json, sys, openpyxl
from openpyxl.styles import Font
book_data = json.loads(sys.argv[2])
wb = openpyxl.Workbook()
wb.remove(wb.active)
for s in book_data["sheets"]:
    ws = wb.create_sheet(s["name"])
    for cell in s.get("cells", []):
        c = ws.cell(row=cell[0], column=cell[1], value=cell[2])
        if len(cell) > 3:
            c.number_format = cell[3]
    for col, width in s.get("widths", {}).items():
        ws.column_dimensions[col].width = width
    for ref in s.get("bold", []):
        ws[ref].font = Font(bold=True)
wb.save(sys.argv[1])
)");
    runPython(code,
              {path, QString::fromUtf8(QJsonDocument(description).toJson(QJsonDocument::Compact))});
}

QJsonObject readXlsx(const QString& path, const QString& sheet) {
    // Only bold cells are listed, and only columns with a custom width, so default columns never
    // appear in widths.
    static const QString code = QStringLiteral(R"(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb[sys.argv[2]]
rows, types, bold = [], [], []
for row in ws.iter_rows():
    rows.append([c.value for c in row])
    types.append([type(c.value).__name__ for c in row])
    bold += [c.coordinate for c in row if c.font is not None and c.font.b]
widths = {k: v.width for k, v in ws.column_dimensions.items() if v.customWidth}
print(json.dumps({"rows": rows, "types": types, "widths": widths, "bold": bold, "sheets": wb.sheetnames}))
)");
    return QJsonDocument::fromJson(runPython(code, {path, sheet})).object();
}

}  // namespace testing_go

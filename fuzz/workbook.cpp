// The workbook layer over a spreadsheet from outside. An input that starts as a zip does ("PK") is
// the file itself; any other is the XML parts of a workbook, separated by NUL bytes, stored
// uncompressed in a zip made here, so that mutations reach the XML readers rather than stopping at
// the zip's checksums. Every sheet is read and every cell of its first rows shown as text.
#include "platform/workbook.h"

#include <zip.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QScopeGuard>

#include "fuzz.h"

namespace {

const char* const kParts[] = {
    "_rels/.rels",
    "xl/workbook.xml",
    "xl/_rels/workbook.xml.rels",
    "xl/sharedStrings.xml",
    "xl/styles.xml",
    "xl/worksheets/sheet1.xml",
    "xl/worksheets/sheet2.xml",
};

bool writeZip(const QString& path, const QByteArray& input) {
    const QList<QByteArray> parts = input.split('\0');
    int err = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!za) return false;
    for (int i = 0; i < parts.size() && i < int(std::size(kParts)); ++i) {
        zip_source_t* src =
            zip_source_buffer(za, parts[i].constData(), zip_uint64_t(parts[i].size()), 0);
        const zip_int64_t index = src ? zip_file_add(za, kParts[i], src, ZIP_FL_OVERWRITE) : -1;
        if (index < 0) {
            if (src) zip_source_free(src);
            zip_discard(za);
            return false;
        }
        zip_set_file_compression(za, zip_uint64_t(index), ZIP_CM_STORE, 0);
    }
    return zip_close(za) == 0;  // the buffers are read here, while `parts` still holds them
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QString path = QDir::temp().filePath(
        QStringLiteral("fuzz-workbook-%1.xlsx").arg(QCoreApplication::applicationPid()));
    const QByteArray input = fuzz::bytes(data, size);
    const auto removeFile = qScopeGuard([] { QFile::remove(path); });
    if (input.startsWith("PK")) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(input) != input.size()) return 0;
    } else if (!writeZip(path, input)) {
        return 0;
    }
    // small limits, so that a run meets them without the memory of the full ones
    platform::WorkbookLimits limits;
    limits.maxEntries = 50;
    limits.maxUnpackedBytes = 4 * 1024 * 1024;
    limits.maxRows = 1000;
    limits.maxCells = 20000;
    QString error;
    auto wb = platform::Workbook::open(path, &error, limits);
    if (!wb) {
        FUZZ_CHECK(!error.isEmpty());
        return 0;
    }
    for (const QString& name : wb->sheetNames()) {
        QString sheetError;
        platform::Sheet* sheet = wb->sheet(name, &sheetError);
        if (!sheet) {
            FUZZ_CHECK(!sheetError.isEmpty());
            continue;
        }
        FUZZ_CHECK(sheet->lastRow() >= 0 && sheet->lastRow() <= limits.maxRows);
        for (int row = 1; row <= qMin(sheet->lastRow(), 20); ++row)
            for (int column = 1; column <= 20; ++column) sheet->text(row, column);
    }
    return 0;
}

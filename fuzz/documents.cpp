// The joined "ibbe" document files converted into the import file; the document number of the
// first row names that file, which must stay in the import folder.
#include "downloads/documents.h"

#include <QDir>

#include "fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray content = fuzz::bytes(data, size);
    int documentRows = 0;
    for (const QByteArray& line : records::splitLines(content))
        if (line.startsWith('C')) ++documentRows;
    // an article with an odd code has an EAN
    const auto ean = [](qint32 codart) -> std::optional<QString> {
        if (codart % 2 == 0) return std::nullopt;
        return QStringLiteral("8000000000001");
    };
    const downloads::documents::Conversion c = downloads::documents::convert(content, ean);
    FUZZ_CHECK(c.rows == documentRows);
    FUZZ_CHECK(c.last.has_value() == (documentRows > 0));
    const QList<QByteArray> out = records::splitLines(c.content);
    FUZZ_CHECK(out.size() == documentRows);
    for (const QByteArray& line : out) FUZZ_CHECK(line.count(';') == 13);
    if (downloads::documents::validDocumentNumber(c.documentNumber)) {
        const QString folder = QStringLiteral("/tmp/import");
        const QString path =
            QDir(folder).filePath(downloads::documents::importFileName(c.documentNumber));
        FUZZ_CHECK(QDir::cleanPath(path).startsWith(folder + '/'));
        FUZZ_CHECK(QFileInfo(path).path() == folder);
    }
    return 0;
}

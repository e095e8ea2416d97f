// The article list the METEOR terminal's article file is made from: EAN and description by
// position.
#include "fuzz.h"
#include "terminals/layouts.h"
#include "terminals/meteor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QList<QByteArray> lines = records::splitLines(fuzz::bytes(data, size));
    QByteArray lastEan;
    const QList<QByteArray> out = terminals::meteor::recordsFromList(lines, {}, &lastEan);
    FUZZ_CHECK(out.size() == lines.size());
    for (const QByteArray& r : out) FUZZ_CHECK(r.size() == 57);
    for (const QByteArray& line : lines) {
        const terminals::ArticleListEntry e = terminals::readArticleListLine(line);
        FUZZ_CHECK(e.eanField.size() <= 13 && e.descriptionField.size() <= 14);
        FUZZ_CHECK(terminals::zeroLedEan(e.eanField).size() == 13);
    }
    return 0;
}

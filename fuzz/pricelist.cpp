// The distribution centre's price list ("lisquar.txt"): records, never a wrong-sized field.
#include "downloads/articlefile.h"
#include "fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray content = fuzz::bytes(data, size);
    const downloads::ArticleFile f = downloads::readArticleFile(content, downloads::centreLayout());
    FUZZ_CHECK(f.lines == records::splitLines(content).size());
    FUZZ_CHECK(f.records.size() <= f.lines);
    if (!f.error.isEmpty()) {
        const int named = fuzz::namedLine(f.error);
        FUZZ_CHECK(f.records.isEmpty() && named >= 1 && named <= f.lines);
    }
    for (const downloads::ArticleRecord& r : f.records) {
        FUZZ_CHECK(r.desart.size() == 30);
        FUZZ_CHECK(r.ean.size() == 13);
        FUZZ_CHECK(r.desgru.size() == 20);
    }
    if (!f.records.isEmpty()) FUZZ_CHECK(f.note.size() == 10 && f.datafine.size() == 10);
    return 0;
}

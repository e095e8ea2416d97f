// The article files of the price-list loads: the distribution centre's price list ("lisquar.txt")
// and the wholesaler's dated article file. Records, or a refusal naming a line; never a field of
// the wrong size.
#include "downloads/articlefile.h"
#include "fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray content = fuzz::bytes(data, size);
    const int lines = int(records::splitLines(content).size());
    for (const downloads::ArticleLayout* layout :
         {&downloads::centreLayout(), &downloads::wholesalerLayout()}) {
        const downloads::ArticleFile f = downloads::readArticleFile(content, *layout);
        FUZZ_CHECK(f.lines == lines);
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
    }
    return 0;
}

// The grid promotion file: "G" lines at fixed columns.
#include "fuzz.h"
#include "promotions/gridimport.h"

// Fuzzes the grid promotion reader against the input's line count. Read lines and skipped line
// numbers together never exceed that count, and every line number lies between 1 and it. Each read
// line has its fixed fields at exact widths, and no negative year, number, price or pack.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray content = fuzz::bytes(data, size);
    const int lines = int(records::splitLines(content).size());
    const promotions::GridFile f = promotions::readGridFile(content);
    FUZZ_CHECK(f.lines.size() + f.skipped.size() <= lines);
    for (const int n : f.skipped) FUZZ_CHECK(n >= 1 && n <= lines);
    for (const promotions::GridLine& g : f.lines) {
        FUZZ_CHECK(g.lineNumber >= 1 && g.lineNumber <= lines);
        FUZZ_CHECK(g.anno >= 0 && g.numero >= 0);
        FUZZ_CHECK(g.ean.size() == 13 && g.descrizione.size() == 30);
        FUZZ_CHECK(g.unitam.size() == 2 && g.iva.size() == 2);
        FUZZ_CHECK(g.przpro >= 0 && g.przpub >= 0);
        FUZZ_CHECK(!g.imballo || *g.imballo >= 0);
    }
    return 0;
}

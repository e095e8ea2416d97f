// The fixed-position promotion file: "O", "N" and "H" lines at fixed columns.
#include "fuzz.h"
#include "promotions/fixedimport.h"
#include "promotions/importfields.h"

// Fuzzes the fixed-position promotion reader. The file must count every input line and keep at
// most that many lines, each numbered from 1 up to the count. The fixed fields must have their
// exact widths and any pack size must not be negative. progressStep must also never be negative
// for the count.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray content = fuzz::bytes(data, size);
    const promotions::FixedFile f = promotions::readFixedFile(content);
    FUZZ_CHECK(f.lineCount == records::splitLines(content).size());
    FUZZ_CHECK(f.lines.size() <= f.lineCount);
    FUZZ_CHECK(promotions::progressStep(f.lineCount) >= 0);
    for (const promotions::FixedLine& l : f.lines) {
        FUZZ_CHECK(l.lineNumber >= 1 && l.lineNumber <= f.lineCount);
        FUZZ_CHECK(l.codafo.size() == 6 && l.descrizione.size() == 35);
        FUZZ_CHECK(l.ean.size() == 13);
        FUZZ_CHECK(l.iva.size() == 2 && l.unitam.size() == 2);
        FUZZ_CHECK(!l.imballo || *l.imballo >= 0);
    }
    return 0;
}

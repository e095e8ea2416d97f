// The Telxon terminal's order file: one 17-byte count record a line.
#include "fuzz.h"
#include "terminals/layouts.h"

// Fuzzes the Telxon count reader on each input line. The record is held at its fixed width and the
// code at 13 characters. The front, tail and quantity each lie between 0 and their all-nines
// bound.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (const QByteArray& line : records::splitLines(fuzz::bytes(data, size))) {
        const terminals::TelxonCount t = terminals::readTelxonCount(line);
        FUZZ_CHECK(t.record.size() == terminals::kTelxonCountWidth);
        FUZZ_CHECK(t.code.size() == 13);
        FUZZ_CHECK(t.front >= 0 && t.front <= 99999999);
        FUZZ_CHECK(t.tail >= 0 && t.tail <= 99999);
        FUZZ_CHECK(t.quantity >= 0 && t.quantity <= 9999);
    }
    return 0;
}

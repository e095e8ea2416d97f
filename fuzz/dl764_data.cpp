// The Datalogic 764 terminal's data file: 40-byte records with "|" marks.
#include "fuzz.h"
#include "terminals/layouts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (const QByteArray& line : records::splitLines(fuzz::bytes(data, size))) {
        const terminals::Dl764Record r = terminals::readDl764(line);
        // The code comes out as either 8 or 13 characters and the quantity text as at most three,
        // and the sought code keeps one of those two lengths.
        FUZZ_CHECK(r.code.size() == 8 || r.code.size() == 13);
        FUZZ_CHECK(r.quantityText.size() <= 3);
        const QString sought = terminals::dl764SoughtCode(r.code);
        FUZZ_CHECK(sought.size() == 8 || sought.size() == 13);
    }
    return 0;
}

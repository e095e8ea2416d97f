// The count files of the inventory acquisitions, read at each layout's width.
#include "fuzz.h"
#include "inventory/countfiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray content = fuzz::bytes(data, size);
    // Every layout must give exactly one count line for each line of the file, counted the same
    // way the readers split the content.
    const qsizetype lines = records::splitLines(content).size();
    using inventory::CountLayout;
    for (const CountLayout layout : {CountLayout::Telxon, CountLayout::MeteorInve1,
                                     CountLayout::MeteorDati1, CountLayout::Eacq}) {
        const QVector<inventory::CountLine> read = inventory::readCountLines(layout, content);
        FUZZ_CHECK(read.size() == lines);
        for (const inventory::CountLine& l : read) {
            // Each code is thirteen characters as read, and it stays thirteen when it is completed
            // as an EACQ code or stripped of leading zeros.
            FUZZ_CHECK(l.code.size() == 13);
            FUZZ_CHECK(inventory::completeEacqCode(l.code).size() == 13);
            FUZZ_CHECK(inventory::stripLeadingZeros(l.code).size() == 13);
        }
    }
    // The step for the line count, including zero lines, is either absent or never negative.
    FUZZ_CHECK(!inventory::eacqStep(int(lines)) || *inventory::eacqStep(int(lines)) >= 0);
    return 0;
}

// The store record file ("datiazi.txt"), and the count file path its store code becomes: that path
// must stay in the terminal's folder.
#include "fuzz.h"
#include "inventory/countfiles.h"
#include "inventory/storerecord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const inventory::StoreRecord r = inventory::parseStoreRecord(fuzz::bytes(data, size));
    const records::Layout& layout = inventory::storeRecordLayout();
    for (int i = 0; i < layout.size(); ++i) FUZZ_CHECK(r.fields[i].size() == layout[i].width);
    const QString folder = QStringLiteral("/tmp/telxon/inv");
    const auto path = inventory::telxonCountFile(folder, r);
    if (path) {
        FUZZ_CHECK(r.whole);
        FUZZ_CHECK(path->startsWith(folder + QStringLiteral("00")));
        const QString name = path->mid(folder.size());
        FUZZ_CHECK(!name.contains('/') && !name.contains('\\') &&
                   !name.contains(QStringLiteral("..")));
        FUZZ_CHECK(!name.contains(QChar(0)));
    }
    return 0;
}

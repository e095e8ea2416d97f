/*
 * Describes the store record's eight fixed fields and reads the single record into them.
 * parseStoreRecord cuts each field from the first kStoreRecordLength bytes. Content too short for
 * a full record gives every field as blanks of its own width. readStoreRecord never writes the
 * file.
 */
#include "inventory/storerecord.h"

#include <QFile>

#include "platform/paths.h"

namespace inventory {

const records::Layout& storeRecordLayout() {
    static const records::Layout layout{
        {"1", 1, 3},  {"2", 4, 35},  {"3", 39, 35}, {"4", 74, 25},
        {"5", 99, 5}, {"6", 104, 5}, {"7", 109, 4}, {"8", 113, 2},
    };
    return layout;
}

StoreRecord parseStoreRecord(const QByteArray& bytes) {
    StoreRecord r;
    const records::Layout& layout = storeRecordLayout();
    r.whole = bytes.size() >= kStoreRecordLength;
    const records::Record record(bytes, kStoreRecordLength);
    for (int i = 0; i < layout.size(); ++i)
        r.fields[i] = r.whole ? record.text(layout[i]) : QString(layout[i].width, ' ');
    return r;
}

StoreRecord readStoreRecord() {
    QFile f(platform::paths::native(QStringLiteral("c:\\omba\\datiazi.txt")));
    QByteArray bytes;
    // read only: a missing file must not be created empty
    if (f.exists() && f.open(QIODevice::ReadOnly)) bytes = f.read(kStoreRecordLength);
    return parseStoreRecord(bytes);
}

}  // namespace inventory

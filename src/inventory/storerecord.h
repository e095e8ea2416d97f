#pragma once
// The store record file "c:\omba\datiazi.txt": one record of 114 bytes of Windows-1252 text,
// prepared outside the program and only ever read here.
#include <QByteArray>
#include <QString>
#include <array>

#include "common/records.h"

namespace inventory {

inline constexpr int kStoreRecordLength = 114;

// The eight fields, each exactly as long as its place in the record (blank-padded as stored).
struct StoreRecord {
    std::array<QString, 8> fields;
    bool whole = false;  // the file held a whole record (else every field is blank)
    // Field 1 to 8.
    const QString& field(int n) const { return fields.at(n - 1); }
};

// Field 1 (store code, 3), 2 and 3 (texts of 35), then 25, 5, 5, 4 and 2 bytes.
const records::Layout& storeRecordLayout();

// Record 1 of the file's bytes; what follows byte 114 is ignored. Content shorter than a record
// is no record: every field blank.
StoreRecord parseStoreRecord(const QByteArray& bytes);

// Reads the file afresh. A missing or unreadable file gives blank fields and is never created.
StoreRecord readStoreRecord();

}  // namespace inventory

#pragma once
// The Datalogic 764 terminal's data file (40-byte records with "|" marks) as a new order or as
// lines added to the last order.
#include <QByteArray>
#include <QList>
#include <functional>

#include "platform/database.h"
#include "terminals/orderacquisition.h"

namespace terminals::dl764 {

// The data file, under the drive.
inline const char* const kDataFile = "\\term001.dat";

// A new order: a code leads to its article as the PDT3100's does (padding, internal code, EAN),
// a short code being sought as its 8 characters; a code that leads nowhere is printed and left
// out. A quantity of 0 (no number, no closing "|") orders 1 pack.
Acquired acquireNew(const platform::Database& db, const QList<QByteArray>& fileLines,
                    const std::function<void(int shown)>& progress = {});
// The lines added to the last order: each code (dl764SoughtCode) is sought exactly as an EAN; the
// line's EAN is it blank-padded to 13. An unknown code gives the unknown-article line and its
// record is printed as read. A quantity of 0 stays 0.
Acquired acquireAdd(const platform::Database& db, const QList<QByteArray>& fileLines,
                    const std::function<void(int shown)>& progress = {});

}  // namespace terminals::dl764

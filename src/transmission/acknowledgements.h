#pragma once
// The acknowledgements that the distribution centre leaves on its server, one entry per order it
// received: "000000", the store code (6 digits), the date (8) and the time (4) of receipt.
#include <QStringList>

namespace platform {
class Ftp;
}

namespace transmission {

// One text per entry of the store `codfat`, in the listing's order. A name shorter than 24
// characters shows what it has; characters after the 24th are ignored.
QStringList acknowledgementLines(const QStringList& names, qint32 codfat);

struct Acknowledgements {
    bool connected = false;
    QStringList lines;
    QString listError;  // why the folder could not be listed; empty when it was
};

// Connects `ftp` (already given the distribution centre server's settings), lists the folder the
// server puts the user in and disconnects. Connected only on a connect result of exactly 1.
Acknowledgements readAcknowledgements(platform::Ftp& ftp, qint32 codfat);

}  // namespace transmission

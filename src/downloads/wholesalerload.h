#pragma once
// The wholesaler's update of the article tables from the day's article (A), EAN (T) and price (X)
// files: the article file rebuilds `articolo` and `codean` as the centre's list does (price 0),
// the EAN file adds the codes `codean` lacks, the price file sets the prices, and `variazioni`
// then records each article whose price the whole run changed. One transaction.
#include <QString>
#include <QStringList>

#include "downloads/articleload.h"

namespace downloads {

namespace status {
// Both the EAN and the price pass show it.
inline const QString otherEans = QStringLiteral("Aggiornamento altri codici ean");
// Followed by the names of the day's files that are not there.
inline const QString missingFiles = QStringLiteral("File del giorno mancanti: ");
}  // namespace status

// The native paths of the day's three files.
struct WholesalerFiles {
    QString articles;
    QString eans;
    QString prices;
};

enum class WholesalerResult {
    Loaded,   // committed, the article file deleted (the EAN and price files stay)
    Missing,  // a file of the day is not there: nothing read, nothing changed
    Empty,    // no article line with a code: nothing changed, the files stay
    Failed,   // a file could not be read or a write failed: nothing changed, the files stay
};

struct WholesalerOutcome {
    WholesalerResult result = WholesalerResult::Failed;
    QString error;        // why it failed
    QStringList missing;  // the native paths of the files not there (Missing)
};

// Runs the three passes; the observer sees the status texts and each pass's bar. Every way out
// but Loaded leaves status::failed (or status::rolledBack and the reason) as the last text.
WholesalerOutcome loadWholesalerFiles(const platform::Database& db, const WholesalerFiles& files,
                                      const QString& listino, const LoadObserver& observer);

}  // namespace downloads

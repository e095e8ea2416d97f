#pragma once
// The price-list load: rebuilds `articolo`, `codean` and `variazioni` from an article file, dates
// the store's `listini` row and deletes the articles the file no longer lists. No window: what it
// shows goes through the observer.
#include <QHash>
#include <QString>
#include <functional>

#include "common/numbers.h"
#include "downloads/articlefile.h"
#include "platform/database.h"

namespace downloads {

// The status label and the progress bar of the window that runs a load. Each member may be empty.
struct LoadObserver {
    std::function<void(const QString&)> status;  // a new text for the status label
    std::function<void()> counting;              // the file is being counted: the bar shows
    std::function<void(int)> progress;           // the bar's position, 0 to kProgressTop
};

// The bar runs to 20100; a pass restarts at 0 once its position passes this.
constexpr int kProgressTop = 20000;

// The texts of a load, as the status label shows them.
namespace status {
inline const QString checking = QStringLiteral("Controllo archivio.... attendere prego ");
inline const QString updatingArticles = QStringLiteral("AGGIORNAMENTO ARTIICOLI IN CORSO...");
inline const QString updatingList =
    QStringLiteral("Aggiornamento Listino in corso ... Attendere prego");
inline const QString cleaning = QStringLiteral("Pulizia Listini ...");
inline const QString cleaned = QStringLiteral("Pulizia Listino terminata....");
inline const QString done = QStringLiteral("Elaborazione terminata con successo");
inline const QString failed = QStringLiteral("Elaborazione non riuscita,riprovare più tardi ... ");
// A write failed and was rolled back; the reason follows.
inline const QString rolledBack =
    QStringLiteral("Elaborazione non riuscita, archivi non modificati: ");
}  // namespace status

// The table work of one load, for a caller that holds the transaction (the wholesaler's run goes
// on with its EAN and price files in the same transaction). apply() empties `variazioni` and
// `codean`, writes each record, dates the `listini` row of `listino` and deletes the articles the
// file does not list. False, with the reason in `error`, when a statement fails: the caller then
// rolls back.
class ArticleLoad {
public:
    ArticleLoad(const platform::Database& db, LoadObserver observer);
    bool apply(const ArticleFile& file, const QString& listino, QString* error);
    // Off: apply() empties `variazioni` but writes no change, for a caller that records the
    // changes itself once the prices are final (the wholesaler's price file comes later).
    void setRecordChanges(bool on) { m_recordChanges = on; }
    // The price of every article before the load (0 for a Null price).
    QHash<qint32, num::Currency> pricesBefore() const;

private:
    // A row of `articolo` before the load.
    struct Row {
        qint64 rowid = 0;
        num::Currency price;
        bool managed = false;  // tipges "M"
        bool kept = false;     // the file lists it
    };
    bool prepare(QString* error);
    bool writeRecords(const ArticleFile& file, QString* error);
    bool cleanUp(int lines, int added, QString* error);
    void show(const QString& text) const;
    void advance(num::Currency& position, num::Currency step) const;

    platform::Database m_db;
    LoadObserver m_observer;
    QHash<qint32, Row> m_before;
    QVector<qint64> m_uncoded;  // rows without a code: no file lists them
    int m_added = 0;
    bool m_recordChanges = true;
};

enum class LoadResult {
    Loaded,  // committed, the file deleted
    Empty,   // no line with an article code: nothing changed, the file stays
    Failed,  // the file could not be read or a write failed: nothing changed, the file stays
};

struct LoadOutcome {
    LoadResult result = LoadResult::Failed;
    QString error;  // why it failed
};

// The whole load of the article file `nativePath` in one transaction; the file is deleted after
// the commit. The observer sees the texts of the load, ending with status::done or status::failed
// (the failure text followed by its reason when a write failed).
LoadOutcome loadArticleFile(const platform::Database& db, const QString& nativePath,
                            const ArticleLayout& layout, const QString& listino,
                            const LoadObserver& observer);

// The percentage of a price change as the change list keeps it: rounded to four decimals, written
// with a point, cut to six characters and read back ("12.3456" -> 12.345).
double changePercent(num::Currency before, num::Currency after);

}  // namespace downloads

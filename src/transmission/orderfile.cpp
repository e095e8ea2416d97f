/*
 * Turns an order's lines into the distribution centre's fixed-record file. orderFileLines reads
 * the lines in file order, and checkOrder refuses an order whose number, quantities or EANs do not
 * fit the record. orderFileBytes then lays out one record per line with records::write.
 * writeOrderFile chains the three steps and saves through QSaveFile. checkOrder must run before
 * orderFileBytes, which writes an empty EAN for an unusable code and does not recheck ranges.
 */
#include "transmission/orderfile.h"

#include <QSaveFile>
#include <cmath>

#include "common/clock.h"
#include "common/dates.h"
#include "common/numbers.h"
#include "common/records.h"
#include "platform/reasons.h"

namespace transmission {
namespace {

// Each field has a name, a 1-based start and a width. The fields cover 1-27 and 36-42, with 28-35
// not set here. Number and quantity are right-aligned with zeros: number 7 becomes "007".
const records::Layout& layout() {
    static const records::Layout l{
        {"tipo", 1, 1},  {"numero", 2, 3, records::Align::Right, '0'},
        {"zeri", 5, 2},  {"data", 7, 8},
        {"ean", 15, 13}, {"quantita", 36, 7, records::Align::Right, '0'},
    };
    return l;
}

// The centre's fields hold three digits of order number and seven of thousandths of a pack.
constexpr qint32 kMaxNumber = 999;
// Just under 10000 packs: 9999.9994 rounds to 9999999 and passes, while 9999.9995 rounds to
// 10000000 and is refused.
constexpr double kMaxThousandths = 9999999;

QString lineName(const orders::Line& l, int position) {
    // Uses the line's own number when it has one, else its 1-based position, giving for example
    // "Riga 3 (PASTA)".
    const int n = l.bns ? *l.bns : position;
    const QString desc = l.descrizione.trimmed();
    return desc.isEmpty() ? QStringLiteral("Riga %1").arg(n)
                          : QStringLiteral("Riga %1 (%2)").arg(n).arg(desc);
}

// Example: 1.2345 packs gives 1234.5, which rounds half away from zero to 1235.
double thousandths(double packs) { return num::roundHalfAway(packs * 1000); }

}  // namespace

QString orderFilePath(const QString& drive) { return drive + QStringLiteral("\\omba\\ordini.dat"); }

std::optional<QString> eanField(const QString& eanrig) {
    const QString t = eanrig.trimmed();
    // The length is tested before the digits, and only ASCII digits pass. "12345678" becomes
    // "0000012345678", then "     12345678".
    if (t.size() > 13) return std::nullopt;
    for (const QChar c : t)
        if (c < '0' || c > '9') return std::nullopt;
    const QString ean = t.rightJustified(13, '0');
    if (ean.startsWith(QLatin1String("00000"))) return QString(5, ' ') + ean.mid(5);
    return ean;
}

QString checkOrder(qint32 numero, const QVector<orders::Line>& lines) {
    if (lines.isEmpty())
        return QStringLiteral("L'ordine %1 non ha righe: non si può inviare al CEDI !!!")
            .arg(numero);
    if (numero < 0 || numero > kMaxNumber)
        return QStringLiteral(
                   "Il numero d'ordine %1 non sta nelle tre cifre del file del CEDI: l'ordine non "
                   "si può "
                   "inviare !!!")
            .arg(numero);
    for (int i = 0; i < lines.size(); ++i) {
        const orders::Line& l = lines[i];
        const double q = l.quantita;
        // isfinite must come first, because every comparison with NaN is false and a NaN would
        // otherwise pass.
        if (!std::isfinite(q) || q < 0 || thousandths(q) > kMaxThousandths)
            return QStringLiteral(
                       "%1: la quantità %2 non è ammessa (da 0 a meno di 10.000 colli): l'ordine "
                       "non si "
                       "può inviare !!!")
                .arg(lineName(l, i + 1), num::str(q));
        if (!eanField(l.eanrig))
            return QStringLiteral(
                       "%1: il codice EAN \"%2\" non è un numero di 13 cifre: l'ordine non si può "
                       "inviare "
                       "!!!")
                .arg(lineName(l, i + 1), l.eanrig);
    }
    return {};
}

QByteArray orderFileBytes(qint32 numero, const QDate& written, const QVector<orders::Line>& lines) {
    QList<QByteArray> out;
    const QString number = QString::number(numero);
    const QString date = dates::format(written, QStringLiteral("yyyymmdd"));
    for (const orders::Line& l : lines) {
        // The quantity goes in as whole thousandths: 2.5 packs gives "2500", written as "0002500".
        out << records::write(layout(),
                              {{"tipo", "O"},
                               {"numero", number},
                               {"zeri", "00"},
                               {"data", date},
                               {"ean", eanField(l.eanrig).value_or(QString())},
                               {"quantita", QString::number(qint64(thousandths(l.quantita)))}});
    }
    return records::joinLines(out);
}

QVector<orders::Line> orderFileLines(const platform::Database& db, const orders::OrderKey& key,
                                     QString* error) {
    // text columns compare without regard to case
    return orders::queryLines(
        db, QStringLiteral(" WHERE [bnumer] = ? AND [bannoc] = ? ORDER BY [desgru], [bns], rowid"),
        {key.numero, key.anno}, error);
}

WriteResult writeOrderFile(const platform::Database& db, const orders::OrderKey& key,
                           const QString& path) {
    QString error;
    const QVector<orders::Line> lines = orderFileLines(db, key, &error);
    if (!error.isEmpty()) return {WriteOutcome::NotRead, error};
    const QString refusal = checkOrder(key.numero, lines);
    // A refusal returns before the file is opened, so an earlier file at `path` stays as it was.
    if (!refusal.isEmpty()) return {WriteOutcome::Refused, refusal};
    const QByteArray bytes = orderFileBytes(key.numero, clock_::today(), lines);
    QSaveFile f(path);
    // QSaveFile replaces `path` only on commit. A failed open, a short write or a failed commit
    // leaves the earlier file in place.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        return {WriteOutcome::NotWritten, platform::reason::file(f)};
    return {WriteOutcome::Written, {}};
}

}  // namespace transmission

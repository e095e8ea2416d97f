/*
 * Reads the wholesaler's fixed-column offer lines, picks the offers file for a day, and imports it
 * into the promotion tables and the offer fields of articolo. importOffers chains the steps:
 * findOfferFile, then the file read, readOfferFile, a transaction, deleteForImport, and then a
 * loop over each offer. For each offer it reads the EAN rows and the article values, updates
 * articolo, and for each EAN adds a missing header, reports progress and writes a line unless that
 * EAN was already written. The module context is changed in a local copy and copied back only
 * after the commit.
 */
#include "downloads/offers.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QSqlRecord>
#include <unordered_map>

#include "common/context.h"
#include "common/eancode.h"
#include "common/numbers.h"
#include "common/records.h"
#include "downloads/articlefile.h"
#include "downloads/wholesalerfiles.h"
#include "platform/reasons.h"
#include "promotions/importfields.h"
#include "promotions/promotionrecords.h"

namespace downloads::offers {
namespace {

// An offer line: kind "V", the promotion, the sell-in and sell-out days (YYYYMMDD), the article
// code and the cost and price in hundredths.
const records::Layout& layout() {
    // The numbers read as start column and width: each field starts where the previous one ends
    // (numero 8+6 gives sellin1 at 14), so columns 2–7 are never read.
    static const records::Layout fields{{"tipo", 1, 1},     {"numero", 8, 6},  {"sellin1", 14, 8},
                                        {"sellin2", 22, 8}, {"data1", 30, 8},  {"data2", 38, 8},
                                        {"codart", 46, 9},  {"costo", 55, 13}, {"prezzo", 68, 13}};
    return fields;
}

bool allDigits(QByteArrayView b, int width) {
    if (b.size() != width) return false;
    for (char c : b)
        if (c < '0' || c > '9') return false;
    return true;
}

// YYYYMMDD as the text DD/MM/YYYY, unchecked.
QString dateText(QByteArrayView b) {
    // Padding to 8 keeps the three slices valid on a short field: "12345678" becomes "78/56/1234".
    const QString t = QString::fromLatin1(b).leftJustified(8, ' ');
    return t.mid(6, 2) + '/' + t.mid(4, 2) + '/' + t.left(4);
}

QDate dateOf(QByteArrayView b) {
    if (!allDigits(b, 8)) return {};
    const QString t = QString::fromLatin1(b);
    // Eight digits are not enough on their own; a month of 13 or a day of 40 gives an invalid
    // QDate from the constructor.
    return QDate(t.left(4).toInt(), t.mid(4, 2).toInt(), t.mid(6, 2).toInt());
}

std::optional<double> hundredths(QByteArrayView b) {
    // When wholeNumber gives nothing, the caller skips the line. 1250 becomes 12.5.
    const std::optional<qint64> v = wholeNumber(b);
    if (!v) return std::nullopt;
    return double(*v) / 100;
}

// Cuts or pads to exactly `width` characters, so the fixed-width fields keep their length.
QString fixed(const QString& v, int width) { return v.left(width).leftJustified(width, ' '); }

// What an offer line takes from its article.
struct ArticleValues {
    // These defaults are used when the article has no row: blanks of the fixed widths and found
    // false.
    bool found = false;
    QString description = QString(35, ' ');
    std::optional<QString> group;
    QString supplier = QString(45, ' ');
    std::optional<qint32> pack;
    QString unit = QStringLiteral("  ");
    QString vat = QStringLiteral("  ");
};

std::optional<ArticleValues> articleValues(const platform::Database& db, qint32 codart,
                                           QString* error) {
    QString err;
    // Among duplicate codart rows, ORDER BY rowid makes the first inserted row win.
    const auto r = db.first(
        "SELECT desart, desgru, desfor, imbart, umart, ivart FROM articolo WHERE codart = ? "
        "ORDER BY rowid",
        {codart}, &err);
    ArticleValues v;
    // No row with no error means the article is absent and the defaults apply. A query error
    // returns nothing so that the import fails.
    if (!r) {
        if (!err.isEmpty()) {
            if (error) *error = err;
            return std::nullopt;
        }
        return v;
    }
    v.found = true;
    v.description = fixed(r->value("desart").toString(), 35);
    v.group = r->value("desgru").toString().left(20);
    if (!r->isNull("desfor")) v.supplier = fixed(r->value("desfor").toString(), 45);
    if (!r->isNull("imbart")) {
        // The pack is set only for a non-Null imbart, and stays empty when num::toInt32 gives
        // nothing.
        v.pack = num::toInt32(r->value("imbart").toDouble());
    }
    v.unit = fixed(r->value("umart").toString(), 2);
    v.vat = fixed(r->isNull("ivart") ? QString() : r->value("ivart").toString(), 2);
    return v;
}

struct PromotionKeyHash {
    size_t operator()(const promotions::PromotionKey& k) const {
        // The year goes into the upper 32 bits and the number into the lower, so year 1 number 2
        // and year 2 number 1 hash apart.
        return qHash(qint64(k.anno) << 32 | quint32(k.numero));
    }
};

}  // namespace

OfferFile readOfferFile(const QByteArray& content) {
    OfferFile file;
    const auto field = [](const char* name) -> const records::Field& {
        return records::field(layout(), name);
    };
    const records::Field &tipo = field("tipo"), &numero = field("numero"),
                         &sellin1 = field("sellin1"), &sellin2 = field("sellin2"),
                         &data1 = field("data1"), &data2 = field("data2"),
                         &codart = field("codart"), &costo = field("costo"),
                         &prezzo = field("prezzo");
    file.lines = records::readKinds(
        content, records::length(layout()), tipo, {"V"}, [&](const records::Record& r, int) {
            const QByteArrayView code = r.bytes(codart);
            const std::optional<qint64> number = wholeNumber(r.bytes(numero));
            const std::optional<double> cost = hundredths(r.bytes(costo));
            const std::optional<double> price = hundredths(r.bytes(prezzo));
            // Any failed check drops the whole line. The dates are not checked here, so a bad date
            // stays as an invalid QDate.
            if (!allDigits(code, 9) || !number || !cost || !price) return;
            OfferLine o;
            o.numero = qint32(*number);
            o.description =
                "Sell-in dal " + dateText(r.bytes(sellin1)) + " al " + dateText(r.bytes(sellin2));
            o.data1 = dateOf(r.bytes(data1));
            o.data2 = dateOf(r.bytes(data2));
            o.code = QString::fromLatin1(code);
            // Nine digits are at most 999,999,999, which fits in qint32.
            o.codart = o.code.toInt();
            o.cost = *cost;
            o.price = *price;
            file.offers.push_back(o);
        });
    return file;
}

QString findOfferFile(const QString& folder, const QDate& today) {
    const QDir dir(folder);
    const QString todays = wholesaler::localName('O', today);
    QString newest;
    QDate newestDay;
    for (const QString& name : dir.entryList(QDir::Files)) {
        // An exact match on today's name, ignoring case, wins at once, whatever the other names
        // are.
        if (name.compare(todays, Qt::CaseInsensitive) == 0) return dir.filePath(name);
        const QDate day = wholesaler::dayOfLocalName('O', name);
        // Names that carry no date, or a date of another year, are never chosen.
        if (!day.isValid() || day.year() != today.year()) continue;
        // two names of one day (case apart): the first by name, whatever the listing order
        if (!newestDay.isValid() || day > newestDay || (day == newestDay && name < newest)) {
            newestDay = day;
            newest = name;
        }
    }
    return newest.isEmpty() ? QString() : dir.filePath(newest);
}

std::optional<double> margin(double price, double cost, const QString& vat) {
    // Example: price 10, cost 5, vat "22" gives c = 5, then 5 + 1.1 = 6.1, then (10 − 6.1) / 10 ×
    // 100 = 39.00.
    if (price == 0) return std::nullopt;
    const double c = num::roundHalfEven(cost, 3);
    const double v = num::val(vat);
    return num::roundHalfEven((price - (c + c * v / 100)) / price * 100, 2);
}

Outcome importOffers(const platform::Database& db, const QString& folder, const QDate& today,
                     const std::function<void(int)>& progress) {
    Outcome out;
    out.file = findOfferFile(folder, today);
    if (out.file.isEmpty()) {
        out.result = Result::NoFile;
        return out;
    }
    QFile f(out.file);
    if (!f.open(QIODevice::ReadOnly)) {
        out.error = out.file + ": " + platform::reason::file(f);
        return out;
    }
    const QByteArray content = f.readAll();
    // The read error is checked after readAll, because readAll gives no failure flag of its own.
    if (f.error() != QFileDevice::NoError) {
        out.error = out.file + ": " + platform::reason::file(f);
        return out;
    }
    const OfferFile file = readOfferFile(content);
    // A file without lines returns Empty before any transaction is opened, so the promotions stay
    // as they were.
    if (file.lines == 0) {
        out.result = Result::Empty;
        return out;
    }

    // Counters are reset so that a failed outcome reports no headers or lines, whatever the loop
    // had counted.
    auto fail = [&](const QString& error) {
        out.error = error;
        out.result = Result::Failed;
        out.headers = out.lines = 0;
        return out;
    };
    platform::Transaction tr(db);
    if (!tr.started())
        return fail(tr.notStarted(QStringLiteral("impossibile aprire una transazione")));
    QString error;
    // The old promotions are deleted inside the transaction, so they are gone only if the commit
    // succeeds.
    if (!promotions::deleteForImport(db, promotions::Kinds::All, &error)) return fail(error);

    const qint32 year = today.year();
    const int step = promotions::progressStep(file.lines);
    int counter = 0;
    QSet<QByteArray> written;  // EANs with a line, in any promotion
    std::unordered_map<promotions::PromotionKey, qint32, PromotionKeyHash> lastLine;
    // This is a copy: ctx() is left untouched until the commit succeeds, so a failed import leaves
    // the module variables as they were.
    ModuleContext last = ctx();  // the module variables as the import leaves them
    promotions::LineWriter writer(db);

    for (const OfferLine& o : file.offers) {
        last.w_codart = 0;
        last.w_str352 = o.description;
        if (o.data1.isValid()) last.w_data1 = QDateTime(o.data1, QTime(0, 0));
        if (o.data2.isValid()) last.w_data2 = QDateTime(o.data2, QTime(0, 0));
        last.w_numero = o.numero;

        QString err;
        const auto eanRows =
            db.all("SELECT eanare FROM codean WHERE codare = ? ORDER BY rowid", {o.codart}, &err);
        if (!err.isEmpty()) return fail(err);
        // An article with no EAN row is skipped whole: no header, no articolo update and no line.
        // The values of `last` set above for it still stand.
        if (eanRows.isEmpty()) continue;
        const std::optional<ArticleValues> article = articleValues(db, o.codart, &err);
        if (!article) return fail(err);
        const double przpub = num::roundHalfEven(o.price, 2);
        const std::optional<double> marg = margin(o.price, o.cost, article->vat);
        // Only articles that have a row get the offer price and kind "L". A missing article still
        // gets lines, with the defaults and ric 25.
        if (article->found &&
            !db.exec("UPDATE articolo SET przoff = ?, tipoff = 'L' WHERE codart = ?",
                     {wholesaler::single(o.price), o.codart}, &err))
            return fail(err);

        const promotions::PromotionKey key{year, o.numero};
        for (const QSqlRecord& row : eanRows) {
            const QString ean = normalisedEan(row.value(0).toString().toLatin1());
            last.w_ean = ean;
            last.w_iva = article->vat;
            last.w_riga45 = article->supplier;
            last.w_promo_nuova = 1;

            promotions::Header h;
            h.anno = year;
            h.numero = o.numero;
            // a date that is no date is stored as none, never another line's
            h.data1 = o.data1;
            h.data2 = o.data2;
            h.dsccliente = o.description;
            err.clear();
            // A header is tried for each EAN, but it is counted only when it is actually added. A
            // false result with no error means it already existed.
            if (promotions::addHeaderIfMissing(db, h, &err)) {
                ++out.headers;
            } else if (!err.isEmpty()) {
                return fail(err);
            }

            // Progress advances for each EAN, including EANs skipped below as duplicates.
            counter = promotions::nextProgress(counter, step);
            if (progress) progress(counter);

            const QByteArray eanKey = eancode::key(ean);
            // An EAN already written in any promotion gets no second line, though its promotion's
            // header was still ensured above.
            if (written.contains(eanKey)) continue;
            written.insert(eanKey);

            promotions::Line l;
            l.bannoc = year;
            l.bnumer = o.numero;
            // numbering goes on per promotion, also when its lines are not consecutive
            l.bns = ++lastLine[key];
            l.articoli = o.code;
            l.imballo = article->pack;
            l.codute = 1;
            l.costof = o.cost;
            l.cosmp = o.cost;
            l.quantita = 0;
            l.bflag2 = QStringLiteral(".");
            l.iva = article->vat;
            l.przpub = przpub;
            l.unitam = article->unit;
            l.eanrig = ean;
            l.colli = 0;
            l.codafo = o.code;
            l.sconto = 0;
            l.scopro = 0;
            l.przpro = przpub;
            l.codpro = 1;
            l.commesso = 0;
            l.descrizione = article->description;
            l.taglia = QStringLiteral("TAGLIO PREZZO");
            l.desfor = article->supplier;
            l.desgru = article->group;
            l.tipmov = QStringLiteral("AR");
            l.bflag1 = 0;
            l.marg = marg;
            l.ric = article->found ? 35 : 25;
            l.dsccolore = QStringLiteral("");
            if (!writer.add(l, &err)) return fail(err);
            // The line number is stored as a 16-bit value, which here is always the bns just
            // assigned.
            last.w_ultimariga = qint16(*l.bns);
            ++out.lines;
        }
    }
    if (!tr.commit(&error)) return fail(error);
    ModuleContext& c = ctx();
    c.w_anno_promo = year;
    c.w_codart = last.w_codart;
    c.w_str352 = last.w_str352;
    c.w_data1 = last.w_data1;
    c.w_data2 = last.w_data2;
    c.w_numero = last.w_numero;
    c.w_ean = last.w_ean;
    c.w_iva = last.w_iva;
    c.w_riga45 = last.w_riga45;
    c.w_promo_nuova = last.w_promo_nuova;
    c.w_ultimariga = last.w_ultimariga;
    out.result = Result::Loaded;
    return out;
}

}  // namespace downloads::offers

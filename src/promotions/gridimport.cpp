/*
 * Reads the grid file's "G" lines into GridLine values and writes them as promotions. readGridFile
 * cuts each line into the layout's fields and sets aside lines whose year, number or prices are
 * not numbers. importGrid, inside one transaction, first clears the tables through
 * deleteForImport. It then fills each line from the article and supplier lookups of its EAN,
 * writes a header the first time a year and number pair appears, and numbers that promotion's
 * lines.
 */
#include "promotions/gridimport.h"

#include <QHash>
#include <QObject>

#include "common/dates.h"
#include "common/numbers.h"
#include "common/records.h"
#include "promotions/importfields.h"

namespace promotions {
namespace {

constexpr int kWidth = 206;

// Each field is a name, its first column counted from 1, and its width: tipo is the single
// character at column 131, and przpub, the last, ends at column 141.
const records::Layout& layout() {
    static const records::Layout fields{{"anno", 1, 4},    {"numero", 6, 5},  {"data", 12, 8},
                                        {"ean", 28, 13},   {"desc", 42, 30},  {"imballo", 73, 4},
                                        {"um", 78, 2},     {"iva", 81, 2},    {"przpro", 99, 9},
                                        {"data1", 111, 8}, {"data2", 122, 8}, {"tipo", 131, 1},
                                        {"przpub", 133, 9}};
    return fields;
}

}  // namespace

QDate gridDate(const QString& text) {
    const QString t = text.trimmed();
    if (t.size() != 8) return {};
    // Eight digits read as yyyyMMdd; otherwise the characters at positions 2 and 5 (from 0) must
    // not be digits and become slashes, so dd.mm.yy and dd-mm-yy both reach parseDmy as dd/mm/yy.
    if (importfields::wholeNumber(t)) return QDate::fromString(t, QStringLiteral("yyyyMMdd"));
    // dd?mm?yy: digits where the day, month and year stand, anything between them
    QString dmy = t;
    for (const int sep : {2, 5}) {
        if (dmy[sep].isDigit()) return {};
        dmy[sep] = '/';
    }
    return dates::parseDmy(dmy);
}

GridFile readGridFile(const QByteArray& content) {
    GridFile out;
    const QList<QByteArray> lines = records::splitLines(content);
    const auto field = [](const char* name) -> const records::Field& {
        return records::field(layout(), name);
    };
    const records::Field &tipo = field("tipo"), &anno = field("anno"), &numero = field("numero"),
                         &data = field("data"), &ean = field("ean"), &desc = field("desc"),
                         &imballo = field("imballo"), &um = field("um"), &iva = field("iva"),
                         &przpro = field("przpro"), &data1 = field("data1"),
                         &data2 = field("data2"), &przpub = field("przpub");
    for (int i = 0; i < lines.size(); ++i) {
        const records::Record r(lines[i], kWidth);
        if (r.bytes(tipo) != "G") continue;
        const auto year = importfields::wholeNumber(r.text(anno));
        const auto number = importfields::wholeNumber(r.text(numero));
        const auto promotionPrice = importfields::wholeNumber(r.text(przpro));
        const auto publicPrice = importfields::wholeNumber(r.text(przpub));
        // Only these four fields reject a line; an unreadable date or pack size still imports, as
        // an invalid date or an empty imballo.
        if (!year || !number || !promotionPrice || !publicPrice) {
            out.skipped << i + 1;
            continue;
        }
        GridLine g;
        g.lineNumber = i + 1;
        g.anno = qint32(*year);
        g.numero = qint32(*number);
        g.date = gridDate(r.text(data));
        g.ean = r.text(ean);
        g.descrizione = r.text(desc);
        if (const auto pack = importfields::wholeNumber(r.text(imballo))) g.imballo = qint32(*pack);
        g.unitam = r.text(um);
        g.iva = r.text(iva);
        // Prices stand in thousandths: a przpro field of 1250 becomes 1.25.
        g.przpro = *promotionPrice / 1000.0;
        g.data1 = gridDate(r.text(data1));
        g.data2 = gridDate(r.text(data2));
        g.przpub = *publicPrice / 1000.0;
        out.lines << g;
    }
    return out;
}

GridImport importGrid(const platform::Database& db, const GridFile& file) {
    GridImport r;
    platform::Transaction tr(db);
    if (!tr.started()) {
        r.error = tr.notStarted(QObject::tr("impossibile iniziare la scrittura"), "locmo");
        return r;
    }
    if (!deleteForImport(db, Kinds::GridOnly, &r.error)) return r;
    Lookups look(db);
    LineWriter writer(db);
    // Last bns given to each year and number pair; a pair missing here has no header written yet
    // in this import.
    QHash<QPair<qint32, qint32>, qint32> lastNumber;  // of each promotion written
    for (const GridLine& g : file.lines) {
        Line l;
        l.bannoc = g.anno;
        l.bnumer = g.numero;
        l.bdator = g.date;
        l.eanrig = g.ean;
        // a line starts from the file; what the article list gives replaces it
        l.articoli = QStringLiteral("0");
        l.descrizione = g.descrizione;
        l.unitam = g.unitam;
        l.iva = g.iva;
        // A lookup failure shows only as a non-empty error; an unknown EAN is an empty result and
        // keeps the file's text and articoli "0".
        const auto code = look.articleOfEan(g.ean, &r.error);
        if (!r.error.isEmpty()) return r;
        if (code) {
            l.articoli = QString::number(*code);
            const auto a = look.supplier(*code, &r.error);
            if (!r.error.isEmpty()) return r;
            if (a) {
                l.descrizione = a->desart;
                l.iva = a->ivart;
                l.unitam = a->umart;
                l.costof = a->cofart;
                l.cosmp = a->cosmp;
                l.codafo = a->codafo;
                l.desfor = a->desfor;
                l.desgru = a->desgru;
            }
        }
        // Lines of one promotion need not be adjacent: a later line of a pair already seen writes
        // no second header and continues its numbering. A new pair starts at 0, so its first line
        // gets bns 1.
        auto number = lastNumber.find({g.anno, g.numero});
        if (number == lastNumber.end()) {
            Header h;
            h.anno = g.anno;
            h.numero = g.numero;
            h.data1 = g.data1;
            h.data2 = g.data2;
            h.dsccliente = QStringLiteral("SOC.COOP.RUPA ");
            h.dataor = g.date;
            h.cliente = 1;
            h.tipo = QStringLiteral("G");
            if (!replaceHeader(db, h, &r.error)) return r;
            ++r.headers;
            number = lastNumber.insert({g.anno, g.numero}, 0);
        }
        l.bns = ++*number;
        l.imballo = g.imballo;
        l.przpro = g.przpro;
        l.przpub = g.przpub;
        // The margin is taken on the public price against the promotion price with VAT added:
        // przpro 10, iva "22" and przpub 15 give withVat 12.2 and marg about 18.67 percent. A zero
        // public price leaves marg as the Line gives it.
        const double withVat = g.przpro + g.przpro * num::val(l.iva.left(2)) / 100;
        if (g.przpub != 0) l.marg = (g.przpub - withVat) / g.przpub * 100;
        l.bflag2 = QStringLiteral(" ");
        l.taglia = QStringLiteral(".");
        if (!writer.add(l, &r.error)) return r;
        ++r.lines;
        r.last = g;
        r.lastCode = code.value_or(0);
        r.lastIva = l.iva.left(2).leftJustified(2, ' ');
        r.lastBns = *l.bns;
    }
    if (!tr.commit(&r.error)) return r;
    r.ok = true;
    return r;
}

}  // namespace promotions

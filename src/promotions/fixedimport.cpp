/*
 * Reads a supplier's fixed-width promotion file and writes it as one promotion into the local
 * tables. readFixedFile turns each 305-character record into a FixedLine, converting its dates,
 * hundredths and department code. importFixed works inside one transaction. It first calls
 * deleteForImport for all kinds, then writes a header from the first line and one line per record.
 * Each line is enriched from its EAN and supplier code through Lookups and CodeArticles. The
 * FixedCase collected for each line tells which lookup supplied its values.
 */
#include "promotions/fixedimport.h"

#include <QObject>
#include <QSqlError>
#include <QSqlQuery>
#include <cmath>

#include "common/dates.h"
#include "common/numbers.h"
#include "common/records.h"
#include "promotions/importfields.h"

namespace promotions {
namespace {

constexpr int kWidth = 305;
const char* const kNewEan = "* NUOVO EAN *";

const records::Layout& layout() {
    // Each field is given as a 1-based start and a width within the 305-character record. tipo, at
    // 149, is the field that readKinds is given to tell the records apart.
    static const records::Layout fields{{"codafo", 3, 6},   {"desc", 16, 35},    {"codrep", 76, 3},
                                        {"iva", 95, 2},     {"imballo", 106, 4}, {"ean", 110, 13},
                                        {"tipo", 149, 1},   {"data1", 151, 6},   {"data2", 157, 6},
                                        {"prezzo", 167, 7}, {"costo", 174, 9},   {"um", 205, 2}};
    return fields;
}

// ddmmyy as a date; invalid when it is none.
QDate sixDigitDate(const QString& t) {
    // The six characters are split into dd/mm/yy for dates::parseDmy.
    return dates::parseDmy(t.mid(0, 2) + '/' + t.mid(2, 2) + '/' + t.mid(4, 2));
}

// The selling margin on a list price with VAT: 0 when the net price is not above 0.
double sellingMargin(const SupplierArticle& a, double listPrice) {
    // Example: a list price of 12.20 with ivart 22 gives a net price of 10. With a cost of 7.50
    // the margin is 25. With no cost the margin is 100.
    const double net = listPrice / (num::val(a.ivart) / 100 + 1);
    return net > 0 ? (net - a.cofart.value_or(0)) / net * 100 : 0;
}

// The list price of the article list, a currency value.
double currency(const std::optional<double>& v) {
    // An absent list price becomes 0.
    return num::Currency::fromDouble(v.value_or(0)).toDouble();
}

// The articles database's article of a supplier's code.
struct CodeArticle {
    QString desart, desgru, desfor, umart;
};

class CodeArticles {
public:
    explicit CodeArticles(const platform::Database& db) : m_db(db), m_q(db.handle()) {
        m_q.setForwardOnly(true);
    }
    std::optional<CodeArticle> find(const QString& code, QString* error) {
        // The statement is prepared on the first call only and reused, with a new binding, for
        // each later code. Because of ORDER BY rowid, the first stored article of a code is the
        // one returned.
        if (m_q.lastQuery().isEmpty() &&
            !m_q.prepare("SELECT [Desart], [desgru], [desfor], [umart] FROM articolo WHERE "
                         "[codart] = ? ORDER BY rowid LIMIT 1"))
            return failed(error);
        m_q.bindValue(0, code);
        if (!m_q.exec()) return failed(error);
        // No row and no error means the code is unknown: nothing is returned and error is left
        // untouched. An error while fetching a row is reported instead.
        if (!m_q.next()) return m_q.lastError().isValid() ? failed(error) : std::nullopt;
        return CodeArticle{m_q.value(0).toString(), m_q.value(1).toString(),
                           m_q.value(2).toString(), m_q.value(3).toString()};
    }

private:
    // error must not be null, because every failure is written through it.
    std::optional<CodeArticle> failed(QString* error) {
        *error = m_db.failure(m_q.lastError(), QStringLiteral("articolo"));
        return std::nullopt;
    }
    platform::Database m_db;
    QSqlQuery m_q;
};

}  // namespace

FixedFile readFixedFile(const QByteArray& content) {
    FixedFile out;
    const auto field = [](const char* name) -> const records::Field& {
        return records::field(layout(), name);
    };
    // The fields are looked up once here, not once per record in the callback.
    const records::Field &tipo = field("tipo"), &codafo = field("codafo"), &desc = field("desc"),
                         &codrep = field("codrep"), &iva = field("iva"),
                         &imballo = field("imballo"), &ean = field("ean"), &data1 = field("data1"),
                         &data2 = field("data2"), &prezzo = field("prezzo"),
                         &costo = field("costo"), &um = field("um");
    // readKinds is given the 305-character width, the tipo field and the kinds O, N and H. It
    // calls back with each record and its line number.
    out.lineCount = records::readKinds(
        content, kWidth, tipo, {"O", "N", "H"}, [&](const records::Record& r, int lineNumber) {
            FixedLine f;
            f.lineNumber = lineNumber;
            f.codafo = r.text(codafo);
            f.descrizione = r.text(desc);
            // E notation reaches past 32 bits ("9e9"): such a department is none, not a wrapped one
            const double department = r.number(codrep);
            f.codrep = std::fabs(department) < 2147483648.0 ? qint32(department) : 0;
            f.iva = r.text(iva);
            // A pack that is not a whole number leaves imballo at its FixedLine default.
            if (const auto pack = importfields::wholeNumber(r.text(imballo)))
                f.imballo = qint32(*pack);
            // Example: "8001234" becomes "0000008001234". A code longer than 13 characters is not
            // cut.
            f.ean = r.text(ean).trimmed().rightJustified(13, '0');
            f.data1 = sixDigitDate(r.text(data1));
            f.data2 = sixDigitDate(r.text(data2));
            // Prices and costs are stored in hundredths, so 0001250 becomes 12.5.
            f.prezzo = r.number(prezzo) / 100;
            f.costo = r.number(costo) / 100;
            f.unitam = r.text(um);
            out.lines << f;
        });
    return out;
}

qint32 storeCode(const platform::Database& db) {
    return qint32(
        num::val(db.scalar("SELECT [codfat] FROM clienti WHERE [codcliente] = 1").toString()));
}

FixedImport importFixed(const platform::Database& db, const platform::Database& articles,
                        const FixedFile& file, const FixedRequest& request,
                        const std::function<void(int)>& progress) {
    FixedImport r;
    // A request year of 0 means the year of today's date.
    r.anno = request.anno != 0 ? request.anno : request.today.year();
    // Every write, including the deletions, happens inside this transaction. Any early return
    // leaves it uncommitted.
    platform::Transaction tr(db);
    if (!tr.started()) {
        r.error = tr.notStarted(QObject::tr("impossibile iniziare la scrittura"), "locmo");
        return r;
    }
    if (!deleteForImport(db, Kinds::All, &r.error)) return r;
    Lookups look(db);
    CodeArticles byCode(articles);
    LineWriter writer(db);
    const int step = progressStep(file.lineCount);
    int counter = 0;
    for (const FixedLine& f : file.lines) {
        Line l;
        l.bannoc = r.anno;
        l.bnumer = 1;
        l.bdator = request.today;
        l.articoli = QStringLiteral("0");
        l.descrizione = f.descrizione;
        l.unitam = f.unitam;
        l.eanrig = f.ean;
        l.przpub = 0;
        l.dsccolore = QStringLiteral("");
        // what no case gives stays empty: group, supplier and cost; the selling margin 25
        std::optional<double> ric;
        // A line whose EAN counts as no EAN stays case A. No lookup runs for it, and the file's
        // description and unit are kept.
        FixedCase kase = FixedCase::A;
        // the article's own values, where a lookup found them
        const auto take = [&](const QString& desart, const QString& desgru, const QString& desfor,
                              const QString& umart) {
            // A null desart keeps the file's description and a blank umart keeps its unit. The
            // supplier text is cut to 45 characters and padded to 45 with blanks.
            if (!desart.isNull()) l.descrizione = desart;
            l.desgru = desgru.left(20);
            l.desfor = desfor.left(45).leftJustified(45, ' ');
            if (!umart.trimmed().isEmpty()) l.unitam = umart;
        };
        // The list's cost and list price, plus a margin computed from them; l.przpub is set just
        // before it is read.
        const auto fromList = [&](const SupplierArticle& a) {
            take(a.desart, a.desgru, a.desfor, a.umart);
            l.cosmp = a.cobart;
            l.przpub = currency(a.przpub);
            ric = sellingMargin(a, *l.przpub);
        };
        if (!eancode::isNoEan(f.ean)) {
            const auto code = look.articleOfEan(f.ean, &r.error);
            if (!r.error.isEmpty()) return r;
            if (!code) {
                // A new EAN starts with cost 0 and margin 0. It then tries the supplier list (B1),
                // then the articles database by supplier code (B2), and otherwise stays bare (B3).
                // Only B1 takes an article number.
                l.dsccolore = QString::fromLatin1(kNewEan);
                l.cosmp = 0;
                ric = 0;
                if (const auto a = look.supplierByCode(f.codafo, &r.error)) {
                    kase = FixedCase::B1;
                    l.articoli = QString::number(a->codart);
                    fromList(*a);
                } else if (!r.error.isEmpty()) {
                    return r;
                } else if (const auto b = byCode.find(f.codafo, &r.error)) {
                    kase = FixedCase::B2;
                    take(b->desart, b->desgru, b->desfor, b->umart);
                } else if (!r.error.isEmpty()) {
                    return r;
                } else {
                    kase = FixedCase::B3;
                }
            } else {
                // A known EAN is C2 unless the supplier list also has the article, which makes it
                // C1.
                l.articoli = QString::number(*code);
                kase = FixedCase::C2;
                if (const auto a = look.supplier(*code, &r.error)) {
                    kase = FixedCase::C1;
                    fromList(*a);
                } else if (!r.error.isEmpty()) {
                    return r;
                }
            }
        }
        // The header is written once, with the first line's dates. An empty file writes no header
        // and commits only the deletions.
        if (r.lines == 0) {
            Header h;
            h.anno = r.anno;
            h.numero = 1;
            h.data1 = f.data1;
            h.data2 = f.data2;
            h.dsccliente = request.offerType;
            h.dataor = request.today;
            h.tipo = QStringLiteral("P");
            if (!replaceHeader(db, h, &r.error)) return r;
        }
        counter = nextProgress(counter, step);
        if (progress) progress(counter);
        // A margin of 0, whether missing, set for a new EAN or computed, becomes 25.
        l.ric = ric.value_or(0) == 0 ? 25 : *ric;
        l.bns = r.lines + 1;
        l.imballo = f.imballo;
        l.prezzo = f.prezzo;
        l.przpro = f.prezzo;
        l.costof = f.costo;
        l.iva = f.iva;
        l.codafo = f.codafo;
        l.codrep = f.codrep;
        l.taglia = request.offerType.left(25);
        l.bflag1 = 0;
        l.bflag2 = QStringLiteral(".");
        // Example: prezzo 12.20, iva "22" and costo 7.50 give a net price of 10 and marg 25.00. At
        // a price of 0, marg is not set.
        if (f.prezzo != 0) {
            const double net = f.prezzo / (num::val(f.iva) / 100 + 1);
            l.marg = num::roundHalfEven((net - f.costo) / net * 100, 2);
        }
        if (!writer.add(l, &r.error)) return r;
        ++r.lines;
        r.cases << kase;
        r.last = f;
        // Without an article number, articoli stays "0", so lastCode is 0.
        r.lastCode = l.articoli.toInt();
        r.lastDesfor = l.desfor.value_or(QString());
    }
    if (!tr.commit(&r.error)) return r;
    r.ok = true;
    return r;
}

}  // namespace promotions

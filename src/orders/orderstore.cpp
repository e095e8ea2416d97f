/*
 * Stores orders in two tables: a header row in testa keyed by anno and numero, and lines in
 * movimenti keyed by bannoc and bnumer, with bns as the line's number inside the order. Reads turn
 * records into Header and Line through headerFrom and lineFrom. Writers of many lines share
 * LineInserter, which prepares one insert and cuts texts to their field widths. Before writing
 * they refuse quantities over kMaxPacks, and appends also refuse transmitted orders. Multi-step
 * writes run inside a platform::Transaction and commit only as their last step, so an early return
 * skips the commit. lineAmount picks the amount formula by the Writer that made the line.
 */
#include "orders/orderstore.h"

#include <QHash>
#include <QObject>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>
#include <limits>

#include "common/clock.h"
#include "common/dates.h"
#include "common/dbcolumn.h"
#include "common/dbvalue.h"
#include "common/numbers.h"
#include "common/rowinserter.h"
#include "common/schema.h"

namespace orders {
namespace {

using dbvalue::opt;
using dbvalue::optLong;
using dbvalue::optText;

// lineFrom reads these columns by name, and updates find a line by rowid, so rowid is selected
// under the name [id]. A renamed column must change here and in lineFrom together.
const char* const kLineColumns =
    "rowid AS [id], [bannoc], [bnumer], [bns], [bdator], [articoli], [eanrig], [descrizione], "
    "[unitam], "
    "[imballo], [prezzo], [iva], [quantita], [Colli], [totrig], [desgru], [note], [desfor], "
    "[bflag1], [bflag2], "
    "[bflag3]";
// This list serves both the header SELECTs and the INSERT in createOrder. That insert's nine
// placeholders and its values follow this exact order: anno, numero, dataor, cliente, dsccliente,
// codsede, dscsede, codlis, fl3ts.
const char* const kHeaderColumns =
    "[anno], [numero], [dataor], [cliente], [dsccliente], [codsede], [dscsede], [codlis], [fl3ts]";

// Jet refuses a text longer than its field; the tables here keep the same widths.
QString fit(const QString& table, const QString& field, const QString& v) {
    // A width of 0 or less leaves the text whole. With a width of 35, a 40-character name keeps
    // its first 35 characters.
    const int w = schema::textWidth(table, field);
    return w > 0 ? v.left(w) : v;
}
// A missing optional binds an empty QVariant, which is NULL. A present one is bound fitted to the
// field.
QVariant text(const QString& table, const QString& field, const std::optional<QString>& v) {
    return v ? QVariant(fit(table, field, *v)) : QVariant();
}
// The result is always exactly 35 characters, whatever the field's width. "Rossi" becomes Rossi
// followed by 30 spaces, and a 40-character name loses its last 5.
QString padded35(const QString& s) { return s.left(35).leftJustified(35, ' '); }
// fl3ts stays optional, so a NULL state stays apart from an empty one. codsede is narrowed to
// qint16.
Header headerFrom(const QSqlRecord& r) {
    Header h;
    h.anno = r.value("anno").toInt();
    h.numero = r.value("numero").toInt();
    h.dataor = dates::fromDb(r.value("dataor"));
    h.cliente = r.value("cliente").toInt();
    h.dsccliente = r.value("dsccliente").toString();
    h.codsede = qint16(r.value("codsede").toInt());
    h.dscsede = r.value("dscsede").toString();
    h.codlis = r.value("codlis").toString();
    h.fl3ts = optText(r.value("fl3ts"));
    return h;
}

Line lineFrom(const QSqlRecord& r) {
    Line l;
    l.id = r.value("id").toLongLong();
    l.bannoc = r.value("bannoc").toInt();
    l.bnumer = r.value("bnumer").toInt();
    if (!r.value("bns").isNull()) l.bns = qint16(r.value("bns").toInt());
    l.bdator = dates::fromDb(r.value("bdator"));
    l.articoli = r.value("articoli").toInt();
    l.eanrig = r.value("eanrig").toString();
    l.descrizione = r.value("descrizione").toString();
    l.unitam = r.value("unitam").toString();
    l.imballo = r.value("imballo").toDouble();
    l.prezzo = r.value("prezzo").toDouble();
    l.iva = r.value("iva").toDouble();
    l.quantita = r.value("quantita").toDouble();
    l.colli = r.value("Colli").toDouble();
    l.totrig = r.value("totrig").toDouble();
    l.desgru = optText(r.value("desgru"));
    l.note = optText(r.value("note"));
    l.desfor = optText(r.value("desfor"));
    l.bflag1 = optLong(r.value("bflag1"));
    l.bflag2 = optLong(r.value("bflag2"));
    l.bflag3 = optLong(r.value("bflag3"));
    return l;
}

// A text as the field keeps it: a null text stays NULL.
void bindText(platform::Statement& q, int pos, const QString& v) {
    // Only a null QString binds NULL. An empty but non-null QString is written as an empty text.
    if (v.isNull())
        q.bindNull(pos);
    else
        q.bind(pos, v);
}

// Adds order lines through one statement prepared once and bound straight to SQLite: an import
// writes thousands of them.
class LineInserter {
public:
    // The column order here must match the argument order of bindRow in insert. The key and bns
    // take the first three places.
    explicit LineInserter(const platform::Database& db)
        : m_row(db, QStringLiteral("movimenti"),
                {"bannoc", "bnumer",  "bns",    "bdator", "articoli", "eanrig", "descrizione",
                 "unitam", "imballo", "prezzo", "iva",    "quantita", "Colli",  "totrig",
                 "desgru", "note",    "desfor", "bflag1", "bflag2",   "bflag3"}) {}
    // `id` gets the row id of the line added.
    bool insert(const OrderKey& key, qint16 bns, const Line& l, QString* error,
                qint64* id = nullptr) {
        // The key and the bns argument decide where the line goes. The line's own bannoc, bnumer,
        // bns and id are ignored. Texts are cut to the widths taken when the inserter was built.
        m_row.bindRow(key.anno, key.numero, int(bns), dateText(l.bdator), l.articoli,
                      cut(l.eanrig, m_widths.eanrig), cut(l.descrizione, m_widths.descrizione),
                      cut(l.unitam, m_widths.unitam), l.imballo, l.prezzo, l.iva, l.quantita,
                      l.colli, l.totrig, cut(l.desgru, m_widths.desgru), cut(l.note, m_widths.note),
                      cut(l.desfor, m_widths.desfor), l.bflag1, l.bflag2, l.bflag3);
        // When `id` is given, it receives the new row's id. mergeLinesByEan uses this so later
        // lines of the same code can grow the row.
        return m_row.add(error, id);
    }

private:
    // The widths of the text fields, as fit() reads them, taken once: a file writes thousands of
    // lines.
    struct Widths {
        // These default member initialisers run once, when the LineInserter is built, not once per
        // line.
        int eanrig = width("eanrig");
        int descrizione = width("descrizione");
        int unitam = width("unitam");
        int desgru = width("desgru");
        int note = width("note");
        int desfor = width("desfor");
        static int width(const char* field) {
            return schema::textWidth(QStringLiteral("movimenti"), QString::fromLatin1(field));
        }
    };
    // This applies the same rule as fit() with a width already read. The optional overload keeps a
    // missing text missing, so NULL stays NULL.
    static QString cut(const QString& v, int width) { return width > 0 ? v.left(width) : v; }
    static std::optional<QString> cut(const std::optional<QString>& v, int width) {
        return v ? std::optional<QString>(cut(*v, width)) : std::nullopt;
    }
    // The stored text of a line's date, today's for a line without one; the lines of one write
    // mostly share it, and asking the clock costs more than a line's insert.
    const QString& dateText(const QDate& d) {
        // An invalid date means the line has none. The clock is asked only once per inserter, so
        // every dateless line of one write gets the same day, even across midnight. The recursive
        // call happens at most once, because m_today is then valid.
        if (!d.isValid()) {
            if (!m_today.isValid()) m_today = clock_::today();
            return dateText(m_today);
        }
        // Conversion runs only when the date changes. Lines dated 3rd, 3rd, 4th, 4th convert
        // twice. The returned reference stays valid until the next call with another date, and
        // bindRow uses it at once.
        if (d != m_lastDate) {
            m_lastDate = d;
            m_lastDateText = dates::toDb(d).toString();
        }
        return m_lastDateText;
    }
    dbwrite::RowInserter m_row;
    Widths m_widths;
    QDate m_today;
    QDate m_lastDate;
    QString m_lastDateText;
};

// It always returns false, so a bool function can write `return setError(...)` and report the
// failure in one step.
bool setError(QString* error, const QString& text) {
    if (error) *error = text;
    return false;
}

// The refusals every writer of lines shares.
bool refuseTransmitted(const platform::Database& db, const OrderKey& key, QString* error) {
    // The sense is inverted: true means refuse and stop, with the message already set.
    if (!isTransmitted(db, key)) return false;
    setError(error, transmittedMessage(key));
    return true;
}
// Every line is checked before anything is written. A batch with one line over the limit writes no
// line at all.
bool refuseTooManyPacks(const QVector<Line>& lines, QString* error) {
    for (const Line& l : lines)
        if (tooManyPacks(l.quantita)) {
            setError(error, tooManyPacksMessage());
            return true;
        }
    return false;
}

// This builds the message for a write whose transaction could not begin, naming the table it was
// meant for.
QString notStarted(const platform::Transaction& tr, const QString& table) {
    return tr.notStarted(QObject::tr("impossibile iniziare la scrittura"), table);
}

}  // namespace

// ---- what an order can take ------------------------------------------------------------------

bool tooManyPacks(double packs) { return !std::isfinite(packs) || std::fabs(packs) > kMaxPacks; }

namespace {
// Both limit messages share this text and differ only in how the limit is formatted.
QString packsAbove(const QString& most) {
    return QStringLiteral("ATTENZIONE !!!! La quantità supera il massimo di %1 colli ...")
        .arg(most);
}
}  // namespace

// The limit is shown with thousands separators and three decimals.
QString tooManyPacksMessage() {
    return packsAbove(num::format(kMaxPacks, QStringLiteral("#,##0.000")));
}

// The limit is cut down to whole packs and shown without decimals, for entry that takes whole
// packs only.
QString tooManyWholePacksMessage() {
    return packsAbove(num::format(std::floor(kMaxPacks), QStringLiteral("#,##0")));
}

// The state is trimmed and compared ignoring case, so "t " also counts as transmitted. Any other
// value, an empty one included, means the order can still take lines.
bool isTransmitted(const platform::Database& db, const OrderKey& key) {
    const QVariant state = db.scalar("SELECT [fl3ts] FROM testa WHERE [anno] = ? AND [numero] = ?",
                                     {key.anno, key.numero});
    return state.toString().trimmed().compare(QLatin1String("T"), Qt::CaseInsensitive) == 0;
}

// Only the order's number appears in the message, not its year.
QString transmittedMessage(const OrderKey& key) {
    return QStringLiteral(
               "ATTENZIONE !!! L'ordine %1 è già stato trasmesso: le righe non sono state aggiunte "
               "!!!")
        .arg(key.numero);
}

// ---- line amounts ---------------------------------------------------------------------------

double pieces(double packs, double perPack) { return packs * perPack; }

// Each writer keeps its own formula. Take price 2, 6 per pack and 3 packs (18 pieces). QuickEntry
// gives 36 for unit "CT" and 6 otherwise. EditorQuantity gives the same two results. EditorUnit
// gives 6 for "PZ" and 36 otherwise. ArticleList, TerminalNew, PriceList, Promotion and
// WorkbookImport all give 36. Only WorkbookImport and EditorUnit round, half to even, to 2
// decimals.
double lineAmount(Writer w, const QString& unit, double price, double perPack, double packs) {
    const double pcs = pieces(packs, perPack);
    switch (w) {
        case Writer::QuickEntry:
            return unit == "CT" ? pcs * price : packs * price;
        case Writer::ArticleList:
            return pcs * price;
        case Writer::WorkbookImport:
            return num::roundHalfEven(price * pcs, 2);
        case Writer::TerminalNew:
            return packs * price * perPack;
        case Writer::EditorQuantity:
            return unit == "CT" ? price * perPack * packs : price * packs;
        case Writer::EditorUnit:
            return unit == "PZ" ? num::roundHalfEven(price * packs, 2)
                                : num::roundHalfEven(price * perPack * packs, 2);
        case Writer::PriceList:
        case Writer::Promotion:
            return price * pcs;
    }
    // This is reached only by a Writer value outside the cases listed above.
    return 0;
}

// A pack size of zero or below gives no amount at all rather than 0, so the caller can keep the
// old amount. Otherwise the EditorUnit rule applies.
std::optional<double> unitChangeAmount(const QString& unit, double price, double perPack,
                                       double packs) {
    if (perPack <= 0) return std::nullopt;
    return lineAmount(Writer::EditorUnit, unit, price, perPack, packs);
}

// Pieces and amount are worked out here from the writer's formula. Key, bns and id stay at their
// defaults until a writer stores the line.
Line makeLine(Writer w, qint32 articoli, const QString& eanrig, const QString& descrizione,
              const QString& unitam, double imballo, double prezzo, double iva, double quantita) {
    Line l;
    l.articoli = articoli;
    l.eanrig = eanrig;
    l.descrizione = descrizione;
    l.unitam = unitam;
    l.imballo = imballo;
    l.prezzo = prezzo;
    l.iva = iva;
    l.quantita = quantita;
    l.colli = pieces(quantita, imballo);
    l.totrig = lineAmount(w, unitam, prezzo, imballo, quantita);
    return l;
}

// ---- numbering ------------------------------------------------------------------------------

qint32 lastOrderNumber(const platform::Database& db, qint32 year, QString* error) {
    // *error is always overwritten, even with an empty text, which clears an earlier message. On
    // failure the number is 0.
    QString err;
    const QVariant last =
        db.scalar("SELECT MAX([numero]) FROM testa WHERE [anno] = ?", {year}, &err);
    if (error) *error = err;
    return err.isEmpty() ? last.toInt() : 0;
}

// This reads outside any transaction, so it only previews a number. createOrder takes its own
// number inside its write.
qint32 nextOrderNumber(const platform::Database& db, qint32 year, QString* error) {
    return lastOrderNumber(db, year, error) + 1;
}

// The message names `what`, the kind of data that could not be saved.
QString noNumeratorText(const QString& what) {
    return "ATTENZIONE !!! i dati " + what +
           " non possono essere registrati perchè manca l'attivazione del numeratore.Cliccare su "
           "Tabelle/Numeratori/Crea Numeratori/OK .Il programma deve dare il seguente messaggio: "
           "I NUMERATORI PER IL NUOVO ANNO SONO STATI CREATI";
}

// A read failure is not reported. The maximum is narrowed to qint16.
qint16 lastLineNumber(const platform::Database& db, const OrderKey& key) {
    return qint16(db.scalar("SELECT MAX([bns]) FROM movimenti WHERE [bannoc] = ? AND [bnumer] = ?",
                            {key.anno, key.numero})
                      .toInt());
}

// ---- headers --------------------------------------------------------------------------------

std::optional<Header> readHeader(const platform::Database& db, const OrderKey& key,
                                 QString* error) {
    // *error is set only when no record comes back, and then with whatever text db.first gave.
    QString err;
    const auto r = db.first(
        QString("SELECT %1 FROM testa WHERE [anno] = ? AND [numero] = ?").arg(kHeaderColumns),
        {key.anno, key.numero}, &err);
    if (!r) {
        if (error) *error = err;
        return std::nullopt;
    }
    return headerFrom(*r);
}

// numero is left for createOrder to assign. The state "I" is the one headersOfYear selects as
// Entered. The site starts as code 0 with a single-space name.
Header newOrderHeader(qint32 anno, const QDate& dataor, const QString& dsccliente, qint32 cliente,
                      const QString& codlis) {
    Header h;
    h.anno = anno;
    h.dataor = dataor;
    h.dsccliente = dsccliente;
    h.cliente = cliente;
    h.codlis = codlis;
    h.fl3ts = QStringLiteral("I");
    h.codsede = 0;
    h.dscsede = QStringLiteral(" ");
    return h;
}

// Several writers use this to decide between insert and update, or to do nothing when the order is
// missing.
bool headerExists(const platform::Database& db, const OrderKey& key) {
    return db.scalar("SELECT count(*) FROM testa WHERE [anno] = ? AND [numero] = ?",
                     {key.anno, key.numero})
               .toInt() > 0;
}

std::optional<OrderKey> createOrder(const platform::Database& db, Header h,
                                    const QVector<Line>& lines, QString* error,
                                    const AlsoInWrite& also) {
    // The quantity check runs before the transaction begins, so a refused batch costs no write.
    if (refuseTooManyPacks(lines, error)) return std::nullopt;
    platform::Transaction tr(db);
    if (!tr.started()) {
        setError(error, notStarted(tr, "testa"));
        return std::nullopt;
    }
    // The highest number is read inside the write, so the same transaction that uses it also
    // reserves it. With 41 as the highest number, the new order becomes 42.
    const qint64 last =
        db.scalar("SELECT MAX([numero]) FROM testa WHERE [anno] = ?", {h.anno}).toLongLong();
    // The maximum is read as a 64-bit value so that adding 1 to the qint32 maximum is refused
    // instead of wrapping around.
    if (last >= std::numeric_limits<qint32>::max()) {
        setError(error, db.errorText("testa", QObject::tr("numero d'ordine oltre il massimo")));
        return std::nullopt;
    }
    h.numero = qint32(last + 1);
    if (!db.exec(QString("INSERT INTO testa (%1) VALUES (?,?,?,?,?,?,?,?,?)").arg(kHeaderColumns),
                 {h.anno, h.numero, dates::toDb(h.dataor), h.cliente,
                  fit("testa", "dsccliente", h.dsccliente), h.codsede,
                  fit("testa", "dscsede", h.dscsede), fit("testa", "codlis", h.codlis),
                  text("testa", "fl3ts", h.fl3ts)},
                 error))
        return std::nullopt;
    // Lines are numbered 1, 2, 3 in the order given. Any bns the lines carry is ignored.
    qint16 bns = 0;
    LineInserter inserter(db);
    for (const Line& l : lines) {
        // The test comes before the increment, so 32767 lines fit and the 32768th is refused,
        // leaving nothing committed.
        if (bns == std::numeric_limits<qint16>::max()) {
            setError(error, db.errorText("movimenti", QObject::tr("troppe righe nell'ordine")));
            return std::nullopt;
        }
        if (!inserter.insert(h.key(), ++bns, l, error)) return std::nullopt;
    }
    // `also` runs inside the same transaction. If it fails, the commit is skipped, together with
    // the header and lines.
    if (also && !also(error)) return std::nullopt;
    if (!tr.commit(error)) return std::nullopt;
    // The returned key carries the number given to the order.
    return h.key();
}

// A missing header is first inserted with only its key, date and state. The update that follows
// then sets the customer and price list either way. The site is written only when withSite is set.
bool writeHeader(const platform::Database& db, const Header& h, QString* error, bool withSite) {
    platform::Transaction tr(db);
    if (!tr.started()) return setError(error, notStarted(tr, "testa"));
    if (!headerExists(db, h.key())) {
        if (!db.exec("INSERT INTO testa ([anno], [numero], [dataor], [fl3ts]) VALUES (?,?,?,?)",
                     {h.anno, h.numero, dates::toDb(h.dataor), text("testa", "fl3ts", h.fl3ts)},
                     error))
            return false;
    }
    // Customer names are stored padded to exactly 35 characters, not just cut to the field.
    if (!db.exec(
            "UPDATE testa SET [dsccliente] = ?, [cliente] = ?, [codlis] = ? "
            "WHERE [anno] = ? AND [numero] = ?",
            {padded35(h.dsccliente), h.cliente, fit("testa", "codlis", h.codlis), h.anno, h.numero},
            error))
        return false;
    if (withSite && !db.exec("UPDATE testa SET [dscsede] = ?, [codsede] = ? "
                             "WHERE [anno] = ? AND [numero] = ?",
                             {padded35(h.dscsede), h.codsede, h.anno, h.numero}, error))
        return false;
    return tr.commit(error);
}

// This runs without a transaction. It returns false when the header is missing and leaves *error
// unchanged.
bool setHeaderSite(const platform::Database& db, const OrderKey& key, qint16 codsede,
                   const QString& dscsede, QString* error) {
    if (!headerExists(db, key)) return false;
    return db.exec(
        "UPDATE testa SET [dscsede] = ?, [codsede] = ? WHERE [anno] = ? AND [numero] = ?",
        {padded35(dscsede), codsede, key.anno, key.numero}, error);
}

// ---- lines ----------------------------------------------------------------------------------

QVector<Line> readLines(const platform::Database& db, const OrderKey& key, QString* error) {
    // Ordering by bns and then rowid keeps lines with the same bns in insert order. In SQLite,
    // NULLs sort first ascending, so lines with a NULL bns come before numbered ones.
    QVector<Line> out;
    for (const QSqlRecord& r : db.all(QString("SELECT %1 FROM movimenti WHERE [bannoc] = ? AND "
                                              "[bnumer] = ? ORDER BY [bns], rowid")
                                          .arg(kLineColumns),
                                      {key.anno, key.numero}, error))
        out << lineFrom(r);
    return out;
}

std::optional<Line> readLine(const platform::Database& db, qint64 id, QString* error) {
    QString err;
    const auto r =
        db.first(QString("SELECT %1 FROM movimenti WHERE rowid = ?").arg(kLineColumns), {id}, &err);
    if (!r) {
        if (error) *error = err;
        return std::nullopt;
    }
    return lineFrom(*r);
}

// whereAndOrder is appended right after "FROM movimenti", so it must begin with a space, as in "
// WHERE [articoli] = ? ORDER BY [bns]".
QVector<Line> queryLines(const platform::Database& db, const QString& whereAndOrder,
                         const QVariantList& params, QString* error) {
    QVector<Line> out;
    for (const QSqlRecord& r : db.all(
             QString("SELECT %1 FROM movimenti").arg(kLineColumns) + whereAndOrder, params, error))
        out << lineFrom(r);
    return out;
}

int lineCount(const platform::Database& db, const OrderKey& key) {
    return db
        .scalar("SELECT count(*) FROM movimenti WHERE [bannoc] = ? AND [bnumer] = ?",
                {key.anno, key.numero})
        .toInt();
}

// Steps run in order: quantity check, transaction, transmitted check, then numbering after the
// highest bns, then inserts, `also`, and commit.
std::optional<qint16> appendLines(const platform::Database& db, const OrderKey& key,
                                  const QVector<Line>& lines, QString* error,
                                  const AlsoInWrite& also) {
    if (refuseTooManyPacks(lines, error)) return std::nullopt;
    platform::Transaction tr(db);
    if (!tr.started()) {
        setError(error, notStarted(tr, "movimenti"));
        return std::nullopt;
    }
    // read inside the write: the order cannot be transmitted between this check and the lines
    if (refuseTransmitted(db, key, error)) return std::nullopt;
    // bns is held as qint32, so the comparison with the qint16 limit cannot overflow. An order
    // with no lines starts numbering at 1.
    qint32 bns = db.scalar("SELECT MAX([bns]) FROM movimenti WHERE [bannoc] = ? AND [bnumer] = ?",
                           {key.anno, key.numero})
                     .toInt();
    LineInserter inserter(db);
    for (const Line& l : lines) {
        if (bns >= std::numeric_limits<qint16>::max()) {
            setError(error, db.errorText("movimenti", QObject::tr("troppe righe nell'ordine")));
            return std::nullopt;
        }
        if (!inserter.insert(key, qint16(++bns), l, error)) return std::nullopt;
    }
    if (also && !also(error)) return std::nullopt;
    if (!tr.commit(error)) return std::nullopt;
    // This is the number of the last line written. With no lines to add it is the highest existing
    // number.
    return qint16(bns);
}

namespace {
// The first line of an order whose `field` equals `value`, in line order.
std::optional<Line> firstLineWith(const platform::Database& db, const OrderKey& key,
                                  const char* field, const QVariant& value, QString* error) {
    // `field` is spliced into the SQL as a column name, so it must be a real column. The callers
    // pass "articoli" and "eanrig".
    const auto r = db.first(
        QString("SELECT %1 FROM movimenti WHERE [bannoc] = ? AND [bnumer] = ? AND [%2] = ? "
                "ORDER BY [bns], rowid")
            .arg(kLineColumns, field),
        {key.anno, key.numero, value}, error);
    return r ? std::optional<Line>(lineFrom(*r)) : std::nullopt;
}
}  // namespace

// This runs without a transaction. Only the first line of the article grows, and its amount uses
// the WorkbookImport formula, rounded to cents. When no line matches, it returns false with *error
// as firstLineWith left it.
bool addPacksByArticle(const platform::Database& db, const OrderKey& key, qint32 articoli,
                       double packs, QString* error) {
    if (refuseTransmitted(db, key, error)) return false;
    const auto l = firstLineWith(db, key, "articoli", articoli, error);
    if (!l) return false;
    // Example: 4 packs plus 2 gives 6. With 12 per pack, Colli becomes 72 and totrig becomes price
    // times 72, rounded to 2 decimals.
    const double q = l->quantita + packs;
    if (tooManyPacks(q)) return setError(error, tooManyPacksMessage());
    return db.exec("UPDATE movimenti SET [quantita] = ?, [Colli] = ?, [totrig] = ? WHERE rowid = ?",
                   {q, pieces(q, l->imballo),
                    lineAmount(Writer::WorkbookImport, l->unitam, l->prezzo, l->imballo, q), l->id},
                   error);
}

namespace {
// A terminal line after `packs` more packs: its own price and pieces per pack decide its pieces
// and amount.
void grow(Line& l, double packs) {
    // The amount uses the TerminalNew formula and is not rounded, unlike addPacksByArticle.
    l.quantita += packs;
    l.colli = pieces(l.quantita, l.imballo);
    l.totrig = lineAmount(Writer::TerminalNew, l.unitam, l.prezzo, l.imballo, l.quantita);
}
// The update's last four parameters (quantita, Colli, totrig, rowid) match the tail of kMergeLine.
// That is why mergeLinesByEan binds them the same way for both statements.
const char* const kGrowLine =
    "UPDATE movimenti SET [quantita] = ?, [Colli] = ?, [totrig] = ? WHERE rowid = ?";
const char* const kMergeLine =
    "UPDATE movimenti SET [articoli] = ?, [descrizione] = ?, [unitam] = ?, [imballo] = ?, "
    "[prezzo] = ?, [iva] = ?, [quantita] = ?, [Colli] = ?, [totrig] = ? WHERE rowid = ?";
// The article data of `from` put into line `l`; its quantity stays.
void takeArticle(Line& l, const Line& from) {
    // The EAN, group, note and line number of `l` are left as they are.
    l.articoli = from.articoli;
    l.descrizione = from.descrizione;
    l.unitam = from.unitam;
    l.imballo = from.imballo;
    l.prezzo = from.prezzo;
    l.iva = from.iva;
}
}  // namespace

// Only the first line with the EAN grows. The limit is checked on the new total before grow
// changes the line.
bool addPacksByEan(const platform::Database& db, const OrderKey& key, const QString& eanrig,
                   double packs, QString* error) {
    if (refuseTransmitted(db, key, error)) return false;
    auto l = firstLineWith(db, key, "eanrig", eanrig, error);
    if (!l) return false;
    if (tooManyPacks(l->quantita + packs)) return setError(error, tooManyPacksMessage());
    grow(*l, packs);
    return db.exec(kGrowLine, {l->quantita, l->colli, l->totrig, l->id}, error);
}

// Each file line either grows the first stored line with the same EAN, or is inserted as a new
// line after the highest bns. Everything runs in one transaction, with statements prepared once.
std::optional<qint16> mergeLinesByEan(const platform::Database& db, const OrderKey& key,
                                      const QVector<Line>& lines, QString* error, BlankEan blank) {
    platform::Transaction tr(db);
    if (!tr.started()) {
        setError(error, notStarted(tr, "movimenti"));
        return std::nullopt;
    }
    // the first line of each EAN in line order, read once: a file may scan thousands of codes
    // (EANs compare as the field's NOCASE collation does)
    QHash<QByteArray, Line> byEan;
    byEan.reserve(lines.size());
    {
        platform::Statement read(
            db,
            "SELECT rowid, [eanrig], [articoli], [unitam], [imballo], [prezzo], [quantita] "
            "FROM movimenti WHERE [bannoc] = ? AND [bnumer] = ? ORDER BY [bns], rowid");
        read.bind(1, key.anno);
        read.bind(2, key.numero);
        while (read.next()) {
            // Only the first row of each EAN key is kept. Later stored rows of the same code are
            // never grown.
            const QByteArray k = eancode::key(read.utf8(1));
            if (byEan.contains(k)) continue;
            // what growing the line works from, and whether it takes the article of a code now
            // known; the rest is written from the file's line or worked out anew
            Line l;
            l.id = read.int64(0);
            l.articoli = qint32(dbcolumn::whole(read, 2));
            l.unitam = dbcolumn::text(read, 3);
            l.imballo = read.real(4);
            l.prezzo = read.real(5);
            l.quantita = read.real(6);
            byEan.insert(k, l);
        }
        // The read's error is checked after the loop, since next() stopping does not itself say
        // whether the rows ended or the read failed.
        if (!read.error().isEmpty()) {
            setError(error, dbcolumn::failure(db, read, QStringLiteral("movimenti")));
            return std::nullopt;
        }
    }
    qint32 bns = lastLineNumber(db, key);
    LineInserter inserter(db);
    // a line that keeps its article has its quantities written alone
    platform::Statement update(db, kMergeLine);
    platform::Statement growth(db, kGrowLine);
    for (const Line& l : lines) {
        const QByteArray k = eancode::key(l.eanrig);
        // A blank EAN takes part in merging only under BlankEan::Merges. Otherwise it never looks
        // up the map and always becomes a new line.
        const bool merges = blank == BlankEan::Merges || !l.eanrig.trimmed().isEmpty();
        if (auto it = merges ? byEan.find(k) : byEan.end(); it != byEan.end()) {
            // the line of a code that named no article becomes the line of the article that
            // this code now names
            const bool takes = it->articoli == kArticleNotFound && l.articoli != kArticleNotFound;
            if (takes) takeArticle(*it, l);
            // The file line's quantity is added to the stored one. The amount is worked out with
            // the price the line now holds, which is the new article's price when it took one.
            grow(*it, l.quantita);
            platform::Statement& q = takes ? update : growth;
            // Positions count from 1. With an article taken, 1–6 are the article fields, 7–9 the
            // quantities and 10 the rowid. Without one, the quantities are 1–3 and the rowid 4.
            int at = 1;
            if (takes) {
                q.bind(at++, it->articoli);
                bindText(q, at++, it->descrizione);
                bindText(q, at++, it->unitam);
                q.bind(at++, it->imballo);
                q.bind(at++, it->prezzo);
                q.bind(at++, it->iva);
            }
            q.bind(at++, it->quantita);
            q.bind(at++, it->colli);
            q.bind(at++, it->totrig);
            q.bind(at, it->id);
            if (!q.exec()) {
                setError(error, dbcolumn::failure(db, q, QStringLiteral("movimenti")));
                return std::nullopt;
            }
            continue;
        }
        // The limit is checked before numbering, so an order already at 32767 lines refuses any
        // new code but still lets existing codes grow.
        if (bns >= std::numeric_limits<qint16>::max()) {
            setError(error, db.errorText("movimenti", QObject::tr("troppe righe nell'ordine")));
            return std::nullopt;
        }
        // The copy takes the new number and row id, so a later file line with the same code grows
        // this new row instead of adding another.
        Line added = l;
        added.bns = qint16(++bns);
        if (!inserter.insert(key, *added.bns, l, error, &added.id)) return std::nullopt;
        // A line that does not merge is left out of the map, so blank-EAN lines never gather later
        // ones.
        if (merges) byEan.insert(k, added);
    }
    if (!tr.commit(error)) return std::nullopt;
    return qint16(bns);
}

// The key and bns come from the stored row, not from `l`, and are written back into `l`. note,
// desfor and the bflag fields are not updated.
bool updateLine(const platform::Database& db, Line& l, QString* error) {
    platform::Transaction tr(db);
    if (!tr.started()) return setError(error, notStarted(tr, "movimenti"));
    const auto stored =
        db.first("SELECT [bannoc], [bnumer], [bns] FROM movimenti WHERE rowid = ?", {l.id}, error);
    if (!stored) return false;
    l.bannoc = stored->value("bannoc").toInt();
    l.bnumer = stored->value("bnumer").toInt();
    if (!stored->value("bns").isNull()) {
        l.bns = qint16(stored->value("bns").toInt());
    } else {
        // A line without a number is given the next one after the order's highest. If that highest
        // is already 32767, the update is refused.
        const qint16 last = lastLineNumber(db, {l.bannoc, l.bnumer});
        if (last == std::numeric_limits<qint16>::max())
            return setError(error,
                            db.errorText("movimenti", QObject::tr("troppe righe nell'ordine")));
        l.bns = qint16(last + 1);
    }
    const QString t = QStringLiteral("movimenti");
    if (!db.exec(
            "UPDATE movimenti SET [bns] = ?, [articoli] = ?, [eanrig] = ?, [descrizione] = ?, "
            "[unitam] = ?, [imballo] = ?, [prezzo] = ?, [iva] = ?, [quantita] = ?, "
            "[Colli] = ?, [totrig] = ?, [desgru] = ? WHERE rowid = ?",
            {*l.bns, l.articoli, fit(t, "eanrig", l.eanrig), fit(t, "descrizione", l.descrizione),
             fit(t, "unitam", l.unitam), l.imballo, l.prezzo, l.iva, l.quantita, l.colli, l.totrig,
             text(t, "desgru", l.desgru), l.id},
            error))
        return false;
    return tr.commit(error);
}

// This runs without a transaction. It succeeds even when no row has that id.
bool deleteLine(const platform::Database& db, qint64 id, QString* error) {
    return db.exec("DELETE FROM movimenti WHERE rowid = ?", {id}, error);
}

// Lines are deleted first, then the header, both in one transaction, so a failure partway commits
// nothing.
bool deleteOrder(const platform::Database& db, const OrderKey& key, QString* error) {
    platform::Transaction tr(db);
    if (!tr.started()) return setError(error, notStarted(tr, "testa"));
    if (!db.exec("DELETE FROM movimenti WHERE [bannoc] = ? AND [bnumer] = ?",
                 {key.anno, key.numero}, error))
        return false;
    if (!db.exec("DELETE FROM testa WHERE [anno] = ? AND [numero] = ?", {key.anno, key.numero},
                 error))
        return false;
    return tr.commit(error);
}

// This is a single statement, so the check and the delete cannot be split. When lines remain,
// nothing is deleted and the call still succeeds.
bool deleteHeaderIfEmpty(const platform::Database& db, const OrderKey& key, QString* error) {
    return db.exec(
        "DELETE FROM testa WHERE [anno] = ? AND [numero] = ? AND NOT EXISTS "
        "(SELECT 1 FROM movimenti WHERE [bannoc] = ? AND [bnumer] = ?)",
        {key.anno, key.numero, key.anno, key.numero}, error);
}

// ---- the order list -------------------------------------------------------------------------

QVector<Header> headersOfYear(const platform::Database& db, qint32 year, StateFilter f,
                              QString* error) {
    QString sql = QString("SELECT %1 FROM testa WHERE [anno] = ?").arg(kHeaderColumns);
    QVariantList params{year};
    if (f != StateFilter::Any) {
        sql += " AND [fl3ts] = ?";
        // Entered selects state "I". Any filter other than Any and Entered selects "T".
        params << (f == StateFilter::Entered ? "I" : "T");
    }
    QVector<Header> out;
    // ORDER BY goes after the optional state filter, so numbers come in ascending order.
    for (const QSqlRecord& r : db.all(sql + " ORDER BY [numero]", params, error))
        out << headerFrom(r);
    return out;
}

// This matches orders of every year. A row matches only when its stored text begins with the ten
// characters dates::toDb gives for the day.
QVector<Header> headersOfDate(const platform::Database& db, const QDate& day, QString* error) {
    QVector<Header> out;
    // A date may have been stored with a time of day; the day alone decides.
    for (const QSqlRecord& r :
         db.all(QString("SELECT %1 FROM testa WHERE substr([dataor], 1, 10) = ? ORDER BY [numero]")
                    .arg(kHeaderColumns),
                {dates::toDb(day)}, error))
        out << headerFrom(r);
    return out;
}

}  // namespace orders

/*
 * Reads a branch's order file of 49-byte records and stores it as one new order. readBranchOrder
 * requires the header record "A" to be the first non-blank record and treats every later record as
 * a line. It stops at the first bad record with a message naming that record's file line.
 * writeBranchOrder then resolves each line's article by EAN or by code and moves the bar once per
 * line. It writes the header and lines through a single call to the import writer, or writes
 * nothing when a lookup failed.
 */
#include "transmission/branchorder.h"

#include <QRegularExpression>
#include <QSqlRecord>

#include "common/numbers.h"
#include "common/records.h"
#include "orders/orderimport.h"

namespace transmission {
namespace {

constexpr int kRecordWidth = 49;

const records::Layout& headerLayout() {
    // The six-character "data" field holds only day and month in the form "dd/mm/"; the year comes
    // from the caller.
    static const records::Layout l{
        {"tipo", 1, 1}, {"data", 2, 6}, {"cliente", 10, 5}, {"sede", 15, 2}};
    return l;
}

const records::Layout& lineLayout() {
    static const records::Layout l{
        {"tipo", 1, 1}, {"codice", 2, 13}, {"articolo", 10, 5}, {"quantita", 15, 5}};
    return l;
}

// A whole number written in a fixed field: digits, blanks around allowed.
std::optional<qint32> fieldNumber(const QString& field) {
    // A blank field gives no number, and so does a sign or any other non-digit; for example, " 12
    // " gives 12 and "1-2" gives none.
    const QString t = field.trimmed();
    if (t.isEmpty()) return std::nullopt;
    for (const QChar c : t)
        if (c < '0' || c > '9') return std::nullopt;
    return t.toInt();
}

bool refuse(QString* error, int line, const QString& why) {
    // `error` may be null; the refusal still returns false.
    if (error) *error = QStringLiteral("riga %1: %2").arg(line).arg(why);
    return false;
}

// A field of a record by the name it has in its layout.
QString text(const records::Record& r, const records::Layout& layout, const char* name) {
    return r.text(records::field(layout, name));
}

bool readHeader(const records::Record& r, int line, int year, BranchOrder& out, QString* error) {
    // The date must be exactly two digits, a slash, two digits and a slash. "31/02/" matches the
    // pattern but makes no valid date, so it is refused as well.
    static const QRegularExpression dayMonth(QStringLiteral("^(\\d\\d)/(\\d\\d)/$"));
    const auto v = [&r](const char* name) { return text(r, headerLayout(), name); };
    const QString data = v("data");
    const auto m = dayMonth.match(data);
    const QDate d =
        m.hasMatch() ? QDate(year, m.captured(2).toInt(), m.captured(1).toInt()) : QDate();
    if (!d.isValid())
        return refuse(error, line, QStringLiteral("data \"%1\" non valida (gg/mm/)").arg(data));
    const QString clienteField = v("cliente");
    const auto cliente = fieldNumber(clienteField);
    if (!cliente)
        return refuse(error, line,
                      QStringLiteral("codice cliente \"%1\" non numerico").arg(clienteField));
    const QString sedeField = v("sede");
    const auto sede = fieldNumber(sedeField);
    if (!sede)
        return refuse(error, line,
                      QStringLiteral("codice sede \"%1\" non numerico").arg(sedeField));
    out.dataor = d;
    out.cliente = *cliente;
    out.codsede = qint16(*sede);
    return true;
}

bool readLine(const records::Record& r, int line, BranchOrder& out, QString* error) {
    const auto v = [&r](const char* name) { return text(r, lineLayout(), name); };
    BranchLine l;
    l.fileLine = line;
    const QByteArrayView kind = r.bytes(records::field(lineLayout(), "tipo"));
    // An empty kind field reads as a blank, which matches neither 'B' nor 'C'.
    l.kind = kind.isEmpty() ? ' ' : kind.front();
    l.code = v("codice");
    const QString quantita = v("quantita");
    const auto packs = fieldNumber(quantita);
    if (!packs)
        return refuse(error, line, QStringLiteral("quantità \"%1\" non numerica").arg(quantita));
    l.packs = *packs;
    // The article code is parsed only for kind 'C'; other kinds leave codart as BranchLine sets
    // it.
    if (l.kind == 'C') {
        const QString articolo = v("articolo");
        const auto code = fieldNumber(articolo);
        if (!code)
            return refuse(error, line,
                          QStringLiteral("codice articolo \"%1\" non numerico").arg(articolo));
        l.codart = *code;
    }
    out.lines << l;
    return true;
}

}  // namespace

std::optional<BranchOrder> readBranchOrder(const QByteArray& bytes, int year, QString* error) {
    BranchOrder out;
    bool header = false;
    int line = 0;
    for (const QByteArray& raw : records::splitLines(bytes)) {
        ++line;
        // Blank lines are skipped but still counted, so every message names the real line of the
        // file.
        if (raw.trimmed().isEmpty()) continue;
        const records::Record record(raw, kRecordWidth);
        ++out.records;
        // raw is not empty here, because blank lines were skipped above.
        if (raw.at(0) == 'A') {
            if (header) {
                refuse(error, line, QStringLiteral("un secondo record di testata \"A\""));
                return std::nullopt;
            }
            // The header must be the first non-blank record; a line before it is refused by the
            // check below.
            if (out.records > 1) {
                refuse(error, line, QStringLiteral("il record di testata \"A\" non è il primo"));
                return std::nullopt;
            }
            header = true;
            if (!readHeader(record, line, year, out, error)) return std::nullopt;
            continue;
        }
        if (!header) {
            refuse(error, line,
                   QStringLiteral("manca il record di testata \"A\" prima delle righe"));
            return std::nullopt;
        }
        if (!readLine(record, line, out, error)) return std::nullopt;
    }
    // A file of only blank lines has no records and is refused as empty.
    if (out.records == 0) {
        if (error) *error = QStringLiteral("il file è vuoto");
        return std::nullopt;
    }
    return out;
}

int progressStep(int records) { return orders::import::progressStep(records); }

std::optional<orders::OrderKey> writeBranchOrder(const platform::Database& db,
                                                 const BranchOrder& order, qint32 year,
                                                 const QString& codlis,
                                                 const std::function<void(int)>& progress,
                                                 QString* error) {
    namespace imp = orders::import;
    imp::Lookup look(db);
    // the header record counts in the step, though it does not move the bar
    imp::Progress bar(order.records, progress);
    QVector<orders::Line> lines;
    for (const BranchLine& b : order.lines) {
        // A kind other than 'B' or 'C' looks up article code 0.
        std::optional<qint32> codart = 0;
        // An EAN with no article gives no code, so the line becomes an unknown line that keeps its
        // code.
        if (b.kind == 'B') codart = look.eanArticleCode(b.code);
        if (b.kind == 'C') codart = b.codart;
        const std::optional<orders::Article> a =
            codart ? look.articleByCode(*codart) : std::nullopt;
        // a line by EAN keeps its EAN; the others send the article's main EAN to the centre
        lines << (a ? imp::importLine(*a, b.kind == 'B' ? b.code : a->ea1art, b.packs)
                    : imp::unknownLine(b.code, b.packs));
        bar.advance();
    }
    // a code that could not be read is not an unknown article
    if (!look.error().isEmpty()) {
        if (error) *error = look.error();
        return std::nullopt;
    }
    orders::Header h;
    h.anno = year;
    h.dataor = order.dataor;
    h.cliente = order.cliente;
    // The customer and site descriptions are fixed asterisk texts; only their codes come from the
    // file.
    h.dsccliente = QStringLiteral("*************");
    h.codsede = order.codsede;
    h.dscsede = QStringLiteral("******");
    h.codlis = codlis;
    return imp::writeNewOrder(db, h, lines, error);
}

}  // namespace transmission

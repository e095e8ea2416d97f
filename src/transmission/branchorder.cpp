#include "transmission/branchorder.h"

#include <QRegularExpression>
#include <QSqlRecord>

#include "common/codec.h"
#include "common/numbers.h"
#include "common/records.h"
#include "orders/orderimport.h"

namespace transmission {
namespace {

constexpr int kRecordWidth = 49;

const records::Layout& headerLayout() {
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
    const QString t = field.trimmed();
    if (t.isEmpty()) return std::nullopt;
    for (const QChar c : t)
        if (c < '0' || c > '9') return std::nullopt;
    return t.toInt();
}

bool refuse(QString* error, int line, const QString& why) {
    if (error) *error = QStringLiteral("riga %1: %2").arg(line).arg(why);
    return false;
}

bool readHeader(const records::Values& v, int line, int year, BranchOrder& out, QString* error) {
    static const QRegularExpression dayMonth(QStringLiteral("^(\\d\\d)/(\\d\\d)/$"));
    const auto m = dayMonth.match(v["data"]);
    const QDate d =
        m.hasMatch() ? QDate(year, m.captured(2).toInt(), m.captured(1).toInt()) : QDate();
    if (!d.isValid())
        return refuse(error, line,
                      QStringLiteral("data \"%1\" non valida (gg/mm/)").arg(v["data"]));
    const auto cliente = fieldNumber(v["cliente"]);
    if (!cliente)
        return refuse(error, line,
                      QStringLiteral("codice cliente \"%1\" non numerico").arg(v["cliente"]));
    const auto sede = fieldNumber(v["sede"]);
    if (!sede)
        return refuse(error, line,
                      QStringLiteral("codice sede \"%1\" non numerico").arg(v["sede"]));
    out.dataor = d;
    out.cliente = *cliente;
    out.codsede = qint16(*sede);
    return true;
}

bool readLine(const records::Values& v, int line, BranchOrder& out, QString* error) {
    BranchLine l;
    l.fileLine = line;
    l.kind = v["tipo"].isEmpty() ? ' ' : char(cp1252::encode(v["tipo"]).at(0));
    l.code = v["codice"];
    const auto packs = fieldNumber(v["quantita"]);
    if (!packs)
        return refuse(error, line,
                      QStringLiteral("quantità \"%1\" non numerica").arg(v["quantita"]));
    l.packs = *packs;
    if (l.kind == 'C') {
        const auto code = fieldNumber(v["articolo"]);
        if (!code)
            return refuse(error, line,
                          QStringLiteral("codice articolo \"%1\" non numerico").arg(v["articolo"]));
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
        if (raw.trimmed().isEmpty()) continue;
        const QByteArray record = raw.left(kRecordWidth).leftJustified(kRecordWidth, ' ');
        ++out.records;
        if (record.at(0) == 'A') {
            if (header) {
                refuse(error, line, QStringLiteral("un secondo record di testata \"A\""));
                return std::nullopt;
            }
            if (out.records > 1) {
                refuse(error, line, QStringLiteral("il record di testata \"A\" non è il primo"));
                return std::nullopt;
            }
            header = true;
            if (!readHeader(records::read(headerLayout(), record), line, year, out, error))
                return std::nullopt;
            continue;
        }
        if (!header) {
            refuse(error, line,
                   QStringLiteral("manca il record di testata \"A\" prima delle righe"));
            return std::nullopt;
        }
        if (!readLine(records::read(lineLayout(), record), line, out, error)) return std::nullopt;
    }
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
        std::optional<qint32> codart = 0;
        if (b.kind == 'B') codart = look.eanArticleCode(b.code);
        if (b.kind == 'C') codart = b.codart;
        const std::optional<orders::Article> a =
            codart ? look.articleByCode(*codart) : std::nullopt;
        // a line by EAN keeps its EAN; the others send the article's main EAN to the centre
        lines << (a ? imp::importLine(*a, b.kind == 'B' ? b.code : a->ea1art, b.packs)
                    : imp::unknownLine(b.code, b.packs));
        bar.advance();
    }
    orders::Header h;
    h.anno = year;
    h.dataor = order.dataor;
    h.cliente = order.cliente;
    h.dsccliente = QStringLiteral("*************");
    h.codsede = order.codsede;
    h.dscsede = QStringLiteral("******");
    h.codlis = codlis;
    return imp::writeNewOrder(db, h, lines, error);
}

}  // namespace transmission

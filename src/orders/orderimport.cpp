#include "orders/orderimport.h"

#include <cstring>
#include <vector>

#include "common/dbcolumn.h"
#include "common/eancode.h"
#include "common/numbers.h"
#include "common/textsearch.h"

namespace orders::import {

namespace {
// Parts and EANs compare without regard to the case of ASCII letters, as the `eanare` column's
// NOCASE collation has it (eancode holds that rule).
constexpr auto foldedChar = eancode::foldedByte;
void foldInPlace(QByteArray& b) {
    for (char& c : b) c = foldedChar(c);
}
QByteArray folded(const QString& s) {
    QByteArray b = s.toUtf8();
    foldInPlace(b);
    return b;
}

// Whether two `eanare` values are one EAN as the column has it; a value of another storage class
// is another EAN.
bool sameEan(platform::Statement::Kind kind, QByteArrayView a, platform::Statement::Kind otherKind,
             QByteArrayView b) {
    if (kind != otherKind) return false;
    if (kind != platform::Statement::Kind::Text) return a == b;
    return eancode::same(a, b);
}
}  // namespace

Lookup::Lookup(const platform::Database& db)
    : m_ean(db, "SELECT [codare] FROM codean WHERE [eanare] = ? ORDER BY rowid LIMIT 1"),
      m_article(db,
                QStringLiteral("SELECT %1 FROM articolo WHERE [codart] = ? ORDER BY rowid LIMIT 1")
                    .arg(kArticleFields)),
      m_firstEan(db, "SELECT [eanare] FROM codean WHERE [codare] = ? ORDER BY rowid LIMIT 1"),
      // the first row of the EAN and its article (the article key is unique, so the join gives
      // one row at most)
      m_byEan(db, QStringLiteral("SELECT c.[codare], %1 FROM %2 WHERE c.[eanare] = ? "
                                 "ORDER BY c.rowid LIMIT 1")
                      .arg(QString::fromLatin1(kArticleFields).replace('[', "a.["),
                           QLatin1String(eancode::kArticleJoin))),
      m_db(db),
      m_pieces(db, QStringLiteral("codean"), QStringLiteral("eanare")) {}

bool Lookup::failed(const platform::Statement& q, const char* table) {
    if (q.error().isEmpty()) return false;
    if (m_error.isEmpty()) m_error = dbcolumn::failure(m_db, q, QString::fromLatin1(table));
    return true;
}

std::optional<qint32> Lookup::eanArticleCode(const QString& ean) {
    if (eancode::isNoEan(ean)) return std::nullopt;
    m_ean.bind(1, ean);
    if (!m_ean.next()) {
        failed(m_ean, "codean");
        return std::nullopt;
    }
    std::optional<qint32> code;
    if (!m_ean.isNull(0)) code = qint32(dbcolumn::whole(m_ean, 0));
    m_ean.reset();
    return code;
}

namespace {
// The article in the columns of kArticleFields from `first` on.
Article articleAt(const platform::Statement& q, int first) {
    Article a;
    a.codart = qint32(dbcolumn::whole(q, first));
    a.desart = dbcolumn::text(q, first + 1);
    a.umart = dbcolumn::text(q, first + 2);
    a.imbart = q.real(first + 3);
    a.przart = q.real(first + 4);
    a.ivart = q.real(first + 5);
    a.ea1art = dbcolumn::text(q, first + 6);
    a.desgru = dbcolumn::text(q, first + 7);
    return a;
}
}  // namespace

std::optional<Article> Lookup::articleByCode(qint32 codart) {
    m_article.bind(1, codart);
    if (!m_article.next()) {
        failed(m_article, "articolo");
        return std::nullopt;
    }
    const Article a = articleAt(m_article, 0);
    m_article.reset();
    return a;
}

Lookup::EanArticle Lookup::byEan(const QString& ean) {
    EanArticle found;
    if (eancode::isNoEan(ean)) return found;
    m_byEan.bind(1, ean);
    if (!m_byEan.next()) {
        failed(m_byEan, "codean");
        return found;
    }
    if (!m_byEan.isNull(0)) found.codare = qint32(dbcolumn::whole(m_byEan, 0));
    if (found.codare && !m_byEan.isNull(1)) found.article = articleAt(m_byEan, 1);
    m_byEan.reset();
    return found;
}

std::optional<Article> Lookup::articleByEan(const QString& ean) { return byEan(ean).article; }

std::optional<QString> Lookup::firstEanOf(qint32 codare) {
    m_firstEan.bind(1, codare);
    if (!m_firstEan.next()) {
        failed(m_firstEan, "codean");
        return std::nullopt;
    }
    std::optional<QString> ean;
    if (!m_firstEan.isNull(0)) ean = dbcolumn::text(m_firstEan, 0);
    m_firstEan.reset();
    return ean;
}

std::optional<QString> Lookup::soleEanContaining(const QString& part) {
    if (eancode::isNoEan(part)) return std::nullopt;
    const QString table = QStringLiteral("codean");
    const QString column = QStringLiteral("eanare");
    // the EANs are told apart here: DISTINCT's temporary b-tree, made anew at every search, cost
    // more than the search itself
    platform::Statement* q = nullptr;
    if (const std::optional<QString> query = m_pieces.rarest(part)) {
        if (!m_soleIndexed)
            m_soleIndexed.emplace(
                m_db, "SELECT e.[eanare] FROM " + textsearch::indexedJoinSql(table, column, "e"));
        q = &*m_soleIndexed;
        q->bind(1, *query);
        q->bind(2, part);
    } else {
        if (!m_soleScanned)
            m_soleScanned.emplace(m_db,
                                  "SELECT [eanare] FROM codean WHERE " +
                                      textsearch::contains(table, column, {}, part, false).sql);
        q = &*m_soleScanned;
        q->bind(1, part);
    }
    if (!q->next()) {
        failed(*q, "codean");
        return std::nullopt;
    }
    const platform::Statement::Kind kind = q->kind(0);
    const QString ean = dbcolumn::text(*q, 0);
    const QByteArray first = q->utf8(0).toByteArray();
    // one EAN alone: a second one, or none, names no article
    while (q->next()) {
        // the storage class is read before the text, which would turn a blob into a text
        const platform::Statement::Kind otherKind = q->kind(0);
        if (!sameEan(kind, first, otherKind, q->utf8(0))) {
            q->reset();
            return std::nullopt;
        }
    }
    // the rows may have stopped on a failure rather than at their end
    if (failed(*q, "codean")) return std::nullopt;
    return ean;
}

bool endReads(dbread::Batch& reads, const Lookup& look, QString* error) {
    const bool ended = reads.end(error);
    if (look.error().isEmpty()) return ended;
    if (error) *error = look.error();
    return false;
}

namespace {
// The slots that count the hashes of the parts still sought.
constexpr size_t kSeenSlots = 65536;
// The hash of a piece longer than FoldedText::hash() reads as words.
quint64 longHash(const char* p, qsizetype n) {
    quint64 h = 0;
    for (qsizetype i = 0; i < n; ++i) h = h * 0x100000001b3ULL + uchar(p[i]);
    return h;
}
// A text folded into a buffer that owns eight zero bytes after it, so that the hash of a short
// piece reads one whole word even at the text's end: the padding is the buffer's own, no caller
// has to provide it. The buffer is kept from text to text, as this runs for every EAN of the table.
class FoldedText {
public:
    void assign(QByteArrayView text) {
        m_size = text.size();
        if (m_bytes.size() < size_t(m_size) + kPad) m_bytes.resize(size_t(m_size) + kPad);
        char* out = m_bytes.data();
        const char* in = text.data();
        for (qsizetype i = 0; i < m_size; ++i) out[i] = foldedChar(in[i]);
        std::memset(out + m_size, 0, kPad);
    }
    qsizetype size() const { return m_size; }
    QByteArrayView piece(qsizetype at, qsizetype n) const { return {m_bytes.data() + at, n}; }
    // The hash of the `n` bytes at `at` (at + n <= size()). Each piece of an EAN is hashed on its
    // own, without a chain of steps from the piece before, so the pieces of a row are worked side
    // by side: up to 16 bytes are read as one or two words. Equal bytes give equal hashes, so only
    // a hit needs the bytes compared.
    Q_ALWAYS_INLINE quint64 hash(qsizetype at, qsizetype n) const {
        Q_ASSERT(at >= 0 && n > 0 && at + n <= m_size);
        const char* p = m_bytes.data() + at;
        // a piece of eight bytes or fewer: one word, within the padding at worst
        if (n <= 8) return word(p) & (n == 8 ? ~quint64(0) : (quint64(1) << (8 * n)) - 1);
        if (n <= 16) return word(p) * 0xff51afd7ed558ccdULL ^ word(p + n - 8);
        return longHash(p, n);
    }

private:
    static constexpr size_t kPad = sizeof(quint64);
    static quint64 word(const char* p) {
        quint64 w;
        std::memcpy(&w, p, sizeof w);
        return w;
    }
    std::vector<char> m_bytes;
    qsizetype m_size = 0;
};
// The slot of a hash: the top bits of its product with an odd constant, which depend on every bit
// of it.
size_t seenSlot(quint64 h) { return size_t((h * 0x9e3779b97f4a7c15ULL) >> 48); }
}  // namespace

FirstEanContaining::FirstEanContaining(const platform::Database& db, const QStringList& parts) {
    // the parts still sought, by hash: each EAN is cut into every piece of a part's width, and a
    // piece's hash is looked up before any bytes are compared; a slot counting the parts whose
    // hash falls in it turns most pieces away before the lookup, and a part found leaves both
    QHash<quint64, QList<QByteArray>> wanted;
    std::vector<quint16> seen(kSeenSlots, 0);
    QList<qsizetype> widths;
    qsizetype left = 0;
    FoldedText text;
    for (const QString& p : parts) {
        if (eancode::isNoEan(p)) continue;
        const QByteArray f = folded(p);
        text.assign(f);
        const quint64 h = text.hash(0, f.size());
        QList<QByteArray>& same = wanted[h];
        if (same.contains(f)) continue;
        same << f;
        ++seen[seenSlot(h)];
        ++left;
        if (!widths.contains(f.size())) widths << f.size();
    }
    if (left == 0) return;
    platform::Statement q(
        db, "SELECT [eanare], [codare] FROM codean WHERE [eanare] IS NOT NULL ORDER BY rowid");
    if (!q.ok()) {
        m_error = dbcolumn::failure(db, q, QStringLiteral("codean"));
        return;
    }
    while (left > 0 && q.next()) {
        // a blob is no EAN that a text equals, as the EAN's own lookup has it
        if (q.kind(0) != platform::Statement::Kind::Text) continue;
        const QByteArrayView ean = q.utf8(0);
        // folded into the same buffer row after row
        text.assign(ean);
        const qsizetype size = text.size();
        for (const qsizetype w : widths)
            for (qsizetype i = 0; i + w <= size; ++i) {
                const quint64 h = text.hash(i, w);
                if (seen[seenSlot(h)] == 0) continue;
                const auto it = wanted.find(h);
                if (it == wanted.end()) continue;
                for (qsizetype k = 0; k < it->size(); ++k) {
                    const QByteArray& part = it->at(k);
                    if (part.size() != w ||
                        memcmp(part.constData(), text.piece(i, w).data(), size_t(w)) != 0)
                        continue;
                    Found found{QString::fromUtf8(ean), std::nullopt};
                    if (!q.isNull(1)) found.codare = qint32(dbcolumn::whole(q, 1));
                    m_found.insert(part, found);
                    --left;
                    --seen[seenSlot(h)];
                    it->removeAt(k);
                    if (it->isEmpty()) wanted.erase(it);
                    break;
                }
            }
    }
    if (!q.error().isEmpty()) m_error = dbcolumn::failure(db, q, QStringLiteral("codean"));
}

std::optional<FirstEanContaining::Found> FirstEanContaining::find(const QString& part) const {
    const auto it = m_found.constFind(folded(part));
    if (it == m_found.constEnd()) return std::nullopt;
    return *it;
}

Line importLine(const Article& a, const QString& eanrig, double packs, double price) {
    // `prezzo` is a currency field: the amount is worked from the price as stored
    const double stored = num::Currency::fromDouble(price).toDouble();
    return makeLine(Writer::TerminalNew, a.codart, eanrig,
                    a.desart.left(kDescriptionWidth).leftJustified(kDescriptionWidth, ' '), a.umart,
                    a.imbart, stored, a.ivart, packs);
}

Line unknownLine(const QString& eanrig, double packs) {
    return makeLine(Writer::TerminalNew, kArticleNotFound, eanrig,
                    QString::fromLatin1(kArticleNotFoundText).leftJustified(kDescriptionWidth, ' '),
                    QStringLiteral("00"), 0, 0, 0, packs);
}

Header storeHeader(qint32 anno, const QDate& dataor, const QString& dsccliente,
                   const QString& codlis) {
    Header h;
    h.anno = anno;
    h.dataor = dataor;
    h.cliente = 1;
    h.dsccliente = dsccliente.left(35).leftJustified(35, ' ');
    h.codlis = codlis;
    h.fl3ts = QStringLiteral("I");
    return h;
}

std::optional<OrderKey> writeNewOrder(const platform::Database& db, const Header& h,
                                      QVector<Line> lines, QString* error) {
    for (Line& l : lines)
        if (!l.bdator.isValid()) l.bdator = h.dataor;
    return createOrder(db, h, lines, error);
}

AddResult addToOrder(const platform::Database& db, const OrderKey& key, const QVector<Line>& lines,
                     BlankEan blank) {
    AddResult r;
    const QString order = QStringLiteral("%1/%2").arg(key.numero).arg(key.anno);
    const std::optional<Header> h = readHeader(db, key, &r.error);
    if (!h) {
        if (r.error.isEmpty()) {
            r.outcome = AddOutcome::NoOrder;
            r.error = QStringLiteral(
                          "ATTENZIONE !!!! L'ordine %1 non esiste: nessuna riga "
                          "aggiunta ...")
                          .arg(order);
        }
        return r;
    }
    if (h->fl3ts && h->fl3ts->trimmed().compare("T", Qt::CaseInsensitive) == 0) {
        r.outcome = AddOutcome::Transmitted;
        r.error = QStringLiteral(
                      "ATTENZIONE !!!! L'ordine %1 è già stato trasmesso: nessuna riga "
                      "aggiunta ...")
                      .arg(order);
        return r;
    }
    const std::optional<qint16> last = mergeLinesByEan(db, key, lines, &r.error, blank);
    if (!last) return r;
    r.outcome = AddOutcome::Added;
    r.dataor = h->dataor;
    r.lastBns = *last;
    return r;
}

int progressStep(qint64 lines) {
    if (lines <= 0) return 0;
    return int(num::roundHalfEven(1000.0 / double(lines)));
}

int progressShown(qint64 total) { return int(qBound(qint64(0), total, qint64(kProgressMax))); }

}  // namespace orders::import

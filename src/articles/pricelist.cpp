/*
 * Builds the SQL of the article and copy-table list windows and reads their group/subgroup tree.
 * listQuery joins a column list chosen by Source with conditions that Builder collects for each
 * Search. It returns the text, the ordering and the bound parameters separately. readTree gets
 * distinct group/subgroup pairs, by a DISTINCT query for the copy table and by PairWalk's index
 * leaps for articolo. It sorts them case-blind and folds them into GroupNodes with buildTree. The
 * remaining functions turn typed text into codes and EANs, and build window captions from a
 * `listini` row.
 */
#include "articles/pricelist.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "common/db.h"
#include "common/eancode.h"
#include "common/numbers.h"
#include "common/schema.h"
#include "common/textsearch.h"

namespace pricelist {
namespace {

// Columns of each list, by position as the windows lay them out.
const char* const kArticleEanColumns =
    "SELECT a.codart AS Codice, a.desart AS Descrizione, e.eanare AS Ean, a.desgru AS Gruppo, "
    "a.dessot AS Sottogruppo, a.umart AS UM, a.imbart AS Imb, a.przart AS Prezzo, a.ivart AS Iva, "
    "a.desfor AS Fornitore, a.stato AS CEDI "
    // articolo drives the join, so that its indexes give the order without sorting every row
    "FROM articolo a CROSS JOIN codean e ON e.codare = a.codart ";
// The same columns for the EAN search: the typed digits select few codes, so codean drives.
const char* const kArticleByEanColumns =
    "SELECT a.codart AS Codice, a.desart AS Descrizione, e.eanare AS Ean, a.desgru AS Gruppo, "
    "a.dessot AS Sottogruppo, a.umart AS UM, a.imbart AS Imb, a.przart AS Prezzo, a.ivart AS Iva, "
    "a.desfor AS Fornitore, a.stato AS CEDI "
    "FROM codean e CROSS JOIN articolo a ON a.codart = e.codare ";
// Group lists show ea1art as the EAN and do not join codean, so each article appears once.
const char* const kArticleGroupColumns =
    "SELECT a.codart AS Codice, a.desart AS Descrizione, a.ea1art AS ean, a.umart AS UnitaM, "
    "a.imbart AS Imb, "
    "a.przart AS Prezzo, a.ivart AS Iva, a.desfor AS Fornitore, a.stato AS Stato, a.codrep AS "
    "codrep "
    "FROM articolo a ";
// Column 0 is the ordering grid's fixed column, which holds no data.
const char* const kArticleColumns =
    "SELECT '' AS [ ], a.codart AS Codice, a.desart AS Descrizione, a.ea1art AS Ean, a.desgru AS "
    "Gruppo, "
    "a.dessot AS Sottogruppo, a.umart AS UM, a.imbart AS Imb, a.przart AS Prezzo, a.ivart AS Iva, "
    "a.desfor AS Fornitore, a.Colli AS Colli FROM articolo a ";
// The copy table's rows are told apart by their rowid (last column, kept hidden by the window).
const char* const kCopyColumns =
    "SELECT a.Colli AS Colli, a.codart AS Codice, a.desgru AS Gruppo, a.dessot AS Sottogruppo, "
    "a.eanare AS Ean, "
    "a.desart AS Descrizione, a.umart AS UM, a.imbart AS Imb, a.przart AS Prezzo, a.ivart AS Iva, "
    "a.desfor AS Fornitore, a.stato AS CEDI, a.rowid AS riga FROM doppio a ";
// The copy table's group list, carrying rowid as `riga` like kCopyColumns.
const char* const kCopyGroupColumns =
    "SELECT a.Colli AS Colli, a.codart AS Codice, a.ea1art AS ean, a.desart AS Descrizione, "
    "a.umart AS UM, "
    "a.imbart AS Imb, a.przart AS Prezzo, a.ivart AS Iva, a.desfor AS Fornitore, a.stato AS Stato, "
    "a.rowid AS riga FROM doppio a ";

// Blanks pad the stored group texts; letter case does not matter, as for every text column.
const char* const kSameGroup = "rtrim(a.desgru) = ? COLLATE NOCASE";
// Same trimming and case rule as kSameGroup, for the subgroup.
const char* const kSameSubgroup = "rtrim(a.dessot) = ? COLLATE NOCASE";

// Trims any trailing whitespace by isSpace, so tabs go as well as blanks.
QString trimmedRight(const QString& s) {
    QString t = s;
    while (!t.isEmpty() && t.back().isSpace()) t.chop(1);
    return t;
}

// Collects AND-ed conditions with their parameters in matching order; each condition must come
// with exactly as many parameters as it has "?".
class Builder {
public:
    void where(const QString& condition, const QVariantList& params = {}) {
        m_conditions << condition;
        m_params << params;
    }
    void groupFilters(const Filter& f) {
        // A group or subgroup of blanks only adds no condition.
        if (!trimmedRight(f.group).isEmpty()) where(kSameGroup, {trimmedRight(f.group)});
        if (!trimmedRight(f.subgroup).isEmpty()) where(kSameSubgroup, {trimmedRight(f.subgroup)});
    }
    // Conditions join in the order they were added, which is also the order the parameters bind.
    // The select text ends in a blank so "WHERE" can follow it.
    Query make(const QString& select, const QString& orderBy) const {
        QString sql = select;
        if (!m_conditions.isEmpty()) sql += "WHERE " + m_conditions.join(" AND ") + " ";
        return {sql, orderBy, m_params};
    }

private:
    QStringList m_conditions;
    QVariantList m_params;
};

}  // namespace

Query listQuery(Source source, Search search, const Filter& f) {
    Builder b;
    const bool copy = source == Source::CopyTable;
    // ArticleEans joins codean, giving one row per EAN; CopyTable reads doppio; any other source
    // reads articolo alone.
    const QString columns = source == Source::ArticleEans ? kArticleEanColumns
                            : copy                        ? kCopyColumns
                                                          : kArticleColumns;
    // the copy table carries each row's EAN and article code itself
    auto joinCopy = [&] {
        // Keeps only the copy rows whose own EAN code points at their own article code.
        if (copy) b.where("a.codare = a.codart");
    };
    const QString table = copy ? "doppio" : "articolo";
    // a typed piece of a column (the copy table has no trigram index)
    auto containing = [&](const QString& in, const char* alias, const char* column,
                          const QString& part) {
        // Whether the index is used comes from the caller, in f.useIndex.
        const textsearch::Condition c = textsearch::contains(in, column, alias, part, f.useIndex);
        b.where(c.sql, c.params);
    };
    auto supplierPiece = [&] {
        if (!f.supplier.isEmpty()) containing(table, "a", "desfor", f.supplier);
    };

    switch (search) {
        case Search::All:
            b.where("a.tipges = ?", {f.tipges});
            joinCopy();
            // Copy lists order by group and subgroup; the article lists order by description.
            return b.make(columns, copy ? "a.desgru, a.dessot" : "a.desart");
        case Search::Code:
            b.where("a.codart >= ?", {f.code});
            b.where("a.tipges = ?", {f.tipges});
            joinCopy();
            return b.make(columns, "a.codart");
        case Search::Description:
            containing(table, "a", "desart", f.text);
            b.where("a.tipges = ?", {f.tipges});
            joinCopy();
            // In the description search only the copy table applies the group and subgroup
            // filters.
            if (copy) b.groupFilters(f);
            supplierPiece();
            return b.make(columns, "a.desart");
        case Search::Supplier:
            containing(table, "a", "desfor", f.text);
            b.where("a.tipges = ?", {f.tipges});
            joinCopy();
            // an EAN row counts only when its state is the article's
            if (source == Source::ArticleEans)
                b.where("ifnull(a.stato, '') = ifnull(e.statoe, '')");
            b.groupFilters(f);
            if (!f.description.isEmpty()) containing(table, "a", "desart", f.description);
            return b.make(columns, "a.desgru, a.desfor, a.desart");
        case Search::Ean:
            // Without a codean join, the EAN search is an exact match on the article code in
            // f.code.
            if (source == Source::Articles) {
                b.where("a.codart = ?", {f.code});
            } else {
                // For the copy table the typed piece is searched in doppio's own eanare, otherwise
                // in codean (alias e).
                containing(copy ? table : "codean", copy ? "a" : "e", "eanare", f.text);
                b.where("a.tipges = ?", {f.tipges});
                joinCopy();
            }
            // For ArticleEans, codean drives the join here, as kArticleByEanColumns explains.
            return b.make(source == Source::ArticleEans ? QString(kArticleByEanColumns) : columns,
                          "a.desgru, a.desart");
        case Search::Group:
        case Search::Subgroup: {
            // The group condition is added even when the group is empty.
            if (search == Search::Group) b.where(kSameGroup, {trimmedRight(f.group)});
            // the copy table's subgroup list spans every group whose subgroup bears the name
            if (search == Search::Subgroup || (!copy && !trimmedRight(f.subgroup).isEmpty()))
                b.where(kSameSubgroup, {trimmedRight(f.subgroup)});
            b.where("a.tipges = ?", {f.tipges});
            const QString groupColumns = source == Source::ArticleEans ? kArticleGroupColumns
                                         : copy                        ? kCopyGroupColumns
                                                                       : kArticleColumns;
            return b.make(groupColumns, "a.desgru, a.desart");
        }
        case Search::Confirm:
            // Confirm lists rows with a positive Colli and has no tipges condition.
            b.where("a.Colli > 0");
            if (copy) {
                // On the copy table, rows whose EAN fails eancode's "no EAN" test are left out.
                b.where("NOT " + eancode::noEanSql("a.eanare"));
                return b.make(columns, "a.codart");
            }
            return b.make(columns, "a.desart");
    }
    return {};
}

// Only the description, supplier and EAN searches can use an index; each asks textsearch about the
// column the list searches in articolo or codean.
bool indexServes(const platform::Database& db, Search search, const QString& text) {
    switch (search) {
        case Search::Description:
            return textsearch::useIndex(db, "articolo", "desart", text, true);
        case Search::Supplier:
            return textsearch::useIndex(db, "articolo", "desfor", text, true);
        case Search::Ean:
            return textsearch::useIndex(db, "codean", "eanare", text, true);
        default:
            return false;
    }
}

// "1, 2" orders by column position; the codare = codart condition matches joinCopy in the lists.
Query copyTreeQuery(const QString& tipges) {
    return {
        "SELECT DISTINCT a.desgru, a.dessot FROM doppio a WHERE a.tipges = ? AND a.codare = "
        "a.codart ",
        "1, 2",
        {tipges}};
}

// Expects rows sorted case-blind by group, then subgroup, because a row merges only with the node
// just before it. For example, ("A","x"), ("a","y"), ("B","x") give A:[x, y] and B:[x], keeping
// the first spelling.
QVector<GroupNode> buildTree(const QVector<QPair<QString, QString>>& rows) {
    QVector<GroupNode> nodes;
    for (const auto& [groupText, subgroupText] : rows) {
        const QString group = trimmedRight(groupText);
        const QString subgroup = trimmedRight(subgroupText);
        bool added = false;
        if (nodes.isEmpty() || nodes.back().group.compare(group, Qt::CaseInsensitive) != 0) {
            nodes.append({group, {}});
            added = true;
        }
        QStringList& subs = nodes.back().subgroups;
        // A new group always takes its first subgroup, even one equal to the previous group's
        // last.
        if (added || subs.isEmpty() || subs.back().compare(subgroup, Qt::CaseInsensitive) != 0)
            subs << subgroup;
    }
    return nodes;
}

namespace {

// The distinct (group, subgroup) pairs of articolo whose articles pass the check of `source`, read
// by leaping along articolo_gruppi from one pair to the next: a few index seeks a pair, where
// reading the pair of every article took a step an article.
class PairWalk {
public:
    // The check statement is prepared once and re-bound for every pair; IS makes a NULL group or
    // subgroup match NULL.
    PairWalk(const platform::Database& db, Source source)
        : m_db(db),
          // a pair counts when one of its articles is of the management type and, for the list
          // joined to codean, has an EAN
          m_keep(db,
                 QString("SELECT 1 FROM articolo a INDEXED BY %1 WHERE %2 IS ?1 AND %3 IS ?2 "
                         "AND a.tipges = ?3 %4LIMIT 1")
                     .arg(index(), schema::articleGroupKey("a."), schema::articleSubgroupKey("a."),
                          source == Source::ArticleEans
                              ? "AND EXISTS (SELECT 1 FROM codean e WHERE e.codare = a.codart) "
                              : "")) {}

    bool run(const QString& tipges, QVector<QPair<QString, QString>>* pairs, QString* error) {
        if (!m_keep.ok()) return fail(m_keep, error);
        std::optional<QString> group, subgroup;
        // kFirst finds the lowest pair in index order; if none is found, articolo has no rows and
        // the result stays empty.
        if (!next(kFirst, group, subgroup, error)) return false;
        while (m_found) {
            bindText(m_keep, 1, group);
            bindText(m_keep, 2, subgroup);
            m_keep.bind(3, tipges);
            if (m_keep.next()) {
                // A NULL group or subgroup becomes an empty text in the tree.
                pairs->append({trimmedRight(group.value_or(QString())),
                               trimmedRight(subgroup.value_or(QString()))});
                m_keep.reset();
            } else if (!m_keep.error().isEmpty()) {
                return fail(m_keep, error);
            }
            // NULL sorts first: after it comes any text, which is never below ''
            const std::optional<QString> g = group, s = subgroup;
            // First tries the next subgroup in the same group; only when none is left does it leap
            // to the next group.
            if (!next(s ? kSubgroupAfter : kSubgroupAfterNull, g, s, error)) return false;
            if (!m_found && !next(g ? kGroupAfter : kGroupAfterNull, g, s, error)) return false;
            if (m_found) {
                group = m_group;
                subgroup = m_subgroup;
            }
        }
        return true;
    }

private:
    // kSteps is a count, used to size the statement array.
    enum Step { kFirst, kSubgroupAfter, kSubgroupAfterNull, kGroupAfter, kGroupAfterNull, kSteps };

    static QString index() {
        return schema::indexSqlName(QStringLiteral("articolo"), QStringLiteral("gruppi"));
    }

    static void bindText(platform::Statement& st, int pos, const std::optional<QString>& text) {
        if (text)
            st.bind(pos, *text);
        else
            st.bindNull(pos);
    }
    bool fail(const platform::Statement& st, QString* error) {
        if (error) *error = st.error();
        return false;
    }

    // The pair after (group, subgroup) that the step looks for, into m_group and m_subgroup.
    bool next(Step step, const std::optional<QString>& group,
              const std::optional<QString>& subgroup, QString* error) {
        // Each step's statement is prepared on first use and kept for the rest of the walk.
        if (!m_steps[step]) {
            // the index's own key expressions, so that SQLite reads the pairs along it
            const QString gk = schema::articleGroupKey(), sk = schema::articleSubgroupKey();
            QString where;
            switch (step) {
                case kSubgroupAfter:
                    where = QString("WHERE %1 IS ?1 AND %2 > ?2 ").arg(gk, sk);
                    break;
                case kSubgroupAfterNull:
                    where = QString("WHERE %1 IS ?1 AND %2 >= '' ").arg(gk, sk);
                    break;
                case kGroupAfter:
                    where = QString("WHERE %1 > ?1 ").arg(gk);
                    break;
                case kGroupAfterNull:
                    where = QString("WHERE %1 >= '' ").arg(gk);
                    break;
                case kFirst:
                case kSteps:
                    break;
            }
            // within a group, the order of the subgroups alone: else SQLite sorts the rest of it
            const bool inGroup = step == kSubgroupAfter || step == kSubgroupAfterNull;
            // LIMIT 1: each step fetches only the next key pair.
            m_steps[step].emplace(m_db, QString("SELECT %1, %2 FROM articolo INDEXED BY %3 %4ORDER "
                                                "BY %5 LIMIT 1")
                                            .arg(gk, sk, index(), where, inGroup ? "2" : "1, 2"));
        }
        platform::Statement& st = *m_steps[step];
        if (!st.ok()) return fail(st, error);
        // kFirst and kGroupAfterNull have no parameters to bind.
        if (step == kSubgroupAfter || step == kSubgroupAfterNull || step == kGroupAfter)
            bindText(st, 1, group);
        if (step == kSubgroupAfter) bindText(st, 2, subgroup);
        m_found = st.next();
        // Running out of rows is not an error: m_found turns false and the call succeeds unless
        // the statement reported an error.
        if (!m_found) return st.error().isEmpty() || fail(st, error);
        auto text = [&](int column) {
            return st.isNull(column) ? std::nullopt
                                     : std::optional<QString>(QString::fromUtf8(st.utf8(column)));
        };
        m_group = text(0);
        m_subgroup = text(1);
        // Reset so the next call can bind the statement again.
        st.reset();
        return true;
    }

    const platform::Database& m_db;
    platform::Statement m_keep;
    std::optional<platform::Statement> m_steps[kSteps];
    bool m_found = false;
    std::optional<QString> m_group, m_subgroup;
};

}  // namespace

QVector<GroupNode> readTree(const platform::Database& db, Source source, const QString& tipges,
                            QString* error) {
    QVector<QPair<QString, QString>> rows;
    // The copy table is read with a plain DISTINCT query, without the index walk.
    if (source == Source::CopyTable) {
        const Query q = copyTreeQuery(tipges);
        auto query = db.query(q.text(), q.params, error);
        if (!query) return {};
        while (query->next())
            rows.append({trimmedRight(query->value(0).toString()),
                         trimmedRight(query->value(1).toString())});
        if (!db.finished(*query, error)) return {};
    } else if (!PairWalk(db, source).run(tipges, &rows, error)) {
        return {};
    }
    // buildTree needs case-blind group order, so the rows from either source are sorted here.
    std::sort(rows.begin(), rows.end(), [](const auto& x, const auto& y) {
        const int g = x.first.compare(y.first, Qt::CaseInsensitive);
        return g != 0 ? g < 0 : x.second.compare(y.second, Qt::CaseInsensitive) < 0;
    });
    return buildTree(rows);
}

qint32 codeFromText(const QString& text) {
    // A NaN gives 0; values outside the qint32 range clamp to its ends, e.g. 3e9 gives 2147483647.
    const double v = num::roundHalfEven(num::val(text));
    if (std::isnan(v)) return 0;
    constexpr double lo = std::numeric_limits<qint32>::min();
    constexpr double hi = std::numeric_limits<qint32>::max();
    return static_cast<qint32>(std::clamp(v, lo, hi));
}

std::optional<QString> eanFromText(const QString& text) {
    if (!num::isNumeric(text)) return std::nullopt;
    const double v = num::roundHalfEven(num::val(text));
    if (!std::isfinite(v)) return std::nullopt;
    // Fixed notation with no decimals, e.g. 123 gives "0000000000123"; more than 13 digits keep
    // the leftmost 13.
    const QString digits = QString::number(v, 'f', 0);
    if (digits.size() > 13) return digits.left(13);
    return digits.rightJustified(13, '0');
}

std::optional<QString> paddedEan(const QString& text) {
    const QString t = text.trimmed();
    // Accepts 1 to 13 plain digits as typed, keeping leading zeros; there is no numeric parse,
    // unlike eanFromText.
    if (t.isEmpty() || t.size() > 13) return std::nullopt;
    for (const QChar ch : t)
        if (ch < '0' || ch > '9') return std::nullopt;
    return t.rightJustified(13, '0');
}

std::optional<qint32> articleOfEan(const platform::Database& db, const QString& ean,
                                   QString* error) {
    const QVariant v = db.scalar(
        "SELECT codare FROM codean WHERE eanare = ? ORDER BY rowid LIMIT 1", {ean}, error);
    // Both no row and a failed query give nothing; a failure is also reported through `error`.
    if (!v.isValid() || v.isNull()) return std::nullopt;
    return v.toInt();
}

ListInfo readListInfo(const platform::Database& db, const QString& codlis) {
    ListInfo l;
    // An unknown codlis leaves every field empty.
    if (auto r = db.first("SELECT dsclistino, note, datafine FROM listini WHERE codlis = ? LIMIT 1",
                          {codlis})) {
        l.description = r->value(0).toString();
        // validFrom comes from the `note` column.
        l.validFrom = r->value(1).toString();
        l.validTo = r->value(2).toString();
    }
    return l;
}

namespace {
QString kindText(const ListInfo& l, const QString& tipges) {
    // Only "M" and "D" produce text; any other tipges leaves out the list description as well.
    if (tipges == "M") return l.description + " Magazzino ";
    if (tipges == "D") return l.description + " Delivery ";
    return {};
}
}  // namespace

QString consultationCaption(const ListInfo& l, const QString& tipges) {
    return "Consultazione Listino" + kindText(l, tipges) + " valido  dal " + l.validFrom + " al " +
           l.validTo;
}

QString copyTableCaption(const ListInfo& l, const QString& tipges) {
    return "Consultazione Listino aggiornato al " + l.validFrom + " " + kindText(l, tipges);
}

}  // namespace pricelist

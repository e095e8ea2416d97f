/*
 * Loads the cooperative's article and EAN files into `articolo` and `codean`, and produces the
 * terminal variation file. Each public load hands a per-line lambda to run. run reads the whole
 * file, opens one transaction, calls the lambda on each line and tallies loaded and skipped lines.
 * A Bad or Failed line stops the load with loaded reset to 0 and nothing committed. Layouts from
 * `records` cut the fixed-position fields, wholeField checks the numeric ones, and upsertArticle
 * and pointEan do the writes. loadArticles also collects terminal records in memory and writes
 * them through a QSaveFile that is published only after commit.
 */
#include "articles/cooperative.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlError>
#include <algorithm>
#include <limits>

#include "common/eancode.h"
#include "common/records.h"
#include "platform/paths.h"
#include "platform/reasons.h"

namespace cooperative {
namespace {

using records::Align;

// Fields are given as 1-based start and width: 13 + 30 + 3 + 1 make the 47-byte record, ending in
// the "*" field.
const records::Layout kTelxon = {
    {"code", 1, 13}, {"description", 14, 30}, {"pack", 44, 3}, {"end", 47, 1}};

// The article files read straight into their records; a short line reads as padded with blanks.
const records::LayoutOf<ArticleRecord> kArticle63 = {
    {{"code", 1, 6}, &ArticleRecord::code},  {{"description", 7, 30}, &ArticleRecord::description},
    {{"unit", 37, 2}, &ArticleRecord::unit}, {{"pack", 39, 3}, &ArticleRecord::pack},
    {{"vat", 42, 2}, &ArticleRecord::vat},   {{"price", 44, 7}, &ArticleRecord::price},
    {{"ean", 51, 13}, &ArticleRecord::ean},
};

// No field reads positions 40-41 or 47-49: pack starts at 42 and price at 50.
const records::LayoutOf<ArticleRecord> kArticle56 = {
    {{"code", 1, 7}, &ArticleRecord::code},  {{"description", 8, 30}, &ArticleRecord::description},
    {{"unit", 38, 2}, &ArticleRecord::unit}, {{"pack", 42, 3}, &ArticleRecord::pack},
    {{"vat", 45, 2}, &ArticleRecord::vat},   {{"price", 50, 7}, &ArticleRecord::price},
};

// The EAN starts at position 2; position 1 is not read.
const records::LayoutOf<EanRecord> kEan49 = {
    {{"ean", 2, 13}, &EanRecord::ean},
    {{"description", 15, 30}, &EanRecord::description},
};

// Removes only trailing spaces, not other whitespace. loadEans uses it to match descriptions
// stored without their padding.
QString rtrim(const QString& s) {
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == ' ') --n;
    return s.left(n);
}

// What became of one line of a load.
struct LineOutcome {
    // Loaded is the default, so a line lambda that returns {} counts its line as loaded.
    enum Kind { Loaded, Skipped, Bad, Failed } kind = Loaded;
    QString reason;
};

LineOutcome skip(const QString& reason) { return {LineOutcome::Skipped, reason}; }
LineOutcome bad(const QString& reason) { return {LineOutcome::Bad, reason}; }

const QString kNothingLoaded = QStringLiteral(" Nessun articolo è stato caricato.");

// Reads `file` and runs `each` on every line inside one transaction; `beforeCommit` runs once all
// lines went well and may still refuse. Any refusal leaves the tables as they were.
Result run(const platform::Database& db, const QString& file,
           const std::function<LineOutcome(int, int, const QByteArray&)>& each,
           const std::function<bool(QString*)>& beforeCommit = {},
           const std::function<bool(QString*)>& afterCommit = {}) {
    Result r;
    QList<QByteArray> lines;
    QString error;
    if (!records::readFile(file, &lines, &error)) {
        r.error = QStringLiteral("Impossibile leggere il file %1: %2").arg(file, error);
        return r;
    }
    r.lines = int(lines.size());
    // An empty file is reported as an error, not as a successful load of nothing.
    if (lines.isEmpty()) {
        r.error = QStringLiteral("Il file %1 è vuoto: nessun articolo da caricare.").arg(file);
        return r;
    }
    // Every return below that comes before tx.commit leaves the transaction uncommitted.
    platform::Transaction tx(db);
    if (!tx.started()) {
        r.error = QStringLiteral("Impossibile aggiornare gli articoli: %1").arg(tx.error());
        return r;
    }
    for (int i = 0; i < r.lines; ++i) {
        // The lambda receives 1-based line numbers, the same numbering that Skipped and the
        // messages use.
        const LineOutcome o = each(i + 1, r.lines, lines.at(i));
        switch (o.kind) {
            case LineOutcome::Loaded:
                ++r.loaded;
                break;
            case LineOutcome::Skipped:
                r.skipped << Skipped{i + 1, o.reason};
                break;
            case LineOutcome::Bad:
                r.error = QStringLiteral("Riga %1 del file %2 non valida: %3.")
                              .arg(i + 1)
                              .arg(file, o.reason) +
                          kNothingLoaded;
                // loaded goes back to 0 so the result never counts lines from a transaction that
                // was not committed.
                r.loaded = 0;
                return r;
            case LineOutcome::Failed:
                r.error = QStringLiteral("Errore alla riga %1 del file %2: %3.")
                              .arg(i + 1)
                              .arg(file, o.reason) +
                          kNothingLoaded;
                r.loaded = 0;
                return r;
        }
    }
    // beforeCommit runs while the transaction is still open. For loadArticles it writes the
    // terminal file's temporary copy, so a failed write cancels the whole load.
    if (beforeCommit && !beforeCommit(&error)) {
        r.error = error + kNothingLoaded;
        r.loaded = 0;
        return r;
    }
    if (!tx.commit(&error)) {
        r.error = QStringLiteral("Errore nell'aggiornamento degli articoli: %1.").arg(error) +
                  kNothingLoaded;
        r.loaded = 0;
        return r;
    }
    // If afterCommit fails, ok is false, but the tables stay committed and loaded keeps its count;
    // afterCommit's message goes into r.error.
    r.ok = afterCommit ? afterCommit(&r.error) : true;
    return r;
}

// A database step of a line: false and the reason when it failed.
bool step(const platform::Database& db, const QString& sql, const QVariantList& params,
          QString* reason) {
    return db.exec(sql, params, reason);
}

// Adds the article or updates the fields named in `fields` of the one with that code.
bool upsertArticle(const platform::Database& db, qint32 codart, const QStringList& fields,
                   const QVariantList& values, QString* reason) {
    // The count decides between UPDATE and INSERT. An invalid value means the query failed, and
    // `reason` then holds why.
    const QVariant n = db.scalar(QStringLiteral("SELECT count(*) FROM articolo WHERE codart = ?"),
                                 {codart}, reason);
    if (!n.isValid()) return false;
    if (n.toInt() > 0) {
        QStringList sets;
        // Column names come from the callers' fixed lists, never from the file. Values bind by
        // position, with codart last for the WHERE.
        for (const QString& f : fields) sets << f + " = ?";
        return step(db, "UPDATE articolo SET " + sets.join(", ") + " WHERE codart = ?",
                    values + QVariantList{codart}, reason);
    }
    // One placeholder per field plus one for codart, e.g. the 7 fields of loadArticles give 8 "?".
    const QString marks = QStringList(fields.size() + 1, QStringLiteral("?")).join(", ");
    return step(db,
                "INSERT INTO articolo (codart, " + fields.join(", ") + ") VALUES (" + marks + ")",
                QVariantList{codart} + values, reason);
}

// Points the EAN at the article: every row of that EAN is re-pointed, or a row is added.
bool pointEan(const platform::Database& db, const QString& ean, qint32 codart, QString* reason) {
    const QVariant n =
        db.scalar(QStringLiteral("SELECT count(*) FROM codean WHERE eanare = ?"), {ean}, reason);
    if (!n.isValid()) return false;
    // Every row that has this EAN is re-pointed, so duplicate EAN rows all end up on the same
    // article.
    if (n.toInt() > 0)
        return step(db, QStringLiteral("UPDATE codean SET codare = ? WHERE eanare = ?"),
                    {codart, ean}, reason);
    return step(db, QStringLiteral("INSERT INTO codean (eanare, codare) VALUES (?, ?)"),
                {ean, codart}, reason);
}

// The article code of a record, or the reason the record is skipped.
std::optional<qint32> articleCode(const QString& field) {
    // Zero is refused along with non-numbers; a blank field reads as 0 in wholeField, so a blank
    // code is skipped as well.
    const std::optional<qint32> c = wholeField(field);
    if (!c || *c == 0) return std::nullopt;
    return c;
}

const QString kBadCode = QStringLiteral("codice articolo non valido");

}  // namespace

QByteArray telxonRecord(const QString& code, const QString& description, const QString& pack) {
    return records::write(
        kTelxon, {{"code", code}, {"description", description}, {"pack", pack}, {"end", "*"}});
}

// For example, 1234 gives "0000000001234".
QString telxonCode(qint32 codart) { return QString::number(codart).rightJustified(13, '0'); }

QString filePath(platform::Key key) {
    // A setting holding only blanks counts as empty.
    const QString value = platform::Settings::text(key).trimmed();
    if (value.isEmpty()) return {};
    // A value starting with '/' is used unchanged; anything else goes through paths::native.
    return value.startsWith('/') ? value : platform::paths::native(value);
}

QString varartPath() {
    return platform::paths::native(QStringLiteral("c:\\Telxon\\dati\\varart.txt"));
}

ArticleRecord readArticle(const QByteArray& line) { return records::decode(kArticle63, line); }

ArticleRecord readArticleNoEan(const QByteArray& line) { return records::decode(kArticle56, line); }

EanRecord readEan(const QByteArray& line) { return records::decode(kEan49, line); }

std::optional<qint32> wholeField(const QString& field) {
    const QString t = field.trimmed();
    // A blank field gives 0, not nothing; each caller decides whether 0 is acceptable.
    if (t.isEmpty()) return 0;
    qint64 v = 0;
    for (QChar c : t) {
        // Signs, decimal points and inner blanks all make the field invalid, e.g. "-5" or "1 2".
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c.unicode() - '0');
        // The check runs after every digit, so v stays at most ten times the qint32 maximum plus 9
        // and fits in qint64.
        if (v > std::numeric_limits<qint32>::max()) return std::nullopt;
    }
    return qint32(v);
}

int progressValue(int line, int lines) {
    if (lines <= 0) return 0;
    return int(std::clamp<qint64>(qint64(line) * 20000 / lines, 0, 20100));
}

Result loadArticles(const platform::Database& db, const QString& file, const QString& varart,
                    const Progress& progress) {
    QList<QByteArray> terminal;
    // The previous line's code, so that consecutive lines of one article write its code-keyed
    // terminal records once.
    qint32 previous = 0;
    auto each = [&](int n, int total, const QByteArray& line) -> LineOutcome {
        const ArticleRecord a = readArticle(line);
        // Progress is reported before any check, so skipped and refused lines are shown too.
        if (progress) progress(n, total, a.code, a.description);
        const std::optional<qint32> code = articleCode(a.code);
        if (!code) return skip(kBadCode);
        const std::optional<qint32> pack = wholeField(a.pack);
        // A non-numeric pack, VAT or price stops the whole load (Bad), whereas a bad code only
        // skips its line.
        if (!pack) return bad(QStringLiteral("pezzi per confezione non numerici"));
        const std::optional<qint32> vat = wholeField(a.vat);
        if (!vat) return bad(QStringLiteral("aliquota IVA non numerica"));
        const std::optional<qint32> price = wholeField(a.price);
        if (!price) return bad(QStringLiteral("prezzo non numerico"));
        // The price field is in thousandths, e.g. "0012500" is stored as 12.5, and each article
        // this load writes gets fl3art "Si".
        QString reason;
        // a blank or all-zero EAN is kept as the file gives it, the terminals' "no EAN"
        if (!upsertArticle(
                db, *code, {"desart", "umart", "imbart", "ivart", "przart", "ea1art", "fl3art"},
                {a.description, a.unit, *pack, *vat, *price / 1000.0, a.ean, QStringLiteral("Si")},
                &reason))
            return {LineOutcome::Failed, reason};
        // no EAN row, though: a lookup of blanks or zeros must find no article
        if (!eancode::isNoEan(a.ean) && !pointEan(db, a.ean, *code, &reason))
            return {LineOutcome::Failed, reason};
        // Every loaded line gives two EAN-keyed records: one with blank description and pack, and
        // one carrying both, the pack text as the file has it.
        terminal << telxonRecord(a.ean, {}, {}) << telxonRecord(a.ean, a.description, a.pack);
        // Only a change from the previous line's code adds the code-keyed pair, so the same code
        // on non-adjacent lines writes it again.
        if (*code != previous) {
            terminal << telxonRecord(telxonCode(*code), {}, {})
                     << telxonRecord(telxonCode(*code), a.description, a.pack);
        }
        previous = *code;
        return {};
    };

    // QSaveFile writes to a temporary file and replaces varart only on commit(), so the old file
    // stays in place until replaceTerminal runs.
    QSaveFile out(varart);
    auto writeTerminal = [&](QString* error) {
        // A failure to create the folder shows up as the open failure below.
        QDir().mkpath(QFileInfo(varart).absolutePath());
        const QByteArray content = records::joinLines(terminal);
        // A short write counts as a failure, just like a failed open.
        if (!out.open(QIODevice::WriteOnly) || out.write(content) != content.size()) {
            *error = QStringLiteral("Impossibile scrivere il file %1: %2.")
                         .arg(varart, platform::reason::file(out));
            // Discards the temporary file; run then returns before replaceTerminal is called.
            out.cancelWriting();
            return false;
        }
        return true;
    };
    // the old terminal file gives way only once the tables hold the new articles
    auto replaceTerminal = [&](QString* error) {
        if (out.commit()) return true;
        *error = QStringLiteral("Articoli caricati, ma il file %1 non è stato scritto: %2.")
                     .arg(varart, platform::reason::file(out));
        return false;
    };

    // writeTerminal runs as beforeCommit and replaceTerminal as afterCommit. A write failure stops
    // the load before the tables commit, while a replace failure is reported with the tables
    // already loaded.
    return run(db, file, each, writeTerminal, replaceTerminal);
}

Result loadArticlesNoEan(const platform::Database& db, const QString& file) {
    // Checks fields like loadArticles, but reports no progress and writes no codean rows or
    // terminal records.
    return run(db, file, [&](int, int, const QByteArray& line) -> LineOutcome {
        const ArticleRecord a = readArticleNoEan(line);
        const std::optional<qint32> code = articleCode(a.code);
        if (!code) return skip(kBadCode);
        const std::optional<qint32> pack = wholeField(a.pack);
        if (!pack) return bad(QStringLiteral("pezzi per confezione non numerici"));
        const std::optional<qint32> vat = wholeField(a.vat);
        if (!vat) return bad(QStringLiteral("aliquota IVA non numerica"));
        const std::optional<qint32> price = wholeField(a.price);
        if (!price) return bad(QStringLiteral("prezzo non numerico"));
        QString reason;
        // ea1art is set to an empty text for every article this file writes.
        if (!upsertArticle(db, *code, {"desart", "umart", "imbart", "ivart", "przart", "ea1art"},
                           {a.description, a.unit, *pack, *vat, *price / 1000.0, QString()},
                           &reason))
            return {LineOutcome::Failed, reason};
        return {};
    });
}

Result loadEans(const platform::Database& db, const QString& file) {
    return run(db, file, [&](int, int, const QByteArray& line) -> LineOutcome {
        const auto [ean, description] = readEan(line);
        // EANs that eancode::isNoEan rejects are skipped, and so are blank descriptions; neither
        // stops the load.
        if (eancode::isNoEan(ean)) return skip(QStringLiteral("codice EAN vuoto"));
        if (description.trimmed().isEmpty()) return skip(QStringLiteral("descrizione vuota"));
        QString reason;
        // the description is stored padded by some loads and trimmed by others
        const QVariant codart =
            db.scalar(QStringLiteral("SELECT codart FROM articolo WHERE desart = ? OR desart = ? "
                                     "ORDER BY desart, codart LIMIT 1"),
                      {description, rtrim(description)}, &reason);
        // scalar fills `reason` only on failure, so an invalid value with an empty reason means no
        // article has the description.
        if (!reason.isEmpty()) return {LineOutcome::Failed, reason};
        if (!codart.isValid())
            return skip(QStringLiteral("nessun articolo con questa descrizione"));
        // Sets the main EAN and then the codean row; if either fails, the load stops and nothing
        // is committed.
        if (!step(db, QStringLiteral("UPDATE articolo SET ea1art = ? WHERE codart = ?"),
                  {ean, codart}, &reason) ||
            !pointEan(db, ean, codart.toInt(), &reason))
            return {LineOutcome::Failed, reason};
        return {};
    });
}

QString skippedText(const QList<Skipped>& skipped) {
    if (skipped.isEmpty()) return {};
    // At most 20 lines are listed, e.g. 25 skipped give 20 entries followed by " e altre 5".
    constexpr int kShown = 20;
    QStringList parts;
    for (int i = 0; i < skipped.size() && i < kShown; ++i)
        parts << QStringLiteral("riga %1 (%2)").arg(skipped.at(i).line).arg(skipped.at(i).reason);
    QString text = QStringLiteral("Righe scartate: ") + parts.join(", ");
    if (skipped.size() > kShown) text += QStringLiteral(" e altre %1").arg(skipped.size() - kShown);
    return text + '.';
}

}  // namespace cooperative

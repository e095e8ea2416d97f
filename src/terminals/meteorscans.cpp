/*
 * Turns the METEOR terminal's returned files into order lines and deletes those files afterwards.
 * Each acquire function reads the file's lines once, in order. It reads each record through its
 * layout, finds an article code and an EAN through one imp::Lookup, and appends an importLine or
 * an unknownLine. The Batch and the Lookup last for the whole run, and imp::endReads closes them
 * at the end, leaving any read failure in Acquired::error. Progress is reported once per record,
 * through imp::Progress or, for the dati1 new order, through dati1BarAfter; removeMatching works
 * only on the folder's files.
 */
#include "terminals/meteorscans.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "common/dbread.h"
#include "common/numbers.h"
#include "orders/orderimport.h"
#include "platform/reasons.h"
#include "terminals/layouts.h"

namespace terminals::meteor {

namespace imp = orders::import;

bool removeMatching(const QString& nativeDataFile, const QString& prefix, QString* error) {
    const QFileInfo info(nativeDataFile);
    QDir dir = info.absoluteDir();
    dir.setNameFilters({prefix + QLatin1Char('*')});
    // Hidden and system files are listed too, sorted by name regardless of case.
    dir.setFilter(QDir::Files | QDir::Hidden | QDir::System);
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    const QStringList names = dir.entryList();
    // `removed` starts true only when some name matched; the first failed removal makes it false
    // and keeps that file's reason, so later failures leave `error` as it is.
    bool removed = !names.isEmpty();
    if (names.isEmpty() && error) *error = QStringLiteral("nessun file %1*").arg(prefix);
    for (const QString& name : names) {
        // QDir matches the prefix in the file system's case; the terminal writes either
        if (!name.startsWith(prefix, Qt::CaseInsensitive)) continue;
        QFile f(dir.filePath(name));
        if (!f.remove() && removed) {
            removed = false;
            if (error) *error = platform::reason::file(f);
        }
    }
    return removed;
}

Acquired acquireEacq(const platform::Database& db, const QList<QByteArray>& fileLines,
                     const QDate& today, const std::function<void(int)>& progress,
                     qint32* lastCodart) {
    Acquired out;
    dbread::Batch reads(db);
    imp::Lookup look(db);
    imp::Progress bar(fileLines.size(), progress);
    for (const QByteArray& line : fileLines) {
        const Scan s = readScan(eacqLayout(), line);
        const qint32 articleCode = eacqArticleCode(s.code);
        // Overwritten on every record, so after the loop it holds the last record's article code,
        // 0 when that record named none.
        if (lastCodart) *lastCodart = articleCode;
        qint32 codart = 0;
        QString padded;
        if (articleCode != 0) {
            if (const std::optional<QString> ean = look.firstEanOf(articleCode)) {
                codart = articleCode;
                padded = *ean;
            }
        }
        // Reached without an EAN when the code named no article code or that code has no `codean`
        // row; the record's code is then padded instead.
        if (padded.isNull()) padded = paddedCode(s.code);
        bar.advance();
        QString eanrig = padded.left(13).leftJustified(13, ' ');
        // The EAN lookup takes precedence: when the padded code is a known EAN, its article
        // replaces the code taken from the record.
        if (const std::optional<qint32> codare = look.eanArticleCode(padded)) codart = *codare;
        const std::optional<orders::Article> a =
            codart != 0 ? look.articleByCode(codart) : std::nullopt;
        orders::Line l =
            a ? imp::importLine(*a, eanrig, s.quantity) : imp::unknownLine(eanrig, s.quantity);
        l.bdator = today;
        out.lines << l;
    }
    imp::endReads(reads, look, &out.error);
    return out;
}

// With a step of 100, a bar of 1000 becomes 1100 and stays; 1100 becomes 1200, which is past 1100,
// so the bar returns to 0.
int dati1BarAfter(int bar, int step) {
    const int next = bar + step;
    return next > 1100 ? 0 : next;
}

Acquired acquireDati1New(const platform::Database& db, qint32 codfat,
                         const QList<QByteArray>& fileLines, const QDate& today,
                         const std::function<void(int)>& progress) {
    Acquired out;
    dbread::Batch reads(db);
    imp::Lookup look(db);
    const int step = imp::progressStep(fileLines.size());
    int bar = 0;
    for (const QByteArray& line : fileLines) {
        const MeteorReturn r = readDati1(codfat, line);
        QString ean = meteorShortCode(r.ean);
        bar = dati1BarAfter(bar, step);
        if (progress) progress(bar);
        // A blank code field reads 0; otherwise num::val takes its leading number.
        qint32 codart = qint32(r.code.trimmed().isEmpty() ? 0 : num::val(r.code));
        // A field that starts with a blank holds no EAN (meteorShortCode returns it as read), so
        // the article code supplies one; a code without a `codean` row keeps the blank field.
        if (ean.startsWith(QLatin1Char(' '))) {
            if (const std::optional<QString> found = look.firstEanOf(codart))
                ean = found->size() < 13 ? found->rightJustified(13, '0') : *found;
        } else if (const std::optional<qint32> codare = look.eanArticleCode(ean)) {
            codart = *codare;
        }
        // the line's EAN is 13 characters: a short code is stored as the EAN it stands for
        if (ean.size() < 13) ean = ean.rightJustified(13, '0');
        orders::Line l;
        if (const std::optional<orders::Article> a = look.articleByCode(codart)) {
            l = imp::importLine(*a, ean, r.quantity);
            l.desgru = a->desgru.left(20).leftJustified(20, ' ');
        } else {
            l = imp::unknownLine(ean, r.quantity);
            // The unknown line still keeps the record's article code number.
            l.articoli = codart;
            l.desgru = QString(20, ' ');
        }
        l.bdator = today;
        out.lines << l;
    }
    imp::endReads(reads, look, &out.error);
    return out;
}

Acquired acquireDati1Add(const platform::Database& db, qint32 codfat,
                         const QList<QByteArray>& fileLines,
                         const std::function<void(int)>& progress) {
    Acquired out;
    dbread::Batch reads(db);
    imp::Lookup look(db);
    imp::Progress bar(fileLines.size(), progress);
    for (const QByteArray& line : fileLines) {
        const MeteorReturn r = readDati1(codfat, line);
        const std::optional<qint32> code = meteorCodeNumber(r.code);
        bar.advance();
        QString ean;
        std::optional<orders::Article> a;
        // A code field that is not a number leaves the EAN empty, which becomes 13 blanks below,
        // and finds no article.
        if (code) {
            ean = look.firstEanOf(*code).value_or(QString());
            a = look.articleByCode(*code);
        }
        const QString eanrig = ean.left(13).leftJustified(13, ' ');
        // Unlike the two new-order readers, this one does not date its lines.
        out.lines << (a ? imp::importLine(*a, eanrig, r.quantity)
                        : imp::unknownLine(eanrig, r.quantity));
    }
    imp::endReads(reads, look, &out.error);
    return out;
}

}  // namespace terminals::meteor

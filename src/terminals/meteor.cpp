#include "terminals/meteor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "common/codec.h"
#include "common/numbers.h"
#include "platform/reasons.h"
#include "terminals/layouts.h"

namespace terminals::meteor {

double barStep(qsizetype records) {
    return records <= 0 ? 0 : num::roundHalfEven(30000.0 / double(records), 4);
}

int barAfter(int bar, double step) {
    // past the end the bar starts again from 0
    const int next = int(num::roundHalfEven(bar + step));
    return next > 30000 ? 0 : next;
}

ArticleFileResult writeArticleFile(
    const platform::Database& db, const QString& nativePath,
    const std::function<void(const ArticleFileProgress&)>& progress) {
    ArticleFileResult r;
    if (!QDir().mkpath(QFileInfo(nativePath).absolutePath())) {
        r.error = QStringLiteral("%1: impossibile creare la cartella").arg(nativePath);
        return r;
    }
    QFile file(nativePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        r.error = nativePath + QStringLiteral(": ") + platform::reason::file(file);
        return r;
    }
    // read through the connection's own statement: a file over every EAN of the store
    platform::Statement q(db,
                          "SELECT e.[eanare], a.[desart], a.[imbart], coalesce(e.[codare], 0) "
                          "FROM codean e JOIN articolo a ON a.[codart] = coalesce(e.[codare], 0) "
                          "WHERE upper(a.[tipges]) = 'M' ORDER BY e.[eanare], e.rowid");
    if (!q.ok()) {
        r.error = db.errorText("codean", q.error());
        return r;
    }
    QList<MeteorArticle> rows;
    while (q.next()) {
        const qint64 code = q.int64(3);
        // six digits would cut the code and name another article on the terminal
        if (code > kMaxArticleCode || code < 0) {
            const QString shown = QString::number(code);
            if (!r.leftOut.contains(shown)) r.leftOut << shown;
            continue;
        }
        MeteorArticle a;
        a.ean = QString::fromUtf8(q.utf8(0));
        a.description = QString::fromUtf8(q.utf8(1));
        a.pack = qint32(qBound(-32768.0, num::roundHalfEven(q.real(2)), 32767.0));
        a.code = qint32(code);
        rows << a;
    }
    if (!q.error().isEmpty()) {
        r.error = db.errorText("codean", q.error());
        return r;
    }
    ArticleFileProgress p;
    p.total = int(rows.size());
    if (progress) progress(p);
    const double step = barStep(rows.size());
    QByteArray out;
    out.reserve(rows.size() * 59);
    for (const MeteorArticle& a : rows) {
        out += meteorArticleRecord(a);
        out += "\r\n";
        ++p.done;
        p.bar = barAfter(p.bar, step);
        if (progress) progress(p);
    }
    if (file.write(out) != out.size() || !file.flush()) {
        r.error = nativePath + QStringLiteral(": ") + platform::reason::file(file);
        return r;
    }
    file.close();
    r.written = p.done;
    return r;
}

QList<QByteArray> recordsFromList(const QList<QByteArray>& listLines,
                                  const std::function<void(const ListProgress&)>& progress,
                                  QByteArray* lastEanField) {
    QList<QByteArray> out;
    out.reserve(listLines.size());
    const double step = barStep(listLines.size());
    ListProgress p;
    for (const QByteArray& line : listLines) {
        const ArticleListEntry e = readArticleListLine(line);
        if (lastEanField) *lastEanField = e.eanField;
        ++p.done;
        p.bar = barAfter(p.bar, step);
        if (progress) progress(p);
        // the list's bytes go into the record as they stand: nothing decoded and encoded back
        out << records::writeBytes(
            meteorArticleLayout(),
            {zeroLedEan(e.eanField), e.descriptionField, "000", "00000", "000000"});
    }
    return out;
}

}  // namespace terminals::meteor

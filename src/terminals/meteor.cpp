#include "terminals/meteor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>

#include "common/cp1252.h"
#include "common/dbcolumn.h"
#include "common/numbers.h"
#include "platform/reasons.h"
#include "terminals/layouts.h"

namespace terminals::meteor {

namespace {
// A database text as Windows-1252 bytes: ASCII stands as it is.
QByteArray windows1252(QByteArrayView utf8) {
    for (const char c : utf8)
        if (uchar(c) >= 0x80) return cp1252::encode(QString::fromUtf8(utf8));
    return utf8.toByteArray();
}
}  // namespace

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
    // written aside and put in place only whole: a failed run leaves the earlier file as it was
    QSaveFile file(nativePath);
    if (!file.open(QIODevice::WriteOnly)) {
        r.error = nativePath + QStringLiteral(": ") + platform::reason::file(file);
        return r;
    }
    // read through the connection's own statement: a file over every EAN of the store
    platform::Statement q(db,
                          "SELECT e.[eanare], a.[desart], a.[imbart], coalesce(e.[codare], 0) "
                          "FROM codean e JOIN articolo a ON a.[codart] = coalesce(e.[codare], 0) "
                          "WHERE upper(a.[tipges]) = 'M' ORDER BY e.[eanare], e.rowid");
    if (!q.ok()) {
        r.error = dbcolumn::failure(db, q, QStringLiteral("codean"));
        return r;
    }
    // each record is made of the row's bytes as it is read: text that is ASCII in UTF-8 is
    // already the Windows-1252 the record holds, and a pack size met once is not made again
    const records::Layout& layout = meteorArticleLayout();
    QHash<double, QByteArray> packs;
    QList<QByteArray> lines;
    while (q.next()) {
        const qint64 code = q.int64(3);
        // six digits would cut the code and name another article on the terminal
        if (code > kMaxArticleCode || code < 0) {
            const QString shown = QString::number(code);
            if (!r.leftOut.contains(shown)) r.leftOut << shown;
            continue;
        }
        const double imbart = q.real(2);
        auto pack = packs.constFind(imbart);
        if (pack == packs.constEnd()) {
            const qint32 whole = qint32(qBound(-32768.0, num::roundHalfEven(imbart), 32767.0));
            pack = packs.insert(imbart, telxonPackSize(whole).toLatin1());
        }
        lines << records::writeBytes(layout, {windows1252(q.utf8(0)), windows1252(q.utf8(1)), *pack,
                                              "0", QByteArray::number(code)});
    }
    if (!q.error().isEmpty()) {
        r.error = dbcolumn::failure(db, q, QStringLiteral("codean"));
        return r;
    }
    ArticleFileProgress p;
    p.total = int(lines.size());
    if (progress) progress(p);
    const double step = barStep(lines.size());
    QByteArray out;
    out.reserve(lines.size() * (records::length(layout) + 2));
    for (const QByteArray& line : lines) {
        out += line;
        out += "\r\n";
        ++p.done;
        // the bar is for a window that watches
        if (progress) {
            p.bar = barAfter(p.bar, step);
            progress(p);
        }
    }
    if (file.write(out) != out.size() || !file.commit()) {
        r.error = nativePath + QStringLiteral(": ") + platform::reason::file(file);
        return r;
    }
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

#include "terminals/meteor.h"

#include "common/codec.h"
#include "common/numbers.h"
#include "terminals/layouts.h"

namespace terminals::meteor {

QList<QByteArray> recordsFromList(const QList<QByteArray>& listLines,
                                  const std::function<void(const ListProgress&)>& progress,
                                  QByteArray* lastEanField) {
    QList<QByteArray> out;
    out.reserve(listLines.size());
    const double step =
        listLines.isEmpty() ? 0 : num::roundHalfEven(30000.0 / double(listLines.size()), 4);
    ListProgress p;
    for (const QByteArray& line : listLines) {
        const ArticleListEntry e = readArticleListLine(line);
        if (lastEanField) *lastEanField = e.eanField;
        ++p.done;
        // past the end the bar starts again from 0
        p.bar = int(num::roundHalfEven(p.bar + step));
        if (p.bar > 30000) p.bar = 0;
        if (progress) progress(p);
        MeteorArticle a;
        a.ean = cp1252::decode(zeroLedEan(e.eanField));
        a.description = cp1252::decode(e.descriptionField);
        out << meteorArticleRecord(a);
    }
    return out;
}

}  // namespace terminals::meteor

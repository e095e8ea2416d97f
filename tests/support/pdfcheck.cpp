/*
 * Runs pdftotext -bbox on a PDF and parses its XHTML output with one regular expression into pages
 * of words, with boxes in points. The checks then work on that PdfRead. They find words outside
 * the paper less the printer margin, pairs of words that overlap by more than half a point, and
 * rows of words found in order on one line, where lines come from grouping words by their middle
 * height. Each check returns a gtest AssertionResult whose failure lists every fault, or the
 * reading error when pdftotext failed.
 */
#include "support/pdfcheck.h"

#include <QProcess>
#include <QRegularExpression>
#include <algorithm>

#include "platform/printer.h"

namespace testing_go {
namespace {

// Twenty twips to a point, so the margin is compared in the units pdftotext gives.
constexpr double kMarginPoints = platform::kPrinterMarginTwips / 20.0;
// Rounding of the positions pdftotext gives, in points.
constexpr double kSlack = 0.5;

QString unescaped(QString s) {
    s.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&apos;", "'");
    s.replace("&#39;", "'");
    // &amp; goes last, so "&amp;lt;" becomes "&lt;" and not "<".
    return s.replace("&amp;", "&");
}

QString describe(const PdfWord& w) {
    return QStringLiteral("\"%1\" at %2,%3..%4,%5")
        .arg(w.text)
        .arg(w.box.left(), 0, 'f', 1)
        .arg(w.box.top(), 0, 'f', 1)
        .arg(w.box.right(), 0, 'f', 1)
        .arg(w.box.bottom(), 0, 'f', 1);
}

// The whole words of a text, blanks aside.
QStringList wordsOf(const QString& text) {
    // Several blanks count as one: "2  x" gives "2" and "x".
    return text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

bool holdsInOrder(const QStringList& line, const QStringList& row) {
    if (row.isEmpty()) return true;
    for (qsizetype i = 0; i + row.size() <= line.size(); ++i)
        if (std::equal(row.begin(), row.end(), line.begin() + i)) return true;
    return false;
}

}  // namespace

QStringList PdfPage::lines() const {
    QList<PdfWord> byHeight = words;
    // The stable sort keeps words of equal middle height in the order pdftotext gave them.
    std::stable_sort(byHeight.begin(), byHeight.end(), [](const PdfWord& a, const PdfWord& b) {
        return a.box.center().y() < b.box.center().y();
    });
    QList<QList<PdfWord>> grouped;
    for (const PdfWord& w : byHeight) {
        const double mid = w.box.center().y();
        if (!grouped.isEmpty()) {
            const QRectF& first = grouped.last().first().box;
            // A word joins the last line when its middle lies within the height of that line's
            // first word. For example, a first box from 100 to 110 takes a word centred at 108,
            // but a word centred at 111 starts a new line.
            if (mid >= first.top() && mid <= first.bottom()) {
                grouped.last() << w;
                continue;
            }
        }
        grouped << QList<PdfWord>{w};
    }
    QStringList out;
    for (QList<PdfWord>& line : grouped) {
        // Within a line, the words are ordered by their left edge.
        std::stable_sort(line.begin(), line.end(), [](const PdfWord& a, const PdfWord& b) {
            return a.box.left() < b.box.left();
        });
        QStringList texts;
        for (const PdfWord& w : line) texts << w.text;
        out << texts.join(QLatin1Char(' '));
    }
    return out;
}

PdfRead readPdfWords(const QString& path) {
    PdfRead out;
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    // A timeout of a minute, a crash or a nonzero exit all end in `error`, carrying pdftotext's
    // message and standard error, with no pages.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        out.error = QStringLiteral("pdftotext -bbox %1: %2 %3")
                        .arg(path, p.errorString(), QString::fromUtf8(p.readAllStandardError()));
        return out;
    }
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    // Each match is either a page tag (groups 1 and 2) or a word with its corners and text (groups
    // 3 to 7); the attributes must come in this order.
    static const QRegularExpression tag(
        QStringLiteral("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\">|"
                       "<word xMin=\"([-0-9.]+)\" yMin=\"([-0-9.]+)\" xMax=\"([-0-9.]+)\" "
                       "yMax=\"([-0-9.]+)\">([^<]*)</word>"));
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.capturedLength(1) > 0) {
            PdfPage page;
            page.size = QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
            out.pages << page;
        } else if (!out.pages.isEmpty()) {
            PdfWord w;
            w.text = unescaped(m.captured(7));
            w.box = QRectF(QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()),
                           QPointF(m.captured(5).toDouble(), m.captured(6).toDouble()));
            out.pages.last().words << w;
        }
    }
    // Output with no page tag at all counts as a failed read.
    if (out.pages.isEmpty()) out.error = QStringLiteral("%1: no page read").arg(path);
    return out;
}

QStringList wordsOutsideThePrintableArea(const PdfRead& doc) {
    QStringList faults;
    for (qsizetype p = 0; p < doc.pages.size(); ++p) {
        const PdfPage& page = doc.pages[p];
        // The paper less the margin on each side, widened by kSlack; QRectF::contains of a
        // rectangle wants the whole word box inside.
        const QRectF room = QRectF(QPointF(kMarginPoints, kMarginPoints),
                                   page.size - QSizeF(2 * kMarginPoints, 2 * kMarginPoints))
                                .adjusted(-kSlack, -kSlack, kSlack, kSlack);
        for (const PdfWord& w : page.words)
            if (!room.contains(w.box))
                faults << QStringLiteral("page %1: %2 outside %3,%4..%5,%6")
                              .arg(p + 1)
                              .arg(describe(w))
                              .arg(room.left())
                              .arg(room.top())
                              .arg(room.right())
                              .arg(room.bottom());
    }
    return faults;
}

QStringList overlappingWords(const PdfRead& doc) {
    QStringList faults;
    for (qsizetype p = 0; p < doc.pages.size(); ++p) {
        const QList<PdfWord>& words = doc.pages[p].words;
        for (qsizetype i = 0; i < words.size(); ++i)
            for (qsizetype j = i + 1; j < words.size(); ++j) {
                // boxes that only touch, or meet within the rounding, stand side by side
                const QRectF both = words[i].box.intersected(words[j].box);
                // Boxes that do not meet give an empty intersection, whose width and height never
                // exceed kSlack.
                if (both.width() > kSlack && both.height() > kSlack)
                    faults << QStringLiteral("page %1: %2 over %3")
                                  .arg(p + 1)
                                  .arg(describe(words[i]), describe(words[j]));
            }
    }
    return faults;
}

testing::AssertionResult pdfWordsFitThePage(const QString& path) {
    const PdfRead doc = readPdfWords(path);
    if (!doc.error.isEmpty()) return testing::AssertionFailure() << doc.error.toStdString();
    // Words outside are listed before overlaps.
    const QStringList faults = wordsOutsideThePrintableArea(doc) + overlappingWords(doc);
    if (faults.isEmpty()) return testing::AssertionSuccess();
    return testing::AssertionFailure() << faults.join('\n').toStdString();
}

testing::AssertionResult pdfHasRows(const PdfRead& doc, const QStringList& rows) {
    if (!doc.error.isEmpty()) return testing::AssertionFailure() << doc.error.toStdString();
    QList<QStringList> lines;
    // The lines of all pages go into one list, but a row must still lie within a single line.
    for (const PdfPage& page : doc.pages)
        for (const QString& line : page.lines()) lines << wordsOf(line);
    QStringList missing;
    for (const QString& row : rows) {
        const QStringList wanted = wordsOf(row);
        if (std::none_of(lines.begin(), lines.end(),
                         [&](const QStringList& line) { return holdsInOrder(line, wanted); }))
            missing << QStringLiteral("\"%1\"").arg(row);
    }
    if (missing.isEmpty()) return testing::AssertionSuccess();
    QStringList shown;
    // On failure every line read is shown, so the message tells how the page was split.
    for (const QStringList& line : lines) shown << line.join(QLatin1Char(' '));
    return testing::AssertionFailure()
           << "not printed: " << missing.join(", ").toStdString() << "\nthe lines read:\n"
           << shown.join('\n').toStdString();
}

testing::AssertionResult pdfHasRows(const QString& path, const QStringList& rows) {
    return pdfHasRows(readPdfWords(path), rows);
}

}  // namespace testing_go

/*
 * Prints a promotion's offer list. printOffer first reads each row's article from articolo and
 * turns the row and its article into ten cell texts. It then scales the page, draws the heading
 * with testap2, and prints the rows one below the other, starting a new page and heading when
 * needed, before ending the document. kColumns gives each cell's box and text positions to both
 * the heading's titles and the rows.
 */
#include "promotions/offerprint.h"

#include <QSqlError>
#include <QSqlQuery>
#include <array>
#include <cmath>

#include "common/dates.h"
#include "common/numbers.h"

namespace promotions {
namespace {

// left and right bound the box; titleX is where testap2 prints the title, valueX where a row
// prints its cell; only Marg has them apart.
struct Column {
    const char* title;
    double left, right, titleX, valueX;
};
const Column kColumns[10] = {
    {"Codice Ean", 10, 70, 12, 12},    {" Descrizione", 70, 220, 72, 72},
    {" UM ", 220, 240, 222, 222},      {"Imb.", 240, 260, 242, 242},
    {"Ult.Cos.", 260, 295, 262, 262},  {"Iva", 295, 315, 297, 297},
    {"Cos.off.", 315, 350, 317, 317},  {"Ric.", 350, 370, 352, 352},
    {"Prezzo V.", 370, 405, 372, 372}, {"Marg.", 405, 430, 407, 410},
};

// Only integer and floating types count: a number held as text is printed by asStored as the text
// itself.
bool isNumber(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Float:
            return true;
        default:
            return false;
    }
}

// A field written without a format: a number with a blank for its sign and one after it.
QString asStored(const QVariant& v) {
    if (v.isNull()) return {};
    if (!isNumber(v)) return v.toString();
    const double d = v.toDouble();
    return (d < 0 ? QString() : QStringLiteral(" ")) + num::str(d) + QStringLiteral(" ");
}

// Unlike isNumber, text that converts to a number counts here; null or unconvertible gives
// nothing.
std::optional<double> number(const QVariant& v) {
    if (v.isNull()) return std::nullopt;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

QString formatted(const QVariant& v, const char* pattern) {
    const auto d = number(v);
    return d ? num::format(*d, QString::fromLatin1(pattern)) : QString();
}

// A row that prints: its cells in column order.
using Cells = std::array<QString, 10>;

}  // namespace

QString offerAmount(const QVariant& v) {
    const auto d = number(v);
    if (!d) return {};
    // Below four integer digits the blanks are 6 minus the digit count, from four on 5 minus it:
    // 12.5 gets 4 blanks, 1234.5 gets 1, and 99999 and above get none.
    const int length = int(QString::number(std::floor(*d), 'f', 0).size());
    const int blanks = std::max(0, length < 4 ? 6 - length : 5 - length);
    return QString(blanks, ' ') + num::format(*d, QStringLiteral("###,##0.00"));
}

// The date prints with whatever font the job already has; the fonts set afterwards apply from the
// title on.
void testap2(platform::PrintJob& job, const OfferHeading& h) {
    job.setDrawWidth(3);
    const double y1 = 20;
    job.moveTo(10, y1);
    job.box(10, y1 + 5, 100, y1 + 25);
    job.moveTo(25, y1 + 10);
    job.print(dates::formatDmy(h.today));
    job.setFontName(QStringLiteral("times new roman"));
    job.setFontSize(10);
    job.setFontBold(false);
    job.box(100, y1 + 5, 430, y1 + 25);
    job.moveTo(105, y1 + 10);
    job.setFontSize(14);
    job.setFontBold(true);
    job.print(QStringLiteral("OFFERTA SPECIALE Nr. ") + asStored(h.numero));
    job.setFontSize(12);
    job.printLine(QStringLiteral("   Valida Dal  ") + dates::formatDmy(h.data1) +
                  QStringLiteral("  Al  ") + dates::formatDmy(h.data2));
    job.setFontSize(10);
    const double y2 = job.currentY();
    job.box(10, y2 + 5, 300, y2 + 25);
    job.moveTo(15, y2 + 10);
    job.print(QStringLiteral("Societa:") + h.societa.left(25).leftJustified(25, ' '));
    job.box(300, y2 + 5, 430, y2 + 25);
    job.moveTo(325, y2 + 10);
    // job.page() is read on each call, so a heading drawn after newPage shows the new page's
    // number.
    job.printLine(QStringLiteral("Pag. ") + asStored(job.page()));
    job.printLine();
    job.setFontBold(false);
    job.setFontSize(10);
    const double y3 = job.currentY();
    job.setFontBold(true);
    for (const Column& c : kColumns) {
        job.box(c.left, y3 + 7, c.right, y3 + 24);
        job.moveTo(c.titleX, y3 + 9);
        job.print(QString::fromLatin1(c.title));
    }
    // printOffer takes this y as the first row's top; each cell then moves to its own x.
    job.moveTo(405, y3 + 24);
    job.setFontBold(false);
    job.setDrawWidth(1);
}

bool printOffer(const platform::Database& db, const OfferHeading& h, const QVector<OfferRow>& rows,
                platform::PrintJob& job, platform::PrintOutcome* outcome, QString* error) {
    // the rows that print, worked out first, so that a page ends only when another row follows
    QVector<Cells> printed;
    QSqlQuery article(db.handle());
    article.setForwardOnly(true);
    // Every query runs before anything is drawn, so an error returns with nothing printed. When
    // the code repeats in articolo, the first row by rowid is used.
    if (!article.prepare("SELECT [umart], [imbart], [przart], [ivart], [ricart] FROM articolo "
                         "WHERE [codart] = ? ORDER BY rowid LIMIT 1")) {
        if (error) *error = db.failure(article.lastError(), "articolo");
        return false;
    }
    for (const OfferRow& r : rows) {
        // A code that is not a whole number, or that has no article, drops the row without leaving
        // a gap.
        const auto code = num::toInt32(r.codInt.toString());
        if (!code) continue;
        article.bindValue(0, *code);
        if (!article.exec()) {
            if (error) *error = db.failure(article.lastError(), "articolo");
            return false;
        }
        if (!article.next()) continue;
        const auto marg = number(r.marg);
        // marg is rounded to two places, halves to even, before it is formatted.
        printed << Cells{
            r.ean.toString(),
            r.descrizione.toString(),
            asStored(article.value(0)),
            asStored(article.value(1)),
            offerAmount(article.value(2)),
            asStored(article.value(3)),
            offerAmount(r.costo),
            formatted(article.value(4), "#0.00"),
            offerAmount(r.przVen),
            marg ? num::format(num::roundHalfEven(*marg, 2), QStringLiteral("##0.00")) : QString()};
    }

    job.setScale(0, 0, 450, 650);
    testap2(job, h);
    for (int i = 0; i < printed.size(); ++i) {
        const double y = job.currentY();
        // The EAN cell prints at size 8 and the other cells at 10, so the size is set again at the
        // start of each row.
        job.setFontSize(8);
        for (int c = 0; c < 10; ++c) {
            const Column& col = kColumns[c];
            job.box(col.left, y, col.right, y + kOfferRowHeight);
            job.moveTo(col.valueX, y + 2);
            job.print(printed[i][c]);
            if (c == 0) job.setFontSize(10);
        }
        // A page ends after a row whose top is at 623 or lower, and only if another row follows,
        // so the last row never leaves a page holding only a heading.
        if (y >= kOfferLastRowTop && i + 1 < printed.size()) {
            job.newPage();
            testap2(job, h);
        } else {
            job.setCurrentY(y + kOfferRowHeight);
        }
    }
    // With no printed rows the document still holds the first page's heading.
    const platform::PrintOutcome out = job.endDoc();
    if (outcome) *outcome = out;
    return true;
}

}  // namespace promotions

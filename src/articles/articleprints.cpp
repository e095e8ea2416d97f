/*
 * Formats and prints the article price list and the article variations as fixed columns in a
 * fixed-pitch font. articleLine lays out each row from its fields, cutting or padding each one to
 * its width. The title builders end with the page number and shrink the gap before it to fit the
 * page's columns. Both prints repeat the title and column header on each new page after
 * kLinesPerPage lines, and finish with the job's endDoc.
 */
#include "articles/articleprints.h"

#include <QSqlRecord>
#include <algorithm>

#include "articles/cooperative.h"
#include "articles/pricelist.h"
#include "common/dates.h"
#include "common/numbers.h"

namespace articleprints {
namespace {

// A left-aligned field is cut or padded; a right-aligned one keeps its leftmost characters.
QString leftField(const QString& s, int width) { return s.left(width).leftJustified(width, ' '); }
QString rightField(const QString& s, int width) { return s.left(width).rightJustified(width, ' '); }

QString text(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return {};
    // Numbers go through num::str and everything else as its own text; null and invalid values
    // give an empty string.
    switch (v.typeId()) {
        case QMetaType::Double:
        case QMetaType::Int:
        case QMetaType::LongLong:
            return num::str(v.toDouble());
        default:
            return v.toString();
    }
}

// Rules of the first page end at a fixed width; later pages take the printer's measure.
constexpr double kRuleEnd = 14000;

void rule(platform::PrintJob& job, double end) {
    // Drawn one unit under the current line, from the left edge to `end` or the page width,
    // whichever is less.
    const double y = job.currentY() + 1;
    // the paper ends before 14000 twips
    job.line(0, y, std::min(end, job.scaleWidth()), y, Qt::black);
}

// The characters of the current (fixed-pitch) font that fit across the page.
int columnsOnPage(const platform::PrintJob& job) {
    return int(job.scaleWidth() / job.textWidth(QStringLiteral(" ")));
}

// Print Tab(column); text: the column counts characters of the current (fixed-pitch) font.
void printAt(platform::PrintJob& job, int column, const QString& s) {
    // Column 1 is the left edge, so column 22 starts 21 blank widths in.
    job.setCurrentX(job.scaleLeft() + (column - 1) * job.textWidth(QStringLiteral(" ")));
    job.printLine(s);
}

}  // namespace

QString columnHeader() {
    return QStringLiteral(
        " Codice            Descrizione              U.M.  Imb.  Iva     Prezzo     Codice Ean");
}

QString articleLine(const ArticleLine& l, int width) {
    // The fields sit at fixed offsets: code 6, a blank, description 30, 8 blanks, unit 2, 3
    // blanks, pack 3, 3 blanks, VAT 2, 5 blanks, price 7, 4 blanks, EAN 13. That is 87 characters,
    // the width the price list passes; the variations pad the line out to 130.
    const QString line = rightField(l.code, 6) + ' ' + leftField(l.description, 30) +
                         QString(8, ' ') + rightField(l.unit, 2) + QString(3, ' ') +
                         rightField(l.pack, 3) + QString(3, ' ') + rightField(l.vat, 2) +
                         QString(5, ' ') + rightField(l.price, 7) + QString(4, ' ') +
                         leftField(l.ean, 13);
    return line.leftJustified(width, ' ');
}

namespace {
// `title`, `blanks` blanks and "Pag. " with the page number.
QString titleWithPage(const QString& title, int blanks, int page, int columns) {
    const QString number = QStringLiteral("Pag. ") + QString::number(page);
    // the blanks before the page number give way first, so that the number stays on the page
    if (columns > 0)
        blanks = std::clamp(columns - int(title.size()) - int(number.size()), 1, blanks);
    return title + QString(blanks, ' ') + number;
}
}  // namespace

QString priceListTitle(const PriceListHeader& h, int page, int columns) {
    return titleWithPage(QStringLiteral(" Stampa Listino Articoli     Dal  ") + h.fromText +
                             QStringLiteral("   Al ") + h.toText + QStringLiteral("  del ") +
                             dates::formatDmy(h.today),
                         9, page, columns);
}

bool printPriceList(const platform::Database& db, const PriceListHeader& h, platform::PrintJob& job,
                    platform::PrintOutcome* outcome, QString* error) {
    // The bounds are the header's texts turned into codes, and the query takes codart between them
    // inclusive.
    const qint32 from = pricelist::codeFromText(h.fromText);
    const qint32 to = pricelist::codeFromText(h.toText);
    QString readError;
    const QVector<QSqlRecord> rows = db.all(
        QStringLiteral("SELECT codart, desart, umart, imbart, ivart, przart, ea1art FROM articolo "
                       "WHERE codart >= ? AND codart <= ? ORDER BY codart"),
        {from, to}, &readError);
    // A read error returns false before anything is sent to the job.
    if (!readError.isEmpty()) {
        if (error) *error = readError;
        return false;
    }
    auto header = [&](double ruleEnd) {
        job.setFontSize(16);
        printAt(job, 22, QStringLiteral(" Zeze. R.U.P.A."));
        job.setFontSize(12);
        printAt(job, 20, h.cooperativeName);
        printAt(job, 25, h.cooperativeTown);
        job.printLine();
        job.setFontSize(12);
        // The title reads job.page() and the page's columns each time the header runs, so each
        // page shows its own number.
        job.printLine(priceListTitle(h, job.page(), columnsOnPage(job)));
        job.setFontSize(10);
        job.printLine(columnHeader());
        rule(job, ruleEnd);
        job.printLine();
    };
    const QString font = QStringLiteral("Courier new");
    job.setFontName(font);
    header(kRuleEnd);
    int onPage = 0;
    for (const QSqlRecord& r : rows) {
        // 65 lines under the header run past the foot of an A4 page: the page ends sooner
        if (onPage == kLinesPerPage || job.currentY() + job.textHeight() > job.scaleHeight()) {
            rule(job, kRuleEnd);
            job.newPage();
            job.printLine();
            job.setFontName(font);
            header(job.width());
            onPage = 0;
        }
        ++onPage;
        const QVariant price = r.value("przart");
        // A null price prints as a blank field rather than as a number; every other value goes
        // through text().
        job.printLine(
            articleLine({text(r.value("codart")), text(r.value("desart")), text(r.value("umart")),
                         text(r.value("imbart")), text(r.value("ivart")),
                         price.isNull() ? QString() : num::format(price.toDouble(), "##0.000"),
                         text(r.value("ea1art"))},
                        87));
    }
    const platform::PrintOutcome o = job.endDoc();
    if (outcome) *outcome = o;
    return true;
}

QString variationLine(const QByteArray& record) {
    // The record is read into fields by the cooperative layout. The price goes through num::val
    // and the "###,###" pattern, and the line is padded to 130.
    const cooperative::ArticleRecord a = cooperative::readArticle(record);
    return articleLine({a.code, a.description, a.unit, a.pack, a.vat,
                        num::format(num::val(a.price), "###,###"), a.ean},
                       130);
}

platform::PrintOutcome printVariations(const QList<QByteArray>& records, const QDate& today,
                                       platform::PrintJob& job) {
    const QString date = dates::formatDmy(today);
    job.setFontSize(12);
    job.setFontName(QStringLiteral("Courier"));
    job.setFontSize(12);
    job.printLine(titleWithPage(QStringLiteral(" Stampa Variazioni Articoli    del ") + date, 30,
                                job.page(), columnsOnPage(job)));
    job.printLine(columnHeader());
    rule(job, kRuleEnd);
    job.printLine();
    int onPage = 0;
    for (const QByteArray& r : records) {
        // Only the line count ends a page here, unlike the price list, which also checks the
        // height left on the page.
        if (onPage == kLinesPerPage) {
            job.newPage();
            job.printLine(titleWithPage(QStringLiteral(" Stampa Variazioni Articoli    del") + date,
                                        16, job.page(), columnsOnPage(job)));
            job.printLine(columnHeader());
            rule(job, job.scaleWidth());
            job.printLine();
            onPage = 0;
        }
        ++onPage;
        job.printLine(variationLine(r));
    }
    // The closing rule is drawn before endDoc, and its outcome is returned unchanged.
    rule(job, kRuleEnd);
    return job.endDoc();
}

}  // namespace articleprints

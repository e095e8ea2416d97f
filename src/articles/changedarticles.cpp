/*
 * Builds the changed-articles list over the `variazioni` table, reads its records into Rows and
 * prints the rows of one kind as a boxed grid. listQuery chooses the WHERE and the ordering for a
 * search, and readRows runs that query and picks each column by its alias. printChanges then
 * filters every row through belongs and draws it under the heading that testap draws on each page.
 * The heading's titles and the row cells use the same kColumns edges, so they line up.
 */
#include "articles/changedarticles.h"

#include <QSqlRecord>

#include "articles/pricelist.h"
#include "common/dates.h"
#include "common/numbers.h"

namespace changes {
namespace {

// readRows looks these aliases up by name (case-blind), so renaming an alias means changing the
// name passed to field as well. The trailing blank lets listQuery append a WHERE clause directly.
const QString kSelect = QStringLiteral(
    "SELECT [codart] as Codice,[desart] as Descrizione,[umart] as UnitaM,[Przvec],[przart] as "
    "Prezzo,"
    "[Perc],[ea1art] as Ean,[desfor] as Fornitore,[desgru] FROM variazioni ");

// One column of the printed grid: its title and its left and right edges on the 450-wide scale
// that printChanges sets.
struct Column {
    const char* title;
    double left, right;
};
// Each column's right edge is the next column's left edge, so the boxes abut. The order must match
// the values array in printChanges, which is indexed by the same position.
const Column kColumns[] = {{"Codice", 10, 40},      {" Descrizione", 40, 150},
                           {" Barcode", 150, 200},  {"Prezzo V.", 200, 235},
                           {"Prezzo N.", 235, 270}, {"% Var.", 270, 290},
                           {"Gruppo", 290, 350},    {"Fornitore", 350, 450}};
// The height of each column-title box and of each row, in scale units.
constexpr double kRowHeight = 15;

// Numbers in their plain form, texts as stored, nothing for an empty field.
QString cellText(const QVariant& v) {
    // An invalid or NULL field prints as an empty cell, not as "0".
    if (!v.isValid() || v.isNull()) return {};
    switch (v.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            // Every numeric kind goes through num::str on a double, so integer codes and prices
            // print in the same plain form.
            return num::str(v.toDouble());
        default:
            return v.toString();
    }
}

QVariant field(const QSqlRecord& r, const char* name) {
    const int i = r.indexOf(QString::fromLatin1(name));  // QSqlRecord matches names case-blind
    // A column missing from the record gives an invalid QVariant, which cellText prints as blank
    // and belongs reads as 0.
    return i < 0 ? QVariant() : r.value(i);
}

// The heading of a page; leaves the position below the column titles, in the rows' font.
void testap(platform::PrintJob& job, QChar kind, const QDate& today) {
    // The heading boxes are drawn thick; the width goes back to 1 at the end, so the row boxes
    // come out thin.
    job.setDrawWidth(3);
    job.moveTo(10, 20);
    const double y0 = job.currentY() + 5;
    job.box(10, y0, 100, y0 + 20);
    job.moveTo(35, y0 + 5);
    job.setFontSize(10);
    job.setFontBold(false);
    job.print(dates::formatDmy(today));
    // The font name changes only after the date is printed, so the date keeps the current font and
    // the title onward uses the named one.
    job.setFontName(QStringLiteral("times new roman"));
    job.box(100, y0, 300, y0 + 20);
    job.moveTo(125, y0 + 5);
    job.setFontSize(14);
    job.setFontBold(true);
    job.print(listTitle(kind));
    job.box(300, y0, 450, y0 + 20);
    job.moveTo(305, y0 + 5);
    job.setFontSize(10);
    job.printLine(QStringLiteral("VELT SOLANTE SPA"));
    job.setFontBold(false);
    job.setCurrentX(10);
    job.setFontSize(8);
    const double t = job.currentY() + 5;
    job.setFontBold(true);
    for (const Column& c : kColumns) {
        job.box(c.left, t, c.right, t + kRowHeight);
        job.moveTo(c.left + 2, t + 2);
        // Only the last title uses printLine, which moves to the next line; printChanges takes
        // that position as the base for the first row.
        if (&c == &kColumns[std::size(kColumns) - 1])
            job.printLine(QString::fromLatin1(c.title));
        else
            job.print(QString::fromLatin1(c.title));
    }
    job.setFontBold(false);
    job.setDrawWidth(1);
}

}  // namespace

pricelist::Query listQuery(Search search, const QString& text) {
    switch (search) {
        case Search::All:
            return {kSelect, QStringLiteral("[desart]"), {}};
        case Search::Description:
            return {kSelect + "WHERE desart >= ? ", QStringLiteral("[desart]"), {text}};
        case Search::Ean:
            return {kSelect + "WHERE ea1art >= ? ", QStringLiteral("[ea1art]"), {text}};
        case Search::Supplier:
            return {kSelect + "WHERE desfor >= ? ", QStringLiteral("[desfor],[desart]"), {text}};
        case Search::Code:
            // This search binds the number taken from the text by codeFromText, not the text
            // itself, so codart is compared as a number.
            return {kSelect + "WHERE codart >= ? ",
                    QStringLiteral("[codart]"),
                    {pricelist::codeFromText(text)}};
    }
    // Reached only for a value outside the enum; it gives an empty Query.
    return {};
}

QVector<Row> readRows(const platform::Database& db, const pricelist::Query& q, QString* error) {
    QVector<Row> rows;
    // The lower-case names still find the capitalised aliases, because QSqlRecord name lookup is
    // case-blind.
    for (const QSqlRecord& r : db.all(q.text(), q.params, error))
        rows << Row{field(r, "codice"), field(r, "descrizione"), field(r, "ean"),
                    field(r, "przvec"), field(r, "prezzo"),      field(r, "perc"),
                    field(r, "desgru"), field(r, "fornitore")};
    return rows;
}

bool belongs(const Row& row, QChar kind) {
    // A NULL or missing old price reads as 0, so such a row counts as new.
    const double old = row.przvec.toDouble();
    const double perc = row.perc.toDouble();
    // A row with an old price and a perc of exactly 0 belongs to both the '+' and '-' lists; a row
    // with no old price is never increased or decreased.
    if (kind == 'N') return old == 0;
    if (kind == '+') return old != 0 && perc >= 0;
    if (kind == '-') return old != 0 && perc <= 0;
    return false;
}

QString listTitle(QChar kind) {
    if (kind == '+') return QStringLiteral("LISTA ARTICOLI AUMENTATI");
    if (kind == '-') return QStringLiteral("LISTA ARTICOLI DIMINUITI");
    if (kind == 'N') return QStringLiteral("LISTA ARTICOLI NUOVI");
    return {};
}

platform::PrintOutcome printChanges(const QVector<Row>& rows, QChar kind, const QDate& today,
                                    platform::PrintJob& job) {
    // With no rows at all nothing is drawn, but endDoc is still called.
    if (!rows.isEmpty()) {
        job.setScale(0, 0, 450, 650);
        testap(job, kind, today);
        // y starts 5 above the position testap leaves, and each row adds kRowHeight before
        // drawing. The first row's top is therefore currentY + 10.
        double y = job.currentY() - 5;
        int onPage = 0;
        for (const Row& row : rows) {
            if (!belongs(row, kind)) continue;
            // The page-break check runs before drawing, so a full page of 37 rows starts a new
            // page only when another row of the kind follows. Rows of other kinds never count.
            if (onPage == kRowsPerPage) {
                job.newPage();
                testap(job, kind, today);
                y = job.currentY() - 5;
                onPage = 0;
            }
            y += kRowHeight;
            ++onPage;
            // Same order as kColumns, which the loop below indexes in parallel.
            const QVariant values[] = {row.codice, row.descrizione, row.ean,    row.przvec,
                                       row.prezzo, row.perc,        row.desgru, row.fornitore};
            for (int c = 0; c < int(std::size(kColumns)); ++c) {
                job.box(kColumns[c].left, y, kColumns[c].right, y + kRowHeight);
                job.moveTo(kColumns[c].left + 2, y + 2);
                if (c + 1 == int(std::size(kColumns)))
                    job.printLine(cellText(values[c]));
                else
                    job.print(cellText(values[c]));
            }
        }
    }
    return job.endDoc();
}

}  // namespace changes

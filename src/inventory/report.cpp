/*
 * Builds the inventory print from fixed-width text lines and drives a print job through them. One
 * routine, run, serves three reports chosen by Kind. It prints the first-page header, then one
 * line per row, breaking the page after kReportRowsPerPage rows, then the quantity totals, the VAT
 * and the grand total, and ends the document last. For the editor's report it empties
 * state().buckets, fills them through calc_iva one row at a time and lists them per rate. The
 * other two sum rowVat per row. printMonth loads the month's rows and the store record and prints
 * the print window's report.
 */
#include "inventory/report.h"

#include <algorithm>

#include "common/context.h"
#include "common/db.h"
#include "inventory/vat.h"

namespace inventory {
namespace {

const QString kFont = QStringLiteral("courier new");
// Right end of every rule in the job's scale units; narrower paper shortens it.
constexpr double kRuleEnd = 16000;

// Always exactly `width` characters: cut first, then padded, e.g. "ABCDEFG" at 5 gives "ABCDE" and
// "AB" gives "AB   ".
QString left(const QString& s, int width) { return s.left(width).leftJustified(width, ' '); }
QString right(const QString& s, int width) { return s.left(width).rightJustified(width, ' '); }
// A number is never cut: a cut figure would print a wrong value.
QString rightNumber(const QString& s, int width) { return s.rightJustified(width, ' '); }

// Invalid and null cells count as empty, so they print as blanks rather than as 0.
bool empty(const QVariant& v) { return !v.isValid() || v.isNull(); }
// A text field as it is, a number field as its plain text.
QString plain(const QVariant& v) {
    if (empty(v)) return QString();
    // Text is kept as typed, so a code stored as text keeps its leading zeros.
    if (v.typeId() == QMetaType::QString) return v.toString();
    bool ok = false;
    const double d = v.toDouble(&ok);
    // When the value does not convert to a number, its text is shown instead.
    return ok ? num::str(d) : v.toString();
}
QString formatted(const QVariant& v, const char* pattern, bool asCurrency) {
    if (empty(v)) return QString();
    const double d = v.toDouble();
    // A currency figure passes through num::Currency first, so it is shown at that type's
    // precision before the pattern is applied.
    return num::format(asCurrency ? num::Currency::fromDouble(d).toDouble() : d,
                       QString::fromLatin1(pattern));
}

}  // namespace

QString reportTitleLine() {
    return QStringLiteral(
        "Codice           Descrizione               Codice Ean      Imb.  U.M.   Colli     Pezzi  "
        "    Prezzo      Importo    Iva  ");
}

// The numbers are not padded, so a two-digit month or page number moves the rest of the line one
// place right.
QString reportMonthLine(int mese, int anno, int page) {
    return QStringLiteral("                Inventario     mese  ") + QString::number(mese) +
           QStringLiteral("  Anno  ") + QString::number(anno) +
           QStringLiteral("                  Pag. ") + QString::number(page);
}

namespace {
// The row line from its code and description columns on.
QString rowLine(const QString& code, const QString& description, const Row& r) {
    // Text columns are cut to their width: EAN 13, unit 3. Number columns are only padded: pack 3,
    // quantity and pieces 9, price 9 with three decimals, total 11 with two decimals, VAT 3. A
    // figure too wide for its column pushes every later column right.
    return code + ' ' + description + QString(7, ' ') + left(r.value(ColEan).toString(), 13) +
           QString(2, ' ') + rightNumber(plain(r.value(ColImballo)), 3) + QString(3, ' ') +
           right(r.value(ColUnitaM).toString(), 3) + ' ' +
           rightNumber(formatted(r.value(ColQuantita), "###,###,###", false), 9) + ' ' +
           rightNumber(formatted(r.value(ColPezzi), "###,###,###", false), 9) + QString(2, ' ') +
           rightNumber(formatted(r.value(ColPrezzo), "###,##0.000", true), 9) + QString(3, ' ') +
           rightNumber(formatted(r.value(ColTotrig), "#,###,##0.00", true), 11) + QString(3, ' ') +
           rightNumber(plain(r.value(ColIva)), 3);
}
}  // namespace

QString reportRowLine(const Row& r) {
    // The code column always holds "0" right-aligned in 5, and the description is left-aligned in
    // 30.
    return rowLine(right(QStringLiteral("0"), 5), left(r.value(ColDescrizione).toString(), 30), r);
}

QString reportCodeRowLine(const Row& r) {
    // The article code goes through plain, so a numeric code prints as plain number text,
    // right-aligned and cut to 5.
    return rowLine(right(plain(r.articolo), 5), right(r.value(ColDescrizione).toString(), 30), r);
}

namespace {

// Picks the header, the row line, the VAT path and the totals line that run uses.
enum class Kind {
    Editor,       // the editor's report: VAT by rate through the buckets
    Generic,      // the generic editor's: VAT row by row, one total
    PrintWindow,  // the print window's: as Generic, with article codes and a short later header
};

QString storeCustomer(const StoreRecord& r) {
    // Store record fields 1, 2 and 3, each cut or padded to 3, 35 and 35 characters.
    return QStringLiteral("Cliente:") + left(r.field(1), 3) + ' ' + left(r.field(2), 35) + ' ' +
           left(r.field(3), 35);
}

ReportResult run(platform::PrintJob& job, const QVector<Row>& rows, const ReportInput& in,
                 Kind kind) {
    InventoryState& s = state();
    // Only the editor's report reads the buckets, so only it clears them; otherwise taxes from an
    // earlier report would be listed again.
    if (kind == Kind::Editor) s.buckets.clear();

    auto rule = [&] {
        // The rule is drawn one unit below the current print position.
        const double y = job.currentY() + 1;
        const double x = job.currentX();
        // the paper ends before the rule's end
        job.line(0, y, std::min(kRuleEnd, job.scaleWidth()), y);
        job.moveTo(x, y - 1);  // a rule leaves the print position where it was
    };
    // Steps common to both headers; the first page turns bold off under the second rule.
    auto header = [&](const QString& customer, bool firstPage) {
        job.setFontName(kFont);
        job.setFontBold(true);
        job.setFontItalic(true);
        job.setFontSize(16);
        job.printLine(QString(18, ' ') + QStringLiteral("***   STAMPA INVENTARIO   ***"));
        job.setFontSize(12);
        job.printLine(customer);
        job.printLine(QString(7, ' '));
        job.printLine(reportMonthLine(in.mese, in.anno, job.page()));
        job.setFontItalic(false);
        job.setFontSize(8);
        rule();
        job.printLine();
        job.printLine(reportTitleLine());
        rule();
        if (firstPage) job.setFontBold(false);
        job.printLine();
    };
    // The print window's later pages: the month and the column titles in the rows' font.
    auto shortHeader = [&] {
        // Ends the full page with a blank line and a rule before breaking. Bold is set off again
        // so the rows on later pages print in regular weight.
        job.printLine();
        rule();
        job.newPage();
        job.setFontName(kFont);
        job.setFontSize(8);
        job.setFontBold(false);
        job.printLine(reportMonthLine(in.mese, in.anno, job.page()));
        job.printLine(reportTitleLine());
        rule();
        job.printLine();
    };
    // Built once from in.datiazi. The editor's report uses it on later pages only; the other two
    // also use it on the first page.
    const QString laterCustomer = storeCustomer(in.datiazi);

    // Only the editor's first page takes the customer from codfat and dsccliente.
    header(kind == Kind::Editor ? QStringLiteral("Cliente:") + QString::number(in.codfat) + ' ' +
                                      left(in.dsccliente, 35)
                                : laterCustomer,
           true);
    // Rows printed on the current page; reset to 0 at each break.
    int onPage = 0;
    double valued = 0;
    // Non-valued quantities are kept as a 32-bit whole count, while valued ones are summed in
    // double.
    qint32 notValued = 0;
    num::Currency amount;
    num::Currency vat;
    for (const Row& r : rows) {
        ++onPage;
        const double quantita = r.value(ColQuantita).toDouble();
        // The print window counts every row as valued. The others test the description cut and
        // padded to 30 characters, exactly as it is printed.
        if (kind == Kind::PrintWindow || !isNotValued(left(r.value(ColDescrizione).toString(), 30)))
            valued += quantita;
        else
            notValued = num::toInt32(double(notValued) + quantita).value_or(notValued);
        const num::Currency totrig = num::Currency::fromDouble(r.value(ColTotrig).toDouble());
        if (kind == Kind::Editor) {
            // Both values are set before each calc_iva call, which files this row's VAT into
            // state().buckets.
            ctx().w_iva = plain(r.value(ColIva));
            s.w_importo = totrig;
            calc_iva();
        } else {
            // Each row's tax at its own rate goes into one total, and the buckets are left as they
            // are.
            vat += rowVat(totrig, r.value(ColIva));
        }
        amount += totrig;
        // The font is set again for every row so a row printed after a header uses the row font.
        job.setFontName(kFont);
        job.setFontSize(8);
        job.printLine(kind == Kind::PrintWindow ? reportCodeRowLine(r) : reportRowLine(r));
        // The break follows the 65th row even when it is the last one. In that case the totals
        // start on a new page under a header.
        if (onPage == kReportRowsPerPage) {
            if (kind == Kind::PrintWindow) {
                shortHeader();
            } else {
                job.newPage();
                // A blank line precedes the full header on every later page.
                job.printLine();
                header(laterCustomer, false);
            }
            onPage = 0;
        }
    }

    rule();
    job.setFontSize(8);
    job.printLine();
    job.setFontSize(10);
    job.setFontBold(true);
    // The print window shows only the quantity of every row. The others show valued pieces and the
    // whole count of non-valued ones.
    if (kind == Kind::PrintWindow)
        job.printLine(QStringLiteral("   Totale Colli = ") +
                      num::format(valued, "###,###,###").leftJustified(11, ' '));
    else
        job.printLine(QStringLiteral("   Totale Pezzi = ") +
                      num::format(valued, "###,###,###").leftJustified(11, ' ') +
                      QStringLiteral("  Totale Pezzi non valorizzati  = ") + num::str(notValued));
    QString vatText;
    num::Currency general;
    if (kind == Kind::Editor) {
        bool listed = false;
        for (const VatBucket& b : s.buckets) {
            // Rates whose tax is zero print no line and do not count as listed.
            if (b.tax.raw() == 0) continue;
            vat += b.tax;
            listed = true;
            // A positive tax gets a leading blank so it lines up with the minus sign of a negative
            // one.
            const QString tax = b.tax.raw() < 0 ? num::str(b.tax) : ' ' + num::str(b.tax);
            job.printLine(QStringLiteral(" Aliquota ") + left(b.code, 2) + QStringLiteral("%   ") +
                          QStringLiteral("Imponibile ") + num::str(b.taxable) +
                          QStringLiteral("   Imposta   ") + tax + ' ');
        }
        // When no rate was printed, vat still holds its starting value and is shown through the
        // amount's pattern.
        vatText = listed ? num::str(vat) : num::format(vat, "#,###,##0.00");
        // The editor's report rounds the amount alone and adds the bucket taxes. The others round
        // amount plus VAT together, so the two ways can differ in the last decimal.
        general = num::roundHalfAway(amount, 2) + vat;
    } else {
        vatText = num::format(vat, "#,###,##0.00");
        general = num::roundHalfAway(amount + vat, 2);
    }
    job.printLine(QStringLiteral("   Totale Imponibile = ") + num::format(amount, "#,###,##0.00") +
                  QStringLiteral("   Totale Iva = ") + vatText +
                  QStringLiteral("   Totale generale = ") + num::str(general));
    ReportResult result;
    result.amount = amount;
    // endDoc comes only after the totals. The amount is returned whatever the print outcome is.
    result.outcome = job.endDoc();
    return result;
}

}  // namespace

ReportResult printInventory(platform::PrintJob& job, const QVector<Row>& rows,
                            const ReportInput& in) {
    return run(job, rows, in, Kind::Editor);
}

ReportResult printGenericInventory(platform::PrintJob& job, const QVector<Row>& rows,
                                   const ReportInput& in) {
    return run(job, rows, in, Kind::Generic);
}

ReportResult printMonthInventory(platform::PrintJob& job, const QVector<Row>& rows,
                                 const ReportInput& in) {
    return run(job, rows, in, Kind::PrintWindow);
}

std::optional<ReportResult> printMonth(platform::PrintJob& job, int anno, int mese,
                                       QString* error) {
    // When the database cannot be opened, nothing is printed and `error` is left as db::inventory
    // set it.
    const std::optional<platform::Database> inv = db::inventory(error);
    if (!inv) return std::nullopt;
    QString err;
    const QVector<Row> rows = readRowsByDescription(*inv, anno, mese, &err);
    // Any read error stops the report before a single line is sent to the job.
    if (!err.isEmpty()) {
        if (error) *error = err;
        return std::nullopt;
    }
    ReportInput in;
    in.anno = anno;
    in.mese = mese;
    in.datiazi = readStoreRecord();
    // The shared state is given the same record that heads the pages.
    state().w_datiazi = in.datiazi;
    return printMonthInventory(job, rows, in);
}

}  // namespace inventory

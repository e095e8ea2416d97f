/*
 * Prints an order as a paged report in one of two layouts: the current editor's, which shows a
 * price-change percentage and bolds the lines of changed articles, and the older editor's.
 * orderPrintInput gathers the customer, the site, the order date and today's date, and the format
 * functions build each fixed-width text. printOrder and printOlderOrder read the lines and fill a
 * ReportLayout with rows, bold flags and a customer-line maker. Both then hand it to printReport,
 * which sizes the font, writes the pages with repeated headers, prints the totals and ends the
 * document.
 */
#include "orders/orderprint.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "common/clock.h"
#include "common/context.h"
#include "common/dates.h"
#include "common/numbers.h"

namespace orders {
namespace {

const QString kTitle = QString(20, ' ') + QStringLiteral("***   STAMPA ORDINE   ***");
const QString kFont = QStringLiteral("courier new");
// Rules run across the whole page, whatever the paper.
constexpr double kRuleEnd = 16000;

// Texts are cut to their field; numbers never are (a cut number prints a wrong value).
QString left(const QString& s, int width) { return s.left(width).leftJustified(width, ' '); }
// The text is cut first and then padded on the left, so unit "CT" at width 3 becomes " CT".
QString right(const QString& s, int width) { return s.left(width).rightJustified(width, ' '); }
// This only pads; a number wider than its field widens the row and shifts every later column.
QString rightNumber(const QString& s, int width) { return s.rightJustified(width, ' '); }
QString currencyText(double v, const char* pattern) {
    // The value is passed through num::Currency before being formatted with the given pattern.
    return num::format(num::Currency::fromDouble(v).toDouble(), QString::fromLatin1(pattern));
}

// The largest size up to `size` at which every text fits across the printable area (a printer
// would cut what runs past the right margin).
double fittedSize(platform::PrintJob& job, const QStringList& texts, double size, bool bold) {
    // Font size and weight are set on the job because textWidth measures with the current font;
    // they are left set for the caller.
    job.setFontSize(size);
    job.setFontBold(bold);
    double widest = 0;
    for (const QString& t : texts) widest = qMax(widest, job.textWidth(t));
    const double room = job.scaleWidth();
    // A zero or negative widest width, as from empty texts, keeps the requested size.
    if (widest <= room || widest <= 0) return size;
    // The size is scaled down in proportion and floored to a tenth, so it never exceeds the room:
    // size 8, room 10000 and widest 12000 give floor(66.66)/10 = 6.6.
    return std::floor(size * room / widest * 10) / 10;
}

}  // namespace

OrderPrintInput orderPrintInput(const platform::Database& db, const OrderKey& key) {
    const ModuleContext& c = ctx();
    OrderPrintInput in;
    in.key = key;
    in.customerCode = c.w_codcliente;
    in.customerName = c.w_dsccliente.str();
    in.siteName = c.w_dscsede.str();
    // The context's date text belongs to whichever order was last chosen in the order list.
    const std::optional<Header> h = readHeader(db, key);
    // The header's own date wins; the context's text is used only when the header is missing or
    // its date is invalid.
    in.dateText = h && h->dataor.isValid() ? dates::formatDmy(h->dataor) : c.w_data_testo.str();
    in.today = clock_::today();
    return in;
}

QString orderPrintHeading() {
    return QStringLiteral(
        "Codice           Descrizione                       Codice Ean      Imb.  U.M. Colli Pezzi "
        "  Prezzo      "
        "Importo    Iva  ");
}

QString orderPrintOrderLine(const OrderPrintInput& in, int page) {
    return QStringLiteral("        Ordine numero ") + QString::number(in.key.numero) +
           QStringLiteral(" Anno ") + QString::number(in.key.anno) + QStringLiteral(" del ") +
           left(in.dateText, 10) + QStringLiteral("        Richiesta il ") +
           dates::formatDmy(in.today) + QStringLiteral("         Pag. ") + QString::number(page);
}

QString orderPrintCustomerLine(const OrderPrintInput& in, bool firstPage) {
    // The first page shows the customer code between dashes; later pages leave it out but keep the
    // name and site.
    if (firstPage)
        return QStringLiteral("Cliente:--") + QString::number(in.customerCode) +
               QStringLiteral("--") + left(in.customerName, 35) + ' ' + left(in.siteName, 35);
    return QStringLiteral("Cliente:  ") + left(in.customerName, 35) + QStringLiteral("  ") +
           left(in.siteName, 35);
}

// `percent` is placed unpadded between price and amount, so its length moves the columns after it.
QString orderPrintLine(const Line& l, const QString& percent) {
    return rightNumber(QString::number(l.articoli), 9) + ' ' + left(l.descrizione, 40) +
           QString(3, ' ') + left(l.eanrig, 13) + QString(2, ' ') +
           rightNumber(num::str(l.imballo), 3) + QString(3, ' ') + right(l.unitam, 3) + ' ' +
           rightNumber(num::format(l.quantita, "###,###,###"), 4) + ' ' +
           rightNumber(num::format(l.colli, "###,###,###"), 4) + QString(2, ' ') +
           rightNumber(currencyText(l.prezzo, "###,##0.000"), 9) + QString(2, ' ') + percent + ' ' +
           rightNumber(currencyText(l.totrig, "#,###,##0.00"), 11) + QString(2, ' ') +
           rightNumber(num::str(l.iva), 3);
}

PriceChange priceChange(const platform::Database& db, qint32 articoli) {
    const QVariant perc =
        db.scalar("SELECT perc FROM variazioni WHERE codart = ? LIMIT 1", {articoli});
    // A missing row, a NULL or a percentage of 0 or less gives the default PriceChange, which has
    // no bold and no percentage text.
    if (!perc.isValid() || perc.isNull() || perc.toDouble() <= 0) return {};
    return {true, num::format(perc.toDouble(), "###")};
}

namespace {

// What tells one order report from the other: the column heading, the text and weight of each
// line, and the customer line of a page.
struct ReportLayout {
    QString heading;
    QStringList rows;
    // One flag per row at the same index; printReport reads both by the line index, so both must
    // be as long as the lines.
    QVector<bool> bold;
    std::function<QString(bool firstPage)> customerLine;
};

// The lines of the order in line order; false with `error` set when there are none or the read
// fails (nothing is printed then).
bool orderLines(const platform::Database& db, const OrderKey& key, QVector<Line>* lines,
                QString* error) {
    // A local error text tells a failed read apart from an empty order even when the caller passes
    // no `error`.
    QString readError;
    *lines = readLines(db, key, &readError);
    if (!readError.isEmpty()) {
        if (error) *error = readError;
        return false;
    }
    if (lines->isEmpty()) {
        if (error) *error = QStringLiteral("L'ordine non ha righe da stampare.");
        return false;
    }
    return true;
}

// The report's pages: header, 65 lines a page, the header again on each new page, totals at the
// end; then the document is ended.
bool printReport(const QVector<Line>& lines, const OrderPrintInput& in, const ReportLayout& r,
                 platform::PrintJob& job, platform::PrintOutcome* outcome, QString* error) {
    // the rows and their heading keep one size, so their columns stay aligned
    job.setFontName(kFont);
    // The heading and all rows are fitted once, bold, at size 8 or less, so the widest of them
    // sets the size for every row on every page.
    const double rowSize = fittedSize(job, QStringList{r.heading} + r.rows, 8, true);

    auto rule = [&] {
        // The rule is drawn one unit below the current print position.
        const double y = job.currentY() + 1;
        // the paper ends before the rule's end
        job.line(0, y, std::min(kRuleEnd, job.scaleWidth()), y);
    };
    auto text = [&](double size, bool bold, const QString& t) {
        // Every other text is fitted on its own, so a long customer line shrinks without changing
        // the size of the rows.
        job.setFontSize(fittedSize(job, {t}, size, bold));
        job.setFontBold(bold);
        job.printLine(t);
    };
    auto pageHeader = [&](bool firstPage) {
        text(16, false, kTitle);
        text(12, false, r.customerLine(firstPage));
        // A line of seven blanks prints as a spacer between the customer and order lines.
        text(12, false, QString(7, ' '));
        // job.page() gives the page the header is being printed on.
        text(10, false, orderPrintOrderLine(in, job.page()));
        rule();
        job.printLine();
        text(rowSize, true, r.heading);
        rule();
        job.printLine();
        job.setFontBold(false);
    };

    job.setFontName(kFont);
    pageHeader(true);
    int onPage = 0;
    double packs = 0;
    // Line amounts are summed as Currency, while VAT is summed as a double and converted only
    // once, for the grand total.
    num::Currency taxable;
    double vat = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const Line& l = lines.at(i);
        ++onPage;
        packs += l.quantita;
        taxable += num::Currency::fromDouble(l.totrig);
        vat += l.iva / 100.0 * l.totrig;
        job.setFontName(kFont);
        text(rowSize, r.bold.at(i), r.rows.at(i));
        // After the page's last row a rule closes the page and a new one begins. With exactly one
        // page's worth of lines, the totals therefore land on a new page under a fresh header.
        if (onPage == kPrintLinesPerPage) {
            rule();
            job.newPage();
            // The blank line that opens the new page is printed at the row size, not bold.
            job.setFontSize(rowSize);
            job.setFontBold(false);
            job.printLine();
            pageHeader(false);
            onPage = 0;
        }
    }
    rule();
    job.printLine();
    text(10, true,
         QStringLiteral("   Totale Colli = ") +
             num::format(packs, "###,###,###").leftJustified(11, ' '));
    const num::Currency grand = taxable + num::Currency::fromDouble(vat);
    text(10, true,
         QStringLiteral("   Totale Imponibile = ") +
             num::format(taxable.toDouble(), "#,###,###.00") + QStringLiteral("   Totale Iva = ") +
             num::format(vat, "#,###,##0.00") + QStringLiteral("   Totale generale = ") +
             num::format(grand.toDouble(), "#,###,##0.00"));
    // `outcome` is filled whenever the caller asks for it; `error` is set only when ending the
    // document failed.
    const platform::PrintOutcome out = job.endDoc();
    if (outcome) *outcome = out;
    if (!out.ok() && error) *error = out.error;
    return out.ok();
}

}  // namespace

bool printOrder(const platform::Database& db, const OrderPrintInput& in, platform::PrintJob& job,
                platform::PrintOutcome* outcome, QString* error) {
    QVector<Line> lines;
    if (!orderLines(db, in.key, &lines, error)) return false;
    ReportLayout r;
    r.heading = orderPrintHeading();
    for (const Line& l : lines) {
        // Each line costs one variazioni query for its price-change text and bold flag.
        const PriceChange change = priceChange(db, l.articoli);
        r.rows << orderPrintLine(l, change.percent);
        r.bold << change.bold;
    }
    // The lambda keeps a reference to `in`, which is safe because printReport finishes before this
    // function returns.
    r.customerLine = [&in](bool firstPage) { return orderPrintCustomerLine(in, firstPage); };
    return printReport(lines, in, r, job, outcome, error);
}

// ---- the older editor's print -----------------------------------------------------------------

QString olderPrintHeading() {
    // each word at its column, counted from 1
    const std::pair<int, const char*> words[] = {
        {1, "Codice"}, {18, "Descrizione"}, {44, "Codice Ean"}, {60, "Imb."},     {66, "U.M."},
        {73, "Colli"}, {82, "Pezzi"},       {93, "Prezzo"},     {105, "Importo"}, {116, "Iva"}};
    // Each heading word overwrites the 120 blanks at its column minus one: "Descrizione" at column
    // 18 starts at index 17.
    QString h(120, ' ');
    for (const auto& [at, word] : words) h.replace(at - 1, int(qstrlen(word)), QLatin1String(word));
    return h;
}

QString olderPrintCustomerLine(const OrderPrintInput& in, bool firstPage) {
    if (firstPage)
        return QStringLiteral("Cliente: ") + left(in.customerName, 35) + ' ' +
               left(in.siteName, 35);
    // Later pages use the current layout's customer line, with name and site only.
    return orderPrintCustomerLine(in, false);
}

QString olderPrintLine(const Line& l) {
    // This layout has a narrower code and description, wider packs and pieces fields, and no
    // percentage column.
    return rightNumber(QString::number(l.articoli), 5) + ' ' + left(l.descrizione, 30) +
           QString(7, ' ') + left(l.eanrig, 13) + QString(2, ' ') +
           rightNumber(num::str(l.imballo), 3) + QString(3, ' ') + right(l.unitam, 3) + ' ' +
           rightNumber(num::format(l.quantita, "###,###,###"), 9) + ' ' +
           rightNumber(num::format(l.colli, "###,###,###"), 9) + QString(2, ' ') +
           rightNumber(currencyText(l.prezzo, "###,##0.000"), 9) + QString(3, ' ') +
           rightNumber(currencyText(l.totrig, "#,###,##0.00"), 11) + QString(3, ' ') +
           rightNumber(num::str(l.iva), 3);
}

bool printOlderOrder(const platform::Database& db, const OrderPrintInput& in,
                     platform::PrintJob& job, platform::PrintOutcome* outcome, QString* error) {
    QVector<Line> lines;
    if (!orderLines(db, in.key, &lines, error)) return false;
    ReportLayout r;
    r.heading = olderPrintHeading();
    for (const Line& l : lines) {
        r.rows << olderPrintLine(l);
        // The older layout bolds no line.
        r.bold << false;
    }
    r.customerLine = [&in](bool firstPage) { return olderPrintCustomerLine(in, firstPage); };
    return printReport(lines, in, r, job, outcome, error);
}

}  // namespace orders

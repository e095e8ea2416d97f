/*
 * Reads an order's store, site and lines into DocumentData and prints them as the order form on a
 * PrintJob. readDocument completes a header the caller has already filled, and printOrderDocument
 * then draws the header block, one two-step row per line, and a footer at each page break and at
 * the end. Every footer prints "page p of m", so the total must be known before printing. pagesFor
 * therefore replays the print loop's row advance and break test from the same starting y. The two
 * must change together, or the footers' page count will drift from the pages actually printed.
 */
#include "transmission/orderdocument.h"

#include <QSqlRecord>

#include "common/numbers.h"
#include "platform/printer.h"
#include "platform/settings.h"

namespace transmission {
namespace {

// A row whose rule reaches this y ends the page, but only when more rows follow; the print loop
// and pagesFor share this test.
constexpr double kBreakY = 630;
constexpr double kRowStep = 10;  // a row's text to its rules, and its rules to the next row
const quint32 kBandColor = 0xE9E9E9;
const quint32 kRuleColor = 5;

// Cuts the text, then pads it with blanks, so the result is always exactly `width` characters:
// "ABC" in 5 gives "ABC  ".
QString fixed(const QString& s, int width) { return s.left(width).leftJustified(width, ' '); }

// VB RSet: right-aligned in `width`; a longer text keeps its first characters.
QString rset(const QString& s, int width) {
    // Example: "12" in 4 gives "  12", and "12345" in 4 gives "1234".
    return s.size() >= width ? s.left(width) : s.rightJustified(width, ' ');
}

// A null field gives an empty text instead of the variant's conversion.
QString fieldText(const QSqlRecord& r, const char* name) {
    const QVariant v = r.value(QLatin1String(name));
    return v.isNull() ? QString() : v.toString();
}

bool blank(const QString& s) { return s.trimmed().isEmpty(); }

// VB Print of a number: a blank for the sign before it and one after it.
QString printedNumber(int n) {
    // Example: 3 gives " 3 " and -3 gives "-3 ", because the minus sign takes the leading blank's
    // place.
    return (n < 0 ? QString() : QStringLiteral(" ")) + QString::number(n) + ' ';
}

platform::PrintFont font(const char* name, double size, bool bold = false, bool italic = false,
                         bool underline = false) {
    platform::PrintFont f;
    f.name = QString::fromLatin1(name);
    f.size = size;
    f.bold = bold;
    f.italic = italic;
    f.underline = underline;
    return f;
}

// Column titles at fixed x positions. They are placed at y 100 on page one and at 13 on later
// pages, inside the band drawn at 10.
void headings(platform::PrintJob& job, double y) {
    job.moveTo(70, y);
    job.printLine(QStringLiteral("Descrizione"));
    job.moveTo(400, y);
    job.printLine(QStringLiteral("Quantità"));
    job.moveTo(450, y);
    job.printLine(QStringLiteral("Tipo"));
}

void band(platform::PrintJob& job, double top) {
    job.filledBox(10, top, 510, top + 20, platform::vbColor(kBandColor));
    job.box(10, top, 510, top + 20);
}

// The pages the rows make when the first row starts below `firstY`: a break follows a row that
// reached the break line, unless it was the last one.
int pagesFor(int rows, double firstY) {
    // Mirrors the print loop: each row adds two steps. With firstY 110, row 26 reaches 630, so 26
    // rows make 1 page and 27 rows make 2. After a break, rows restart at 30 and the next break
    // comes 30 rows later.
    int pages = 1;
    double y = firstY;
    for (int i = 0; i < rows; ++i) {
        y += 2 * kRowStep;
        if (y >= kBreakY && i + 1 < rows) {
            ++pages;
            y = 30;
        }
    }
    return pages;
}

}  // namespace

FirmTexts FirmTexts::fromSettings() {
    using platform::Key;
    using platform::Settings;
    // Each text is cut or padded to its width so the heading block lines up on every installation.
    return {fixed(Settings::text(Key::DocumentFirmHeading), 31),
            fixed(Settings::text(Key::DocumentFirmStreet), 14),
            fixed(Settings::text(Key::DocumentFirmTown), 21),
            fixed(Settings::text(Key::DocumentAgentHeading), 31)};
}

QString documentDescription(const QString& descrizione) { return fixed(descrizione, 30); }

// The formatted number is right-aligned in 9 characters, and a longer text keeps its first 9.
QString documentPacks(double packs) { return rset(num::format(packs, "###,###,###"), 9); }

// Example: " kg " becomes "kg" and "K" becomes " K", the form in which `unita` is queried.
QString unitKey(const QString& unitCode) { return rset(unitCode.trimmed(), 2); }

QString pageLine(int page, int pages) {
    return QStringLiteral("Pagina  ") + printedNumber(page) + QStringLiteral(" di ") +
           printedNumber(pages);
}

// Example: codfat 42 and numero 7 give "ORD00004200007.pdf".
QString orderPdfName(qint32 codfat, qint32 numero) {
    return QStringLiteral("ORD") + num::format(codfat, "000000") + num::format(numero, "00000") +
           QStringLiteral(".pdf");
}

std::optional<DocumentData> readDocument(const platform::Database& db, const orders::OrderKey& key,
                                         qint16 codsede, const DocumentHeader& header,
                                         QString* error) {
    DocumentData d;
    d.header = header;
    QString err;
    // Failure is detected through `err`, not the optional. A missing row 1 is not an error: the
    // header keeps the address and agent it came with.
    const auto store =
        db.first(QStringLiteral("SELECT * FROM clienti WHERE codcliente = 1"), {}, &err);
    if (!err.isEmpty()) {
        if (error) *error = err;
        return std::nullopt;
    }
    DocumentHeader& h = d.header;
    if (store) {
        h.street = fieldText(*store, "indirizzo");
        h.cap = fieldText(*store, "cap");
        h.citta = fieldText(*store, "citta");
        h.provincia = fieldText(*store, "provincia");
        h.agent = fieldText(*store, "distri");
    }
    const auto site =
        db.first(QStringLiteral("SELECT * FROM sedi WHERE codcliente = 1 AND codsede = ?"),
                 {int(codsede)}, &err);
    if (!err.isEmpty()) {
        if (error) *error = err;
        return std::nullopt;
    }
    if (site) {
        // The site code is used only when it is non-null and converts to an int32. Otherwise
        // siteCode stays empty and the header keeps the caller's codfat.
        if (!site->value("codfat").isNull()) {
            if (const auto code = num::toInt32(site->value("codfat").toString())) {
                d.siteCode = *code;
                h.codfat = *code;
            }
        }
        // Only the site's non-null fields replace the store's. A null one keeps the store's value,
        // while an empty non-null text does replace it.
        const std::pair<const char*, QString*> fields[] = {{"indirizzo", &h.street},
                                                           {"cap", &h.cap},
                                                           {"citta", &h.citta},
                                                           {"provincia", &h.provincia}};
        for (const auto& [name, target] : fields)
            if (!site->value(QLatin1String(name)).isNull()) *target = fieldText(*site, name);
    }
    const QVector<orders::Line> lines = orders::readLines(db, key, &err);
    if (!err.isEmpty()) {
        if (error) *error = err;
        return std::nullopt;
    }
    for (const orders::Line& l : lines) {
        // One query per line, keyed by the normalised unit code. An unknown unit gives an empty
        // description, but a query error abandons the whole read.
        const QVariant unit =
            db.scalar(QStringLiteral("SELECT descrizione FROM unita WHERE codice = ?"),
                      {unitKey(l.unitam)}, &err);
        if (!err.isEmpty()) {
            if (error) *error = err;
            return std::nullopt;
        }
        d.rows.append({l.descrizione, l.quantita, unit.isNull() ? QString() : unit.toString(),
                       l.note.value_or(QString())});
    }
    return d;
}

int printOrderDocument(platform::PrintJob& job, const DocumentHeader& h,
                       const QVector<DocumentRow>& rows, const FirmTexts& firm,
                       DocumentVariant variant, const std::function<void()>& afterRow) {
    job.setScale(0, 0, 520, 680);
    // When the agent's first six characters match, only the agent heading is printed and the
    // firm's street and town lines are left out.
    const bool agent = h.agent.left(6) == QStringLiteral("BELTRO");
    // A site name made only of blanks falls back to the customer's name, here and in every footer.
    const QString name = blank(h.siteName) ? h.customerName : h.siteName;

    job.setFont(font("ARIAL", 18, true, false, true));
    job.moveTo(10, 0);
    job.printLine(agent ? firm.agentHeading : firm.heading);
    job.setFont(font("ARIAL", 10));
    if (!agent) {
        job.moveTo(10, 20);
        job.printLine(firm.street);
        job.moveTo(10, 30);
        job.printLine(firm.town);
    }
    job.setFontSize(12);
    job.moveTo(250, 10);
    job.printLine(QStringLiteral("Cliente: ") + num::format(h.codfat, "000000") +
                  QStringLiteral(" Ag. ") + h.agent);
    job.setFontBold(true);
    job.setFontItalic(true);
    job.moveTo(250, 30);
    job.printLine(name);
    job.setFontBold(false);
    job.setFontItalic(false);
    job.moveTo(250, 50);
    job.printLine(h.street);
    job.moveTo(250, 65);
    job.printLine(h.cap + ' ' + h.citta + ' ' + h.provincia);
    job.setFontSize(30);
    job.setFontBold(true);
    job.moveTo(130, 50);
    job.print(QStringLiteral("Ordine"));
    job.setFontSize(10);
    job.setFontBold(false);
    job.moveTo(10, 70);
    job.printLine(QStringLiteral("Numero Ordine  ") + QString::number(h.numero));
    job.moveTo(10, 80);
    job.printLine(QStringLiteral("Data Ordine  ") + h.orderDate);
    job.moveTo(250, 85);
    job.printLine(QStringLiteral("Data di consegna: ") + h.deliveryDate);

    // The band sits just under the delivery-date line, while the headings are placed at the fixed
    // y 100 inside it.
    band(job, job.currentY() + 1);
    job.setFontBold(true);
    headings(job, 100);
    job.setFontBold(false);
    // Rows start from wherever the headings left the cursor, and pagesFor must get this same y.
    double y = job.currentY();

    const int pages = pagesFor(int(rows.size()), y);
    int page = 0;
    // Each call advances `page`, and the loop makes one call per break plus the closing one. This
    // is exactly the count pagesFor returns.
    auto footer = [&](double f, double closingSize) {
        job.moveTo(30, f);
        job.print(h.orderDate);
        job.setFontItalic(true);
        job.setFontSize(13);
        job.moveTo(100, f);
        job.print(QStringLiteral("Cliente : ") + name);
        job.setFontItalic(false);
        ++page;
        job.setFontSize(closingSize);
        job.moveTo(400, f);
        job.print(pageLine(page, pages));
    };

    const QColor rule = platform::vbColor(kRuleColor);
    for (int i = 0; i < rows.size(); ++i) {
        const DocumentRow& r = rows.at(i);
        // A row uses two steps: its text at y, its rules at y + step, and the next row's text one
        // step below those rules.
        y += kRowStep;
        job.setFont(font("tahoma", 10, true));
        job.moveTo(50, y);
        job.print(documentDescription(r.description));
        const double u = y + kRowStep;
        job.line(50, u, 350, u, rule);
        job.moveTo(400, y);
        job.print(documentPacks(r.packs));
        job.line(390, u, 440, u, rule);
        job.moveTo(450, y);
        job.printLine(r.unit);
        // The note goes in size 7 at x 220, inside the description column, and the size returns to
        // 10 for the rules and the next row.
        job.setFontSize(7);
        job.moveTo(220, y);
        job.print(r.note);
        job.setFontSize(10);
        job.line(450, u, 470, u, rule);
        y = u;
        // The last row never breaks, so no page is ever started without rows. Its footer is
        // handled after the loop.
        if (y >= kBreakY && i + 1 < rows.size()) {
            // Page rule 3 below the row's rules, then a footer 5 lower with the page number in
            // size 8. The new page gets its band at 10, headings at 13, and rows from 30.
            const double r3 = y + 3;
            job.line(0, r3, 680, r3);
            footer(r3 + 5, 8);
            job.newPage();
            band(job, 10);
            job.setFontSize(10);
            job.setFontBold(true);
            headings(job, 13);
            y = 30;
        }
        // Runs after any page break, so the caller sees the row and its page work finished.
        if (afterRow) afterRow();
    }

    // A last row that reached the break line would run into the rule at 640: its footer goes
    // below it, where a break would have put it.
    const double closingRule = y >= kBreakY ? y + 3 : 640;
    job.line(0, closingRule, 680, closingRule);
    // Only here does the variant matter: Manual prints the closing page number in size 10, and Pdf
    // in 8 as at every break.
    footer(closingRule + 5, variant == DocumentVariant::Manual ? 10 : 8);
    return pages;
}

}  // namespace transmission

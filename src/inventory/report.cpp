#include "inventory/report.h"

#include "common/context.h"
#include "inventory/vat.h"

namespace inventory {
namespace {

const QString kFont = QStringLiteral("courier new");
constexpr double kRuleEnd = 16000;

QString left(const QString& s, int width) { return s.left(width).leftJustified(width, ' '); }
QString right(const QString& s, int width) { return s.left(width).rightJustified(width, ' '); }
// A number is never cut: a cut figure would print a wrong value.
QString rightNumber(const QString& s, int width) { return s.rightJustified(width, ' '); }

bool empty(const QVariant& v) { return !v.isValid() || v.isNull(); }
QString plain(const QVariant& v) {
    if (empty(v)) return QString();
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? num::str(d) : v.toString();
}
QString formatted(const QVariant& v, const char* pattern, bool asCurrency) {
    if (empty(v)) return QString();
    const double d = v.toDouble();
    return num::format(asCurrency ? num::Currency::fromDouble(d).toDouble() : d,
                       QString::fromLatin1(pattern));
}
QString currencyPlain(num::Currency c) { return num::str(c.toDouble()); }

}  // namespace

QString reportTitleLine() {
    return QStringLiteral(
        "Codice           Descrizione               Codice Ean      Imb.  U.M.   Colli     Pezzi  "
        "    Prezzo      Importo    Iva  ");
}

QString reportMonthLine(int mese, int anno, int page) {
    return QStringLiteral("                Inventario     mese  ") + QString::number(mese) +
           QStringLiteral("  Anno  ") + QString::number(anno) +
           QStringLiteral("                  Pag. ") + QString::number(page);
}

QString reportRowLine(const Row& r) {
    return right(QStringLiteral("0"), 5) + ' ' + left(r.value(ColDescrizione).toString(), 30) +
           QString(7, ' ') + left(r.value(ColEan).toString(), 13) + QString(2, ' ') +
           rightNumber(plain(r.value(ColImballo)), 3) + QString(3, ' ') +
           right(r.value(ColUnitaM).toString(), 3) + ' ' +
           rightNumber(formatted(r.value(ColQuantita), "###,###,###", false), 9) + ' ' +
           rightNumber(formatted(r.value(ColPezzi), "###,###,###", false), 9) + QString(2, ' ') +
           rightNumber(formatted(r.value(ColPrezzo), "###,##0.000", true), 9) + QString(3, ' ') +
           rightNumber(formatted(r.value(ColTotrig), "#,###,##0.00", true), 11) + QString(3, ' ') +
           rightNumber(plain(r.value(ColIva)), 3);
}

ReportResult printInventory(platform::PrintJob& job, const QVector<Row>& rows,
                            const ReportInput& in) {
    InventoryState& s = state();
    s.buckets.clear();

    auto rule = [&] {
        const double y = job.currentY() + 1;
        const double x = job.currentX();
        job.line(0, y, kRuleEnd, y);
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
    const QString laterCustomer = QStringLiteral("Cliente:") + left(in.datiazi.field(1), 3) + ' ' +
                                  left(in.datiazi.field(2), 35) + ' ' +
                                  left(in.datiazi.field(3), 35);

    header(QStringLiteral("Cliente:") + QString::number(in.codfat) + ' ' + left(in.dsccliente, 35),
           true);
    int onPage = 0;
    double valued = 0;
    qint32 notValued = 0;
    num::Currency amount;
    for (const Row& r : rows) {
        ++onPage;
        const double quantita = r.value(ColQuantita).toDouble();
        if (isNotValued(left(r.value(ColDescrizione).toString(), 30)))
            notValued = num::toInt32(double(notValued) + quantita).value_or(notValued);
        else
            valued += quantita;
        const num::Currency totrig = num::Currency::fromDouble(r.value(ColTotrig).toDouble());
        ctx().w_iva = plain(r.value(ColIva));
        s.w_importo = totrig;
        calc_iva();
        amount += totrig;
        job.setFontName(kFont);
        job.setFontSize(8);
        job.printLine(reportRowLine(r));
        if (onPage == kReportRowsPerPage) {
            job.newPage();
            job.printLine();
            header(laterCustomer, false);
            onPage = 0;
        }
    }

    rule();
    const num::Currency rounded =
        num::Currency::fromDouble(num::roundHalfAway(amount.toDouble(), 2));
    job.setFontSize(8);
    job.printLine();
    job.setFontSize(10);
    job.setFontBold(true);
    job.printLine(QStringLiteral("   Totale Pezzi = ") +
                  num::format(valued, "###,###,###").leftJustified(11, ' ') +
                  QStringLiteral("  Totale Pezzi non valorizzati  = ") + num::str(notValued));
    num::Currency vat;
    bool listed = false;
    for (const VatBucket& b : s.buckets) {
        if (b.tax.raw() == 0) continue;
        vat += b.tax;
        listed = true;
        const QString tax = b.tax.raw() < 0 ? currencyPlain(b.tax) : ' ' + currencyPlain(b.tax);
        job.printLine(QStringLiteral(" Aliquota ") + left(b.code, 2) + QStringLiteral("%   ") +
                      QStringLiteral("Imponibile ") + currencyPlain(b.taxable) +
                      QStringLiteral("   Imposta   ") + tax + ' ');
    }
    const num::Currency general = rounded + vat;
    job.printLine(QStringLiteral("   Totale Imponibile = ") +
                  num::format(amount.toDouble(), "#,###,##0.00") +
                  QStringLiteral("   Totale Iva = ") +
                  (listed ? currencyPlain(vat) : num::format(0, "#,###,##0.00")) +
                  QStringLiteral("   Totale generale = ") + currencyPlain(general));
    ReportResult result;
    result.amount = amount;
    result.outcome = job.endDoc();
    return result;
}

}  // namespace inventory

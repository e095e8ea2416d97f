#include "inventory/vat.h"

#include "common/context.h"

namespace inventory {

InventoryState& state() {
    static InventoryState s;
    return s;
}

void resetState() { state() = InventoryState(); }

int vatRate(const QString& code) {
    return num::toInt16(num::roundHalfEven(num::val(code))).value_or(0);
}

namespace {
// n / d (d > 0) rounded to a whole number, halves to even.
int64_t divideHalfEven(int64_t n, int64_t d) {
    int64_t q = n / d;
    const int64_t r2 = (n % d) * 2;
    if (r2 > d || (r2 == d && (q % 2 != 0))) ++q;
    if (r2 < -d || (r2 == -d && (q % 2 != 0))) --q;
    return q;
}
}  // namespace

void addToBuckets(QList<VatBucket>& buckets, const QString& code, num::Currency amount) {
    // amount × rate / 100 in whole ten-thousandths
    const num::Currency tax =
        num::Currency::fromRaw(divideHalfEven(amount.raw() * vatRate(code), 100));
    for (VatBucket& b : buckets) {
        if (b.code != code) continue;
        b.taxable += amount;
        b.tax += tax;
        return;
    }
    buckets << VatBucket{code, amount, tax};
}

QString ivaText(const QVariant& iva) {
    if (!iva.isValid() || iva.isNull()) return QString();
    if (iva.typeId() == QMetaType::QString) return iva.toString();
    return num::str(iva.toDouble());
}

num::Currency rowVat(num::Currency amount, const QVariant& iva) {
    const num::Currency rate = num::Currency::fromDouble(num::val(ivaText(iva)));
    const num::Currency factor = num::Currency::fromDouble(rate.toDouble() / 100);
    // a product of two currencies, back to ten-thousandths
    return num::Currency::fromRaw(divideHalfEven(amount.raw() * factor.raw(), 10000));
}

void calc_iva() { addToBuckets(state().buckets, ctx().w_iva.str(), state().w_importo); }

Totals totali(const QVector<Row>& rows) {
    Totals t;
    for (const Row& r : rows) {
        const QVariant totrig = r.value(ColTotrig);
        if (!totrig.isValid() || totrig.isNull()) continue;
        t.total += num::Currency::fromDouble(totrig.toDouble());
        if (isNotValued(r.value(ColDescrizione).toString())) ++t.notValued;
    }
    return t;
}

QString totalText(num::Currency total) { return num::format(total.toDouble(), "###,###,##0.00"); }

QString notValuedText(int count) { return num::format(count, "###,###"); }

}  // namespace inventory

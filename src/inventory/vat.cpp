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

void addToBuckets(QList<VatBucket>& buckets, const QString& code, num::Currency amount) {
    // amount × rate / 100 in whole ten-thousandths, the division rounded half to even
    const int64_t scaled = amount.raw() * vatRate(code);
    int64_t q = scaled / 100;
    const int64_t r = scaled % 100;
    if (r > 50 || (r == 50 && (q % 2 != 0))) ++q;
    if (r < -50 || (r == -50 && (q % 2 != 0))) --q;
    const num::Currency tax = num::Currency::fromRaw(q);
    for (VatBucket& b : buckets) {
        if (b.code != code) continue;
        b.taxable += amount;
        b.tax += tax;
        return;
    }
    buckets << VatBucket{code, amount, tax};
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

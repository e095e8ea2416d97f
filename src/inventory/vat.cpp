/*
 * Keeps the inventory's module state in one function-local static and works VAT and totals over
 * it. addToBuckets and calc_iva accumulate one bucket per VAT code. rowVat gives a single row's
 * VAT through the same vatAt rounding. totali sums the row totals that totalText and notValuedText
 * format.
 */
#include "inventory/vat.h"

#include "common/context.h"

namespace inventory {

InventoryState& state() {
    // Built on the first call and kept until the program ends; resetState() assigns a fresh value,
    // so references taken from state() stay valid.
    static InventoryState s;
    return s;
}

void resetState() { state() = InventoryState(); }

int vatRate(const QString& code) {
    // A code without a leading number, or one that toInt16 rejects, yields 0; "22" gives 22.
    return num::toInt16(num::roundHalfEven(num::val(code))).value_or(0);
}

num::Currency vatAt(num::Currency amount, num::Currency factor) { return amount.times(factor); }

void addToBuckets(QList<VatBucket>& buckets, const QString& code, num::Currency amount) {
    // a whole rate divided by 100 is a currency exactly
    const num::Currency tax = vatAt(amount, num::Currency::fromRaw(int64_t(vatRate(code)) * 100));
    // Codes compare as exact strings, so "4" and "4 " are two buckets. The first match takes the
    // amount and returns, so each code has at most one bucket, kept in first-appearance order.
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
    // Example: amount 100 with VAT "22" gives rate 22, factor 0.22 and VAT 22.
    const num::Currency factor = num::Currency::fromDouble(rate.toDouble() / 100);
    return vatAt(amount, factor);
}

void calc_iva() { addToBuckets(state().buckets, ctx().w_iva.str(), state().w_importo); }

Totals totali(const QVector<Row>& rows) {
    Totals t;
    for (const Row& r : rows) {
        const QVariant totrig = r.value(ColTotrig);
        // A row without totrig counts in neither the total nor notValued.
        if (!totrig.isValid() || totrig.isNull()) continue;
        t.total += num::Currency::fromDouble(totrig.toDouble());
        if (isNotValued(r.value(ColDescrizione).toString())) ++t.notValued;
    }
    return t;
}

// the currency itself: as a double the widest totals would lose their last digits
QString totalText(num::Currency total) { return num::format(total, "###,###,##0.00"); }

QString notValuedText(int count) { return num::format(count, "###,###"); }

}  // namespace inventory

#pragma once
// Totals of an inventory and the VAT buckets of its report: one bucket per VAT code, in the order
// the codes first appear, each with its taxable amount and the sum of its rows' rounded VAT.
#include <QList>
#include <QString>
#include <QVector>

#include "common/numbers.h"
#include "inventory/inventorydb.h"
#include "inventory/storerecord.h"

namespace inventory {

struct VatBucket {
    QString code;  // two characters, as the report passes them ("22", "4 ")
    num::Currency taxable;
    num::Currency tax;
};

// The inventory's module variables: the amount of the row being added (w_importo), the buckets
// (w_codice_iva, w_imponibile_iva, w_imposta_iva as one list) and the store record (w_datiazi).
struct InventoryState {
    num::Currency w_importo;
    QList<VatBucket> buckets;
    StoreRecord w_datiazi;
};
InventoryState& state();
void resetState();

// The rate of a VAT code: its leading number rounded half to even; 0 without digits.
int vatRate(const QString& code);

// The VAT of `amount` at `factor` (the rate divided by 100): amount × factor rounded to 4
// decimals, halves to even, exact at every amount a currency holds. The buckets and the row VAT
// both come from it.
num::Currency vatAt(num::Currency amount, num::Currency factor);

// Adds one row's amount to the bucket of `code` (a new code opens a bucket of its own, however
// many there are): taxable += amount, tax += amount × rate / 100 rounded to 4 decimals, halves to
// even.
void addToBuckets(QList<VatBucket>& buckets, const QString& code, num::Currency amount);

// The text of a row's VAT field: a text as it is, a number as its plain text ("10,5").
QString ivaText(const QVariant& iva);
// The VAT of one row at its own rate, as the generic report and the print window work it out:
// the rate is the leading number of ivaText() (a point is the only decimal separator), as
// currency; the factor rate / 100 as currency; amount × factor rounded to 4 decimals, halves to
// even.
num::Currency rowVat(num::Currency amount, const QVariant& iva);

// calc_iva: adds w_importo at the code ctx().w_iva into the buckets of state().
void calc_iva();

// "Totali": the sum of `totrig` of the rows holding one, and how many of those are not valued.
struct Totals {
    num::Currency total;
    int notValued = 0;
};
Totals totali(const QVector<Row>& rows);
// The texts of txttot ("###,###,##0.00") and notrow ("###,###": empty for 0).
QString totalText(num::Currency total);
QString notValuedText(int count);

}  // namespace inventory

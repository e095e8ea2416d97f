#pragma once
// The print of a distributor's promotion workbook (sheet "promozione"): section titles, bands of
// column headings and one boxed line per article with its in-store EAN-8 barcode, on a page of
// 520 x 680 units that breaks when the current line reaches 660.
#include <QString>
#include <functional>

#include "platform/printer.h"
#include "platform/workbook.h"

namespace orders {

inline constexpr double kPromoPageWidth = 520;
inline constexpr double kPromoPageHeight = 680;
inline constexpr double kPromoPageBreak = 660;

enum class PromoSection { None, VeltSolante, Taglio, Volantino, Rifatturazione };
// The section a column-A text names: the leftmost section word wins ("VELT SOLANTE", "Taglio" or
// "taglio", "Volantino" or "volantino", "Rifatturazione", exact case); None for an article row.
PromoSection promoSection(const QString& text);

// The native folder of the promotion workbooks (setting promotions/workbook_folder).
QString promotionWorkbookFolder();

// testap: the framed section title at the current line (5 at the top of a page), fitted to the
// page; the current line goes just below it.
void testap(platform::PrintJob& job, PromoSection kind, const QString& title);
// testap2 / testap3: the 14- and 10-column bands of headings, drawn at the current line (the
// 14-column band fitted to the page width); the current line goes just below the band.
void testap2(platform::PrintJob& job);
void testap3(platform::PrintJob& job);

// What the print leaves behind: the last article row's work fields.
struct PromoPrintState {
    qint32 codart = 0;
    QString iva;  // 2 characters
    QString ean;  // the in-store code, 13 characters
    int rowsPrinted = 0;
};

// for3: prints rows firstRow..lastRow of `sheet` and ends the document. `shown` receives the
// code and description of each article row as it is read.
PromoPrintState printPromotionSheet(
    platform::PrintJob& job, const platform::Sheet& sheet, int firstRow, int lastRow,
    const std::function<void(const QString& code, const QString& description)>& shown = {},
    platform::PrintOutcome* outcome = nullptr);

}  // namespace orders

/*
 * Prints a promotion sheet row by row. A column-A text naming a section gives a framed title, for
 * some sections followed by a band of column headings. Any other row with a non-zero code in
 * column 2 gives one line of ten boxed cells, the last holding bars made from the in-store code.
 * Every drawing step starts at the job's current line and leaves it just below what it drew; when
 * that line reaches kPromoPageBreak a new page begins with the 10-column band. The returned state
 * holds the work fields of the last article row read.
 */
#include "orders/promotionprint.h"

#include <array>

#include "common/numbers.h"
#include "orders/ean.h"
#include "platform/paths.h"
#include "platform/settings.h"

namespace orders {
namespace {

const QColor kOutline = platform::vbColor(1);
constexpr double kRowHeight = 20;
constexpr double kBandHeight = 10;
constexpr double kLeft = 5;  // where the title box and the article rows start

// The value of a cell as a text: a number in its plain form with the Italian decimal comma.
QString valueText(const QVariant& v) {
    if (v.typeId() == QMetaType::Double) return num::str(v.toDouble());
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("Vero") : QStringLiteral("Falso");
    return v.toString();
}

// A number cell as it is; a text's leading number ("." decimal point); 0 for anything else.
double numberOf(const QVariant& v) {
    if (v.typeId() == QMetaType::Double) return v.toDouble();
    if (v.typeId() == QMetaType::QString) return num::val(v.toString());
    return 0;
}

// A number printed on its own: a blank in the place of the sign when not negative, one after.
QString ownNumber(double v) {
    return (v < 0 ? QString() : QStringLiteral(" ")) + num::str(v) + ' ';
}

// textOffset places the heading from the column's left edge and is not scaled with the width.
struct Column {
    const char* heading;
    double width;
    double textOffset;
};

// The bands and the article row share the first columns.
const std::array<Column, 10> kBand10{{{"Codpro", 50, 2},
                                      {"Descrizione", 150, 2},
                                      {"Pez", 20, 2},
                                      {"Iva", 15, 2},
                                      {"Gramm", 40, 2},
                                      {"Cessione N", 40, 2},
                                      {"Cessione P", 40, 2},
                                      {"Sconto %", 40, 2},
                                      {"EAN", 80, 2},
                                      {"Codice VELT", 40, 2}}};
// These widths add up to 670, more than the page's 520, so band draws each at 520/670 of its width
// (Descrizione at about 116.4); the 10-column widths add up to 515 and are drawn as given.
const std::array<Column, 14> kBand14{{{"Codpro", 50, 2},
                                      {"Descrizione", 150, 2},
                                      {"Pez", 20, 2},
                                      {"Iva", 15, 2},
                                      {"Gramm", 40, 2},
                                      {"Cessione N", 40, 2},
                                      {"Cessione P", 40, 2},
                                      {"P.V.Cons.", 40, 2},
                                      {"Promo Ven.", 45, 2},
                                      {"Vendita Off.", 40, 1},
                                      {"Sconto %", 40, 2},
                                      {"M.P.V.", 30, 2},
                                      {"EAN", 80, 2},
                                      {"Codice VELT", 40, 2}}};
// The same ten widths as kBand10 but drawn from kLeft, so a row spans 5 to 520 while the 10-column
// band spans 0 to 515.
constexpr std::array<double, 10> kRowWidths{50, 150, 20, 15, 40, 40, 40, 40, 80, 40};
constexpr std::array<double, 10> kRowOffsets{2, 2, 2, 2, 3, 3, 3, 3, 2, 4};

template <size_t N>
void band(platform::PrintJob& job, const std::array<Column, N>& columns) {
    double total = 0;
    for (const Column& c : columns) total += c.width;
    // A band wider than the page is narrowed to it, every column in proportion.
    const double scale = total > kPromoPageWidth ? kPromoPageWidth / total : 1.0;
    const double top = job.currentY();
    job.setFontSize(8);
    double x = 0;
    for (const Column& c : columns) {
        const double w = c.width * scale;
        job.box(x, top, x + w, top + kBandHeight, kOutline);
        job.moveTo(x + c.textOffset, top + 1);
        job.print(QString::fromLatin1(c.heading));
        x += w;
    }
    job.moveTo(0, top + kBandHeight);
}

void newPage(platform::PrintJob& job) {
    job.newPage();
    // A current line of 0 is what testap takes as the top of a page, where it draws at 5.
    job.moveTo(0, 0);
}

}  // namespace

PromoSection promoSection(const QString& text) {
    static const std::array<std::pair<const char*, PromoSection>, 6> words{
        {{"VELT SOLANTE", PromoSection::VeltSolante},
         {"Taglio", PromoSection::Taglio},
         {"taglio", PromoSection::Taglio},
         {"Volantino", PromoSection::Volantino},
         {"volantino", PromoSection::Volantino},
         {"Rifatturazione", PromoSection::Rifatturazione}}};
    // Every start position is tried with all six words before moving right, so the leftmost word
    // wins, and at one position the first listed: "Offerta Volantino" gives Volantino, found at
    // position 8, while "TAGLIO" gives None.
    for (qsizetype i = 0; i < text.size(); ++i)
        for (const auto& [word, kind] : words)
            if (QStringView(text).mid(i).startsWith(QLatin1String(word), Qt::CaseSensitive))
                return kind;
    return PromoSection::None;
}

QString promotionWorkbookFolder() {
    const QString folder = platform::Settings::location(platform::Key::PromotionWorkbookFolder);
    // An empty setting falls back to platform::paths::root().
    return folder.isEmpty() ? platform::paths::root() : folder;
}

void testap(platform::PrintJob& job, PromoSection kind, const QString& title) {
    const double y = job.currentY() == 0 ? 5 : job.currentY();
    // The draw width of 4 and font size 8 stay set after the title; only bold is turned off at the
    // end.
    job.setDrawWidth(4);
    job.setFontName(QStringLiteral("VELT regular"));
    job.setFontSize(8);
    job.setFontBold(true);
    job.box(kLeft, y, kPromoPageWidth - kLeft, y + 15);
    // The title starts at 255 for VeltSolante and at 155 for the other sections, whatever its
    // length.
    job.moveTo(kind == PromoSection::VeltSolante ? 255 : 155, y + 3);
    job.print(title);
    job.moveTo(0, y + 15);
    job.setFontBold(false);
}

void testap2(platform::PrintJob& job) { band(job, kBand14); }
void testap3(platform::PrintJob& job) { band(job, kBand10); }

PromoPrintState printPromotionSheet(
    platform::PrintJob& job, const platform::Sheet& sheet, int firstRow, int lastRow,
    const std::function<void(const QString&, const QString&)>& shown,
    platform::PrintOutcome* outcome) {
    PromoPrintState st;
    job.setScale(0, 0, kPromoPageWidth, kPromoPageHeight);
    // Rows past the sheet's last one are empty: they would print nothing.
    for (int row = std::max(1, firstRow); row <= std::min(lastRow, sheet.lastRow()); ++row) {
        const QString a = valueText(sheet.value(row, 1));
        const PromoSection section = promoSection(a);
        // Judged before the section is drawn, so a section row on a full page starts a new page
        // whose band comes before the title: the 14-column band for Rifatturazione, else the
        // 10-column one.
        const bool full = job.currentY() >= kPromoPageBreak;
        switch (section) {
            case PromoSection::VeltSolante:
                if (full) {
                    newPage(job);
                    testap3(job);
                }
                testap(job, section, a.trimmed());
                continue;
            case PromoSection::Taglio:
            case PromoSection::Volantino:
                if (full) {
                    newPage(job);
                    testap3(job);
                }
                testap(job, section, a.trimmed());
                // Only Taglio and Volantino put a 10-column band under their title.
                testap3(job);
                continue;
            case PromoSection::Rifatturazione:
                if (full) {
                    newPage(job);
                    testap2(job);
                }
                testap(job, section, a.trimmed());
                continue;
            case PromoSection::None:
                break;
        }

        const QVariant b = sheet.value(row, 2);
        // A code that is not a number or rounds outside qint32 gives 0, and the row is then not
        // printed.
        st.codart = num::toInt32(num::roundHalfEven(numberOf(b))).value_or(0);
        const QString description = valueText(sheet.value(row, 3));
        const double pez = numberOf(sheet.value(row, 4));
        // Zero-padded to two digits, then cut to two: 4 gives "04", 22 gives "22", 100 gives "10".
        st.iva = num::format(numberOf(sheet.value(row, 5)), "00").left(2);
        const double gramm = numberOf(sheet.value(row, 6));
        const double cessioneN = numberOf(sheet.value(row, 7));
        const double cessioneP = numberOf(sheet.value(row, 8));
        const double sconto = numberOf(sheet.value(row, 9));
        const QString ean = sheet.text(row, 10).left(13).leftJustified(13, ' ');
        // The in-store code is "2", the code in six digits and six zeros: codart 1234 gives
        // "2001234000000", and its first seven characters "2001234" make the bars.
        st.ean = QStringLiteral("2") + num::format(st.codart, "000000") + QStringLiteral("000000");
        QString code7 = st.ean.left(7);
        const QString bars = ean8(code7);
        // Called before the zero-code test, so rows that are not printed are reported too; st
        // likewise keeps that row's fields.
        if (shown) shown(QString::number(st.codart), description);
        if (st.codart == 0) continue;

        double top = job.currentY();
        // After a break the band leaves the line at 10, but the row is placed at 20.
        if (top >= kPromoPageBreak) {
            newPage(job);
            testap3(job);
            top = 20;
        }
        job.setFontName(QStringLiteral("velt_light"));
        job.setFontSize(10);
        job.setFontBold(false);
        // The tenth text stays empty because that cell holds the bars.
        const QString texts[10] = {ownNumber(st.codart),
                                   description.left(30),
                                   ownNumber(pez),
                                   st.iva,
                                   ownNumber(gramm),
                                   num::format(cessioneN, "##0.000"),
                                   num::format(cessioneP, "##0.000"),
                                   num::format(sconto * 100, "##0") + '%',
                                   ean,
                                   QString()};
        double x = kLeft;
        for (size_t i = 0; i < kRowWidths.size(); ++i) {
            const double w = kRowWidths[i];
            job.box(x, top, x + w, top + kRowHeight, kOutline);
            if (i == 9) {
                // The barcode font set for this last cell is why the row font is set again after
                // the loop.
                job.setFontName(QStringLiteral("code ean13"));
                job.setFontSize(18);
                // The bars stand where the barcode font's characters would be printed.
                platform::drawBarcode(job, bars, x + kRowOffsets[i], top, w - kRowOffsets[i] - 2,
                                      kRowHeight - 5);
            } else {
                job.moveTo(x + kRowOffsets[i], top + 5);
                job.print(texts[i]);
            }
            x += w;
        }
        job.setFontName(QStringLiteral("velt_light"));
        job.setFontSize(10);
        job.moveTo(0, top + kRowHeight);
        ++st.rowsPrinted;
    }
    job.setFontSize(8);
    const platform::PrintOutcome out = job.endDoc();
    // endDoc's outcome is handed back only when outcome is given; the state is returned either
    // way.
    if (outcome) *outcome = out;
    return st;
}

}  // namespace orders

/*
 * Commits one edited grid row of order lines. conferma_riga checks the customer, and lookUp finds
 * the article by code and then by EAN. The form decides whether complete runs before rowCheck or
 * after articleCheck. The row's cells are then copied into a Line, which appendLine adds or
 * updateLine rewrites, and GridLine::fromLine rebuilds the row from the written Line. A database
 * error stays apart from a refusal throughout: it travels in RowArticle::error and comes back as a
 * critical result.
 */
#include "orders/rowcommit.h"

#include <QObject>

#include "articles/pricelist.h"
#include "common/context.h"
#include "common/numbers.h"
#include "orders/orderlines.h"
#include "orders/quickentry.h"

namespace orders {
namespace {

bool blank(const QString& s) { return s.trimmed().isEmpty(); }

// A refusal sets cancel but not critical; failed sets both, so the caller can tell a database
// failure from a check.
RowCommitResult refuse(const char* message) { return {true, QString::fromUtf8(message), false}; }
RowCommitResult failed(const QString& error) { return {true, error, true}; }

bool allDigits(const QString& s) {
    for (QChar c : s)
        if (c < '0' || c > '9') return false;
    // An empty text counts as not all digits.
    return !s.isEmpty();
}

// The article a row names, and the EAN the lookup worked with.
struct RowArticle {
    std::optional<Article> article;
    QString ean;
    bool refused = false;  // the order editor's form refuses at the first miss
    QString error;         // the database failed: the article may well exist
};

RowArticle lookUp(const platform::Database& db, const GridLine& row, RowCommitForm form) {
    RowArticle r;
    // The code cell is rounded half to even before conversion: "12.5" gives 12 and "13.5" gives
    // 14. Code 0 is used when toInt32 yields nothing.
    const qint32 code =
        num::toInt32(num::roundHalfEven(cellNumber(row.cell(GcArticoli)))).value_or(0);
    r.article = findArticle(db, code, &r.error);
    if (!r.error.isEmpty()) return r;
    if (r.article) {
        r.ean = fitEan(r.article->ea1art);
        return r;
    }
    const bool strict = form == RowCommitForm::OrderEditor;
    // The order editor refuses at once when the code is unknown and no EAN is typed. The older
    // editor goes on to try the EAN and may end with no article and no refusal.
    if (strict && row.cell(GcCodiceEan).isEmpty()) {
        r.refused = true;
        return r;
    }
    r.ean = fitEan(row.cell(GcCodiceEan));
    const std::optional<qint32> codare =
        blank(r.ean) ? std::nullopt : pricelist::articleOfEan(db, r.ean, &r.error);
    if (codare) r.article = findArticle(db, *codare, &r.error);
    // A refusal is set only when both reads succeeded; any error is handled first in
    // conferma_riga.
    r.refused = r.error.isEmpty() && strict && !r.article;
    return r;
}

// Overwrites the row's article cells with the master's.
void complete(GridLine& row, const Article& a, const QString& ean, bool withGroup) {
    row.setCell(GcArticoli, QString::number(a.codart));
    row.setCell(GcDescrizione, a.desart);
    row.setCell(GcUnitaM, a.umart);
    row.setCell(GcImballo, num::str(a.imbart));
    row.setCell(GcPrezzo, num::str(a.przart));
    row.setCell(GcIva, num::str(a.ivart));
    row.setCell(GcCodiceEan, ean);
    // withGroup is true only for the order editor, so the older grid keeps the group the row
    // already had.
    if (withGroup) row.desgru = a.desgru;
}

// The first check of the older grid that the row fails, on its (completed) cells.
const char* rowCheck(const GridLine& row, double packs) {
    if (blank(row.cell(GcDescrizione))) return kNoDescriptionMessage;
    if (blank(row.cell(GcCodiceEan))) return kNoEanMessage;
    if (blank(row.cell(GcQuantita)) || packs == 0) return kNoQuantityMessage;
    if (cellNumber(row.cell(GcImballo)) == 0) return kNoPackMessage;
    if (cellNumber(row.cell(GcIva)) == 0) return kNoVatMessage;
    if (blank(row.cell(GcPrezzo))) return kNoPriceMessage;  // a price of 0 passes
    return nullptr;
}

// The first check of the order editor's form, on the article found.
const char* articleCheck(const Article& a, const QString& ean, const GridLine& row, double packs) {
    if (blank(a.desart)) return kNoDescriptionMessage;
    if (blank(ean)) return kNoEanMessage;
    // Unlike rowCheck, there is no price check, so a missing price does not refuse the row here.
    if (blank(row.cell(GcQuantita)) || packs == 0) return kNoQuantityMessage;
    if (a.imbart == 0) return kNoPackMessage;
    if (a.ivart == 0) return kNoVatMessage;
    return nullptr;
}

}  // namespace

GridLine GridLine::fromLine(const Line& l) {
    GridLine g;
    g.id = l.id;
    g.cells = QStringList{QString::number(l.articoli),
                          num::str(l.quantita),
                          l.eanrig,
                          l.descrizione,
                          l.unitam,
                          num::str(l.imballo),
                          num::str(l.prezzo),
                          num::str(l.iva),
                          num::str(l.totrig),
                          num::str(l.colli),
                          QString::number(l.bannoc),
                          QString::number(l.bnumer)};
    // A line without a number shows an empty cell, matching GridLine::bns.
    g.bns = l.bns ? QString::number(*l.bns) : QString();
    g.desgru = l.desgru;
    return g;
}

QString fitEan(const QString& typed) {
    const QString t = typed.trimmed();
    // Examples: " 12345678 " trims to 8 digits and becomes "0000012345678"; "ABC" becomes "ABC"
    // followed by ten blanks; 14 digits are cut to their first 13.
    if (t.size() >= 8 && t.size() <= 13 && allDigits(t)) return t.rightJustified(13, '0');
    return typed.left(13).leftJustified(13, ' ');
}

double cellNumber(const QString& text) { return typedPacks(text); }

RowCommitResult conferma_riga(const platform::Database& db, GridLine& row,
                              const QString& customerText, const OrderKey& key,
                              RowCommitForm form) {
    // a line written without a customer would belong to no order
    if (blank(customerText)) return refuse(kNoCustomerMessage);

    const RowArticle found = lookUp(db, row, form);
    if (!found.error.isEmpty()) return failed(found.error);
    if (found.refused) return refuse(kRowArticleNotFoundMessage);
    // pieces and amount count whole packs; the line keeps the packs it is counted with
    const double packs = num::roundHalfEven(cellNumber(row.cell(GcQuantita)));
    if (form == RowCommitForm::OlderEditor) {
        // In the older editor, a row carrying the not-found code keeps its typed cells and skips
        // completion; any other code must have resolved to an article.
        if (cellNumber(row.cell(GcArticoli)) != kArticleNotFound) {
            if (!found.article) return refuse(kRowArticleNotFoundMessage);
            complete(row, *found.article, found.ean, false);
        }
        if (const char* m = rowCheck(row, packs)) return refuse(m);
    } else {
        // For the order editor, lookUp refused whenever no article was found without an error, so
        // found.article holds a value here.
        if (const char* m = articleCheck(*found.article, found.ean, row, packs)) return refuse(m);
        complete(row, *found.article, found.ean, true);
    }
    // the order file holds no more: a stored line would otherwise take them unchecked
    if (tooManyPacks(packs)) return {true, tooManyWholePacksMessage(), true, true};

    Line l;
    l.id = row.id;
    // The code is read back from the completed cells, so a kept code and a completed one pass
    // through the same conversion.
    l.articoli = num::toInt32(cellNumber(row.cell(GcArticoli))).value_or(0);
    l.eanrig = row.cell(GcCodiceEan);
    l.descrizione = row.cell(GcDescrizione);
    l.unitam = row.cell(GcUnitaM);
    l.imballo = cellNumber(row.cell(GcImballo));
    l.prezzo = cellNumber(row.cell(GcPrezzo));
    l.iva = cellNumber(row.cell(GcIva));
    l.quantita = packs;
    l.colli = pieces(packs, l.imballo);
    // the amount rule of lines typed with a unit, priced as currency
    l.totrig = num::Currency::fromDouble(lineAmount(Writer::QuickEntry, l.unitam,
                                                    num::Currency::fromDouble(l.prezzo).toDouble(),
                                                    l.imballo, packs))
                   .toDouble();
    l.desgru = row.desgru;

    QString error;
    // Id 0 marks a new row. appendLine returns the line number it gave, and the row id is read
    // back by year, number and that line number, taking the newest rowid.
    if (row.id == 0) {
        const std::optional<qint16> bns = appendLine(db, key, l, &error);
        if (!bns) return failed(error);
        l.bns = *bns;
        l.id = db.scalar(
                     "SELECT rowid FROM movimenti WHERE [bannoc] = ? AND [bnumer] = ? AND "
                     "[bns] = ? ORDER BY rowid DESC LIMIT 1",
                     {key.anno, key.numero, *bns})
                   .toLongLong();
    } else if (!updateLine(db, l, &error)) {
        // updateLine may fail without an error text; that case is reported as the line not being
        // found.
        return failed(error.isEmpty() ? db.errorText("movimenti", QObject::tr("riga non trovata"))
                                      : error);
    }
    // Year and number are set after the write so that fromLine fills the year and number cells.
    l.bannoc = key.anno;
    l.bnumer = key.numero;
    row = GridLine::fromLine(l);
    // Only the order editor's form leaves the line number in the shared context.
    if (form == RowCommitForm::OrderEditor && l.bns) ctx().w_ultimariga = *l.bns;
    return {};
}

}  // namespace orders

#pragma once
// A line typed into a data grid of order lines and committed when the user leaves the row: found
// in the article master by code or EAN, completed, checked, stamped with the open order and
// written. One procedure serves both grids that commit rows this way; the differences between
// them are the `RowCommitForm`.
#include <QString>
#include <QStringList>
#include <optional>

#include "orders/orderstore.h"
#include "platform/database.h"

namespace orders {

// The cells of a grid row, by the older editor's column positions.
enum GridColumn {
    GcArticoli = 0,
    GcQuantita,  // packs
    GcCodiceEan,
    GcDescrizione,
    GcUnitaM,
    GcImballo,
    GcPrezzo,
    GcIva,
    GcTotale,
    GcPezzi,
    GcAnno,
    GcNumero,
    GridColumnCount
};

// One row of the grid: its cells as text, as typed or as shown after the last read.
struct GridLine {
    qint64 id = 0;  // the line's row id; 0 for a row not written yet
    QStringList cells = QStringList(GridColumnCount, QString());
    QString bns;  // the line-number cell; empty for a line without a number
    std::optional<QString> desgru;

    QString cell(GridColumn c) const { return cells.at(c); }
    void setCell(GridColumn c, const QString& v) { cells[c] = v; }
    // The row as stored (cells as the grid shows them).
    static GridLine fromLine(const Line& l);
};

enum class RowCommitForm {
    // The older editor's grid: a code 999999 keeps what was typed; the row is completed before
    // the checks, which read the row.
    OlderEditor,
    // The order editor's `conferma_riga`: every article must be in the master; the checks read
    // the article and the row is completed after them, its group included; the line number is left
    // in w_ultimariga.
    OrderEditor,
};

struct RowCommitResult {
    bool cancel = false;        // the row is held back
    QString message;            // what the user is told (empty: nothing)
    bool critical = false;      // the database failed, or the packs are more than a line carries
    bool tooManyPacks = false;  // the packs typed are refused: the cell gets back the line's
};

// The 13-character EAN that a typed code stands for: 8 to 13 digits are an EAN with the zeros in
// front that were lost; any other text is cut or blank-filled to 13.
QString fitEan(const QString& typed);

// The number in a typed cell ("2,5" and "2.5" alike, "9.999,999" as shown; 0 when it does not begin
// with a number).
double cellNumber(const QString& text);

// Commits `row` to order `key`: customer check (`customerText` is what the customer combo shows),
// lookup, completion, checks and stamps of the form, then the write (a new row is added, a stored
// one rewritten; a row without a line number gets the order's highest + 1 inside the write). On
// success `row` holds what was written, line number included. On a refusal nothing is written and
// `row` may hold completed cells.
RowCommitResult conferma_riga(const platform::Database& db, GridLine& row,
                              const QString& customerText, const OrderKey& key, RowCommitForm form);

inline const char* const kNoCustomerMessage =
    "Attenzione !!    Occorre inserire il Cliente o Socio !!";
inline const char* const kRowArticleNotFoundMessage = "Attenzione !!    Articolo non trovato !!";
inline const char* const kNoDescriptionMessage =
    "Attenzione !!!   Inserire la Descrizione  nell' Articolo.";
inline const char* const kNoEanMessage = "Attenzione !!!    Inserire il Codice Ean nell' Articolo.";
inline const char* const kNoQuantityMessage = "Attenzione !!!    Inserire la Quantità.";
inline const char* const kNoPackMessage = "Attenzione !!!     Inserire l' Imballo  nell' Articolo.";
inline const char* const kNoVatMessage = "Attenzione !!!  Codice Iva Articolo insesistente.";
inline const char* const kNoPriceMessage = "Attenzione !!!    Prezzo Articolo = 0";

}  // namespace orders

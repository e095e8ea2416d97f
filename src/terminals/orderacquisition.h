#pragma once
// What the acquisition windows of every terminal model share: their messages, the check of the
// order boxes, the store's record they read at load, what an acquisition hands to its window and
// the printed list of the codes that named no article.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

#include "orders/orderimport.h"
#include "orders/orderstore.h"
#include "platform/database.h"
#include "platform/printer.h"

namespace terminals {

inline const char* const kNoDataFileMessage = "File Dati Terminalino non esiste ...";
inline const char* const kEmptyDataFileMessage =
    "File Dati Terminalino vuoto: nessun ordine scritto ...";
inline const char* const kDateMessage = " Attenzione !!     Devi Inserire la data dell' Ordine ";
inline const char* const kNumberMessage =
    " Attenzione !!     Devi Inserire il numero dell' Ordine ";
inline const char* const kYearMessage = " Attenzione !!     Devi Inserire l' anno dell' Ordine ";
inline const char* const kFinished = " File Terminato.....";
inline const char* const kWholeNumberMessage =
    " Attenzione !!     Il numero dell' Ordine deve essere un numero intero ";
// A file is at most this many records: an order holds at most as many lines.
inline constexpr qsizetype kMaxRecords = 32767;
inline const char* const kTooManyRecordsMessage =
    "File Dati Terminalino troppo grande: più di 32.767 righe, nessun ordine scritto ...";
// What the printer gets before each code that named no article.
inline const char* const kNotFoundPrefix = "Articolo non Trovato !!!!!!!  ->>";
// The customer box of the acquisition windows (35 characters).
QString customerBoxText();

// The message for the order boxes, or nothing when they hold a date (dd/mm/yyyy) and a whole
// number that is not 0; `day` gets the date.
std::optional<QString> checkOrderBoxes(const QString& date, const QString& number, QDate* day);
// The year of the year box (1 to 9999), or nothing.
std::optional<qint32> yearOfBox(const QString& year);

// The store's own record (row 1 of `clienti`).
struct Store {
    bool found = false;
    qint32 codfat = 0;
    QString dsccliente;
};
Store readStore(const platform::Database& db);

// The lines a terminal's file gives, and what the printer gets for it.
struct Acquired {
    QVector<orders::Line> lines;  // the lines to write, in file order
    QStringList printed;          // the codes (or texts) printed after kNotFoundPrefix
    QString error;                // set when the file could not be worked: write nothing
};

// One record of an addition to an order, whose code is looked up exactly as `padded`: the line of
// its article, or the unknown-article line (article 999999); false for the latter.
bool addByPaddedCode(orders::import::Lookup& look, const QString& padded, double quantity,
                     Acquired& out);

// Prints one line per entry of `printed` (kNotFoundPrefix and the entry) as one document, a new
// page when the page is full; `fontSize` in points, or the printer's current size. Nothing is
// printed for an empty list.
platform::PrintOutcome printNotFound(const QStringList& printed,
                                     std::optional<double> fontSize = std::nullopt);

// Reads a terminal's data file into lines (CR LF, a lone CR or a lone LF ends one). False with a
// message for the user when it cannot be read.
bool readDataFile(const QString& nativePath, QList<QByteArray>* lines, QString* message);

}  // namespace terminals

#pragma once
// What the acquisition windows of every terminal model share: their messages, the check of the
// order boxes, and the store's record they read at load.
#include <QDate>
#include <QString>
#include <optional>

#include "platform/database.h"

namespace terminals {

inline const char* const kNoDataFileMessage = "File Dati Terminalino non esiste ...";
inline const char* const kEmptyDataFileMessage =
    "File Dati Terminalino vuoto: nessun ordine scritto ...";
inline const char* const kDateMessage = " Attenzione !!     Devi Inserire la data dell' Ordine ";
inline const char* const kNumberMessage =
    " Attenzione !!     Devi Inserire il numero dell' Ordine ";
inline const char* const kYearMessage = " Attenzione !!     Devi Inserire l' anno dell' Ordine ";
inline const char* const kFinished = " File Terminato.....";
// The customer box of the acquisition windows (35 characters).
QString customerBoxText();

// The message for the order boxes, or nothing when they hold a date (dd/mm/yyyy) and a number
// that is neither empty nor "0"; `day` gets the date.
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

// Reads a terminal's data file into lines (CR LF or a lone CR ends one). False with a message for
// the user when it cannot be read.
bool readDataFile(const QString& nativePath, QList<QByteArray>* lines, QString* message);

}  // namespace terminals

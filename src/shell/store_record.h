#pragma once
// Row 1 of `clienti`, the store's own record: what the store record window writes.
#include <QString>

#include "platform/database.h"

namespace shell {

// The terminal types of `cc`, in the order the record is tested against them.
inline constexpr const char* kTerminalCodes[] = {"ECO486", "PDT3100", "DLWCE",
                                                 "C8000",  "DL764",   "QUELBA"};

// The terminal code with which a stored `cc` begins; empty when none.
QString terminalCodeOf(const QString& cc);

// True for an empty store code (kept as stored) or one made of digits that fits a 32-bit number.
bool validStoreCode(const QString& text);
// The store code a clerk typed: digits grouped by points as numbers show ("1.234.567") become
// their digits; any other text stays as typed (validStoreCode judges it).
QString typedStoreCode(const QString& text);

// The values a save writes. The three texts marked "kept when empty" leave the stored value as it
// is when empty; the password is given in clear and stored protected.
struct StoreWrite {
    QString dsccliente, codfis, piva, indirizzo, cap, citta, provincia, nazione;
    QString telefono1, telefono2, fax, postad, server, postam;
    QString cc;  // 10 characters
    qint16 codpagamento = 0;
    QString passm;                    // clear text
    bool keepStoredPassword = false;  // the stored value could not be read: write it back as it was
    QString riferi;                   // kept when empty
    QString listino;                  // 2 characters
    QString distri;                   // kept when empty
    QString codfat;                   // kept when empty; digits
    int cedi = 0;
    qint16 iper = 0;
    qint16 cash = 0;
};

// Edits row `code` of `clienti`, or adds it (with that code) when missing, in one transaction.
bool saveStoreRecord(const platform::Database& db, qint32 code, const StoreWrite& w,
                     QString* error = nullptr);

}  // namespace shell

#pragma once
// The main window's load step: the installation's paths, the store context from row 1 of
// `clienti`, the current site, the pending order files, the schema upgrade and the price-list
// server settings of the sibling program. Everything but the window's own controls.
#include <QSqlRecord>
#include <QString>
#include <QStringList>

namespace shell {

// What the load step puts into the main window's controls. The defaults are the design texts that
// stay when the store record is missing.
struct StartupView {
    QString drive;                                       // Label2
    QString codazw = QStringLiteral("codazi");           // store code box
    QString desazw = QStringLiteral("ragione sociale");  // store name box
    bool logoVisible = true;                             // Picture1
    QStringList pendingOrders;                           // File1: file names of drive\omba\ord*.*
    QString version;                                     // indirw
};

inline constexpr const char* kVersionText = "V.3.1.0 del 27/09/2020";
inline constexpr const char* kDrive = "c:";

// The names of the pending order files: drive\omba\ord*.*, any case.
QStringList pendingOrderFiles(const QString& drive);

// Runs the load step in its order over ctx(). Returns false, with `error` naming the file and the
// reason, when the main database cannot be read or upgraded; the context then holds what the steps
// before the failure wrote. The sibling database is no part of that: when it cannot be read the
// server settings stay empty and ftpSettingsError says why. Puts the order workbook's template in
// place when there is none.
bool runStartup(StartupView* view, QString* error);

// Reads the price-list server's settings from `offtabrete` of the sibling program's database: of
// its rows, the one that sorts last by `descrizione`, letter case aside. Returns why they could
// not be read (naming the file: missing, not a database, damaged, a table or column missing),
// empty when they were; with no row the three keep what they held.
QString readServerSettings(QString* host, QString* user, QString* pass);

// Copies row 1 of `clienti` into the context and the view (the store fields of the load step).
// Null fields read as empty text or 0; a store code that does not convert gives 0.
void applyStoreRecord(const QSqlRecord& row, StartupView* view);

// A fixed text of the context as a box shows it or a field stores it: a text never assigned
// (filled with NUL characters) reads as blanks.
QString shownText(const QString& fixed);

// The text of a field, empty for Null or a missing field.
QString fieldText(const QSqlRecord& row, const QString& field);

}  // namespace shell

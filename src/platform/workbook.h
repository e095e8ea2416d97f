#pragma once
// Spreadsheet files (.xlsx): read a sheet's cells, fill a copy of a template, show a file.
//
// A workbook is a zip of XML parts. Files from outside are untrusted: the number of entries, the
// bytes they unpack to, the rows and the cells read are capped, a document type declaration is
// refused (so no entity is ever expanded), and a legacy .xls file is refused with a message naming
// its format. Every error text is Italian and names the file.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>

namespace platform {

struct WorkbookData;

struct WorkbookLimits {
    int maxEntries = 2000;
    qint64 maxUnpackedBytes = 100LL * 1024 * 1024;  // all entries together, as really unpacked
    int maxRows = 100000;                           // a row past this is an error, not a cut
    qint64 maxCells = 2000000;
};

// One sheet. Rows and columns count from 1 (A = 1), as the spreadsheet program numbers them.
// A value is an invalid QVariant for an empty cell, a double for a number, a QString for a text
// (shared, inline or formula result), a bool for a boolean; an error cell gives its text ("#N/D").
class Sheet {
public:
    static quint64 key(int row, int column) {
        return (quint64(quint32(row)) << 16) | quint32(column);
    }

    QString name() const { return m_name; }
    QVariant value(int row, int column) const;
    // The text the spreadsheet program shows, with Italian separators: a General-format number as
    // its General display ("2,5", "8,00123E+12"), number patterns of zeros, "#", "," and "%",
    // dates as dd/mm/yyyy, booleans VERO/FALSO; empty for an empty cell.
    QString text(int row, int column) const;
    // Highest row holding a cell; 0 for an empty sheet.
    int lastRow() const { return m_lastRow; }

    // Sets a cell for the next save: a number (any arithmetic QVariant) is stored as a number, a
    // text as a text, an invalid QVariant empties the cell. The template's cell style is kept; a
    // new cell takes its row's or column's style.
    void setValue(int row, int column, const QVariant& value);

private:
    friend class Workbook;
    struct Cell {
        QVariant value;
        int style = 0;
    };

    QString m_name;
    QString m_part;  // zip entry of its XML
    QHash<quint64, Cell> m_cells;
    QMap<int, QMap<int, QVariant>> m_pending;  // row -> column -> value, for save()
    int m_lastRow = 0;
    const QHash<int, QString>* m_formats = nullptr;  // style index -> number format code
};

class Workbook {
public:
    // Reads the workbook at `path`. Nothing, with `error` set, when the file is missing, is a
    // legacy .xls, is no readable .xlsx, or passes the limits.
    static std::optional<Workbook> open(const QString& path, QString* error = nullptr,
                                        const WorkbookLimits& limits = {});

    // A workbook of one empty sheet named `sheetName`, with the default style, for save().
    static Workbook blank(const QString& sheetName);

    QStringList sheetNames() const;
    // The sheet named `name` without regard to case, read on first use; nullptr when there is none
    // or it cannot be read (`error` says which).
    Sheet* sheet(const QString& name, QString* error = nullptr);

    // Writes the workbook with the values set on its sheets to `path`: a temporary file in the same
    // folder, renamed over `path` only when it is whole. Everything not set is copied unchanged.
    bool save(const QString& path, QString* error = nullptr) const;

    Workbook(Workbook&&) noexcept;
    Workbook& operator=(Workbook&&) noexcept;
    ~Workbook();

private:
    Workbook();
    std::unique_ptr<WorkbookData> d;
};

// Opens `path` with the program of the setting workbook/viewer (a command line split into
// arguments, no shell, the file added last). An empty setting shows nothing and is no error.
bool showWorkbook(const QString& path, QString* error = nullptr);

}  // namespace platform

#pragma once
// Which window the main window's commands open, decided without any window.
#include <QString>
#include <optional>

struct ModuleContext;

namespace shell {

// The acquisition window of the store's handheld terminal and the data file it reads.
struct TerminalTarget {
    QString type;      // "ECO486", "PDT3100" ...
    QString window;    // "trxmetex", "trxmete2", "trxpdt3100" ...
    QString dataFile;  // Windows path of the data file the window reads
    bool fileExists = false;
};

// The terminal dispatch of "Acquisizione": the first terminal type with which `w_terminale`
// begins, the data file looked for and whether it exists. For "ECO486" it also sets
// `path_meteor`. Nothing when the terminal type is none of the known ones.
std::optional<TerminalTarget> terminalDispatch(ModuleContext& c);

// The price-list download that "Agg.Listino Via Internet" opens for a price-list source.
QString priceListDownloadWindow(qint16 cedi);

}  // namespace shell

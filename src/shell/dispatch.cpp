/*
 * Decides which window the main window's commands open from the store's terminal type and
 * price-list source, without creating any window. terminalDispatch handles ECO486 on its own, then
 * looks through a table of the other types in order.
 */
#include "shell/dispatch.h"

#include <QFileInfo>

#include "common/context.h"
#include "platform/paths.h"

namespace shell {

std::optional<TerminalTarget> terminalDispatch(ModuleContext& c) {
    const QString term = c.w_terminale.str();
    const QString drive = c.drive;
    TerminalTarget t;
    if (term.startsWith(QLatin1String("ECO486"))) {
        c.path_meteor.clear();
        // For ECO486 the data file depends on w_riferi. A reference starting with EACQ reads
        // eacq.dat through trxmetex; any other reads dati1.dat through trxmete2.
        if (c.w_riferi.left(4) == QLatin1String("EACQ")) {
            c.path_meteor = drive + "\\meteor\\eacq.dat";
            t.window = QStringLiteral("trxmetex");
        } else {
            c.path_meteor = drive + "\\meteor\\dati1.dat";
            t.window = QStringLiteral("trxmete2");
        }
        t.type = QStringLiteral("ECO486");
        t.dataFile = c.path_meteor;
    } else {
        struct Row {
            const char* type;
            QString file;
            const char* window;
        };
        const Row rows[] = {
            {"PDT3100", QStringLiteral("C:\\PDT3100\\dati.txt"), "trxpdt3100"},
            {"DLWCE", QStringLiteral("C:\\term\\movim.txt"), "trxwce"},
            {"C8000", QStringLiteral("C:\\cipherlab\\dati.txt"), "trxc8000"},
            {"DL764", QStringLiteral("C:\\term001.dat"), "trxdl764"},
            {"QUELBA", drive + "\\ordini\\ordine.txt", "quelba"},
        };
        const Row* hit = nullptr;
        // The first type that w_terminale begins with wins, so a terminal "DL764A" maps to
        // trxdl764. path_meteor is left untouched for these types.
        for (const Row& r : rows)
            if (term.startsWith(QLatin1String(r.type))) {
                hit = &r;
                break;
            }
        if (!hit) return std::nullopt;
        t.type = QString::fromLatin1(hit->type);
        t.window = QString::fromLatin1(hit->window);
        t.dataFile = hit->file;
    }
    // The Windows path is turned into a native one before the file is looked for.
    t.fileExists = QFileInfo(platform::paths::native(t.dataFile)).isFile();
    return t;
}

QString priceListDownloadWindow(qint16 cedi) {
    return cedi == 0 ? QStringLiteral("TrxLis2") : QStringLiteral("TrxLis");
}

}  // namespace shell

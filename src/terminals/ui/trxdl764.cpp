#include "terminals/ui/trxdl764.h"

#include "terminals/dl764.h"

namespace dl764 = terminals::dl764;
using terminals::TerminalFrame;

namespace {

TerminalFrame::Member member() {
    TerminalFrame::Member m;
    m.caption = QStringLiteral("Trasferimento Dati Datalogic 764");
    m.heading = QStringLiteral("Programma di acquisizione Dati da terminalino Datalogic 764");
    m.exitCaption = QStringLiteral("Uscita");
    m.dataFile = QString::fromLatin1(dl764::kDataFile);
    m.acquireNew = [](const platform::Database& db, const QList<QByteArray>& lines,
                      const TerminalFrame::Progress& progress) {
        return dl764::acquireNew(db, lines, progress);
    };
    m.acquireAdd = [](const platform::Database& db, const QList<QByteArray>& lines,
                      const TerminalFrame::Progress& progress) {
        return dl764::acquireAdd(db, lines, progress);
    };
    return m;
}

}  // namespace

trxdl764::trxdl764(QWidget* parent) : TerminalFrame(parent, member()) {}

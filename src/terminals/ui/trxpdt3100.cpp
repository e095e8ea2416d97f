/*
 * Gives the frame the PDT3100 texts and data file through scanMember, so an addition reads the
 * file as Pdt3100 scan records. A new order is built by scans::acquireNew over the PDT3100 layout,
 * and the rest keeps the frame's defaults.
 */
#include "terminals/ui/trxpdt3100.h"

#include "terminals/scans.h"

namespace scans = terminals::scans;

trxpdt3100::trxpdt3100(QWidget* parent)
    : TerminalFrame(
          parent, scanMember(QStringLiteral("Trasferimento Dati da PDT3100"),
                             QStringLiteral("Programma di acquisizione Dati da terminalino SYMBOL  "
                                            "PDT3100"),
                             scans::kPdt3100File, terminals::ScanModel::Pdt3100,
                             [](const platform::Database& db, const QList<QByteArray>& lines,
                                const Progress& progress) {
                                 return scans::acquireNew(db, terminals::pdt3100Layout(), lines,
                                                          progress);
                             })) {}

/*
 * Acquisition window for the Quelba terminal: a TerminalFrame whose member reads
 * scans::kQuelbaFile. A new order comes from scans::acquireNew with terminals::quelbaLayout(), and
 * additions to an order come from the scans::acquireAdd path that scanMember builds for
 * ScanModel::Quelba.
 */
#include "terminals/ui/quelba.h"

#include "terminals/scans.h"

namespace scans = terminals::scans;

quelba::quelba(QWidget* parent)
    : TerminalFrame(parent,
                    scanMember(QStringLiteral("Trasferimento Dati  Quelba"),
                               QStringLiteral("Programma di acquisizione Dati da terminalino "
                                              "Datalogic 764"),
                               scans::kQuelbaFile, terminals::ScanModel::Quelba,
                               [](const platform::Database& db, const QList<QByteArray>& lines,
                                  const Progress& progress) {
                                   // The lines are read with the Quelba layout and reported
                                   // through the frame's progress function.
                                   return scans::acquireNew(db, terminals::quelbaLayout(), lines,
                                                            progress);
                               })) {}

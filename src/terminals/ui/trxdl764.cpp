/*
 * Gives the frame the Datalogic 764 texts, that model's data file and its two runs; everything
 * else is the frame's default.
 */
#include "terminals/ui/trxdl764.h"

#include "terminals/dl764.h"

namespace dl764 = terminals::dl764;

trxdl764::trxdl764(QWidget* parent)
    : TerminalFrame(
          parent,
          modelMember(QStringLiteral("Trasferimento Dati Datalogic 764"),
                      QStringLiteral("Programma di acquisizione Dati da terminalino Datalogic 764"),
                      dl764::kDataFile, dl764::acquireNew, dl764::acquireAdd)) {}

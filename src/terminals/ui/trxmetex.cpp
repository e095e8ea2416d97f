/*
 * Builds the METEOR window over EACQ.DAT. A new order comes from meteor::acquireEacq, dated today.
 * An addition goes through the shared scan acquisition as MeteorEacq records. After the commit,
 * every file whose name starts with the eacq prefix is deleted.
 */
#include "terminals/ui/trxmetex.h"

#include <QDate>

#include "common/clock.h"
#include "common/context.h"
#include "terminals/meteorscans.h"
#include "terminals/scans.h"
#include "terminals/ui/windowparts.h"

namespace meteor = terminals::meteor;
using terminals::TerminalFrame;

namespace {

TerminalFrame::Member member() {
    TerminalFrame::Member m = terminals::meteorMember(meteor::kEacqFile);
    m.acquireNew = [](const platform::Database& db, const QList<QByteArray>& lines,
                      const TerminalFrame::Progress& progress) {
        // The acquisition also receives the address of the context's w_codart field.
        return meteor::acquireEacq(db, lines, clock_::today(), progress, &ctx().w_codart);
    };
    m.acquireAdd = [](const platform::Database& db, const QList<QByteArray>& lines,
                      const TerminalFrame::Progress& progress) {
        return terminals::scans::acquireAdd(db, terminals::ScanModel::MeteorEacq, lines, progress);
    };
    return m;
}

}  // namespace

trxmetex::trxmetex(QWidget* parent) : TerminalFrame(parent, member()) {}

bool trxmetex::removeDataFile(QString* error) {
    return meteor::removeMatching(dataFile(), QString::fromLatin1(meteor::kEacqPrefix), error);
}

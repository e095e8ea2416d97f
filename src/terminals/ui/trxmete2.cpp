#include "terminals/ui/trxmete2.h"

#include <QDate>
#include <QLineEdit>

#include "common/clock.h"
#include "common/context.h"
#include "common/ui/msgbox.h"
#include "terminals/meteorscans.h"
#include "terminals/ui/windowparts.h"

namespace meteor = terminals::meteor;
using terminals::TerminalFrame;

namespace {

TerminalFrame::Member member() {
    TerminalFrame::Member m = terminals::meteorMember(meteor::kDati1File);
    m.acquireNew = [](const platform::Database& db, const QList<QByteArray>& lines,
                      const TerminalFrame::Progress& progress) {
        return meteor::acquireDati1New(db, terminals::readStore(db).codfat, lines, clock_::today(),
                                       progress);
    };
    m.acquireAdd = [](const platform::Database& db, const QList<QByteArray>& lines,
                      const TerminalFrame::Progress& progress) {
        return meteor::acquireDati1Add(db, terminals::readStore(db).codfat, lines, progress);
    };
    m.headerWithSite = true;
    m.refusedAddingOpensOrder = true;
    // a line without an EAN is never the line of another record
    m.blankEan = orders::BlankEan::NeverMerges;
    return m;
}

}  // namespace

trxmete2::trxmete2(QWidget* parent) : TerminalFrame(parent, member()) {}

bool trxmete2::removeDataFile(QString* error) {
    return meteor::removeMatching(dataFile(), QString::fromLatin1(meteor::kDati1Prefix), error);
}

void trxmete2::dataFileMissing() {
    msg::show(QString::fromUtf8(terminals::kNoDataFileMessage), msg::Icon::Critical);
    hideRunControls();
    m_annow->clear();
}

/*
 * Builds the METEOR window over the dati1 file. Both runs read the store's codfat from the run's
 * database and pass it to the dati1 acquisition. After the commit, every file in the folder whose
 * name starts with the dati1 prefix is deleted. A new order carries the store's own delivery site,
 * and an addition keeps lines without an EAN apart. If the order boxes refuse an addition, the
 * window still closes and opens the order editor. If the data file is missing, the window stays
 * open with nothing it can run.
 */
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
        // The store is read again on each click, so the codfat is the one stored when the run
        // starts; the new order takes today's date from the clock.
        return meteor::acquireDati1New(db, terminals::readStore(db).codfat, lines, clock_::today(),
                                       progress);
    };
    m.acquireAdd = [](const platform::Database& db, const QList<QByteArray>& lines,
                      const TerminalFrame::Progress& progress) {
        return meteor::acquireDati1Add(db, terminals::readStore(db).codfat, lines, progress);
    };
    return m;
}

}  // namespace

trxmete2::trxmete2(QWidget* parent) : TerminalFrame(parent, member()) {}

bool trxmete2::removeDataFile(QString* error) {
    // Deletes by prefix rather than by the one file name, so every dati1 file in the data file's
    // folder goes with it.
    return meteor::removeMatching(dataFile(), QString::fromLatin1(meteor::kDati1Prefix), error);
}

orders::Header trxmete2::newOrderHeader(const QDate& day) const {
    // Starts from the frame's default header and replaces only the site code and its trimmed
    // description with the context's store values.
    orders::Header header = TerminalFrame::newOrderHeader(day);
    const ModuleContext& c = ctx();
    // the file names no site: the store's, not that of an order opened before
    header.codsede = c.storeCodsede;
    header.dscsede = c.storeDscsede.trimmed();
    return header;
}

orders::import::AddResult trxmete2::addToOrder(const platform::Database& db,
                                               const orders::OrderKey& key,
                                               const QVector<orders::Line>& lines) {
    // With NeverMerges, a line that has no EAN always stays a line of its own in order `key`.
    return orders::import::addToOrder(db, key, lines, orders::BlankEan::NeverMerges);
}

void trxmete2::aggiungeAOrdine() {
    if (const auto problem =
            terminals::checkOrderBoxes(m_datorw->text(), m_numerow->text(), nullptr)) {
        // nothing is written and the file stays for a later addition
        msg::show(*problem);
        // The window unloads and "ord02" opens before the return, so the frame's addition never
        // runs and the data file is not deleted.
        unloadMe();
        forms::showWindow(QStringLiteral("ord02"));
        return;
    }
    TerminalFrame::aggiungeAOrdine();
}

void trxmete2::dataFileMissing() {
    msg::show(QString::fromUtf8(terminals::kNoDataFileMessage), msg::Icon::Critical);
    // The runs' buttons, check boxes and number boxes are hidden and the year box is cleared, so
    // the open window offers nothing to acquire.
    hideRunControls();
    m_annow->clear();
}

/*
 * METEOR EACQ.DAT acquisition, with a progress bar placed in the base window's layout. The bar is
 * reset and shown, and Command1 hidden, when a run starts. An incomplete run hides the bar and
 * shows Command1 again. A completed run leaves them as they are, since this acquisition goes on to
 * the editor.
 */
#include "inventory/ui/trxinvme2.h"

#include <QApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/context.h"
#include "common/ui/msgbox.h"
#include "common/ui/widgets.h"

namespace {
// The bar's range is 0 to 1200; acquire clamps every value into it, so, for example, 1500 shows as
// 1200.
constexpr int kBarMaximum = 1200;
}

Trxinvme2::Trxinvme2(QWidget* parent)
    : AcquisitionWindow(parent, QStringLiteral("Trasferimento Dati inventario da Telxon "),
                        QStringLiteral("Programma di acquisizione Dati inventario da terminalino "
                                       "METEOR da file EACQ.DAT")) {
    m_ProgressBar1 = widgets::named(new QProgressBar(this), "ProgressBar1");
    m_ProgressBar1->setRange(0, kBarMaximum);
    m_ProgressBar1->setTextVisible(false);
    // count() - 1 places the bar just before the base layout's last item.
    m_layout->insertWidget(m_layout->count() - 1, m_ProgressBar1);
}

void Trxinvme2::formLoad() {
    AcquisitionWindow::formLoad();
    // The EACQ path is also stored in w_file_term; the bar stays hidden until a run starts.
    ctx().w_file_term = inventory::eacqFile();
    m_ProgressBar1->hide();
}

AcquisitionWindow::CountFile Trxinvme2::countFile() { return {inventory::eacqFile(), QString()}; }

void Trxinvme2::runStarting() {
    m_ProgressBar1->setValue(0);
    m_ProgressBar1->show();
    m_Command1->hide();
}

void Trxinvme2::runEnded(bool completed) {
    // A completed run keeps the bar shown and Command1 hidden.
    if (completed) return;
    m_ProgressBar1->hide();
    m_Command1->show();
}

inventory::AcquireResult Trxinvme2::acquire(const QByteArray& content, int anno, int mese) {
    return inventory::acquireFromMain(inventory::MainVariant::Eacq, inventory::CountLayout::Eacq,
                                      content, anno, mese, [this](int value) {
                                          // a long file would carry the value past the bar's end
                                          m_ProgressBar1->setValue(qBound(0, value, kBarMaximum));
                                          // Repaints after each update, so the bar moves while the
                                          // acquisition runs.
                                          msg::paintDuringAction();
                                      });
}

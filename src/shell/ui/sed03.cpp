/*
 * Search window that picks one site of ctx().w_codcliente into ctx().w_codsede. formLoad clears
 * w_codsede, shows the customer and lists all its sites. Each edit of the name box reruns a search
 * from the typed text, Enter in that box runs a search for the text anywhere in the name, and each
 * edit of the code box sets w_codsede to the typed code and searches from it. Enter in the grid
 * takes the current row's code (scegli), refreshes w_dsccliente from clienti, and closes the
 * window. The focused widget is painted yellow after the grid and the two search boxes are reset
 * to white.
 */
#include "shell/ui/sed03.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>

#include "common/context.h"
#include "common/db.h"
#include "common/numbers.h"
#include "common/ui/msgbox.h"
#include "common/ui/ui.h"
#include "shell/sites.h"
#include "shell/store_context.h"
#include "shell/ui/sitemodel.h"

namespace {
// Query errors are shown in a critical box; with no database nothing runs and the model keeps its
// rows.
void setQuery(platform::QueryModel* model, const shell::SiteQuery& q) {
    QString error;
    auto db = db::mainOrTell();
    if (db && !shell::setSiteQuery(model, *db, q, &error)) msg::show(error, msg::Icon::Critical);
}

// The typed code as the nearest 16-bit number; beyond the range, its nearest end.
qint16 typedCode(const QString& text) {
    // std::round rounds halves away from zero, so "2.5" gives 3. A value past either end is
    // clamped: 40000 gives 32767 and -100000 gives -32768.
    const double v = std::round(num::typedVal(text));
    return qint16(std::clamp(v, double(std::numeric_limits<qint16>::min()),
                             double(std::numeric_limits<qint16>::max())));
}
}  // namespace

sed03::sed03(QWidget* parent) : Form(parent) {
    setObjectName(QStringLiteral("sed03"));
    setWindowTitle(QStringLiteral("Ricerca Sedi di Consegna"));
    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("SSTab1"));
    auto* page = new QWidget(tabs);
    tabs->addTab(page, QStringLiteral("Sedi"));

    // Each box is owned by the tab page and named so it can be found by its object name.
    auto line = [page](const char* name) {
        auto* e = new QLineEdit(page);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    m_codcw = line("codcw");
    m_descli2w = line("descli2w");
    m_ricdesw = line("ricdesw");
    m_ricsedw = line("ricsedw");
    // The two customer boxes only display the customer, so they are read-only and grey.
    for (QLineEdit* e : {m_codcw, m_descli2w}) {
        e->setReadOnly(true);
        QPalette p = e->palette();
        p.setColor(QPalette::Base, QColor(0xC0, 0xC0, 0xC0));
        e->setPalette(p);
    }
    m_codcw->setAlignment(Qt::AlignCenter);
    m_ricsedw->setAlignment(Qt::AlignCenter);
    m_Data2 = new platform::QueryModel(this);
    m_Data2->setObjectName(QStringLiteral("Data2"));
    m_flex2 = shell::siteGrid(QStringLiteral("flex2"), m_Data2, page);

    auto* customer = new QGroupBox(QStringLiteral("Cliente"), page);
    auto* cl = new QHBoxLayout(customer);
    cl->addWidget(m_codcw);
    cl->addWidget(m_descli2w, 1);
    auto* search = new QGroupBox(QStringLiteral("Ricerca Sede"), page);
    auto* sl = new QHBoxLayout(search);
    sl->addWidget(m_ricdesw, 1);
    sl->addWidget(m_ricsedw);
    auto* pl = new QVBoxLayout(page);
    pl->addWidget(customer);
    pl->addWidget(search);
    pl->addWidget(m_flex2, 1);

    auto* exit =
        new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), QString(), this);
    exit->setObjectName(QStringLiteral("Command6"));
    exit->setToolTip(QStringLiteral("Uscita Programma"));
    auto* root = new QVBoxLayout(this);
    root->addWidget(tabs, 1);
    root->addWidget(exit, 0, Qt::AlignRight);
    resize(ui::twips(11500), ui::twips(6500));

    // Each of the five widgets repaints the highlight when it gets focus.
    for (QWidget* w : {static_cast<QWidget*>(m_codcw), static_cast<QWidget*>(m_descli2w),
                       static_cast<QWidget*>(m_ricdesw), static_cast<QWidget*>(m_ricsedw),
                       static_cast<QWidget*>(m_flex2)})
        ui::onFocusIn(w, [this, w] { paintYellow(w); });
    // The handler returns true only for a key it acted on: Enter moves focus to onEnter when one
    // is given, Escape closes the window when escCloses is set, and Down jumps to the grid when
    // downToGrid is set.
    auto keys = [this](QWidget* w, QWidget* onEnter, bool escCloses, bool downToGrid) {
        ui::onKey(w, [=, this](int key) {
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && onEnter) {
                onEnter->setFocus();
                return true;
            }
            if (key == Qt::Key_Escape && escCloses) {
                unloadMe();
                return true;
            }
            if (key == Qt::Key_Down && downToGrid) {
                m_flex2->setFocus();
                return true;
            }
            return false;
        });
    };
    keys(m_codcw, m_descli2w, true, true);
    keys(m_descli2w, m_flex2, true, false);
    // With onEnter null, this handler does not act on Enter; the dedicated handler below runs the
    // containing-text search instead.
    keys(m_ricdesw, nullptr, false, true);
    keys(m_ricsedw, nullptr, false, true);
    ui::onKey(m_ricdesw, [this](int key) {
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
        cercaParteNome();
        return true;
    });
    // In the grid, Enter picks the current row and Escape closes without picking.
    ui::onKey(m_flex2, [this](int key) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            scegli();
            return true;
        }
        if (key == Qt::Key_Escape) {
            unloadMe();
            return true;
        }
        return false;
    });
    // textChanged fires on every edit, so each keystroke reruns the query.
    connect(m_ricdesw, &QLineEdit::textChanged, this, &sed03::cercaNome);
    connect(m_ricsedw, &QLineEdit::textChanged, this, &sed03::cercaCodice);
    connect(exit, &QPushButton::clicked, this, &sed03::unloadMe);
}

void sed03::formLoad() {
    ModuleContext& c = ctx();
    // Closing without a choice leaves 0. Typing in the code box also sets this value, so Escape
    // after typing keeps the typed code.
    c.w_codsede = 0;
    m_descli2w->setText(shell::shownText(c.w_dsccliente));
    m_codcw->setText(QString::number(c.w_codcliente));
    // An empty start text lists every site of the customer.
    setQuery(m_Data2, shell::siteSearchFrom(c.w_codcliente, QString()));
    vedo2();
}

// Only the grid and the two search boxes are reset; the grey customer boxes keep their colour.
void sed03::chiaro() {
    for (QWidget* w : {static_cast<QWidget*>(m_flex2), static_cast<QWidget*>(m_ricsedw),
                       static_cast<QWidget*>(m_ricdesw)})
        ui::paint(w, Qt::white);
}

void sed03::paintYellow(QWidget* w) {
    chiaro();
    ui::paint(w, ui::kYellow);
}

// Four columns here, against five in the site list window.
void sed03::vedo2() { shell::setSiteGridWidths(m_flex2, 4); }

void sed03::cercaNome(const QString& text) {
    setQuery(m_Data2, shell::siteSearchFrom(ctx().w_codcliente, text));
    vedo2();
}

void sed03::cercaParteNome() {
    setQuery(m_Data2, shell::siteSearchContaining(ctx().w_codcliente, m_ricdesw->text()));
    vedo2();
}

void sed03::cercaCodice(const QString& text) {
    // The typed code goes into the context on every keystroke, whether or not the query then finds
    // such a site.
    ctx().w_codsede = typedCode(text);
    setQuery(m_Data2, shell::siteSearchFromCode(ctx().w_codcliente, ctx().w_codsede));
    vedo2();
}

void sed03::scegli() {
    // The current cell is used, not the selection. With no valid row or a null code, w_codsede
    // keeps its value: 0 from load, or the last typed code.
    const QModelIndex current = m_flex2->currentIndex();
    if (current.isValid()) {
        const QVariant code = m_Data2->data(m_Data2->index(current.row(), 0));
        if (!code.isNull()) ctx().w_codsede = qint16(code.toInt());
    }
    // The customer's description is refreshed in the context before the window closes.
    anagr();
    unloadMe();
}

void sed03::anagr() {
    auto db = db::mainOrTell();
    if (!db) return;
    QString error;
    auto row = db->first("SELECT dsccliente FROM clienti WHERE codcliente = ?",
                         {ctx().w_codcliente}, &error);
    // No row and no error means no such customer, and w_dsccliente is left unchanged; only a real
    // error is shown.
    if (row)
        ctx().w_dsccliente = shell::fieldText(*row, "dsccliente");
    else if (!error.isEmpty())
        msg::show(error, msg::Icon::Critical);
}

/*
 * Builds the main window: a menu bar, the store heading with the logo, three frames of picture
 * buttons, the list of pending orders and the support contact. Every button and menu entry is
 * registered through wire or wireByContext, together with the names of the windows it needs.
 * refreshEnabled enables a control only when all those names are registered; it runs at
 * construction, at each formLoad and whenever the registry registers a window. formLoad runs
 * startup, fills the heading and order list from the resulting view and reports a database it
 * could not read. uscita closes this window and several data windows, and quits once no top-level
 * window is visible.
 */
#include "shell/ui/main.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/context.h"
#include "common/ui/msgbox.h"
#include "common/ui/ui.h"
#include "platform/paths.h"
#include "platform/settings.h"
#include "shell/dispatch.h"
#include "shell/store_context.h"

namespace {
// Command6 requires only this name, so it stays disabled unless a window is registered under "-";
// its action does nothing.
const QString kNever = QStringLiteral("-");

// The program's own logo: a shopping basket over the initials, drawn once.
QPixmap logoPixmap() {
    // The logo is drawn on a transparent 150×150 pixmap: a green rounded square, a white basket
    // outline with a handle above it, and "GO" in the lower band.
    QPixmap pm(150, 150);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1b, 0x5e, 0x20));
    p.drawRoundedRect(QRectF(5, 5, 140, 140), 24, 24);
    p.setPen(QPen(Qt::white, 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath basket;
    basket.moveTo(30, 45);
    basket.lineTo(120, 45);
    basket.lineTo(108, 85);
    basket.lineTo(42, 85);
    basket.closeSubpath();
    p.drawPath(basket);
    // Angles are in sixteenths of a degree, so 0 to 180*16 draws the upper half of the 50×50
    // circle, which forms the handle.
    p.drawArc(QRectF(50, 20, 50, 50), 0, 180 * 16);
    p.setPen(Qt::white);
    QFont f(QStringLiteral("Liberation Sans"), 26, QFont::Bold);
    p.setFont(f);
    p.drawText(QRectF(5, 90, 140, 50), Qt::AlignCenter, QStringLiteral("GO"));
    return pm;
}
}  // namespace

Main::Main(QWidget* parent) : Form(parent) {
    setObjectName(QStringLiteral("Main"));
    setWindowTitle(QStringLiteral("Gestione Ordini "));
    auto* root = new QVBoxLayout(this);
    auto* bar = new QMenuBar(this);
    bar->setObjectName(QStringLiteral("menuBar"));
    root->setMenuBar(bar);

    // store code, name, version and the logo
    auto* top = new QHBoxLayout;
    m_Picture1 = new QFrame(this);
    m_Picture1->setObjectName(QStringLiteral("Picture1"));
    auto* picLayout = new QVBoxLayout(m_Picture1);
    picLayout->setContentsMargins(0, 0, 0, 0);
    m_Picture2 = new QLabel(m_Picture1);
    m_Picture2->setObjectName(QStringLiteral("Picture2"));
    m_Picture2->setPixmap(logoPixmap());
    picLayout->addWidget(m_Picture2);
    top->addWidget(m_Picture1);
    auto* store = new QVBoxLayout;
    m_codazw = new QLineEdit(QStringLiteral("codazi"), this);
    m_codazw->setObjectName(QStringLiteral("codazw"));
    m_codazw->setReadOnly(true);
    m_codazw->setMaximumWidth(ui::twips(1500));
    m_desazw = new QLineEdit(QStringLiteral("ragione sociale"), this);
    m_desazw->setObjectName(QStringLiteral("desazw"));
    m_desazw->setReadOnly(true);
    QFont big = m_desazw->font();
    big.setPointSize(14);
    big.setBold(true);
    m_desazw->setFont(big);
    m_codazw->setFont(big);
    m_indirw = new QLineEdit(this);
    m_indirw->setObjectName(QStringLiteral("indirw"));
    m_indirw->setReadOnly(true);
    store->addWidget(m_codazw);
    store->addWidget(m_desazw);
    store->addWidget(m_indirw);
    store->addStretch();
    top->addLayout(store, 1);
    root->addLayout(top);

    // the three frames of picture buttons and the pending orders
    auto* middle = new QHBoxLayout;
    // Makes a captioned group box that stacks the given buttons vertically, in the order given.
    auto frame = [this](const char* caption, std::initializer_list<QAbstractButton*> buttons) {
        auto* box = new QGroupBox(QString::fromUtf8(caption), this);
        auto* l = new QVBoxLayout(box);
        for (QAbstractButton* b : buttons) l->addWidget(b);
        return box;
    };
    middle->addWidget(
        frame("Ordini",
              {pictureButton("Command1", "Ricezione", "Ricezione da terminalino Telxon",
                             QStyle::SP_ArrowDown),
               pictureButton("Command2", "Acquisizione", "Acquisizione e contrllo dati trasmessi",
                             QStyle::SP_DialogOpenButton),
               pictureButton("Command3", "Gestione", "Modificare, stampare, totalizzare l' ordine",
                             QStyle::SP_FileDialogDetailedView)}));
    middle->addWidget(frame(
        "Listino", {pictureButton("Command4", "Offerte", "Offerte promozionali",
                                  QStyle::SP_FileDialogInfoView),
                    pictureButton("Command10", "Variazioni Prezzi",
                                  "Consultazione Variazioni Prezzo", QStyle::SP_BrowserReload),
                    pictureButton("Command9", "Listino", "Consultazione Listino",
                                  QStyle::SP_FileDialogListView)}));
    middle->addWidget(
        frame("Aggiornamenti",
              {pictureButton("Command7", "Agg.Listino Via Internet", {}, QStyle::SP_DriveNetIcon),
               pictureButton("Command6", "Importa Listino da Excel", {}, QStyle::SP_FileIcon),
               pictureButton("Command5", "Aggiorna Software", {}, QStyle::SP_ComputerIcon)}));
    auto* orders = new QVBoxLayout;
    orders->addWidget(new QLabel(QStringLiteral("Controllo Ordini"), this));
    m_File1 = new QListWidget(this);
    m_File1->setObjectName(QStringLiteral("File1"));
    m_File1->setSelectionMode(QAbstractItemView::SingleSelection);
    orders->addWidget(m_File1);
    middle->addLayout(orders, 1);
    root->addLayout(middle, 1);

    // support contact of the installation, and the drive
    auto* bottom = new QHBoxLayout;
    auto* support = new QGroupBox(QStringLiteral("Assistenza"), this);
    support->setObjectName(QStringLiteral("Assistenza"));
    auto* sl = new QVBoxLayout(support);
    using platform::Key;
    const std::pair<const char*, Key> contact[] = {{"assistenza_nome", Key::SupportName},
                                                   {"assistenza_indirizzo", Key::SupportAddress},
                                                   {"assistenza_localita", Key::SupportTown},
                                                   {"assistenza_telefono", Key::SupportPhone}};
    for (const auto& [name, key] : contact) {
        // The four contact lines and the maker box are read from the settings once, when the
        // window is built.
        auto* l = new QLabel(platform::Settings::text(key), support);
        l->setObjectName(QString::fromLatin1(name));
        sl->addWidget(l);
    }
    auto* maker = new QLineEdit(platform::Settings::text(Key::SupportMaker), support);
    maker->setObjectName(QStringLiteral("ditta"));
    maker->setReadOnly(true);
    sl->addWidget(maker);
    bottom->addWidget(support, 1);
    m_Drive1 = new QComboBox(this);
    m_Drive1->setObjectName(QStringLiteral("Drive1"));
    m_Drive1->addItem(QString::fromLatin1(shell::kDrive));
    m_Drive1->hide();
    m_Label2 = new QLabel(this);
    m_Label2->setObjectName(QStringLiteral("Label2"));
    bottom->addWidget(m_Label2, 0, Qt::AlignBottom);
    root->addLayout(bottom);

    buildMenus(bar);

    // Turns a window name into an action that opens it. The name is copied into a QString inside
    // the closure, so the char pointer is needed only during this call.
    auto show = [](const char* window) {
        return [w = QString::fromLatin1(window)] { showWindow(w); };
    };
    // Command1 requires Ord06, the window that ricezione opens. Command2 requires nothing, because
    // acquisizione chooses its window at click time and checks it then.
    wire(button("Command1"), {"Ord06"}, [this] { ricezione(); });
    wire(button("Command2"), {}, [this] { acquisizione(); });
    wire(button("Command3"), {"Ord03"}, [this] { gestione(); });
    wire(button("Command4"), {"art16t"}, show("art16t"));
    wire(button("Command5"), {"agg_software"}, [this] { aggiornaSoftware(); });
    wire(button("Command6"), {kNever}, [] {});
    // This requirement is recomputed at every refresh from `w_cedi`, so the button follows the
    // store's price-list source. That is why formLoad refreshes after startup has read it.
    wireByContext(
        button("Command7"),
        [] { return QStringList{shell::priceListDownloadWindow(ctx().w_cedi)}; },
        [this] { listinoInternet(); });
    wire(button("Command9"), {"art06b"}, [this] {
        // the button gets its plain look back when the price list closes
        if (Form* f = forms::showWindow(QStringLiteral("art06b")))
            connect(f, &QObject::destroyed, this, &Main::restyleListino);
    });
    wire(button("Command10"), {"art08"}, show("art08"));
    wire(action("mnuins"), {"art06"}, show("art06"));
    wire(action("mnustlis"), {"prt02"}, show("prt02"));
    wire(action("mnuext"), {}, [this] { uscita(); });
    wire(action("mnugestord"), {"Ord03"}, [this] { gestione(); });
    wire(action("mnurot"), {"Ord06"}, show("Ord06"));
    wire(action("trxtlx"), {"Trxtelex"}, show("Trxtelex"));
    wire(action("ctrord"), {"arc03"}, show("arc03"));
    wire(action("imp_ord_ex"), {"lis06b"}, show("lis06b"));
    wire(action("cancord"), {"ord04"}, show("ord04"));
    wire(action("mnupcsart"), {"TrxLis"}, show("TrxLis"));
    wire(action("agsw"), {"agg_software"}, [this] { aggiornaSoftware(); });
    wire(action("sca_tuvo"), {"trxManuale"}, show("trxManuale"));
    wire(action("nmuruinr"), {"Ord07"}, show("Ord07"));
    wire(action("mnacqconinv"), {"Trxinvent"}, show("Trxinvent"));
    wire(action("mnstna"), {"Ord09"}, show("Ord09"));
    wire(action("mnuinvst"), {"prt01a"}, show("prt01a"));
    wire(action("mnudb"), {"Ord06a"}, [this] { creaFileTelxon(); });
    wire(action("creamet"), {"Ord06b"}, [this] { creaFileMeteor(); });
    wire(action("mnuven"), {"arc04"}, show("arc04"));
    wire(action("ricr_fat"), {"Trxfat"}, show("Trxfat"));
    wire(action("mnubak"), {"back01"}, show("back01"));
    wire(action("datiazi"), {"cli01"}, show("cli01"));
    wire(action("mnuctrtrx"), {"Trxvar"}, show("Trxvar"));
    refreshEnabled();
    // A window registered after construction enables its buttons and entries without reloading
    // this window.
    connect(&forms::Registry::instance(), &forms::Registry::registered, this,
            &Main::refreshEnabled);
}

QAbstractButton* Main::pictureButton(const char* name, const QString& caption,
                                     const QString& tooltip, int icon) {
    auto* b = new QToolButton(this);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    if (!tooltip.isEmpty()) b->setToolTip(tooltip);
    b->setIcon(style()->standardIcon(static_cast<QStyle::StandardPixmap>(icon)));
    b->setIconSize(QSize(40, 40));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setMinimumSize(ui::twips(2200), ui::twips(1200));
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    return b;
}

QAction* Main::entry(QMenu* menu, const char* name, const QString& caption) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

void Main::buildMenus(QMenuBar* bar) {
    auto menu = [this, bar](const char* name, const QString& caption) {
        QMenu* m = bar->addMenu(caption);
        m->setObjectName(QString::fromLatin1(name));
        // The menu's own action is named with "_menu" added, so action(name) does not find a
        // menu's title action under the menu's name.
        m->menuAction()->setObjectName(QString::fromLatin1(name) + "_menu");
        return m;
    };
    QMenu* art = menu("mnuarticoli", QStringLiteral("&Articoli"));
    entry(art, "mnuins", QStringLiteral("&Gestione Listino"));
    QMenu* st = art->addMenu(QStringLiteral("&Stampe"));
    st->setObjectName(QStringLiteral("mnust"));
    entry(st, "mnustlis", QStringLiteral("&Listino"));
    art->addSeparator()->setObjectName(QStringLiteral("mnurr"));
    entry(art, "mnuext", QStringLiteral("&Uscita"));

    QMenu* ord = menu("mnuordini", QStringLiteral("&Ordini"));
    entry(ord, "mnugestord", QStringLiteral("&Gestione"));
    entry(ord, "mnurot", QStringLiteral("&Ricezione Terminalino"));
    entry(ord, "trxtlx", QStringLiteral("&Acquisizione "));
    entry(ord, "ctrord", QStringLiteral("&Controllo ordini per la trasmissione"));
    entry(ord, "imp_ord_ex", QStringLiteral("Importa Ordine da file Excel"));
    entry(ord, "cancord", QStringLiteral("&Cancellazione Ordini"));

    QMenu* agg = menu("mnuagc", QStringLiteral("Ag&giornamenti"));
    entry(agg, "mnupcsart", QStringLiteral("Aggiornamento Listini Magazzino/Delivery/Offerte"));
    entry(agg, "agsw", QStringLiteral("Aggiornamento software"));
    entry(agg, "sca_tuvo", QStringLiteral("Scarico Manuale Tuvo"));

    m_mnuinv = menu("mnuinv", QStringLiteral("&Inventario"));
    entry(m_mnuinv, "nmuruinr", QStringLiteral("Ricezione dati"));
    entry(m_mnuinv, "mnacqconinv", QStringLiteral("Acquisizione e Controllo"));
    entry(m_mnuinv, "mnstna", QStringLiteral("Modifica "));
    entry(m_mnuinv, "mnuinvst", QStringLiteral("Stampa "));

    QMenu* uti = menu("mnuuti", QStringLiteral("&Utiliy"));
    entry(uti, "mnudb", QStringLiteral("&Crea File x Term.telxon per Ordini"));
    entry(uti, "creamet", QStringLiteral("&Crea file per terminalino METEOR Ordini"));
    entry(uti, "mnuven", QStringLiteral("&Acquisizione dati altri Punti Vendita"));
    entry(uti, "ricr_fat", QStringLiteral("Ricreo fattura Ultimo Scarico"));
    entry(uti, "mnubak", QStringLiteral("&Crea Backup"));
    entry(uti, "datiazi", QStringLiteral("&Dati Punto vendita"));

    QMenu* per = menu("mnuper", QStringLiteral("&Controlli"));
    entry(per, "mnuctrtrx", QStringLiteral("&Controllo ordini Trasmessi"));
}

QAbstractButton* Main::button(const QString& name) const {
    // findChild searches all descendants and returns null when no object has this name.
    return findChild<QAbstractButton*>(name);
}

QAction* Main::action(const QString& name) const { return findChild<QAction*>(name); }

void Main::wire(QObject* control, QStringList windows, std::function<void()> run) {
    // The fixed list is captured by value, so both kinds of wiring share one stored form: a
    // function that yields the names.
    wireByContext(
        control, [windows] { return windows; }, std::move(run));
}

void Main::wireByContext(QObject* control, std::function<QStringList()> windows,
                         std::function<void()> run) {
    // The assert only works in debug builds. A null control, or one that is neither a button nor
    // an action, gets no connection but is still recorded, and refreshEnabled's casts then pass
    // over it.
    Q_ASSERT(control);
    if (auto* b = qobject_cast<QAbstractButton*>(control))
        connect(b, &QAbstractButton::clicked, this, [run] { run(); });
    else if (auto* a = qobject_cast<QAction*>(control))
        connect(a, &QAction::triggered, this, [run] { run(); });
    // The function is stored, not its result, so refreshEnabled asks for the names afresh each
    // time.
    m_wired << Wired{control, std::move(windows)};
}

void Main::refreshEnabled() {
    for (const Wired& w : m_wired) {
        bool on = true;
        // Every required name must be registered. An empty list leaves the control enabled, as for
        // Command2 and "mnuext".
        for (const QString& name : w.windows()) on = on && isRegistered(name);
        if (auto* b = qobject_cast<QAbstractButton*>(w.control)) b->setEnabled(on);
        if (auto* a = qobject_cast<QAction*>(w.control)) a->setEnabled(on);
    }
}

void Main::formLoad() {
    shell::StartupView view;
    QString error;
    // A failed startup still fills the widgets from whatever the view holds; the message follows,
    // after the window is filled.
    m_loadOk = shell::runStartup(&view, &error);
    m_Label2->setText(view.drive);
    m_codazw->setText(view.codazw);
    m_desazw->setText(view.desazw);
    ui::fitText(m_desazw);
    m_Picture1->setVisible(view.logoVisible);
    // The Inventario menu and its title in the bar are disabled at every load. refreshEnabled only
    // changes the entries inside the menu, so they stay unreachable.
    m_mnuinv->setEnabled(false);
    m_mnuinv->menuAction()->setEnabled(false);
    m_File1->clear();
    m_File1->addItems(view.pendingOrders);
    m_indirw->setText(view.version);
    refreshEnabled();  // the price-list source has just been read
    if (!m_loadOk)
        msg::show(QStringLiteral("Impossibile leggere il database del programma:\n") + error,
                  msg::Icon::Critical);
}

void Main::reloadData() {
    // Refreshes only the pending-order list from the drive, without running startup again.
    m_File1->clear();
    m_File1->addItems(shell::pendingOrderFiles(ctx().drive));
}

void Main::ricezione() {
    // the download tool writes new acquisition files: old ones must not be read again
    platform::paths::removeMatching(ctx().drive + "\\meteor\\eacq*.*");
    showWindow(QStringLiteral("Ord06"));
}

void Main::acquisizione() {
    // A null target returns without any message. A target whose data file is missing is reported
    // before its window is even looked up.
    const auto target = shell::terminalDispatch(ctx());
    if (!target) return;
    if (!target->fileExists) {
        msg::show(QStringLiteral("File Dati Terminalino non esiste ..."), msg::Icon::Critical);
        return;
    }
    if (!isRegistered(target->window))
        msg::show(QStringLiteral("La finestra di acquisizione \"%1\" non è disponibile.")
                      .arg(target->window),
                  msg::Icon::Information);
    else
        showWindow(target->window);
}

void Main::gestione() {
    // `w_da_trx` is set to 0 each time Ord03 is opened from this window.
    ctx().w_da_trx = 0;
    showWindow(QStringLiteral("Ord03"));
}

void Main::aggiornaSoftware() {
    showWindow(QStringLiteral("agg_software"));
    // After opening the updater, this window leaves through uscita; the program keeps running
    // while the updater window is visible.
    uscita();
}

void Main::listinoInternet() { showWindow(shell::priceListDownloadWindow(ctx().w_cedi)); }

void Main::creaFileTelxon() {
    // The terminal's article file is deleted before Ord06a opens. QFile::remove just returns false
    // when the file does not exist.
    QFile::remove(platform::paths::native(QStringLiteral("c:\\Telxon\\dati\\articoli.dat")));
    ctx().w_titolo = QStringLiteral("Configurazione del terminalino per la Gestione Ordini..");
    showWindow(QStringLiteral("Ord06a"));
}

void Main::creaFileMeteor() {
    QFile::remove(platform::paths::native(QStringLiteral("c:\\meteor\\articoli.dat")));
    showWindow(QStringLiteral("Ord06b"));
}

void Main::restyleListino() {
    QAbstractButton* b = button(QStringLiteral("Command9"));
    if (!b) return;
    // Gives Command9 the palette Qt uses for a button of its class and the caption it had at
    // construction.
    b->setPalette(QApplication::palette(b));
    b->setText(QStringLiteral("Listino"));
    b->update();
}

void Main::uscita() {
    unloadMe();
    // Only these four data windows are closed together with this one.
    for (const char* name : {"TrxArt", "Trxtelex", "trxord", "Ord01"}) {
        forms::unloadWindow(QString::fromLatin1(name));
    }
    // the other windows stay open; the program ends with the last of them
    QTimer::singleShot(0, qApp, [] {
        // The zero timer runs this after the current click has returned to the event loop. Any
        // visible top-level window keeps the program running.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible()) return;
        QCoreApplication::quit();
    });
}

#pragma once
// What the tests of the price-list download windows share: a loopback FTP server the store's
// context points at, and the window opened, run and checked.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <functional>

#include "common/context.h"
#include "common/db.h"
#include "common/schema.h"
#include "common/ui/forms.h"
#include "platform/settings.h"
#include "shell/ui/main.h"
#include "support/fixture.h"
#include "support/ftpserver.h"

namespace testing_go {

template <class Window>
class DownloadWindowTest : public RootTest {
protected:
    // Starts the server on `served` and points the price-list settings and the context at it.
    void startServer() {
        ASSERT_TRUE(served.isValid());
        port = ftpd.start(served.path(), "negozio", "segreta");
        ASSERT_NE(port, 0);
        pointAtServer();
    }
    // The store's context and the price-list port as a run over the server needs them.
    void pointAtServer() {
        platform::Settings::setValue(platform::Key::PriceListPort, port);
        ctx().drive = "c:";
        ctx().w_host = "127.0.0.1";
        ctx().w_user = "negozio";
        ctx().w_pass = "segreta";
        ctx().w_listino = "01";
        ctx().w_tipoftp = 0;
        ctx().w_ftp_esito = 0;
    }
    Window* open() {
        Window* w = forms::show<Window>();
        EXPECT_TRUE(w);
        return w;
    }
    // Presses OK; the run ends before the click returns.
    Window* run() {
        Window* w = open();
        w->template findChild<QPushButton*>("Cmd_ric")->click();
        EXPECT_FALSE(w->busy());
        return w;
    }
    static QString label3(Window* w) { return w->template findChild<QLabel*>("Label3")->text(); }
    // The state every run ends in: exit usable, OK not, bar hidden.
    static void expectClosed(Window* w) {
        EXPECT_TRUE(w->template findChild<QPushButton*>("Command1")->isEnabled());
        EXPECT_FALSE(w->template findChild<QPushButton*>("Cmd_ric")->isEnabled());
        EXPECT_TRUE(w->template findChild<QProgressBar*>("ProgressBar1")->isHidden());
    }

    // The store of price-list source `cedi` with the server in the sibling program's table; the
    // main window started over them; its "Agg.Listino Via Internet" pressed: the window it shows.
    // `spoil`, given the sibling database's file, changes it before the start.
    Window* fromTheMainWindow(const platform::Database& db, const char* cedi,
                              const std::function<void(const QString&)>& spoil = {}) {
        EXPECT_TRUE(
            db.exec("INSERT INTO clienti (codcliente, dsccliente, listino, cedi, iper) "
                    "VALUES (1, 'NEGOZIO', '01', ?, '0')",
                    {QString::fromLatin1(cedi)}));
        auto sibling = platform::Database::open(db::nativeFile("c:\\plano\\dati.mdb"),
                                                platform::Database::Mode::CreateIfMissing);
        EXPECT_TRUE(sibling && schema::create(*sibling, schema::siblingTables()));
        EXPECT_TRUE(
            sibling->exec("INSERT INTO offtabrete (descrizione, host, user, pass) "
                          "VALUES ('listini', '127.0.0.1', 'negozio', 'segreta')"));
        if (spoil) spoil(sibling->file());
        resetContext();
        Main* m = forms::show<Main>();
        if (!m || !m->loadOk()) return nullptr;
        QAbstractButton* command7 = m->button("Command7");
        EXPECT_TRUE(command7->isEnabled());
        command7->click();
        Window* w = forms::instance<Window>();
        EXPECT_TRUE(w && w->isVisible());
        return w;
    }

    QTemporaryDir served;
    FtpServer ftpd;
    quint16 port = 0;
};

}  // namespace testing_go

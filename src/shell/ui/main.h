#pragma once
// The start-up window and hub of the program: menus and picture buttons that show every window.
#include <QHash>
#include <QString>
#include <functional>

#include "common/ui/forms.h"

class QAbstractButton;
class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QComboBox;

class Main : public Form {
    Q_OBJECT
public:
    explicit Main(QWidget* parent);
    // The start-up: store context, site, pending orders, schema upgrade, server settings.
    void formLoad() override;
    // Lists the pending order files again (after a window wrote or deleted one).
    void reloadData() override;
    // False when the load step could not read or upgrade the main database (the user was told).
    bool loadOk() const { return m_loadOk; }

    // Every command of this window that shows a window (by its registered name, "Ord03",
    // "TrxLis2" ...) is disabled until that window is registered (forms::registerForm), also on a
    // loaded main window.
    static bool isRegistered(const QString& window) { return forms::isRegistered(window); }
    // Shows a registered window; false when none is registered under that name.
    static bool showWindow(const QString& window) { return forms::showWindow(window) != nullptr; }

    // A picture button ("Command9") or a menu entry ("mnubak") by its control name.
    QAbstractButton* button(const QString& name) const;
    QAction* action(const QString& name) const;

    // The commands.
    void ricezione();         // Command1
    void acquisizione();      // Command2: terminal dispatch
    void gestione();          // Command3, mnugestord
    void aggiornaSoftware();  // Command5, agsw
    void listinoInternet();   // Command7
    void creaFileTelxon();    // mnudb
    void creaFileMeteor();    // creamet
    void uscita();            // mnuext

private:
    void buildMenus(class QMenuBar* bar);
    QAbstractButton* pictureButton(const char* name, const QString& caption, const QString& tooltip,
                                   int icon);
    QAction* entry(QMenu* menu, const char* name, const QString& caption);
    // Connects a control to its command; `windows` are the windows it needs to be enabled
    // (none: always enabled; {"-"}: never, the command has no operation).
    void wire(QObject* control, QStringList windows, std::function<void()> run);
    // The same for a command whose window depends on the store context: `windows` is asked again
    // at each refresh.
    void wireByContext(QObject* control, std::function<QStringList()> windows,
                       std::function<void()> run);
    void refreshEnabled();
    void restyleListino();

    bool m_loadOk = true;
    QLabel* m_Label2 = nullptr;
    QComboBox* m_Drive1 = nullptr;
    QListWidget* m_File1 = nullptr;
    QLineEdit* m_codazw = nullptr;
    QLineEdit* m_desazw = nullptr;
    QLineEdit* m_indirw = nullptr;
    QFrame* m_Picture1 = nullptr;
    QLabel* m_Picture2 = nullptr;
    QMenu* m_mnuinv = nullptr;
    struct Wired {
        QObject* control;
        std::function<QStringList()> windows;
    };
    QList<Wired> m_wired;
};

#include "shell/startup.h"

#include "common/db.h"
#include "common/forms.h"
#include "common/msgbox.h"
#include "shell/main.h"
#include "shell/windows.h"

namespace shell {

// Opens the main database, registers the windows and shows the main window; returns 1, unloading
// the window, when the database cannot open or the window fails to load, else 0.
int start() {
    QString error;
    if (!db::main(&error)) {
        msg::show(QStringLiteral("Impossibile aprire il database del programma:\n") + error,
                  msg::Icon::Critical);
        return 1;
    }
    registerWindows();
    Main* m = forms::show<Main>();
    if (!m || !m->loadOk()) {
        forms::unload<Main>();
        return 1;
    }
    return 0;
}

}  // namespace shell

/*
 * Opens the main database, telling the user with a prefixed message when that fails, then shows
 * Main. It returns 1, unloading Main, when Main is missing or its load reports failure, and
 * returns 0 otherwise.
 */
#include "shell/ui/startup.h"

#include "common/db.h"
#include "common/ui/forms.h"
#include "common/ui/msgbox.h"
#include "shell/ui/main.h"

namespace shell {

int start() {
    if (!db::mainOrTell(QStringLiteral("Impossibile aprire il database del programma:\n")))
        return 1;
    Main* m = forms::show<Main>();
    if (!m || !m->loadOk()) {
        forms::unload<Main>();
        return 1;
    }
    return 0;
}

}  // namespace shell

#include "shell/startup.h"

#include <QLabel>

#include "common/forms.h"

namespace shell {
namespace {
// Placeholder main window until the shell is built.
class MainPlaceholder : public Form {
public:
    explicit MainPlaceholder(QWidget* parent) : Form(parent) {
        setWindowTitle("Gestione Ordini");
        auto* l = new QLabel("Gestione Ordini", this);
        l->setMinimumSize(400, 200);
    }
};
}  // namespace

int start() {
    forms::show<MainPlaceholder>();
    return 0;
}
}  // namespace shell

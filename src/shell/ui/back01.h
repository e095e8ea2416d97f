#pragma once
// "Creazione copia di Backup": copies the main database to a file the user chooses.
#include "common/ui/forms.h"

class QLineEdit;
namespace shell {
class FileBrowser;
}

class back01 : public Form {
    Q_OBJECT
public:
    explicit back01(QWidget* parent);
    void formLoad() override;
    void modificaPath();  // Command1
    void ok();            // cmdok: the copy

private:
    QLineEdit* m_Text1;
    shell::FileBrowser* m_lists;
};

#pragma once
// "Controllo Ordini": the acknowledgements of this store's orders on the distribution centre
// server.
#include "common/ui/forms.h"
#include "platform/ftp.h"

class QLabel;
class QListWidget;
class QPushButton;

class Trxvar : public Form {
    Q_OBJECT
public:
    explicit Trxvar(QWidget* parent);
    void formLoad() override;
    // Fills the list from the server's listing.
    void via_ftp();

private:
    platform::Ftp m_FTP;
    QLabel* m_Label1 = nullptr;
    QListWidget* m_Text1 = nullptr;
    QPushButton* m_Command1 = nullptr;
};

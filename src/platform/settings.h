#pragma once
// The installation's settings: <root>/settings.ini, readable by its owner only.
#include <QString>
#include <QVariant>

namespace platform {

class Ftp;

// The cooperative's files that have a name of their own, under the root.
inline const QString kCoopNoEanFile = QStringLiteral("\\app\\art_rupa.txt");
inline const QString kCoopEanFile = QStringLiteral("\\app\\codean.txt");
// The sibling program's folder that its document import files go to.
inline const QString kDocumentsImportFolder = QStringLiteral("\\programmi\\plano");

// Every setting, once: enum name, key in the file, default. Adding a setting is adding a line.
// A default may be an expression (paths::root() + "/x"); it is worked out at each read.
// Server passwords are kept here and nowhere else; the file is mode 0600.
#define GO_SETTINGS(X)                                                            \
    X(SoftwareHost, "software/host", QString())                                   \
    X(SoftwarePort, "software/port", 21)                                          \
    X(SoftwareUser, "software/user", QString())                                   \
    X(SoftwarePassword, "software/password", QString())                           \
    X(SoftwareWebhostFolder, "software/webhost_folder", QString())                \
    X(SoftwarePassive, "software/passive", true)                                  \
    X(SoftwareTls, "software/tls", false)                                         \
    X(SoftwareListsPassword, "software/lists_password", QString())                \
    X(OrderHost, "order/host", QString())                                         \
    X(OrderPort, "order/port", 2121)                                              \
    X(OrderUser, "order/user", QString())                                         \
    X(OrderPassword, "order/password", QString())                                 \
    X(OrderTls, "order/tls", false)                                               \
    X(DistributionHost, "distribution/host", QString())                           \
    X(DistributionPort, "distribution/port", 21)                                  \
    X(DistributionUser, "distribution/user", QStringLiteral("ordini"))            \
    X(DistributionPassword, "distribution/password", QString())                   \
    X(DistributionTls, "distribution/tls", false)                                 \
    X(PriceListPort, "pricelist/port", 21)                                        \
    X(PriceListFolder, "pricelist/folder", QString())                             \
    X(PriceListTls, "pricelist/tls", false)                                       \
    X(PriceListWholesalerFolder, "pricelist/wholesaler_folder", QString())        \
    X(PriceListModemCommand, "pricelist/modem_command", QString())                \
    X(DocumentsImportFolder, "documents/import_folder", kDocumentsImportFolder)   \
    X(FtpConnectTimeout, "ftp/connect_timeout", 15)                               \
    X(FtpStallTimeout, "ftp/stall_timeout", 60)                                   \
    X(SoftwareWorkbookFolder, "software/workbook_folder", QString())              \
    X(WorkbookViewer, "workbook/viewer", QStringLiteral("xdg-open"))              \
    X(PromotionWorkbookFolder, "promotions/workbook_folder",                      \
      paths::root() + QStringLiteral("/velt/promozioni"))                         \
    X(PrinterPdfFolder, "printer/pdf_folder", QString())                          \
    X(InventoryArticlesDb, "inventory/articles_db", QString())                    \
    X(PromotionsArticlesDb, "promotions/articles_db", QString())                  \
    X(SupportName, "assistenza/nome", QString())                                  \
    X(SupportAddress, "assistenza/indirizzo", QString())                          \
    X(SupportTown, "assistenza/localita", QString())                              \
    X(SupportPhone, "assistenza/telefono", QString())                             \
    X(SupportMaker, "assistenza/ditta", QString())                                \
    X(CoopArticlesFile, "cooperative/articles_file", QString())                   \
    X(CoopNoEanFile, "cooperative/noean_file", kCoopNoEanFile)                    \
    X(CoopEanFile, "cooperative/ean_file", kCoopEanFile)                          \
    X(CoopName, "cooperative/name", QString())                                    \
    X(CoopTown, "cooperative/town", QString())                                    \
    X(ToolTcos, "tools/tcos", QString())                                          \
    X(ToolAggt, "tools/aggt", QString())                                          \
    X(ToolTcom, "tools/tcom", QString())                                          \
    X(ToolRsfter, "tools/rsfter", QString())                                      \
    X(ToolAggo, "tools/aggo", QString())                                          \
    X(ToolScarico, "tools/scarico", QString())                                    \
    X(ToolIrRead, "tools/ir_read", QString())                                     \
    X(MeteorArticleList, "terminals/meteor_article_list", QString())              \
    X(DocumentFirmHeading, "document/firm_heading", QStringLiteral("DORVAL SNC")) \
    X(DocumentFirmStreet, "document/firm_street", QString())                      \
    X(DocumentFirmTown, "document/firm_town", QString())                          \
    X(DocumentAgentHeading, "document/agent_heading", QString())                  \
    X(MailHost, "mail/host", QString())                                           \
    X(MailPort, "mail/port", 25)                                                  \
    X(MailUser, "mail/user", QString())                                           \
    X(MailTls, "mail/tls", QStringLiteral("starttls"))                            \
    X(ToolMailClient, "tools/mail_client", QStringLiteral("xdg-email --attach"))

enum class Key {
#define GO_SETTING_ENUM(id, key, def) id,
    GO_SETTINGS(GO_SETTING_ENUM)
#undef GO_SETTING_ENUM
};

class Settings {
public:
    // <root>/settings.ini.
    static QString path();
    // Makes the file when missing, writes every key it lacks with its default, and makes it
    // readable and writable by its owner only. Every read and write below does this first.
    static bool ensureFile(QString* error = nullptr);

    static QVariant value(Key key);
    static QString text(Key key) { return value(key).toString(); }
    static int number(Key key) { return value(key).toInt(); }
    static bool flag(Key key) { return value(key).toBool(); }
    // A number or a flag that cannot be read as one (a port "abc", a time limit of -5 seconds, a
    // flag "forse") or a choice that is none of its values reads as the default; problem() then
    // says so, naming the key and its value, in a text for the user. Empty when the value can be
    // read or is not set.
    static QString problem(Key key);
    static void setValue(Key key, const QVariant& value);
    // A setting that names a file or folder: a relative path lies under the root; empty when the
    // setting is.
    static QString location(Key key);

    // The key as written in the file ("order/host"): what a message names when a setting is empty.
    static QString name(Key key);
    // What a command says when a setting it cannot do without is empty, naming the key (as name()
    // gives it) and this file.
    static QString missing(const QString& keyName);
    static QString missing(Key key) { return missing(name(key)); }
    static QVariant defaultValue(Key key);
};

// The FTP servers the program talks to. The price-list server's host, user and password come
// from the sibling program's database, so for it only port, passive mode, TLS and bounds are set.
enum class Server { Software, Order, Distribution, PriceList };

// Gives `ftp` the server's settings and the FTP bounds. Returns the name of the first setting the
// connection cannot do without (host, user) that is empty, or an empty text when none is. A
// setting of the connection that cannot be read becomes the client's settingsError().
QString configureFtp(Ftp& ftp, Server server);

}  // namespace platform

#include "articles/ui/trxart.h"

namespace {

ReceptionWindow::Member member() {
    return {
        .caption = QStringLiteral("Aggiornamento Articoli"),
        .heading = QStringLiteral(
            "Programma per acquisizione variazioni articoli dal Gruppo Zeze R.u.p.a."),
        .button = QStringLiteral("OK"),
        .done = QStringLiteral("Aggiornamento  terminato con esito positivo ....."),
        .fileReady = QStringLiteral("File per terminali Telxon pronto......."),
        .fileReadyName = "label2",
        .missingFile = QStringLiteral(
            "Manca il file articoli della cooperativa: impostare %1 in settings.ini."),
        .fileKey = platform::Key::CoopArticlesFile,
        .height = 4000,
        .progress = true,
    };
}

}  // namespace

TrxArt::TrxArt(QWidget* parent) : ReceptionWindow(parent, member()) {}

cooperative::Result TrxArt::load(const platform::Database& db, const QString& file,
                                 const cooperative::Progress& progress) {
    return cooperative::loadArticles(db, file, cooperative::varartPath(), progress);
}

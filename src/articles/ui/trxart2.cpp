/*
 * A reception without a bar: plainMember supplies its texts under its own heading, CoopNoEanFile
 * names its file, and loadArticlesNoEan does the load.
 */
#include "articles/ui/trxart2.h"

TrxArt2::TrxArt2(QWidget* parent)
    : ReceptionWindow(
          parent,
          plainMember(
              QStringLiteral(
                  "Programma per acquisizione articoli dal Gruppo Zeze R.u.p.a. non carica EAN"),
              platform::Key::CoopNoEanFile)) {}

cooperative::Result TrxArt2::load(const platform::Database& db, const QString& file) {
    return cooperative::loadArticlesNoEan(db, file);
}

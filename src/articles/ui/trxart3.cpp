/*
 * A reception without a bar: plainMember supplies its texts, CoopEanFile names its file, and the
 * load is handed to cooperative::loadEans.
 */
#include "articles/ui/trxart3.h"

TrxArt3::TrxArt3(QWidget* parent)
    : ReceptionWindow(parent, plainMember(QStringLiteral("Programma per acquisizione variazioni "
                                                         "articoli dal Gruppo Zeze R.u.p.a."),
                                          platform::Key::CoopEanFile)) {}

cooperative::Result TrxArt3::load(const platform::Database& db, const QString& file) {
    return cooperative::loadEans(db, file);
}

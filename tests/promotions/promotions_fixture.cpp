/*
 * Builds the database the promotion tests start from. It fixes the clock and the context's
 * customer, adds articles 101 to 106 and two 2023 orders, then the headers of promotions 7 and 8
 * with six lines each taken from the Row tables. The helpers read lines back through
 * `promotions::lines` and find them by `bns`, so they need `SetUp` to have run.
 */
#include "promotions_fixture.h"

#include <QSqlQuery>

namespace promotions_test {
namespace {

// `ric` is a QVariant so that a null value can mean "leave the line's ric unset", as distinct from
// 0.
struct Row {
    int bns;
    const char* articoli;
    const char* eanrig;
    const char* descrizione;
    int imballo;
    double costof;
    QVariant ric;
};

// Promotion 7: an offer line of the wholesaler's kind (codes with leading zeros); line 3's article
// is not in the master, line 2 has no EAN.
const Row kDatedRows[] = {
    {1, "000000101", "8001234567890", "PASTA DI SEMOLA", 6, 0.125, 0.0},
    {2, "000000102", "0000000000000", "OLIO D'OLIVA", 12, 3.5, -0.01},
    {3, "000000999", "8009999999999", "PANE CARASAU", 6, 1.0, QVariant()},
    {4, "000000103", "8001111111111", "pasta fresca", 6, 2.0, 10.0},
    {5, "000000104", "8002222222222", "ACQUA 100% NATURALE", 6, 0.2, 35.0},
    {6, "000000105", "8003333333333", "BISCOTTI_CACAO*", 6, 1.1, 25.0},
};
// Promotion 8: codes as plain digits.
const Row kUndatedRows[] = {
    {1, "101", "8001234567890", "PASTA DI SEMOLA", 6, 0.13, 20.0},
    {2, "102", "8004444444444", "OLIO DI SEMI", 12, 1.5, 20.0},
    {3, "103", "8001111111111", "PASTA FRESCA", 6, 2.1, 20.0},
    {4, "104", "8002222222222", "ACQUA FRIZZANTE", 6, 0.25, 20.0},
    {5, "105", "8003333333333", "BISCOTTI", 6, 1.2, 20.0},
    {6, "106", "8005555555555", "CAFFE", 6, 3.0, 20.0},
};

// Every line gets unit CT, VAT "4", margin 50 and the cost in both `costof` and `cosmp`, with both
// prices at twice the cost (0.125 gives 0.25). A failed ASSERT returns only from `addRows`,
// leaving the remaining rows unadded.
void addRows(const platform::Database& db, const promotions::PromotionKey& key,
             const Row (&rows)[6]) {
    for (const Row& r : rows) {
        promotions::Line l;
        l.bannoc = key.anno;
        l.bnumer = key.numero;
        l.bns = r.bns;
        l.articoli = QString::fromLatin1(r.articoli);
        l.eanrig = QString::fromLatin1(r.eanrig);
        l.descrizione = QString::fromLatin1(r.descrizione);
        l.unitam = QStringLiteral("CT");
        l.imballo = r.imballo;
        l.iva = QStringLiteral("4");
        l.costof = r.costof;
        l.cosmp = r.costof;
        l.przpro = r.costof * 2;
        l.przpub = r.costof * 2;
        l.marg = 50;
        // 0.0 is not null, so it is stored as ric 0; only QVariant() leaves ric empty.
        if (!r.ric.isNull()) l.ric = r.ric.toDouble();
        l.taglia = QStringLiteral("TAGLIO PREZZO");
        l.desgru = QStringLiteral("ALIMENTARI");
        l.bflag1 = 0;
        QString err;
        ASSERT_TRUE(promotions::addLine(db, l, &err)) << err.toStdString();
    }
}

}  // namespace

void PromotionsTest::SetUp() {
    RootTest::SetUp();
    // The clock is fixed at 10 March 2026 9:30, inside promotion 7's window of 1 to 15 March.
    clock_::setFixed(QDateTime(QDate(2026, 3, 10), QTime(9, 30)));
    db = articles_test::mainDb();
    ModuleContext& c = ctx();
    c.w_codcliente = 1;
    c.w_dsccliente = "MARKET ROSSI";
    c.w_listino = "01";

    for (int code : {101, 102, 103, 104, 105, 106})
        articles_test::addArticle(*db, {.codart = code, .desart = "ARTICOLO"});
    // a year whose highest order is 41 (lower numbers missing); 2026 has none
    for (int numero : {3, 41})
        ASSERT_TRUE(db->exec("INSERT INTO testa ([anno], [numero], [fl3ts]) VALUES (2023, ?, 'T')",
                             {numero}));

    promotions::Header dated;
    dated.anno = kDated.anno;
    dated.numero = kDated.numero;
    dated.data1 = QDate(2026, 3, 1);
    dated.data2 = QDate(2026, 3, 15);
    dated.dsccliente = QStringLiteral("Sell-in dal 20/02/2026 al 28/02/2026");
    promotions::Header undated;
    undated.anno = kUndated.anno;
    undated.numero = kUndated.numero;
    undated.dsccliente = QStringLiteral("SOC.COOP.RUPA ");
    undated.cliente = 1;
    undated.tipo = QStringLiteral("G");
    // The undated header is inserted first.
    for (const promotions::Header& h : {undated, dated})
        ASSERT_TRUE(promotions::addHeaderIfMissing(*db, h));
    addRows(*db, kDated, kDatedRows);
    addRows(*db, kUndated, kUndatedRows);
}

// A linear search over the stored lines. A missing `bns` records a failure and returns a default
// Line so the calling test can continue.
promotions::Line PromotionsTest::line(const promotions::PromotionKey& key, int bns) const {
    for (const promotions::Line& l : promotions::lines(*db, key))
        if (l.bns == bns) return l;
    ADD_FAILURE() << "no line " << bns;
    return {};
}

std::optional<double> PromotionsTest::sel(const promotions::PromotionKey& key, int bns) const {
    return line(key, bns).sel;
}

void PromotionsTest::setSel(const promotions::PromotionKey& key, int bns,
                            std::optional<double> v) const {
    // The write goes by the stored line's id, so `bns` must exist or the default line's id is
    // used.
    ASSERT_TRUE(promotions::setSel(*db, line(key, bns).id, v));
}

int PromotionsTest::count(const QString& sql, const QVariantList& params) const {
    // A null or non-numeric scalar converts to 0.
    return db->scalar(sql, params).toInt();
}

}  // namespace promotions_test

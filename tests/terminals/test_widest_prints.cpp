// The prints at the widest data their fields allow, written to real PDF files and read back word by
// word: every word inside the printable area, none over another, every row printed.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <functional>

#include "articles/changedarticles.h"
#include "common/clock.h"
#include "orders/promotionprint.h"
#include "platform/printer.h"
#include "platform/workbook.h"
#include "promotions/offerprint.h"
#include "support/articles_data.h"
#include "support/fixture.h"
#include "support/pdfcheck.h"
#include "support/xlsx.h"
#include "terminals/orderacquisition.h"
#include "transmission/orderdocument.h"

using platform::PrintJob;

namespace {

// `n` wide capitals ending in the number `i` (two digits), so that every row differs.
QString wide(int n, int i = -1) {
    // With no number, the text is just `n` capitals. With one, the last two of the `n` characters
    // are the number, zero-padded to two digits, so wide(5, 7) gives "WWW07". Only numbers below
    // 100 keep the length at `n`; the largest used here is 89, in notFound.
    if (i < 0) return QString(n, QLatin1Char('W'));
    return QString(n - 2, QLatin1Char('W')) + QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
}
// The 35-character store name and address.
const QString kStoreName = QStringLiteral("SUPERMERCATO WWWMMM DI MMMWWW E WWW");
// Both strings are 35 characters long.
const QString kStreet = QStringLiteral("VIA MMMWWWMMMWWW MMMWWWMMMWWW 123/W");

// Enough rows for a second page in each print.
constexpr int kRows = 45;

// Each helper builds one print filled with the widest values its fields take. It writes the print
// to a PDF under the root and returns that file's path, or an empty path if it could not build the
// print. Into `rows` it appends the text lines that must come back from that PDF, each line's
// words read together on one printed row.
class WidestPrints : public testing_go::RootTest {
protected:
    void SetUp() override {
        RootTest::SetUp();
        // The clock is fixed so any date a print takes from it is the same on every run.
        clock_::setFixed(QDateTime(QDate(2026, 12, 28), QTime(9, 30)));
        // Turning capture off while a PDF folder is set makes the jobs write real files, which the
        // checks below read back.
        PrintJob::resetPrinter();
        PrintJob::setCapture(false);
        PrintJob::setPdfFolder(root() + "/stampe");
    }
    void TearDown() override {
        // The folder is cleared and the printer reset so the next test does not inherit file
        // output.
        PrintJob::setPdfFolder(QString());
        PrintJob::resetPrinter();
        RootTest::TearDown();
    }

    QString pdf(const QString& name) const { return root() + "/" + name + ".pdf"; }

    // `kind` is '+', '-' or 'N'. New articles have an old price of 0, and each kind gets its
    // widest percentage: 999999 for a rise, -99.99 for a fall, and 100 otherwise. The file is
    // named after the kind, for example "variati_+.pdf".
    QString changedArticles(QChar kind, QStringList* rows) const {
        QVector<changes::Row> list;
        for (int i = 0; i < kRows; ++i) {
            const double old = kind == 'N' ? 0 : 99999.99;
            const double perc = kind == '+' ? 999999 : kind == '-' ? -99.99 : 100;
            list << changes::Row{999900 + i,  wide(30, i), QStringLiteral("8009999999999"),
                                 old,         99999.99,    perc,
                                 wide(20, i), wide(45, i)};
            *rows << wide(30, i) + " 8009999999999" << wide(20, i) + ' ' + wide(45, i);
        }
        const QString path = pdf(QStringLiteral("variati_") + kind);
        PrintJob job(QStringLiteral("Articoli variati"));
        job.setPdfFile(path);
        changes::printChanges(list, kind, QDate(2026, 12, 28), job);
        return path;
    }

    // With a blank site name, the "Cliente :" row must show the store name instead, and the street
    // is the 35-character address. With a site name, the street is widened to 45 characters.
    QString orderDocument(bool blankSite, QStringList* rows) const {
        transmission::DocumentHeader h;
        h.agent = QStringLiteral("WWWWWWWWWW");
        h.codfat = 999999;
        h.siteName =
            blankSite ? QString(35, ' ') : QStringLiteral("DEPOSITO MMMWWW WWWMMM WWW E MMMWWW");
        h.customerName = kStoreName;
        h.street = blankSite ? kStreet : QString(45, QLatin1Char('W'));
        h.cap = QStringLiteral("99999");
        h.citta = QString(20, QLatin1Char('W'));
        h.provincia = QStringLiteral("WW");
        h.numero = 999999;
        h.orderDate = QStringLiteral("28/12/2026");
        h.deliveryDate = QStringLiteral("31/12/2026");
        // The four firm texts, 31, 14, 21 and 31 characters wide.
        transmission::FirmTexts firm{wide(31), wide(14), wide(21), wide(31)};
        QVector<transmission::DocumentRow> lines;
        for (int i = 0; i < kRows; ++i) {
            // the description prints its first 30 characters, the note between it and the packs
            lines << transmission::DocumentRow{wide(30, i) + wide(5), 9999999, wide(20), wide(40)};
            *rows << wide(30, i) + ' ' + wide(40) + " 9.999.999";
        }
        *rows << QStringLiteral("Cliente : ") + (blankSite ? kStoreName : h.siteName);
        const QString path = pdf(blankSite ? "ordine_senza_sede" : "ordine_sede");
        PrintJob job(QStringLiteral("Ordine"));
        job.setPdfFile(path);
        transmission::printOrderDocument(job, h, lines, firm, transmission::DocumentVariant::Pdf);
        // The document is ended before the path is returned, so the checks read a complete file.
        job.endDoc();
        return path;
    }

    // Cell (1,1) holds the title, and articles start at row 2 with columns 2 to 10 filled at their
    // widest. The section row inserted before the 33rd article takes one more row, so 46 rows are
    // written and `row` ends at 48, which is what printPromotionSheet receives together with 1.
    QString promotionSheet(QStringList* rows) {
        QJsonArray cells{QJsonArray{1, 1, "Volantino"}};
        auto article = [&](int row, int i) {
            for (const QJsonArray& c :
                 {QJsonArray{row, 2, 999999}, QJsonArray{row, 3, wide(30, i)},
                  QJsonArray{row, 4, 999}, QJsonArray{row, 5, 99}, QJsonArray{row, 6, 99999},
                  QJsonArray{row, 7, 9999.999}, QJsonArray{row, 8, 9999.999},
                  QJsonArray{row, 9, 0.99}, QJsonArray{row, 10, "8009999999999"}})
                cells.append(c);
            *rows << wide(30, i);
        };
        int row = 2;
        for (int i = 0; i < kRows; ++i) {
            // a section read on a full page starts the next one under the 14-column band
            if (i == 32) cells.append(QJsonArray{row++, 1, "Rifatturazione"});
            article(row++, i);
        }
        // The workbook goes into the folder that the promotion print reads from, which may not
        // exist yet under a fresh root.
        const QString folder = orders::promotionWorkbookFolder();
        QDir().mkpath(folder);
        testing_go::makeXlsx(
            folder + "/promo.xlsx",
            {{"sheets", QJsonArray{QJsonObject{{"name", "promozione"}, {"cells", cells}}}}});
        QString error;
        std::optional<platform::Workbook> wb =
            platform::Workbook::open(folder + "/promo.xlsx", &error);
        // EXPECT rather than ASSERT, because the helper returns a value. A failed open returns an
        // empty path, and the loop's ASSERT_FALSE then stops the test.
        EXPECT_TRUE(wb) << error.toStdString();
        platform::Sheet* sheet = wb ? wb->sheet("promozione", &error) : nullptr;
        if (!sheet) return {};
        *rows << "Codpro Descrizione"
              << "Codice VELT"
              << "Promo Ven.";
        PrintJob job(QStringLiteral("Promozione"));
        job.setPdfFile(pdf("promozione"));
        orders::printPromotionSheet(job, *sheet, 1, row);
        return pdf("promozione");
    }

    QString offer(QStringList* rows) const {
        platform::Database db = articles_test::mainDb();
        QVector<promotions::OfferRow> list;
        for (int i = 0; i < kRows; ++i) {
            // Each offer row has a matching article in the main database, carrying its widest
            // price, pack, VAT and unit.
            articles_test::addArticle(db, {.codart = 999900 + i,
                                           .desart = wide(30, i),
                                           .przart = 99999.99,
                                           .imbart = 9999,
                                           .ivart = 99,
                                           .umart = "WW"});
            list << promotions::OfferRow{QString::number(999900 + i),
                                         "8009999999999",
                                         wide(35, i),
                                         99999.99,
                                         99999.99,
                                         -999.99};
            *rows << "8009999999999 " + wide(35, i);
        }
        // Every article gets the same widest value in ricart.
        EXPECT_TRUE(db.exec("UPDATE articolo SET ricart = 99.99"));
        const promotions::OfferHeading heading{99999, QDate(2026, 12, 28), QDate(2026, 12, 31),
                                               kStoreName, QDate(2026, 12, 28)};
        PrintJob job(QStringLiteral("Offerta speciale"));
        job.setPdfFile(pdf("offerta"));
        QString error;
        EXPECT_TRUE(promotions::printOffer(db, heading, list, job, nullptr, &error))
            << error.toStdString();
        return pdf("offerta");
    }

    // 90 codes, twice kRows, each 40 characters: 20 'W' and then 20 'M' ending in two digits, for
    // example "WW…WMM…M07". No fixture member is used, so the helper is static.
    static QString notFound(QStringList* rows) {
        QStringList codes;
        for (int i = 0; i < 2 * kRows; ++i) {
            codes << QString(20, 'W') + wide(20, i).replace('W', 'M');
            *rows << QString::fromLatin1(terminals::kNotFoundPrefix) + codes.last();
        }
        const platform::PrintOutcome out = terminals::printNotFound(codes, 12);
        // The list must have gone to a PDF file, whose path is the outcome's target.
        EXPECT_EQ(out.kind, platform::PrintOutcome::Kind::PdfFile) << out.error.toStdString();
        return out.target;
    }
};

TEST_F(WidestPrints, EveryWordInsideThePageNoneOverAnotherEveryRowPrinted) {
    // Each entry pairs a trace name with a helper that fills the expected rows and returns the PDF
    // path.
    const std::pair<const char*, std::function<QString(QStringList*)>> prints[] = {
        {"articoli aumentati", [&](QStringList* r) { return changedArticles('+', r); }},
        {"articoli diminuiti", [&](QStringList* r) { return changedArticles('-', r); }},
        {"articoli nuovi", [&](QStringList* r) { return changedArticles('N', r); }},
        {"documento d'ordine senza sede", [&](QStringList* r) { return orderDocument(true, r); }},
        {"documento d'ordine con sede", [&](QStringList* r) { return orderDocument(false, r); }},
        {"foglio promozione", [&](QStringList* r) { return promotionSheet(r); }},
        {"offerta speciale", [&](QStringList* r) { return offer(r); }},
        {"articoli non trovati", [&](QStringList* r) { return notFound(r); }},
    };
    for (const auto& [name, print] : prints) {
        SCOPED_TRACE(name);
        // A fresh list per print, so one print's expected rows are never looked for in another's
        // file.
        QStringList rows;
        const QString pdf = print(&rows);
        // An empty path means the print was not made, and reading it would prove nothing, so the
        // whole test stops here.
        ASSERT_FALSE(pdf.isEmpty());
        EXPECT_TRUE(testing_go::pdfWordsFitThePage(pdf));
        EXPECT_TRUE(testing_go::pdfHasRows(pdf, rows));
    }
}

}  // namespace

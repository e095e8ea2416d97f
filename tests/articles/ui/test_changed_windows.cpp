// The changed-articles window, the two article prints and the cooperative receptions, driven as a
// user does.
#include <gtest/gtest.h>

#include <QAction>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>

#include "app/allwindows.h"
#include "articles/cooperative.h"
#include "articles/ui/art03.h"
#include "articles/ui/art08.h"
#include "articles/ui/prt02.h"
#include "articles/ui/prt05.h"
#include "articles/ui/trxart.h"
#include "articles/ui/trxart2.h"
#include "common/clock.h"
#include "common/context.h"
#include "common/ui/filedialog.h"
#include "platform/printer.h"
#include "platform/settings.h"
#include "shell/ui/main.h"
#include "support/articles_data.h"
#include "support/fixture.h"
#include "support/pagecheck.h"

using namespace articles_test;
using platform::PrintJob;

namespace {

// Every test sees a fixed clock, list 01 as the current list, type M, and five rows in variazioni
// with matching articles at their new prices.
class ChangedWindows : public testing_go::RootTest {
protected:
    void SetUp() override {
        RootTest::SetUp();
        clock_::setFixed(QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
        db = mainDb();
        ctx().w_tipges = "M";
        ctx().w_listino = "01";
        addList(*db, "01", "LISTINO 01", "01/03/2024", "31/03/2024");
        struct V {
            int code;
            const char* desart;
            const char* ean;
            const char* desfor;
            double old, price, perc;
        };
        // Article 13 has no EAN and 14 has no supplier, which lets the searches below show how
        // missing values drop out.
        const V rows[] = {{5, "ACQUA", "8000000000005", "L'ALPE", 1, 1.1, 10},
                          {12, "MELE", "8000000000012", "FRUTTA SPA", 2, 1.8, -10},
                          {13, "ZUCCHINE", nullptr, "ORTO", 0, 3, 100},
                          {14, "BANANE", "8000000000014", nullptr, 1, 1, 0},
                          {20, "PERE", "8000000000020", "ZETA", 0, 2.5, 100}};
        for (const V& v : rows) {
            // A missing EAN or supplier is stored as a null string value.
            ASSERT_TRUE(db->exec(
                "INSERT INTO variazioni (codart, desart, umart, przvec, przart, perc, ea1art, "
                "desfor, desgru) VALUES (?,?,?,?,?,?,?,?,?)",
                {v.code, v.desart, "CT", v.old, v.price, v.perc,
                 v.ean ? QVariant(v.ean) : QVariant(QMetaType(QMetaType::QString)),
                 v.desfor ? QVariant(v.desfor) : QVariant(QMetaType(QMetaType::QString)),
                 "FRUTTA"}));
            addArticle(*db, {.codart = v.code, .desart = v.desart, .przart = v.price});
        }
    }
    static QList<int> listed(art08* w) {
        QList<int> out;
        auto* m = w->gridModel();
        // Reads the Codice column row by row in the grid's current order.
        for (int r = 0; r < m->rowCount(); ++r) out << m->value(r, "Codice").toInt();
        return out;
    }
    void TearDown() override {
        // The answerer lambda in VariationPrintOfAChosenFile captures that test's locals, so it is
        // cleared before they go out of scope.
        filedialog::setAnswerer(nullptr);
        RootTest::TearDown();
    }

    std::optional<platform::Database> db;
};

TEST_F(ChangedWindows, FourSearchesFromTheTypedValueOnwards) {
    app::registerAllWindows();
    Main* m = forms::show<Main>();
    ASSERT_NE(m, nullptr);
    m->button("Command10")->click();
    art08* w = forms::instance<art08>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->findChild<QLineEdit*>("deslisw")->text(), "LISTINO 01");
    // The first list follows the descriptions: ACQUA, BANANE, MELE, PERE, ZUCCHINE.
    EXPECT_EQ(listed(w), QList<int>({5, 14, 12, 20, 13}));

    const struct {
        const char* name;
        const char* box;
        const char* text;
        QList<int> codes;
    } cases[] = {
        {"empty description: every description", "ricw", "", {5, 14, 12, 20, 13}},
        {"descriptions from M", "ricw", "M", {12, 20, 13}},
        {"lower case compares alike", "ricw", "m", {12, 20, 13}},
        {"empty supplier drops the one without", "forw", "", {12, 5, 13, 20}},
        {"a quote is plain text", "forw", "L'ALPE", {5, 13, 20}},
        {"EAN from a value, empty EAN drops out", "gruw", "8000000000012", {12, 14, 20}},
        {"code from the leading number", "codw", "12abc", {12, 13, 14, 20}},
        {"no number reads 0", "codw", "abc", {5, 12, 13, 14, 20}},
        {"12.5 rounds to 12", "codw", "12.5", {12, 13, 14, 20}},
        {"13.5 rounds to 14", "codw", "13.5", {14, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* box = w->findChild<QLineEdit*>(c.box);
        // A line edit signals only a real change, so the text first gets a "#" suffix, which makes
        // even the empty case fire its search.
        box->setText(QString::fromUtf8(c.text) + "#");  // every case is a change of the text
        box->setText(QString::fromUtf8(c.text));
        EXPECT_EQ(listed(w), c.codes);
    }
    // None of the searches may raise a message box.
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join("\n").toStdString();

    // the record selector of a row opens the card on its article
    emit w->findChild<QTableView*>("DBGrid1")->verticalHeader()->sectionClicked(1);
    art03* card = forms::instance<art03>();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->findChild<QLineEdit*>("codarw")->text(), "20");
}

TEST_F(ChangedWindows, EachColumnIsWideEnoughForItsHeadingAndItsValues) {
    art08* w = forms::show<art08>();
    auto* grid = w->findChild<QTableView*>("DBGrid1");
    const QAbstractItemModel* m = grid->model();
    ASSERT_GT(m->rowCount(), 0);
    const QFontMetrics heading(grid->horizontalHeader()->font());
    for (int c = 0; c < m->columnCount(); ++c) {
        // Hidden columns are skipped. Headings are measured with the header font and values with
        // the grid font.
        if (grid->isColumnHidden(c)) continue;
        const QString name = m->headerData(c, Qt::Horizontal).toString();
        SCOPED_TRACE(name.toStdString());
        EXPECT_GE(grid->columnWidth(c), heading.horizontalAdvance(name));
        for (int r = 0; r < m->rowCount(); ++r) {
            const QString text = m->index(r, c).data().toString();
            EXPECT_GE(grid->columnWidth(c), grid->fontMetrics().horizontalAdvance(text))
                << text.toStdString();
        }
    }
}

TEST_F(ChangedWindows, PrintButtonsAskThenPrintTheShownRows) {
    art08* w = forms::show<art08>();
    // Only one confirmation is shown; answering No prints nothing and sets the print type to "-".
    w->findChild<QPushButton*>("Command2")->click();  // the default answer is No
    EXPECT_EQ(PrintJob::finished().size(), 0);
    EXPECT_EQ(ctx().w_tipo_stampa.str(), "-");
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].title, "Stampa Articoli variati");

    // Code search 13 leaves 13, 14 and 20 as the shown rows.
    w->findChild<QLineEdit*>("codw")->setText("13");
    boxes.answer(msg::Answer::Yes);
    w->findChild<QPushButton*>("Command3")->click();
    const platform::PrintDocument& doc = PrintJob::lastFinished();
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_TRUE(testing_go::insideThePages(doc));
    const QStringList texts = doc.page(0).texts();
    EXPECT_TRUE(texts.contains("LISTA ARTICOLI NUOVI"));
    EXPECT_TRUE(texts.contains("ZUCCHINE"));
    EXPECT_TRUE(texts.contains("PERE"));
    // Only rows in the searched list are printed.
    EXPECT_FALSE(texts.contains("ACQUA"));  // new, but not in the searched list
}

TEST_F(ChangedWindows, PriceListPrintFromTheMenu) {
    app::registerAllWindows();
    Main* m = forms::show<Main>();
    QAction* entry = m->findChild<QAction*>("mnustlis");
    ASSERT_TRUE(entry->isEnabled());
    entry->trigger();
    prt02* w = forms::instance<prt02>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->findChild<QLineEdit*>("Text1")->text(), "1");
    // The range starts at 1 to 99999, and the end is then narrowed to 12.
    EXPECT_EQ(w->findChild<QLineEdit*>("Text2")->text(), "99999");
    w->findChild<QLineEdit*>("Text2")->setText("12");
    w->findChild<QPushButton*>("Command1")->click();
    testing_go::settle();
    // A finished print closes the window.
    EXPECT_FALSE(forms::isLoaded<prt02>());
    const QStringList texts = PrintJob::lastFinished().texts();
    // Codes 5 and 12 fall inside the range 1 to 12, and 20 does not.
    EXPECT_TRUE(texts.filter("ACQUA").size() == 1 && texts.filter("MELE").size() == 1);
    EXPECT_TRUE(texts.filter("PERE").isEmpty());
}

TEST_F(ChangedWindows, VariationPrintOfAChosenFile) {
    platform::Settings::setValue(platform::Key::CoopArticlesFile, "\\coop\\articoli.txt");
    writeFile(native("\\coop\\stampa.txt"), "000012" + QByteArray("MELE").leftJustified(30, ' ') +
                                                "CT  6220012500" + "8000000000012\r\n");
    QString startedIn;
    QString answer;
    // The dialog is stubbed: the test records the start folder, and an empty answer stands for a
    // cancelled choice.
    filedialog::setAnswerer([&](const QString&, const QString& folder) {
        startedIn = folder;
        return answer;
    });
    Prt05* w = forms::show<Prt05>();
    w->findChild<QPushButton*>("Command1")->click();  // cancelled: nothing printed, still open
    // The dialog opens in the folder of the configured articles file.
    EXPECT_EQ(startedIn, native("\\coop"));
    EXPECT_EQ(PrintJob::finished().size(), 0);
    ASSERT_TRUE(forms::isLoaded<Prt05>());

    answer = native("\\coop\\stampa.txt");
    w->findChild<QPushButton*>("Command1")->click();
    testing_go::settle();
    // With a file chosen, its record is printed and the window closes.
    EXPECT_FALSE(forms::isLoaded<Prt05>());
    EXPECT_EQ(PrintJob::lastFinished().page(0).texts().filter("MELE").size(), 1);
}

TEST_F(ChangedWindows, ReceptionNamesItsSettingThenLoads) {
    TrxArt* w = forms::show<TrxArt>();
    EXPECT_FALSE(w->findChild<QProgressBar*>("ProgressBar1")->isVisible());
    // With no articles file set, the message names the setting key a user must fill in.
    w->findChild<QPushButton*>("Cmd_ric")->click();
    EXPECT_TRUE(boxes.last().contains("cooperative/articles_file")) << boxes.last().toStdString();

    platform::Settings::setValue(platform::Key::CoopArticlesFile, "\\coop\\articoli.txt");
    writeFile(native("\\coop\\articoli.txt"),
              "000012" + QByteArray("MELE ROSSE").leftJustified(30, ' ') + "CT  6220001800" +
                  "8000000000012\r\n" + "000000ZERO\r\n");
    w->findChild<QPushButton*>("Cmd_ric")->click();
    EXPECT_TRUE(w->findChild<QLabel*>("Label3")->isVisible());
    EXPECT_TRUE(w->findChild<QLabel*>("label2")->isVisible());
    EXPECT_FALSE(w->findChild<QPushButton*>("Cmd_ric")->isVisible());
    EXPECT_EQ(w->findChild<QLabel*>("Label6")->text(), "000000");
    // The line counter and the message point to the short second line, while the good first line
    // still updates article 12's price.
    EXPECT_TRUE(boxes.last().contains("riga 2")) << boxes.last().toStdString();
    EXPECT_EQ(db->scalar("SELECT przart FROM articolo WHERE codart = 12").toDouble(), 1.8);
    // The changed-articles file written by the reception must hold four lines.
    EXPECT_EQ(readFile(cooperative::varartPath()).count("\r\n"), 4);
}

TEST_F(ChangedWindows, ReceptionWithoutEanReadsItsDefaultFile) {
    // The file goes to the default path under \app, and no setting is written first.
    writeFile(native("\\app\\art_rupa.txt"),
              "0000012" + QByteArray("MELE GIALLE").leftJustified(30, ' ') + "CT" + "  " + "  6" +
                  "04" + "   " + "0002000\r\n");
    TrxArt2* w = forms::show<TrxArt2>();
    EXPECT_FALSE(w->findChild<QLabel*>("Label3")->isVisible());
    w->findChild<QPushButton*>("Cmd_ric")->click();
    // The record is read with no message, and the button stays disabled afterward.
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join("\n").toStdString();
    EXPECT_TRUE(w->findChild<QLabel*>("Label3")->isVisible());
    EXPECT_FALSE(w->findChild<QPushButton*>("Cmd_ric")->isEnabled());
    EXPECT_EQ(db->scalar("SELECT przart FROM articolo WHERE codart = 12").toDouble(), 2.0);
}

}  // namespace

/*
 * Helpers that put rows into the article tables of the test root's main database, read a quantity
 * back, and fill a whole demo store by running a Python fixture script. Each insert goes through
 * platform::Database::exec with positional placeholders and fails the current test with the
 * database's error text when exec returns false. fillDemoStore needs the main database to exist
 * first, so it opens it once and then closes every connection before the script writes to the
 * file.
 */
#include "support/articles_data.h"

#include <gtest/gtest.h>

#include <QProcess>

#include "common/db.h"

namespace articles_test {

platform::Database mainDb() {
    QString err;
    auto d = db::main(&err);
    // EXPECT rather than ASSERT, because ASSERT_TRUE can only be used in a function returning
    // void; the error text from db::main is printed with the failure.
    EXPECT_TRUE(d.has_value()) << err.toStdString();
    return *d;
}

QString fillDemoStore(const QString& root, int articles) {
    mainDb();  // the script fills the database the program makes
    // Every connection of this process is closed, so none of them holds the file while the script
    // writes to it.
    platform::Database::closeAll();
    QProcess demo;
    // The script gets the root and the article count as arguments; the wait grows by 3 ms per
    // article, e.g. 60000 + 400 × 3 = 61200 ms for the default 400.
    demo.start("/usr/bin/python3",
               {GO_FIXTURES_DIR "/demo-root.py", root, QString::number(articles)});
    // a minute for the usual few hundred articles, and more for a large store on a busy machine
    if (!demo.waitForFinished(60000 + articles * 3))
        return QStringLiteral("demo-root.py did not finish");
    // A nonzero exit returns the script's standard error as the failure text; the empty string
    // returned below means success.
    if (demo.exitCode() != 0) return QString::fromLocal8Bit(demo.readAllStandardError());
    return {};
}

void addArticle(const platform::Database& db, const Article& a) {
    QString err;
    // The thirteen values bind in the order of the column list, so a column added to one list must
    // go into the other at the same position.
    ASSERT_TRUE(
        db.exec("INSERT INTO articolo (codart, desart, desgru, dessot, przart, desfor, ea1art, "
                "imbart, ivart, "
                "umart, tipges, stato, Colli) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)",
                {a.codart, a.desart, a.desgru, a.dessot, a.przart, a.desfor, a.ea1art, a.imbart,
                 a.ivart, a.umart, a.tipges, a.stato, a.colli},
                &err))
        << err.toStdString();
}

void addEan(const platform::Database& db, const QString& ean, qint32 codart,
            const QString& statoe) {
    QString err;
    ASSERT_TRUE(db.exec("INSERT INTO codean (eanare, codare, statoe) VALUES (?,?,?)",
                        {ean, codart, statoe}, &err))
        << err.toStdString();
}

void addCopyRow(const platform::Database& db, const Article& a, const QString& eanare,
                const QVariant& colli) {
    QString err;
    // codare is bound to a.codart, so the copy row points at the article itself; eanare and Colli
    // come from the arguments rather than from the Article.
    ASSERT_TRUE(db.exec(
        "INSERT INTO doppio (codart, desart, ea1art, desgru, dessot, umart, imbart, przart, ivart, "
        "desfor, stato, tipges, eanare, codare, Colli) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
        {a.codart, a.desart, a.ea1art, a.desgru, a.dessot, a.umart, a.imbart, a.przart, a.ivart,
         a.desfor, a.stato, a.tipges, eanare, a.codart, colli},
        &err))
        << err.toStdString();
}

void addList(const platform::Database& db, const QString& codlis, const QString& description,
             const QString& from, const QString& to) {
    // in place of the list of that code a new database comes with
    ASSERT_TRUE(db.exec("DELETE FROM listini WHERE codlis = ?", {codlis}));
    // The from and to arguments fill the note and datafine columns.
    ASSERT_TRUE(db.exec("INSERT INTO listini (codlis, dsclistino, note, datafine) VALUES (?,?,?,?)",
                        {codlis, description, from, to}));
}

QVariant quantity(const platform::Database& db, qint32 codart) {
    const QVariant v = db.scalar("SELECT Colli FROM articolo WHERE codart = ?", {codart});
    // Any null result is turned into a default-constructed, invalid QVariant, so tests can compare
    // it with QVariant().
    return v.isNull() ? QVariant() : v;
}

}  // namespace articles_test

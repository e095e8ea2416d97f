#pragma once
// What the timing programs share: a store under a temporary root, tables filled by prepared
// statements in one transaction, medians and timed steps.
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <QVariantList>
#include <functional>
#include <optional>
#include <vector>

#include "platform/database.h"

namespace bench {

// A fresh store under a temporary root: the context reset and the main database open. db() is
// empty, with the reason printed, when the database cannot be opened.
class Store {
public:
    Store();
    const std::optional<platform::Database>& db() const { return m_db; }
    QString root() const { return m_root.path(); }

private:
    QTemporaryDir m_root;
    std::optional<platform::Database> m_db;
};

// `count` rows of one table, row i made by `row(i)`, inserted by the one prepared statement `sql`.
struct Rows {
    QString sql;
    int count;
    std::function<QVariantList(int)> row;
};
// Inserts the rows of every table in one transaction.
bool fill(const platform::Database& db, const QList<Rows>& tables);

// A store-sized price list: kStoreArticles articles (codes from 100000, in 40 groups), the first
// kStoreEans EAN codes (one per article, "80" and the code; the rest on random articles) and the
// price lists "01" and "33".
constexpr int kStoreArticles = 100000;
constexpr int kStoreEans = 150000;
bool fillStoreArticles(const platform::Database& db);

double median(std::vector<double> v);
// Milliseconds that `step` takes; a step that fails ends the program.
double timed(const std::function<bool()>& step);

}  // namespace bench

/*
 * Checks the dates helpers: reading day/month/year text into a QDate, writing dates and date-times
 * through letter patterns, and the ISO text that stores them, where an invalid value is written as
 * a null variant and comes back invalid. Each table-driven test names its row through
 * SCOPED_TRACE, so a failing case shows its input.
 */
#include <gtest/gtest.h>

#include "common/dates.h"

TEST(Dates, ParseDayMonthYear) {
    struct Row {
        const char* text;
        QDate date;  // invalid = refused
    };
    // The rows fix the two-digit-year pivot: 29 becomes 2029 and 30 becomes 1930. Blanks around
    // the text are dropped and one-digit day or month is taken. A dash separator, no separator, a
    // three-digit year or an impossible day such as 29 February 2023 gives an invalid date.
    const Row rows[] = {
        {"01/02/2024", QDate(2024, 2, 1)},
        {" 1/2/2024 ", QDate(2024, 2, 1)},
        {"1/2/24", QDate(2024, 2, 1)},
        {"31/12/29", QDate(2029, 12, 31)},
        {"1/1/30", QDate(1930, 1, 1)},
        {"29/02/2023", QDate()},
        {"32/01/2024", QDate()},
        {"01/13/2024", QDate()},
        {"01/02/202", QDate()},
        {"01022024", QDate()},
        {"01-02-2024", QDate()},
        {"a1/02/2024", QDate()},
        {"", QDate()},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(dates::parseDmy(r.text), r.date);
    }
    EXPECT_EQ(dates::formatDmy(QDate(2024, 2, 1)), "01/02/2024");
    EXPECT_EQ(dates::formatDmy(QDate()), "");
}

TEST(Dates, FormatPatterns) {
    const QDateTime t(QDate(2024, 2, 5), QTime(7, 8, 9));
    struct Row {
        const char* pattern;
        const char* text;
    };
    // Pattern letters match without case. mm is the month in a date and the minute after hh, where
    // nn means the same. Single letters drop the zero pad, so 5 February at 07:08 gives 5/2/24 and
    // 7:8.
    const Row rows[] = {
        {"dd/mm/yyyy", "05/02/2024"},
        {"DD/MM/YYYY", "05/02/2024"},
        {"yyyymmdd", "20240205"},
        {"ddmmyy", "050224"},
        {"d/m/yy", "5/2/24"},
        {"hh:mm:ss", "07:08:09"},
        {"hh.mm", "07.08"},
        {"hh:nn", "07:08"},
        {"yyyy", "2024"},
        {"mm", "02"},
        {"h:m", "7:8"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.pattern);
        EXPECT_EQ(dates::format(t, r.pattern), QString(r.text));
    }
    EXPECT_EQ(dates::format(QDate(2024, 12, 31), "yyyymmdd"), "20241231");
    EXPECT_EQ(dates::format(QDate(), "yyyymmdd"), "");
}

TEST(Dates, StoredAsIsoTextAndNull) {
    EXPECT_EQ(dates::toDb(QDate(2024, 2, 5)), QVariant("2024-02-05"));
    EXPECT_TRUE(dates::toDb(QDate()).isNull());
    const QDateTime t(QDate(2024, 2, 5), QTime(7, 8, 9));
    EXPECT_EQ(dates::toDbDateTime(t), QVariant("2024-02-05 07:08:09"));
    EXPECT_TRUE(dates::toDbDateTime(QDateTime()).isNull());

    EXPECT_EQ(dates::fromDb(QVariant("2024-02-05")), QDate(2024, 2, 5));
    EXPECT_EQ(dates::fromDb(QVariant("2024-02-05 07:08:09")), QDate(2024, 2, 5));
    EXPECT_EQ(dates::fromDb(QVariant("05/02/2024")), QDate(2024, 2, 5));
    EXPECT_EQ(dates::fromDb(QVariant(QDate(2024, 2, 5))), QDate(2024, 2, 5));
    EXPECT_EQ(dates::fromDbDateTime(QVariant("2024-02-05 07:08:09")), t);
    EXPECT_EQ(dates::fromDbDateTime(QVariant("2024-02-05")),
              QDateTime(QDate(2024, 2, 5), QTime(0, 0)));
    for (const QVariant& bad :
         {QVariant(), QVariant("garbage"), QVariant("2024-02-30"), QVariant("")}) {
        SCOPED_TRACE(bad.toString().toStdString());
        EXPECT_FALSE(dates::fromDb(bad).isValid());
        EXPECT_FALSE(dates::fromDbDateTime(bad).isValid());
    }
}

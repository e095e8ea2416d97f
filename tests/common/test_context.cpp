/*
 * Checks the module context's fixed-width text fields and the controllo_data date check. A new
 * ModuleContext fills each field with NUL characters, and an assignment pads the field with spaces
 * or cuts it to its width. Each table row in ControlloData sets w_data_in and w_data_out, calls
 * controllo_data under a fixed clock, and compares the return value and both fields.
 */
#include <gtest/gtest.h>

#include "common/clock.h"
#include "common/context.h"
#include "support/fixture.h"

using testing_go::RootTest;

TEST(FixedText, CutsPadsAndStartsWithZeros) {
    ModuleContext c;
    EXPECT_EQ(c.w_dscsede.str(), QString(35, QChar(0)));
    c.w_terminale = "C8000";
    EXPECT_EQ(c.w_terminale.str(), "C8000     ");
    EXPECT_EQ(c.w_terminale.left(5), "C8000");
    c.w_dsccliente = QString(40, 'x');
    EXPECT_EQ(c.w_dsccliente.str(), QString(35, 'x'));
    c.w_dscsede = "";
    EXPECT_EQ(c.w_dscsede.str(), QString(35, ' '));
}

class ControlloData : public RootTest {};

TEST_F(ControlloData, CompletesOrRefusesAsTheTableSays) {
    // With the clock fixed in 2026, "0102" completes to 01/02/2026 and the empty text gets the
    // year 2026.
    clock_::setFixed(QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
    struct Row {
        const char* name;
        QString in;
        QString out;      // expected w_data_out ("" = kept old value)
        QString inAfter;  // expected w_data_in after the call
        bool message;     // the date is refused
    };
    const QString blank10(10, ' ');
    const Row rows[] = {
        {"complete date copied", "01/02/2024", "01/02/2024", "01/02/2024", false},
        {"short slashes copied", "1/2/2024", "1/2/2024  ", "1/2/2024  ", false},
        {"two-digit year unchecked", "1/2/99", "1/2/99    ", "1/2/99    ", false},
        {"eight digits", "01022024", "01/02/2024", blank10, false},
        {"day and month only", "0102", "01/02/2026", blank10, false},
        {"six digits", "010224", "01/02/24  ", blank10, false},
        {"empty text", "", "", "  /  /2026", true},
        {"day 32", "32012024", "", "32/01/2024", true},
        {"slash at five", "0102/2024", "", "01/02//202", true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Setting "old" before each row shows which inputs leave w_data_out untouched: it reads
        // back as "old" padded to ten characters.
        ctx().w_data_out = "old";
        ctx().w_data_in = r.in;
        EXPECT_EQ(controllo_data(), !r.message);
        EXPECT_EQ(ctx().w_data_out.str(), r.out.isEmpty() ? QString("old       ") : r.out);
        EXPECT_EQ(ctx().w_data_in.str(), r.inAfter);
    }
}

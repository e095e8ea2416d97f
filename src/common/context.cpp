#include "common/context.h"

#include <QDate>

#include "common/clock.h"
#include "common/dates.h"
#include "platform/process.h"

// Created on the first call and shared by every caller from then on.
ModuleContext& ctx() {
    static ModuleContext c;
    return c;
}

void resetContext() { ctx() = ModuleContext(); }

bool isDayMonthYear(const QString& text) { return dates::parseDmy(text.trimmed()).isValid(); }

// Accepts a text with two separate slashes, placing the second at index 3 or later, unchanged;
// "01/05/2024" is copied to w_data_out unchecked. Otherwise the text is read as ddmmyyyy and
// slashes are inserted: "010524" becomes "01/05/24", which parseDmy reads as 2024. On success
// w_data_in is blanked. On failure it keeps the rebuilt text.
bool controllo_data() {
    ModuleContext& c = ctx();
    const QString in = c.w_data_in.str();
    const int p1 = in.indexOf('/') + 1;
    const int from4 = in.indexOf('/', 3);
    const int p2 = from4 < 0 ? 0 : from4 + 1;
    if (p1 != 0 && p2 != 0 && p1 != p2) {
        c.w_data_out = in;
        return true;
    }
    QString rebuilt = in.mid(0, 2) + "/" + in.mid(2, 2) + "/" + in.mid(4, 4);
    c.w_data_in = rebuilt;
    rebuilt = c.w_data_in.str();
    // A blank seventh character means no year was typed, so the current year is put there.
    if (rebuilt.at(6) == ' ') {
        rebuilt = rebuilt.left(6) + QString::number(clock_::today().year()).rightJustified(4, '0');
        c.w_data_in = rebuilt;
    }
    if (isDayMonthYear(c.w_data_in.str())) {
        c.w_data_out = c.w_data_in.str();
        c.w_data_in = QString(10, ' ');
        return true;
    }
    return false;
}

void chiudi_processo(const QString& name) {
    // Every name ends with an empty name, so an empty name ends nothing.
    if (name.isEmpty()) return;
    platform::process::terminateByName(name);
}

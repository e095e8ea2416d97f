#include "common/context.h"

#include <QDate>
#include <QStringList>

#include "common/clock.h"
#include "common/msgbox.h"
#include "platform/process.h"

ModuleContext& ctx() {
    static ModuleContext c;
    return c;
}

void resetContext() {
    ctx() = ModuleContext();
}

bool isDayMonthYear(const QString& text) {
    const QStringList parts = text.trimmed().split('/');
    if (parts.size() != 3) return false;
    int v[3];
    for (int i = 0; i < 3; ++i) {
        const QString p = parts[i].trimmed();
        if (p.isEmpty() || p.size() > (i == 2 ? 4 : 2)) return false;
        for (QChar c : p)
            if (!c.isDigit()) return false;
        v[i] = p.toInt();
    }
    int year = v[2];
    if (parts[2].trimmed().size() <= 2) year += year < 30 ? 2000 : 1900;
    return QDate(year, v[1], v[0]).isValid();
}

void controllo_data() {
    ModuleContext& c = ctx();
    const QString in = c.w_data_in.str();
    const int p1 = in.indexOf('/') + 1;
    const int from4 = in.indexOf('/', 3);
    const int p2 = from4 < 0 ? 0 : from4 + 1;
    if (p1 != 0 && p2 != 0 && p1 != p2) {
        c.w_data_out = in;
        return;
    }
    QString rebuilt = in.mid(0, 2) + "/" + in.mid(2, 2) + "/" + in.mid(4, 4);
    c.w_data_in = rebuilt;
    rebuilt = c.w_data_in.str();
    if (rebuilt.at(6) == ' ') {
        rebuilt = rebuilt.left(6) + QString::number(clock_::today().year()).rightJustified(4, '0');
        c.w_data_in = rebuilt;
    }
    if (isDayMonthYear(c.w_data_in.str())) {
        c.w_data_out = c.w_data_in.str();
        c.w_data_in = QString(10, ' ');
    } else {
        msg::show(QStringLiteral("La data inserita non è corretta !!!"), msg::Icon::Information);
    }
}

void chiudi_processo(const QString& name) {
    if (name.isEmpty()) return;
    platform::process::terminateByName(name);
}

/*
 * Checks what the store record window's clerk typed and writes row `code` of `clienti`.
 * terminalCodeOf, validStoreCode and typedStoreCode judge single fields. saveStoreRecord checks
 * codfat again, then inside one transaction reads the stored password and whether the row exists.
 * It then builds matching column and value lists and writes them with an UPDATE or an INSERT.
 */
#include "shell/store_record.h"

#include <QObject>
#include <cmath>
#include <limits>

#include "common/numbers.h"
#include "shell/secret.h"

namespace shell {

QString terminalCodeOf(const QString& cc) {
    // The first code in kTerminalCodes order that prefixes `cc` wins, compared with letter case.
    for (const char* code : kTerminalCodes)
        if (cc.startsWith(QLatin1String(code))) return QString::fromLatin1(code);
    return {};
}

bool validStoreCode(const QString& text) {
    // An empty code passes because the save then leaves codfat out.
    if (text.isEmpty()) return true;
    // Only ASCII digits pass, so a sign or a space fails; "9999999999" converts but exceeds
    // 2147483647 and fails.
    for (QChar ch : text)
        if (ch < '0' || ch > '9') return false;
    bool ok = false;
    const qlonglong v = text.toLongLong(&ok);
    return ok && v <= std::numeric_limits<qint32>::max();
}

QString typedStoreCode(const QString& text) {
    if (!text.contains(QLatin1Char('.'))) return text;
    // Text with a fraction, a negative value or one above the 32-bit maximum keeps its typed form,
    // so validStoreCode refuses it later.
    const std::optional<double> v = num::typedNumber(text);
    if (!v || *v < 0 || *v != std::floor(*v) || *v > std::numeric_limits<qint32>::max())
        return text;
    return QString::number(qint64(*v));
}

bool saveStoreRecord(const platform::Database& db, qint32 code, const StoreWrite& w,
                     QString* error) {
    if (!validStoreCode(w.codfat)) {
        if (error) *error = QObject::tr("codice CEDI non numerico");
        return false;
    }
    platform::Transaction tx(db);
    if (!tx.started()) {
        if (error)
            *error = tx.notStarted(QObject::tr("impossibile iniziare la transazione"), "clienti");
        return false;
    }
    QString err;
    // The stored password is read first so that it can be written back unchanged when
    // keepStoredPassword is set and no new one is given.
    const QVariant existing =
        db.scalar("SELECT passm FROM clienti WHERE codcliente = ?", {code}, &err);
    if (!err.isEmpty()) {
        if (error) *error = err;
        return false;
    }
    const bool exists =
        db.scalar("SELECT count(*) FROM clienti WHERE codcliente = ?", {code}, &err).toInt() > 0;
    if (!err.isEmpty()) {
        if (error) *error = err;
        return false;
    }
    QVariant passm;
    // Without the flag, an empty password is protected and stored like any other text.
    if (w.keepStoredPassword && w.passm.isEmpty()) {
        passm = existing;
    } else {
        const auto stored = secret::protect(w.passm, &err);
        if (!stored) {
            if (error) *error = err;
            return false;
        }
        passm = *stored;
    }

    QStringList names{"dsccliente", "codfis",  "piva",      "indirizzo",    "cap",  "citta",
                      "provincia",  "nazione", "telefono1", "telefono2",    "fax",  "postad",
                      "server",     "postam",  "cc",        "codpagamento", "passm"};
    QVariantList values{w.dsccliente, w.codfis,  w.piva,      w.indirizzo,         w.cap, w.citta,
                        w.provincia,  w.nazione, w.telefono1, w.telefono2,         w.fax, w.postad,
                        w.server,     w.postam,  w.cc,        int(w.codpagamento), passm};
    // riferi, distri and codfat are left out when empty, so an UPDATE keeps their stored values.
    if (!w.riferi.isEmpty()) {
        names << "riferi";
        values << w.riferi;
    }
    names << "listino";
    values << w.listino;
    if (!w.distri.isEmpty()) {
        names << "distri";
        values << w.distri;
    }
    if (!w.codfat.isEmpty()) {
        names << "codfat";
        values << w.codfat;
    }
    names << "cedi"
          << "iper"
          << "super"
          << "superette"
          << "cash";
    // super and superette are always written as 0.
    values << w.cedi << int(w.iper) << 0 << 0 << int(w.cash);

    QString sql;
    if (exists) {
        QStringList sets;
        // The values follow the names in order, and the code is appended last for the WHERE
        // placeholder.
        for (const QString& n : names) sets << "[" + n + "] = ?";
        sql = "UPDATE clienti SET " + sets.join(", ") + " WHERE codcliente = ?";
        values << code;
    } else {
        // On insert, codcliente is prepended to both lists so that columns and values stay
        // aligned.
        names.prepend("codcliente");
        values.prepend(code);
        QStringList cols, marks;
        for (const QString& n : names) {
            cols << "[" + n + "]";
            marks << "?";
        }
        sql = "INSERT INTO clienti (" + cols.join(", ") + ") VALUES (" + marks.join(", ") + ")";
    }
    if (!db.exec(sql, values, &err)) {
        if (error) *error = err;
        return false;
    }
    return tx.commit(error);
}

}  // namespace shell

/*
 * Helpers that the terminals' order acquisitions share: they check the order window's date, number
 * and year boxes, read the store from `clienti`, add a line by padded EAN, print the codes that
 * were not found and read a data file into lines.
 */
#include "terminals/orderacquisition.h"

#include <QFileInfo>

#include "common/dates.h"
#include "common/records.h"

namespace terminals {

QString customerBoxText() { return QStringLiteral("DORVAL SNC").leftJustified(35, ' '); }

std::optional<QString> checkOrderBoxes(const QString& date, const QString& number, QDate* day) {
    const QDate d = dates::parseDmy(date.trimmed());
    if (!d.isValid()) return QString::fromUtf8(kDateMessage);
    // Only an empty box or exactly "0" gets the number message; any other text that is not a whole
    // number gets the whole-number message.
    if (number.isEmpty() || number == QLatin1String("0")) return QString::fromUtf8(kNumberMessage);
    // the windows read the box as plain digits: another text would make order 0 without a word
    bool whole = false;
    number.trimmed().toInt(&whole);
    if (!whole) return QString::fromUtf8(kWholeNumberMessage);
    // `day` is set only when every check has passed.
    if (day) *day = d;
    return std::nullopt;
}

std::optional<qint32> yearOfBox(const QString& year) {
    bool ok = false;
    const int y = year.trimmed().toInt(&ok);
    // A year outside 1-9999, or text that is not a number, gives nothing.
    if (!ok || y < 1 || y > 9999) return std::nullopt;
    return y;
}

Store readStore(const platform::Database& db) {
    Store s;
    // Only the first row with customer code 1 is read; when there is none, the Store keeps found
    // false and its defaults.
    if (const auto r =
            db.first("SELECT [codfat], [dsccliente] FROM clienti WHERE [codcliente] = 1 LIMIT 1")) {
        s.found = true;
        s.codfat = r->value(0).toInt();
        s.dsccliente = r->value(1).toString();
    }
    return s;
}

bool addByPaddedCode(orders::import::Lookup& look, const QString& padded, double quantity,
                     Acquired& out) {
    // One line is added either way; the result tells whether the EAN named an article.
    if (const std::optional<orders::Article> a = look.articleByEan(padded)) {
        out.lines << orders::import::importLine(*a, padded, quantity);
        return true;
    }
    out.lines << orders::import::unknownLine(padded, quantity);
    return false;
}

platform::PrintOutcome printNotFound(const QStringList& printed, std::optional<double> fontSize) {
    // An empty list opens no print job and returns the default outcome.
    if (printed.isEmpty()) return {};
    platform::PrintJob job(QStringLiteral("Articoli non trovati"));
    if (fontSize) job.setFontSize(*fontSize);
    for (const QString& code : printed) {
        // A new page is started only when something already stands on the current one, so a line
        // at the top of a page never triggers another page.
        if (job.currentY() > 0 && job.currentY() + job.textHeight() > job.scaleHeight())
            job.newPage();
        job.printLine(QString::fromLatin1(kNotFoundPrefix) + code);
    }
    return job.endDoc();
}

bool readDataFile(const QString& nativePath, QList<QByteArray>* lines, QString* message) {
    // A missing path, or one naming a folder, gets the no-data message without any attempt to read
    // it.
    if (!QFileInfo(nativePath).isFile()) {
        if (message) *message = QString::fromUtf8(kNoDataFileMessage);
        return false;
    }
    QString error;
    if (records::readFile(nativePath, lines, &error)) return true;
    if (message)
        *message = QStringLiteral("Impossibile leggere il file Dati Terminalino %1: %2")
                       .arg(nativePath, error);
    return false;
}

}  // namespace terminals

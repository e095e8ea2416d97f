/*
 * Reads and writes fixed-width records of Windows-1252 bytes, and moves whole files of them as
 * lines. A Record views one line taken at a layout's length: bytes() picks a field's slice, text()
 * decodes it to the field's width, and number() parses it. The write overloads start from a blank
 * record of the layout's length and let put() place each encoded value. forEachLine() cuts content
 * at CR, LF or CR LF; splitLines() and readFile() build on it, while joinLines() and writeFile()
 * end every line with CR LF.
 */
#include "common/records.h"

#include <QFile>
#include <QSaveFile>
#include <algorithm>

#include "common/cp1252.h"
#include "common/numbers.h"
#include "platform/reasons.h"

namespace records {

// A linear search by exact name. When nothing matches, it returns a static default Field of width
// 0, so callers always get a valid reference and read an empty field.
const Field& field(const Layout& layout, const char* name) {
    for (const Field& f : layout)
        if (f.name == QLatin1String(name)) return f;
    static const Field none;
    return none;
}

QByteArrayView Record::bytes(const Field& f) const {
    // start is 1-based. For example, start 5 and width 3 on a 6-byte line gives from = 4 and a
    // view of 2 bytes.
    const qsizetype from = f.start - 1;
    if (f.width <= 0 || from < 0 || from >= m_line.size()) return {};
    return m_line.sliced(from, qMin<qsizetype>(f.width, m_line.size() - from));
}

QString Record::text(const Field& f) const {
    const qsizetype from = f.start - 1;
    // The bound here is the record length, not the line size, so a field past the end of a short
    // line still yields text. With width 10 at from = 95 of a 100-byte record, decode is asked for
    // 5 characters.
    if (f.width <= 0 || from < 0 || from >= m_length) return {};
    return cp1252::decode(bytes(f), qMin<qsizetype>(f.width, m_length - from));
}

QString Record::text() const { return cp1252::decode(m_line, m_length); }

double Record::number(const Field& f) const {
    const QByteArrayView b = bytes(f);
    // digits and blanks alone (the usual field) need no text: the same value as num::val
    double v = 0;
    int digits = 0;
    for (const char c : b) {
        if (c >= '0' && c <= '9') {
            v = v * 10 + (c - '0');
            ++digits;
        } else if (c != ' ') {
            return num::val(cp1252::decode(b));
        }
    }
    // Up to 15 decimal digits always fit exactly in a double. Longer runs go through num::val so
    // that both paths give the same value.
    return digits <= 15 ? v : num::val(cp1252::decode(b));
}

namespace {
void put(QByteArray& record, const Field& f, QByteArrayView bytes) {
    if (f.width <= 0 || f.start < 1) return;
    // a value longer than its field keeps its first bytes, whatever the alignment
    const QByteArrayView v = bytes.first(qMin<qsizetype>(bytes.size(), f.width));
    const qsizetype pad = f.width - v.size();
    // put() relies on the record being at least length(layout) bytes long, which every write
    // function guarantees by sizing it first.
    char* at = record.data() + f.start - 1;
    if (f.align == Align::Right) {
        // For example, "42" in a right-aligned field of width 5 with pad '0' becomes "00042".
        std::fill(at, at + pad, f.pad);
        std::copy(v.cbegin(), v.cend(), at + pad);
    } else {
        std::copy(v.cbegin(), v.cend(), at);
        std::fill(at + v.size(), at + f.width, f.pad);
    }
}
}  // namespace

QByteArray write(const Layout& layout, const Values& values) {
    QByteArray record(length(layout), ' ');
    for (const Field& f : layout) put(record, f, cp1252::encode(values.value(f.name)));
    return record;
}

QByteArray write(const Layout& layout, const QStringList& inOrder) {
    QByteArray record(length(layout), ' ');
    for (qsizetype i = 0; i < layout.size(); ++i)
        put(record, layout.at(i), cp1252::encode(i < inOrder.size() ? inOrder.at(i) : QString()));
    return record;
}

QByteArray writeBytes(const Layout& layout, std::initializer_list<QByteArrayView> inOrder) {
    QByteArray record(length(layout), ' ');
    const QByteArrayView* value = inOrder.begin();
    for (const Field& f : layout)
        put(record, f, value != inOrder.end() ? *value++ : QByteArrayView());
    return record;
}

void forEachLine(QByteArrayView content, const std::function<void(QByteArrayView)>& f) {
    qsizetype begin = 0;
    for (qsizetype i = 0; i < content.size(); ++i) {
        // files made on other systems end their lines with a lone LF
        if (content[i] != '\r' && content[i] != '\n') continue;
        f(content.sliced(begin, i - begin));
        // A CR followed by LF is one ending. Without this skip, the LF would produce an extra
        // empty line.
        if (content[i] == '\r' && i + 1 < content.size() && content[i + 1] == '\n') ++i;
        begin = i + 1;
    }
    // A last line without an ending still counts, but nothing is emitted after a final ending.
    if (begin < content.size()) f(content.sliced(begin));
}

QList<QByteArray> splitLines(const QByteArray& content) {
    QList<QByteArray> lines;
    forEachLine(content, [&](QByteArrayView line) { lines << line.toByteArray(); });
    return lines;
}

QByteArray joinLines(const QList<QByteArray>& lines) {
    QByteArray out;
    for (const QByteArray& l : lines) out += l + "\r\n";
    return out;
}

bool readFile(const QString& path, QList<QByteArray>* lines, QString* error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error) *error = platform::reason::file(f);
        return false;
    }
    const QByteArray content = f.readAll();
    // An open can succeed while the read fails, so the device error is checked before any lines
    // are handed back.
    if (f.error() != QFileDevice::NoError) {
        if (error) *error = platform::reason::file(f);
        return false;
    }
    if (lines) *lines = splitLines(content);
    return true;
}

bool writeFile(const QString& path, const QList<QByteArray>& lines, QString* error) {
    // written aside and put in place only whole: a failed write leaves the earlier file as it was
    QSaveFile f(path);
    const QByteArray content = joinLines(lines);
    if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size() || !f.commit()) {
        if (error) *error = platform::reason::file(f);
        return false;
    }
    return true;
}

}  // namespace records

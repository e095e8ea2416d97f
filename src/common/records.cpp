#include "common/records.h"

#include <QFile>
#include <algorithm>

#include "common/codec.h"
#include "platform/reasons.h"

namespace records {

int length(const Layout& layout) {
    int end = 0;
    for (const Field& f : layout) end = qMax(end, f.start - 1 + f.width);
    return end;
}

namespace {
void put(QByteArray& record, const Field& f, const QString& value) {
    if (f.width <= 0 || f.start < 1) return;
    // a value longer than its field keeps its first bytes, whatever the alignment
    const QByteArray v = cp1252::encode(value).left(f.width);
    const qsizetype pad = f.width - v.size();
    char* at = record.data() + f.start - 1;
    if (f.align == Align::Right) {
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
    for (const Field& f : layout) put(record, f, values.value(f.name));
    return record;
}

QByteArray write(const Layout& layout, const QStringList& inOrder) {
    QByteArray record(length(layout), ' ');
    for (qsizetype i = 0; i < layout.size(); ++i)
        put(record, layout.at(i), i < inOrder.size() ? inOrder.at(i) : QString());
    return record;
}

Values read(const Layout& layout, const QByteArray& record) {
    Values out;
    for (const Field& f : layout) {
        const int from = f.start - 1;
        out.insert(f.name, from < 0 || from >= record.size() || f.width <= 0
                               ? QString()
                               : cp1252::decode(record.mid(from, f.width)));
    }
    return out;
}

QList<QByteArray> splitLines(const QByteArray& content) {
    QList<QByteArray> lines;
    qsizetype begin = 0;
    for (qsizetype i = 0; i < content.size(); ++i) {
        if (content[i] != '\r') continue;  // a lone LF stays inside the line
        lines << content.mid(begin, i - begin);
        if (i + 1 < content.size() && content[i + 1] == '\n') ++i;
        begin = i + 1;
    }
    if (begin < content.size()) lines << content.mid(begin);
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
    if (f.error() != QFileDevice::NoError) {
        if (error) *error = platform::reason::file(f);
        return false;
    }
    if (lines) *lines = splitLines(content);
    return true;
}

bool writeFile(const QString& path, const QList<QByteArray>& lines, QString* error) {
    QFile f(path);
    const QByteArray content = joinLines(lines);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(content) != content.size() ||
        !f.flush()) {
        if (error) *error = platform::reason::file(f);
        return false;
    }
    f.close();
    if (f.error() != QFileDevice::NoError) {
        if (error) *error = platform::reason::file(f);
        return false;
    }
    return true;
}

}  // namespace records

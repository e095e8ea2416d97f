#include "common/eancode.h"

namespace eancode {

bool isNoEan(QStringView ean) {
    for (const QChar c : ean)
        if (c != u' ' && c != u'0') return false;
    return true;
}

bool same(QByteArrayView a, QByteArrayView b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (foldedByte(a[i]) != foldedByte(b[i])) return false;
        // NOCASE compares no further than a NUL (folding keeps a NUL and only a NUL as one)
        if (a[i] == '\0') return true;
    }
    return true;
}

void keyInto(QByteArrayView utf8, QByteArray& into) {
    const qsizetype nul = utf8.indexOf('\0');
    const qsizetype n = nul < 0 ? utf8.size() : nul;
    into.resize(n);
    char* out = into.data();
    const char* in = utf8.data();
    for (qsizetype i = 0; i < n; ++i) out[i] = foldedByte(in[i]);
    // past a NUL only the length counts: the NUL and the length close the key, which no key of a
    // text without a NUL can equal
    if (nul >= 0) {
        into.append('\0');
        into.append(QByteArray::number(utf8.size()));
    }
}

QByteArray key(QByteArrayView utf8) {
    QByteArray out;
    keyInto(utf8, out);
    return out;
}

}  // namespace eancode

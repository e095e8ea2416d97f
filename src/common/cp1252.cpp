#include "common/cp1252.h"

#include <QHash>
#include <algorithm>
#include <array>

namespace cp1252 {
namespace {
// Bytes 0x80-0x9F. The five bytes Windows-1252 leaves unassigned map to the C1 controls of the same
// value, as Windows decodes them, so that any file reads and writes back byte for byte.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

// Every byte's character: one look-up a byte, no test.
constexpr std::array<char16_t, 256> kChars = [] {
    std::array<char16_t, 256> t{};
    for (int b = 0; b < 256; ++b) t[b] = b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : char16_t(b);
    return t;
}();

const QHash<char16_t, char>& reverseHigh() {
    static const QHash<char16_t, char> map = [] {
        QHash<char16_t, char> m;
        for (int i = 0; i < 32; ++i) m.insert(kHigh[i], char(0x80 + i));
        return m;
    }();
    return map;
}
}  // namespace

QString decode(QByteArrayView bytes) { return decode(bytes, 0); }

QString decode(QByteArrayView bytes, qsizetype width) {
    QString out(qMax(bytes.size(), width), Qt::Uninitialized);
    QChar* to = out.data();
    for (char b : bytes) *to++ = QChar(kChars[static_cast<unsigned char>(b)]);
    std::fill(to, out.data() + out.size(), QChar(u' '));
    return out;
}

QByteArray encode(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out += char(c);
        } else if (const auto it = reverseHigh().constFind(c); it != reverseHigh().constEnd()) {
            out += it.value();
        } else {
            out += '?';
            // a character outside the basic plane is one character, not two
            if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
                ++i;
        }
    }
    return out;
}

}  // namespace cp1252

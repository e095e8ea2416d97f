#pragma once
// What every fuzz target shares: the input as bytes, its lines, and a check that ends the run as
// a crash does, so that run-all keeps the input that broke a reader's promise.
#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "common/records.h"

namespace fuzz {

inline QByteArray bytes(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

[[noreturn]] inline void fail(const char* what, const char* file, int line) {
    std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", what, file, line);
    std::abort();
}

// The 1-based line that a refusal names ("riga 12: ..."), or 0 when it names none.
inline int namedLine(const QString& error, const QString& prefix = QStringLiteral("riga ")) {
    const qsizetype at = error.indexOf(prefix);
    if (at < 0) return 0;
    qsizetype i = at + prefix.size();
    int n = 0;
    while (i < error.size() && error[i].isDigit() && n < 100000000)
        n = n * 10 + error[i++].digitValue();
    return n;
}

}  // namespace fuzz

#define FUZZ_CHECK(cond)                                    \
    do {                                                    \
        if (!(cond)) fuzz::fail(#cond, __FILE__, __LINE__); \
    } while (0)

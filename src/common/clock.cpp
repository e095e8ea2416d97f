#include "common/clock.h"

namespace clock_ {
namespace {
// Invalid until setFixed is called, so now() reads the system clock.
QDateTime g_fixed;
}
QDateTime now() { return g_fixed.isValid() ? g_fixed : QDateTime::currentDateTime(); }
QDate today() { return now().date(); }
void setFixed(const QDateTime& t) { g_fixed = t; }
}  // namespace clock_

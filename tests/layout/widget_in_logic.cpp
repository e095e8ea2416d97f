// Built against a logic library's include path by the test "logic_without_widgets", which wants
// this file refused: logic has no widget headers to reach.
#include <QWidget>

int widgetProbe() { return int(sizeof(QWidget)); }

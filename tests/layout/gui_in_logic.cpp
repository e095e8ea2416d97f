// The counterpart of widget_in_logic.cpp: a Gui header builds on the same include path, so the
// refusal there is the widget include's alone.
#include <QPainter>

int guiProbe() { return int(sizeof(QPainter)); }

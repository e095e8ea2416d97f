#pragma once
// Small helpers for building windows in code.
#include <QColor>
#include <QString>
#include <QWidget>

#include "common/ui/ui.h"

class QLineEdit;

namespace widgets {

// Gives a control the name its window knows it by (tests and code find it with findChild).
template <class W>
W* named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// The box in use turns yellow (&HFFFF); off gives it the window colour back (&H80000005).
inline void setYellow(QWidget* box, bool on) { ui::paint(box, on ? ui::kYellow : QColor()); }

// Lets the clerk type at most `length` characters into `box`, while a text the program puts there
// shows whole: the box's own maximum length would cut an order number of six digits to five.
void limitTyping(QLineEdit* box, int length);

}  // namespace widgets

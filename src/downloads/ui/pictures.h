#pragma once
// The pictures of the download windows' buttons, drawn in code.
#include <QIcon>
#include <QString>

class QPushButton;
class QWidget;

namespace downloads::pictures {

// A blue disc lettered OK.
QIcon ok();
// A red stop sign.
QIcon stop();

// A flat button showing `icon`, named `name`; `accessible` is what a screen reader says of it.
QPushButton* button(QWidget* parent, const char* name, const QIcon& icon,
                    const QString& accessible);

}  // namespace downloads::pictures

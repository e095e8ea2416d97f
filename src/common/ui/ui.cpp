#include "common/ui/ui.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLayout>
#include <QPalette>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "common/ui/forms.h"

namespace ui {

void setColumnTwips(QTableView* grid, int column, double twips) {
    const int px = int(std::lround(twips / 15.0));
    grid->setColumnHidden(column, px <= 0);
    if (px <= 0) return;
    const int heading = grid->horizontalHeader()->sectionSizeHint(column);
    // public in the base class, where QTableView narrows it
    const int content = static_cast<QAbstractItemView*>(grid)->sizeHintForColumn(column);
    grid->setColumnWidth(column, std::max({px, heading, content}));
}

void widenToShowColumns(QWidget* window, QTableView* grid) {
    // a window not yet shown has not laid out its grid
    if (window->layout()) window->layout()->activate();
    const int needed = grid->horizontalHeader()->length() + grid->verticalHeader()->width() +
                       grid->verticalScrollBar()->sizeHint().width() + 2 * grid->frameWidth();
    const int missing = needed - grid->width();
    if (missing <= 0) return;
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    const int room = screen ? screen->availableGeometry().width() -
                                  (window->frameGeometry().width() - window->width())
                            : window->width();
    window->resize(std::min(window->width() + missing, room), window->height());
    if (window->isVisible()) forms::detail::keepOnScreen(window);
}
namespace {
class Hook : public QObject {
public:
    Hook(QWidget* w, QEvent::Type type, std::function<bool(QEvent*)> f)
        : QObject(w), m_type(type), m_f(std::move(f)) {
        w->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override { return e->type() == m_type && m_f(e); }

private:
    QEvent::Type m_type;
    std::function<bool(QEvent*)> m_f;
};
}  // namespace

void paint(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    const QColor base = c.isValid() ? c : QApplication::palette().color(QPalette::Base);
    p.setColor(QPalette::Base, base);
    // a closed list box draws its face with the button colour
    if (qobject_cast<QComboBox*>(w))
        p.setColor(QPalette::Button,
                   c.isValid() ? c : QApplication::palette().color(QPalette::Button));
    w->setPalette(p);
    w->setAutoFillBackground(c.isValid());
}

void onMousePress(QWidget* w, std::function<void()> f) {
    new Hook(w, QEvent::MouseButtonPress, [f = std::move(f)](QEvent*) {
        f();
        return false;
    });
}

void onFocusIn(QWidget* w, std::function<void()> f) {
    new Hook(w, QEvent::FocusIn, [f = std::move(f)](QEvent*) {
        f();
        return false;
    });
}

void onKey(QWidget* w, std::function<bool(int)> f) {
    new Hook(w, QEvent::KeyPress,
             [f = std::move(f)](QEvent* e) { return f(static_cast<QKeyEvent*>(e)->key()); });
}

}  // namespace ui

#include "common/ui/ui.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QPalette>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>

#include "common/ui/forms.h"
#include "common/ui/msgbox.h"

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

namespace {
// The margin a window keeps at its sides when its grid takes the rest.
constexpr int kThinMargin = 2;
}  // namespace

void widenToShowColumns(QWidget* window, QTableView* grid) {
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    const QMargins frame = forms::detail::frameMargins(window);
    const int room = screen ? screen->availableGeometry().width() - frame.left() - frame.right()
                            : window->width();
    // the grid may share what the window gains with its neighbours: widen until it shows them all
    for (int step = 0; step < 8; ++step) {
        // a window not yet shown has not laid out its grid
        if (window->layout()) {
            window->layout()->invalidate();
            window->layout()->activate();
        }
        const int missing = missingWidth(grid, grid->model() ? grid->model()->columnCount() : 0);
        const int wanted = std::min(window->width() + missing, room);
        if (missing <= 0 || wanted <= window->width()) break;
        window->resize(wanted, window->height());
    }
    // at the screen's edge the window's side margins go to the grid, down to a thin strip
    const int missing = missingWidth(grid, grid->model() ? grid->model()->columnCount() : 0);
    if (QLayout* l = window->layout(); l && missing > 0) {
        QMargins m = l->contentsMargins();
        const int give = std::min(missing, std::max(0, m.left() + m.right() - 2 * kThinMargin));
        m.setLeft(std::max(kThinMargin, m.left() - give / 2));
        m.setRight(std::max(kThinMargin, m.right() - (give - give / 2)));
        l->setContentsMargins(m);
        l->activate();
    }
    if (window->isVisible()) forms::detail::keepOnScreen(window);
}

int missingWidth(const QTableView* grid, int columns) {
    int needed = grid->verticalHeader()->width() + grid->verticalScrollBar()->sizeHint().width() +
                 2 * grid->frameWidth();
    for (int c = 0; c < columns; ++c)
        if (!grid->isColumnHidden(c)) needed += grid->columnWidth(c);
    return needed - grid->width();
}

void setColumnsTwips(QWidget* window, QTableView* grid,
                     const std::function<int(int column)>& twips) {
    // a column drawn without a width starts from the grid's default one
    const int standard = grid->horizontalHeader()->defaultSectionSize() * 15;
    for (int c = 0; grid->model() && c < grid->model()->columnCount(); ++c)
        setColumnTwips(grid, c, twips(c) ? twips(c) : standard);
    widenToShowColumns(window, grid);
}

namespace {
// The room an item view's text keeps on either side of a cell.
int cellMargins(const QAbstractItemView* view) {
    return 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
}
}  // namespace

void paintBeforeWork(QWidget* w, void (*paint)()) {
    if (!paint) paint = &msg::paintDuringAction;
    const QWindow* window = w->window()->windowHandle();
    QElapsedTimer waited;
    waited.start();
    while (w->isVisible() && !(window && window->isExposed()) && waited.elapsed() < 2000) {
        paint();
        QThread::msleep(5);
        window = w->window()->windowHandle();
    }
    w->repaint();
    paint();
}

int textWidth(const QWidget* w, const QString& text) {
    return int(std::ceil(QFontMetricsF(w->font(), w).horizontalAdvance(text)));
}

void widenColumnFor(QTableView* grid, int column, const QString& sample) {
    const int need = textWidth(grid, sample) + cellMargins(grid) + (grid->showGrid() ? 1 : 0);
    if (grid->columnWidth(column) < need) grid->setColumnWidth(column, need);
}

void widenColumnForQuantity(QTableView* grid, int column) {
    widenColumnFor(grid, column, grid->locale().toString(9999.999, 'f', 3));
}

void fitText(QLineEdit* box) {
    // the box keeps following what it is given to show (a total a typed value changes)
    if (!box->property("fitsText").toBool()) {
        box->setProperty("fitsText", true);
        QObject::connect(box, &QLineEdit::textChanged, box, [box] { fitText(box); });
    }
    const int frame =
        box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box) : 0;
    const QMargins m = box->contentsMargins() + box->textMargins();
    // QLineEdit keeps two pixels inside its frame on either side
    box->setMinimumWidth(std::max(
        box->minimumWidth(), textWidth(box, box->text()) + 2 * frame + 4 + m.left() + m.right()));
}

void showFromStart(QWidget* window) {
    for (QLineEdit* b : window->findChildren<QLineEdit*>()) b->setCursorPosition(0);
}

void showChoice(QComboBox* combo, const QVariant& code, const QString& text) {
    combo->setCurrentIndex(code.isValid() ? combo->findData(code) : -1);
    // what the record holds, which may be the row's name cut to the record's width
    combo->setEditText(text);
}

void fitLines(QAbstractItemView* list) {
    int widest = 0;
    for (int r = 0; list->model() && r < list->model()->rowCount(); ++r)
        widest = std::max(widest, textWidth(list, list->model()->index(r, 0).data().toString()));
    const int need = widest + cellMargins(list) + 2 * list->frameWidth() +
                     list->verticalScrollBar()->sizeHint().width();
    list->setMinimumWidth(std::max(list->minimumWidth(), need));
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

namespace {
class RowChoice : public QObject {
public:
    RowChoice(QAbstractItemView* view, std::function<void(const QModelIndex&)> choose)
        : QObject(view), m_view(view), m_viewport(view->viewport()), m_choose(std::move(choose)) {
        view->viewport()->installEventFilter(this);
        view->installEventFilter(this);
        connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                [this] { highlighted(); });
        connect(view, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) {
            // the press that began this click chose its row already
            if (!m_pressChose && i.isValid()) m_choose(i);
        });
    }
    bool eventFilter(QObject* watched, QEvent* e) override {
        // events still come while the view is being destroyed: compare, call nothing on it
        if (watched == m_viewport) {
            if (e->type() == QEvent::MouseButtonPress) m_pressChose = false;
        } else if (e->type() == QEvent::KeyPress) {
            const auto* k = static_cast<QKeyEvent*>(e);
            m_moveKey = movesAlong(k) ? k->key() : 0;
        } else if (e->type() == QEvent::KeyRelease) {
            // the view has handled the press by now, whether it could move or not
            if (m_moveKey && static_cast<QKeyEvent*>(e)->key() == m_moveKey) highlightCurrent();
            m_moveKey = 0;
        }
        return false;
    }

private:
    // A key that moves the current row, without Ctrl or Shift (which move the focus frame alone
    // or widen the highlight).
    static bool movesAlong(const QKeyEvent* k) {
        if ((k->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
        switch (k->key()) {
            case Qt::Key_Down:
            case Qt::Key_Up:
            case Qt::Key_Home:
            case Qt::Key_End:
            case Qt::Key_PageUp:
            case Qt::Key_PageDown:
                return true;
            default:
                return false;
        }
    }
    // A move the view could not make (the list's only row, Up on the first) leaves the row with
    // the focus frame as it was: the key highlights it all the same.
    void highlightCurrent() {
        QItemSelectionModel* s = m_view->selectionModel();
        const QModelIndex row = s->currentIndex();
        if (!row.isValid() || s->isSelected(row) ||
            m_view->selectionMode() == QAbstractItemView::NoSelection)
            return;
        QItemSelectionModel::SelectionFlags how = QItemSelectionModel::ClearAndSelect;
        if (m_view->selectionBehavior() == QAbstractItemView::SelectRows)
            how |= QItemSelectionModel::Rows;
        s->select(row, how);
    }
    void highlighted() {
        const QItemSelectionModel* s = m_view->selectionModel();
        QModelIndex row = s->currentIndex();
        if (!row.isValid() || !s->isSelected(row)) {
            const QModelIndexList all = s->selectedIndexes();
            if (all.isEmpty()) return;
            row = all.first();
        }
        m_pressChose = true;
        m_choose(row);
    }

    QAbstractItemView* m_view;
    const QObject* m_viewport;
    std::function<void(const QModelIndex&)> m_choose;
    bool m_pressChose = false;
    int m_moveKey = 0;  // the moving key pressed and not yet released
};
}  // namespace

void onRowChosen(QAbstractItemView* view, std::function<void(const QModelIndex& row)> choose) {
    new RowChoice(view, std::move(choose));
}

void onRowEntered(QAbstractItemView* view, std::function<void(const QModelIndex& row)> enter) {
    new Hook(view, QEvent::KeyPress, [view, enter = std::move(enter)](QEvent* e) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        const QModelIndex row = view->currentIndex();
        if ((key != Qt::Key_Return && key != Qt::Key_Enter) || !row.isValid() ||
            !view->selectionModel()->isSelected(row) || !view->hasFocus())
            return false;  // a cell editor's Return is the editor's
        enter(row);
        return true;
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

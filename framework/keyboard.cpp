/*
 * Turns Enter into a focus move within a single window by means of an application-wide event
 * filter. It owns no other state than the window and the mode. Grids move to their next column,
 * and multi-line editors keep Enter or pass it on, depending on the mode. The filter is a child of
 * the window, so it is destroyed with the window, and Qt removes it from the application at that
 * point.
 */
#include "framework/keyboard.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace framework {

namespace {

class EnterFilter : public QObject {
public:
    EnterFilter(QWidget *window, EnterMode mode) : QObject(window), window_(window), mode_(mode) {}

    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        // Alt+Enter and all other keys pass through untouched.
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || key->modifiers() & Qt::AltModifier)
            return false;
        auto *w = qobject_cast<QWidget *>(watched);
        // Keys for controls of other windows are left to their own filters.
        if (!w || w->window() != window_)
            return false;
        if (mode_ != EnterMode::NextControl) {
            if (auto *grid = qobject_cast<QAbstractItemView *>(w)) {
                const QModelIndex cur = grid->currentIndex();
                if (grid->model() && cur.isValid()) {
                    const int cols = grid->model()->columnCount();
                    // Wraps within the row: with 5 columns, column 4 goes to (4+1)%5 = 0. std::max
                    // keeps a zero column count from dividing by zero.
                    grid->setCurrentIndex(grid->model()->index(cur.row(), (cur.column() + 1) % std::max(1, cols)));
                }
                // Enter in a grid is consumed even when there is no current cell.
                return true;
            }
            if (qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QTextEdit *>(w)) {
                // In GridNextColumn mode a memo falls through and moves on like any other control.
                if (mode_ == EnterMode::GridNextColumnMemoOwn)
                    return false;
            }
        }
        // A plain Enter in a memo of a first-generation window also moves on.
        if ((qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QTextEdit *>(w)) && mode_ == EnterMode::NextControl)
            return false;
        // The editor inside a spin box or an editable combo moves on from its control, not into it.
        while (w->parentWidget() && w->parentWidget() != window_ &&
               (qobject_cast<QAbstractSpinBox *>(w->parentWidget()) || qobject_cast<QComboBox *>(w->parentWidget())))
            w = w->parentWidget();
        // Walks the focus chain. It skips controls that take no tab focus, are hidden or disabled,
        // belong to another window, or sit inside `w` itself. The walk stops if it comes back to
        // `w`.
        QWidget *next = w->nextInFocusChain();
        while (next && next != w &&
               (!(next->focusPolicy() & Qt::TabFocus) || !next->isVisible() || !next->isEnabled() ||
                next->window() != window_ || w->isAncestorOf(next)))
            next = next->nextInFocusChain();
        if (next && next != w)
            next->setFocus(Qt::TabFocusReason);
        // Enter is consumed even when no other control can take the focus.
        return true;
    }

private:
    QWidget *window_;
    EnterMode mode_;
};

} // namespace

void installEnterHandling(QWidget *window, EnterMode mode) {
    // Watching the application is the only way to see keys before the focused control does.
    qApp->installEventFilter(new EnterFilter(window, mode));
}

} // namespace framework

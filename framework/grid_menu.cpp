/*
 * Gives a grid a pop-up menu whose entries click tool buttons. The entries' keys are taken from
 * the focused grid before the window's shortcuts see them. The constructor builds one action per
 * item and records its button in items_. The event filter matches each typed key against the
 * actions' shortcuts and presses the matching button. Both this object and the menu are children
 * of the grid, so they are deleted with it.
 */
#include "framework/grid_menu.h"

#include "kernel/errors.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QTableView>
#include <QToolButton>

namespace framework {

namespace {
// A null or disabled button makes the press a no-op.
void press(QToolButton *b) {
    if (b && b->isEnabled())
        b->click();
}
} // namespace

GridMenu::GridMenu(QTableView *grid, const QString &objectName, const QList<GridMenuItem> &items)
    : QObject(grid), grid_(grid) {
    menu_ = new QMenu(grid);
    menu_->setObjectName(objectName);
    for (const GridMenuItem &item : items) {
        QAction *a = menu_->addAction(item.caption);
        a->setObjectName(item.objectName);
        // Shown in the menu; the keys themselves are taken by the grid (eventFilter).
        if (!item.key.isEmpty()) {
            a->setShortcut(item.key);
            a->setShortcutContext(Qt::WidgetShortcut);
        }
        QToolButton *b = item.button;
        // The button is captured by value, so each action keeps its own button.
        connect(a, &QAction::triggered, this, [b] { press(b); });
        items_.append({a, b});
    }
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, menu_,
            [this](const QPoint &p) { menu_->popup(grid_->viewport()->mapToGlobal(p)); });
    grid->installEventFilter(this);
}

QAction *GridMenu::action(const QString &objectName) const {
    for (const auto &[a, b] : items_)
        if (a->objectName() == objectName)
            return a;
    return nullptr;
}

bool GridMenu::eventFilter(QObject *watched, QEvent *event) {
    if (watched != grid_ || (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress))
        return QObject::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    const QKeySequence typed(key->keyCombination());
    QToolButton *target = nullptr;
    // The loop does not stop at a match, so if two items share a key, the last one wins.
    for (const auto &[a, b] : items_)
        if (!a->shortcut().isEmpty() && a->shortcut() == typed)
            target = b;
    if (!target)
        return QObject::eventFilter(watched, event);
    // Accepting the override keeps the key from the window's own shortcuts.
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    // Auto-repeat is swallowed without pressing, so holding a key down presses its button only
    // once.
    if (!key->isAutoRepeat())
        kernel::guarded([target] { press(target); });
    return true;
}

} // namespace framework

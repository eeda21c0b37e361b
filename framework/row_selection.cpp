/*
 * Adds multi-row selection and a Select-all action to a dataset grid. The object is parented to
 * the grid, so it lives as long as the grid. It filters the grid's key events so that Ctrl+A
 * reaches the action rather than the view's own select-all. rows() and values() read the grid's
 * selection model and map its rows straight onto dataset rows.
 */
#include "framework/row_selection.h"

#include "framework/dataset.h"
#include "kernel/errors.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QTableView>
#include <algorithm>

namespace framework {

RowSelection::RowSelection(QTableView *grid, Dataset *dataset, QMenu *menu, const QString &caption)
    : QObject(grid), grid_(grid), dataset_(dataset) {
    setObjectName(grid->objectName() + QStringLiteral("_Selection"));
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    SelecionaTudo = new QAction(caption, grid);
    SelecionaTudo->setObjectName(grid->objectName() + QStringLiteral("SelecionaTudo"));
    // Shown in the menu; the key itself is taken by the grid (eventFilter).
    SelecionaTudo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    // With WidgetShortcut the key fires only while the grid itself has the focus.
    SelecionaTudo->setShortcutContext(Qt::WidgetShortcut);
    grid->addAction(SelecionaTudo);
    if (menu)
        menu->addAction(SelecionaTudo);
    connect(SelecionaTudo, &QAction::triggered, this, kernel::guard([this] { selectAll(); }));
    grid->installEventFilter(this);
}

QList<int> RowSelection::rows() const {
    QList<int> list;
    // Empty when the grid has no selection model yet or the dataset is closed.
    if (!grid_->selectionModel() || !dataset_->isOpen())
        return list;
    for (const QModelIndex &i : grid_->selectionModel()->selectedRows())
        if (i.row() >= 0 && i.row() < dataset_->recordCount())
            list << i.row();
    // selectedRows comes back in the order rows were selected; sorting gives grid order.
    std::sort(list.begin(), list.end());
    return list;
}

QVariantList RowSelection::values(const QString &field) const {
    QVariantList list;
    const QList<int> chosen = rows();
    if (chosen.isEmpty())
        return list;
    // The field's index is looked up once and reused for every chosen row.
    const int index = dataset_->field(field).index();
    for (int row : chosen)
        list << dataset_->rowValue(row, index);
    return list;
}

void RowSelection::selectAll() {
    // Does nothing while a record is being edited, so the current row is not moved away from it.
    if (!dataset_->isOpen() || dataset_->isEditing())
        return;
    // Fetches every row first, so the selection covers the whole dataset and not only the rows
    // loaded so far.
    dataset_->fetchAll();
    grid_->selectAll();
    if (dataset_->recordCount() > 0) {
        // The first row becomes current without losing the others.
        grid_->selectionModel()->setCurrentIndex(grid_->model()->index(0, 0), QItemSelectionModel::NoUpdate);
        dataset_->setCurrentRow(0);
        grid_->scrollToTop();
    }
}

void RowSelection::clear() {
    if (grid_->selectionModel())
        grid_->selectionModel()->clearSelection();
}

bool RowSelection::eventFilter(QObject *watched, QEvent *event) {
    if (watched == grid_ && (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Matches Ctrl+A with or without the keypad modifier; adding Shift or Alt makes it a
        // different key.
        if (key->key() == Qt::Key_A && (key->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier) {
            // Accepting ShortcutOverride keeps other shortcuts from taking the key. The action
            // fires only on the real key press, and only once even while the key autorepeats.
            event->accept();
            if (event->type() == QEvent::KeyPress && !key->isAutoRepeat() && SelecionaTudo->isEnabled())
                SelecionaTudo->trigger();
            // Returning true swallows both events, so the grid's built-in select-all never runs.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace framework

/*
 * Holds the rows of one statement with a tick per row and shows them in a grid. Model column 0 is
 * the tick and model column k is declared column k - 1. load fills the rows and the upper-cased
 * column names together, and value, setValue and the display all find a statement column through
 * those names. Only the tick column takes edits.
 */
#include "framework/tick_list.h"

#include "db/connection.h"
#include "db/result.h"

#include <QHeaderView>
#include <QTableView>

#include <algorithm>

namespace framework {

TickList::TickList(QObject *parent, const QList<Column> &columns) : QAbstractTableModel(parent), columns_(columns) {}

void TickList::load(db::Connection &c, const QString &sql, const db::Params &params) {
    // The statement runs before the reset begins, so the views keep the old rows until the new
    // result is read.
    const db::Result r = c.exec(sql, params);
    beginResetModel();
    names_.clear();
    for (int col = 0; col < r.columns(); ++col)
        names_ << r.columnName(col).toUpper();
    rows_.clear();
    rows_.reserve(size_t(r.rows()));
    for (int i = 0; i < r.rows(); ++i) {
        Row row;
        // Only a first column of exactly 1 starts ticked; 0, null or 2 start unticked. That column
        // stays in values too, so value indexes match result columns.
        row.ticked = r.value(i, 0).toInt() == 1;
        for (int col = 0; col < r.columns(); ++col)
            row.values << r.value(i, col);
        rows_.push_back(std::move(row));
    }
    endResetModel();
}

void TickList::setTicked(int row, bool on) {
    rows_[size_t(row)].ticked = on;
    const QModelIndex i = index(row, 0);
    Q_EMIT dataChanged(i, i, {Qt::CheckStateRole});
}

void TickList::invert() {
    for (Row &r : rows_)
        r.ticked = !r.ticked;
    if (!rows_.empty())
        Q_EMIT dataChanged(index(0, 0), index(rows() - 1, 0), {Qt::CheckStateRole});
}

void TickList::invert(const QList<int> &rows) {
    if (rows.isEmpty())
        return;
    int first = rows.first(), last = rows.first();
    for (int row : rows) {
        Row &r = rows_[size_t(row)];
        r.ticked = !r.ticked;
        first = std::min(first, row);
        last = std::max(last, row);
    }
    // One signal spans the lowest to the highest row given: rows {7, 2, 5} signal rows 2 to 7,
    // which also repaints the unchanged rows 3, 4 and 6.
    Q_EMIT dataChanged(index(first, 0), index(last, 0), {Qt::CheckStateRole});
}

QVariant TickList::value(int row, const QString &column) const {
    const int col = names_.indexOf(column.toUpper());
    return col < 0 ? QVariant() : rows_[size_t(row)].values.value(col);
}

void TickList::setValue(int row, const QString &column, const QVariant &value) {
    const int col = names_.indexOf(column.toUpper());
    // An unknown column or a row outside the list is ignored without a signal.
    if (col < 0 || row < 0 || row >= rows())
        return;
    rows_[size_t(row)].values[col] = value;
    Q_EMIT dataChanged(index(row, 1), index(row, columnCount() - 1), {Qt::DisplayRole});
}

QList<int> TickList::tickedRows() const {
    QList<int> out;
    for (int i = 0; i < rows(); ++i)
        if (rows_[size_t(i)].ticked)
            out << i;
    return out;
}

int TickList::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : rows();
}

int TickList::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(columns_.size()) + 1;
}

QVariant TickList::data(const QModelIndex &index, int role) const {
    if (!index.isValid())
        return {};
    if (index.column() == 0)
        return role == Qt::CheckStateRole ? QVariant(ticked(index.row()) ? Qt::Checked : Qt::Unchecked) : QVariant();
    // Model column k shows declared column k - 1, and its field is looked up by name, so a field
    // the statement lacks shows empty.
    const Column &c = columns_[index.column() - 1];
    if (role == Qt::TextAlignmentRole)
        return QVariant(c.alignment);
    if (role != Qt::DisplayRole)
        return {};
    return value(index.row(), c.field);
}

bool TickList::setData(const QModelIndex &index, const QVariant &value, int role) {
    if (!index.isValid() || index.column() != 0 || role != Qt::CheckStateRole)
        return false;
    // Qt::Checked is 2, so only a full check ticks the row.
    setTicked(index.row(), value.toInt() == Qt::Checked);
    return true;
}

Qt::ItemFlags TickList::flags(const QModelIndex &index) const {
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Only the tick column is checkable; the view still toggles its check box with editing turned
    // off in tickGrid.
    if (index.column() == 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant TickList::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section == 0)
        return {};
    return columns_.value(section - 1).title;
}

QTableView *tickGrid(QWidget *parent, const QString &objectName, TickList *list) {
    auto *grid = new QTableView(parent);
    grid->setObjectName(objectName);
    grid->setModel(list);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->setColumnWidth(0, 28);
    for (int i = 0; i < list->columns().size(); ++i)
        grid->setColumnWidth(i + 1, list->columns()[i].width);
    return grid;
}

} // namespace framework

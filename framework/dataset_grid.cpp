/*
 * Builds a read-only QTableView over a dataset through a DatasetModel that the grid owns. Whole
 * rows are selected one at a time, and column i takes the width of the i-th declared column.
 * Moving the view's current row moves the dataset's record.
 */
#include "framework/dataset_grid.h"

#include "framework/dataset.h"
#include "kernel/errors.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>

namespace framework {

QTableView *datasetGrid(QWidget *parent, const QString &objectName, Dataset *dataset, const QList<Column> &columns) {
    auto *grid = new QTableView(parent);
    grid->setObjectName(objectName);
    auto *model = new DatasetModel(dataset, grid);
    model->setColumns(columns);
    grid->setModel(model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->setDefaultSectionSize(20);
    grid->horizontalHeader()->setSectionsClickable(true);
    for (int i = 0; i < columns.size(); ++i)
        grid->setColumnWidth(i, columns[i].width);
    QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, dataset,
                     [dataset](const QModelIndex &cur) {
                         // Invalid indexes are ignored, and so is a row the dataset is already on;
                         // the move runs inside kernel::guarded.
                         if (cur.isValid() && cur.row() != dataset->currentRow())
                             kernel::guarded([dataset, row = cur.row()] { dataset->setCurrentRow(row); });
                     });
    return grid;
}

} // namespace framework

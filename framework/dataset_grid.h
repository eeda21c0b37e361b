#pragma once

#include "framework/dataset_model.h"

#include <QList>
#include <QString>

class QTableView;
class QWidget;

namespace framework {

class Dataset;

// A read-only grid over a dataset through its model: whole rows selected one at a time, the
// declared columns at their widths, and the grid's current row moving the dataset's record.
QTableView *datasetGrid(QWidget *parent, const QString &objectName, Dataset *dataset, const QList<Column> &columns);

} // namespace framework

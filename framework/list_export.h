#pragma once

#include "framework/table_writer.h"

#include <QList>
#include <QString>
#include <functional>

class QAction;
class QMenu;
class QTableView;
class QWidget;

namespace framework {

class Dataset;

enum class ExportFormat { Csv, Xlsx };

// The columns a grid shows, in the order shown, with their titles as shown (hidden columns and
// columns without a field of the dataset are left out), each with the field's kind and display
// format.
QList<ExportColumn> shownColumns(const QTableView *grid);

struct ExportOutcome {
    qint64 rows = 0;
    bool cancelled = false;
};

// Writes every row of the dataset's statement as it stands (its parameters, the filter, quick
// search and title sort already in it), read page by page in a total ordering (the statement's own,
// then the dataset's key) and written as each page comes, so memory does not grow with the rows.
// The file is written beside `path` under a temporary name and takes its name only when complete:
// a cancel (`keepGoing` answering false, asked after each page with the rows written so far) or a
// failure leaves no file behind, and a file that was there stays as it was. A folder or disk that
// refuses the file raises kernel::MessageError.
ExportOutcome exportRows(const Dataset &dataset, const QList<ExportColumn> &columns, const QString &path,
                         ExportFormat format, const std::function<bool(qint64)> &keepGoing = {}, int pageSize = 2000);

// The whole user action on a grid: the save dialog ("SaveDialog", CSV or XLSX), the export with a
// progress dialog ("ExportProgress") and its "Cancelar" after a second of work, and the closing
// message.
void exportGrid(QWidget *window, QTableView *grid);

// "Exportar..." (Ctrl+E) in a pop-up menu: exports the grid `grid` gives when it is triggered.
QAction *addExportItem(QWidget *window, QMenu *menu, std::function<QTableView *()> grid);

// The grid a list window exports: the focused grid over a dataset, else the one over `main`, else
// the first grid over a dataset.
QTableView *listGrid(QWidget *window, const Dataset *main);

} // namespace framework

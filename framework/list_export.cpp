/*
 * Exports the rows of a grid's visible columns to a CSV or XLSX file. exportGrid asks for the path
 * and resolves the format. It confirms any overwrite and then runs exportRows under a wait cursor,
 * with a progress dialog that appears only after a second. exportRows re-executes the dataset's
 * statement, either in one piece or in keyset pages, and writes into a temporary file. That file
 * replaces the target only once it is complete, and every early exit discards it. shownColumns and
 * listGrid decide which columns and which grid are exported.
 */
#include "framework/list_export.h"

#include "db/connection.h"
#include "framework/csv_writer.h"
#include "framework/dataset.h"
#include "framework/dataset_model.h"
#include "framework/forms.h"
#include "framework/page_plan.h"
#include "framework/xlsx_writer.h"
#include "kernel/errors.h"
#include "kernel/messages.h"
#include "kernel/modal.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QProgressDialog>
#include <QTableView>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <sys/stat.h>

namespace framework {

namespace {

const QString kCsvFilter = QStringLiteral("Arquivo CSV (*.csv)");
const QString kXlsxFilter = QStringLiteral("Planilha Excel (*.xlsx)");
const QString kInformacao = QStringLiteral(".:: Informação ::.");

// The file being written: a temporary name beside the target, renamed over it when complete and
// removed otherwise.
class PendingFile {
public:
    explicit PendingFile(const QString &target) : target_(target) {
        const QFileInfo info(target);
        // The temporary file is hidden and sits beside the target, so the final rename stays
        // within one file system. QTemporaryFile replaces the XXXXXX with a unique suffix.
        temp_.setFileTemplate(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
        if (!temp_.open())
            failWriting(target, QStringLiteral("A pasta \"%1\" não permite gravar o arquivo (%2).")
                                    .arg(QDir::toNativeSeparators(info.absolutePath()), temp_.errorString()));
        // Closed again so the writer can open it by its path.
        temp_.close();
    }
    QString path() const { return temp_.fileName(); }
    void commit() {
        // The file takes the permissions of a file the user creates, not the temporary file's own.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::chmod(QFile::encodeName(path()).constData(), 0666 & ~mask);
        // On POSIX, rename replaces an existing target in one step, so readers see either the old
        // file or the complete new one.
        if (std::rename(QFile::encodeName(path()).constData(), QFile::encodeName(target_).constData()) != 0)
            failWriting(target_, QString::fromLocal8Bit(std::strerror(errno)));
        // Until this point, destroying temp_ (for example on cancel) removes the partial file.
        temp_.setAutoRemove(false);
    }

private:
    QString target_;
    QTemporaryFile temp_;
};

std::unique_ptr<TableWriter> writerFor(ExportFormat format) {
    if (format == ExportFormat::Xlsx)
        return std::make_unique<XlsxWriter>();
    // Any format other than Xlsx writes CSV.
    return std::make_unique<CsvWriter>();
}

// The server text of the ordering columns of one row, compared against `last` to find rows with
// equal ordering values.
QVector<QVariant> tupleOf(const db::Result &r, int row, const paging::Plan &plan) {
    QVector<QVariant> tuple;
    tuple.reserve(plan.order.size());
    for (const paging::OrderItem &o : plan.order)
        tuple << r.serverText(row, o.column);
    return tuple;
}

} // namespace

QList<ExportColumn> shownColumns(const QTableView *grid) {
    QList<ExportColumn> columns;
    const auto *model = grid ? qobject_cast<const DatasetModel *>(grid->model()) : nullptr;
    if (!model)
        return columns;
    const QHeaderView *header = grid->horizontalHeader();
    // Walks the header in visual order, so the file follows the column order the user arranged.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (header->isSectionHidden(logical) || !model->columns().value(logical).visible)
            continue;
        const int fi = model->fieldIndexOfColumn(logical);
        // Columns not bound to a dataset field are left out.
        if (fi < 0)
            continue;
        const Field &f = *model->dataset()->fields()[size_t(fi)];
        columns << ExportColumn{f.name(), model->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString(),
                                f.type(), f.displayFormat};
    }
    return columns;
}

ExportOutcome exportRows(const Dataset &dataset, const QList<ExportColumn> &columns, const QString &path,
                         ExportFormat format, const std::function<bool(qint64)> &keepGoing, int pageSize) {
    ExportOutcome outcome;
    // The file is created before the statement runs, so a folder that cannot be written fails
    // before any reading.
    PendingFile file(path);
    std::unique_ptr<TableWriter> writer = writerFor(format);
    writer->open(file.path(), columns);

    db::Connection &conn = dataset.connection();
    std::optional<db::ReadOnlyStatements> readOnly;
    if (dataset.readOnlyReads()) // a user's own criterion is in the statement
        readOnly.emplace(conn);
    const QString &sql = dataset.sql();
    const paging::Plan plan =
        pageSize > 0 ? paging::plan(conn, sql, dataset.params(), dataset.effectiveKeyFields(), dataset.objectName())
                     : paging::Plan{};
    QVector<int> indexes;
    QVector<QVariant> values(columns.size());
    auto write = [&](const db::Result &r, int first, int count) {
        // Column indexes are looked up once, from the first result. A field missing from the
        // result has index -1 and is written as a null value.
        if (indexes.isEmpty())
            for (const ExportColumn &c : columns)
                indexes << r.columnIndex(c.field);
        for (int i = first; i < first + count; ++i) {
            for (int c = 0; c < columns.size(); ++c)
                values[c] = indexes[c] < 0 ? QVariant() : r.value(i, indexes[c]);
            writer->row(values);
        }
        outcome.rows += count;
    };

    if (!plan.keyset) {
        // An ordering the pages cannot follow: the rows at once, as the list itself reads them.
        const db::Result r = conn.exec(sql, dataset.params());
        write(r, 0, r.rows());
    } else {
        QVector<QVariant> last; // the ordering values of the last row written
        int tailEqual = 0;      // rows written at the end that equal `last` in every ordering column
        for (;;) {
            // Rows equal to `last` that were already written can come back at the head of a page,
            // so up to tailEqual of them are skipped. The extra row beyond pageSize shows whether
            // more rows follow. With pageSize 100 and tailEqual 3, the statement asks for 104
            // rows.
            const db::Result r =
                conn.exec(paging::pageStatement(sql, plan, last, pageSize + 1 + tailEqual),
                          last.isEmpty() ? dataset.params() : paging::seekParams(dataset.params(), last));
            int skip = 0;
            while (skip < tailEqual && skip < r.rows() && tupleOf(r, skip, plan) == last)
                ++skip;
            const int available = r.rows() - skip;
            // The clamp keeps the count within 0..pageSize, dropping the extra look-ahead row.
            const int take = std::clamp(available, 0, pageSize);
            if (take > 0) {
                write(r, skip, take);
                const QVector<QVariant> tuple = tupleOf(r, skip + take - 1, plan);
                int tail = 1;
                // Counts how many trailing rows of this page share the ordering values of its last
                // row.
                while (tail < take && tupleOf(r, skip + take - 1 - tail, plan) == tuple)
                    ++tail;
                // When the whole page equals `last`, the run continues from the previous page and
                // the counts add up. For example, 3 before plus a page of 100 equal rows gives
                // tailEqual 103.
                tailEqual = tail == take && tuple == last ? tailEqual + tail : tail;
                last = tuple;
            }
            // No look-ahead row means this was the last page.
            if (available <= pageSize)
                break;
            // keepGoing is asked only between pages, so the single-statement path cannot be
            // cancelled.
            if (keepGoing && !keepGoing(outcome.rows)) {
                outcome.cancelled = true;
                return outcome; // the temporary file goes with `file`
            }
        }
    }
    writer->close();
    // Committed only after the writer has closed, so the renamed file is complete.
    file.commit();
    return outcome;
}

void exportGrid(QWidget *window, QTableView *grid) {
    auto *model = grid ? qobject_cast<DatasetModel *>(grid->model()) : nullptr;
    // Without an open dataset the export does nothing.
    if (!model || !model->dataset()->isOpen())
        return;
    const QList<ExportColumn> columns = shownColumns(grid);
    if (columns.isEmpty())
        return;

    QFileDialog dialog(window, QStringLiteral("Exportar"), QDir::homePath());
    dialog.setObjectName(QStringLiteral("SaveDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite); // asked below, through the message service
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({kCsvFilter, kXlsxFilter});
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    // Keeps the appended suffix in step with the chosen type.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString &filter) {
        dialog.setDefaultSuffix(filter == kXlsxFilter ? QStringLiteral("xlsx") : QStringLiteral("csv"));
    });
    kernel::execModal(&dialog);
    if (dialog.result() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    QString path = dialog.selectedFiles().constFirst();
    const QString suffix = QFileInfo(path).suffix().toLower();
    // A typed .csv or .xlsx suffix overrides the chosen filter. Any other suffix is kept and the
    // format's suffix is appended, so "lista.txt" with CSV becomes "lista.txt.csv".
    ExportFormat format = dialog.selectedNameFilter() == kXlsxFilter ? ExportFormat::Xlsx : ExportFormat::Csv;
    if (suffix == QLatin1String("xlsx"))
        format = ExportFormat::Xlsx;
    else if (suffix == QLatin1String("csv"))
        format = ExportFormat::Csv;
    else
        path += format == ExportFormat::Xlsx ? QStringLiteral(".xlsx") : QStringLiteral(".csv");
    if (QFileInfo::exists(path) &&
        kernel::Messages::question(
            QStringLiteral("O arquivo \"%1\" já existe. Deseja substituí-lo?").arg(QDir::toNativeSeparators(path)),
            kernel::MB_Yes | kernel::MB_No, QStringLiteral("Atenção")) != kernel::MB_Yes)
        return;

    // Past a second of work the progress shows, with a cancel.
    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<QProgressDialog> progress;
    auto keepGoing = [&](qint64 rows) {
        // The dialog is created only here, after at least a second has passed, at a page boundary.
        if (!progress && clock.elapsed() >= 1000) {
            progress = std::make_unique<QProgressDialog>(window);
            progress->setObjectName(QStringLiteral("ExportProgress"));
            progress->setWindowTitle(QStringLiteral("Exportar"));
            progress->setCancelButtonText(QStringLiteral("Cancelar"));
            progress->setWindowModality(Qt::WindowModal);
            // A range of 0..0 shows a busy indicator, since the total row count is unknown.
            progress->setRange(0, 0);
            progress->setMinimumDuration(0);
            progress->show();
        }
        if (!progress)
            return true;
        progress->setLabelText(QStringLiteral("Exportando... %1 registros gravados").arg(rows));
        // Processing events lets a click on Cancel be seen before the next page is read.
        QApplication::processEvents();
        return !progress->wasCanceled();
    };
    // The wait cursor lasts only for the export, so it is gone before the closing message appears.
    const ExportOutcome outcome = [&] {
        WaitCursor wait;
        return exportRows(*model->dataset(), columns, path, format, keepGoing);
    }();
    // The progress dialog is closed before the result message is shown.
    progress.reset();
    if (outcome.cancelled)
        kernel::Messages::information(QStringLiteral("Exportação cancelada. Nenhum arquivo foi gravado."), kInformacao);
    else
        kernel::Messages::information(QStringLiteral("Exportação concluída: %1 registros gravados em \"%2\".")
                                          .arg(outcome.rows)
                                          .arg(QDir::toNativeSeparators(path)),
                                      kInformacao);
}

QAction *addExportItem(QWidget *window, QMenu *menu, std::function<QTableView *()> grid) {
    auto *a = new QAction(QStringLiteral("Exportar..."), window);
    a->setObjectName(QStringLiteral("Exportar1"));
    a->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    a->setShortcutContext(Qt::WindowShortcut);
    window->addAction(a);
    menu->addAction(a);
    QObject::connect(a, &QAction::triggered, window,
                     kernel::guard([window, grid = std::move(grid)] { exportGrid(window, grid()); }));
    return a;
}

QTableView *listGrid(QWidget *window, const Dataset *main) {
    auto over = [](QTableView *g) {
        auto *m = g ? qobject_cast<DatasetModel *>(g->model()) : nullptr;
        return m ? m->dataset() : nullptr;
    };
    // The order of preference is: the focused grid of this window that shows a dataset, then the
    // grid over `main`, then the first grid over any dataset. The result is null when no grid
    // shows a dataset.
    if (auto *focused = qobject_cast<QTableView *>(QApplication::focusWidget());
        focused && over(focused) && window->isAncestorOf(focused))
        return focused;
    QTableView *first = nullptr;
    for (QTableView *g : window->findChildren<QTableView *>()) {
        if (!over(g))
            continue;
        if (main && over(g) == main)
            return g;
        if (!first)
            first = g;
    }
    return first;
}

} // namespace framework

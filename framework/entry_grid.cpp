/*
 * A list window that browses a dataset in grids and hands new, change and delete actions to its
 * Detail window. Sorting by a column title rewrites the dataset's statement around an ORDER BY
 * marker, and the filter runs either through the filter dialog or hidden, from a condition alone.
 * SQL_INICIAL_Filtro, captured on first show, is the statement every filter rebuilds from.
 * ULTIMO_CRITERIO_Filtro, ULTIMO_ORDER_BY_Filtro and ULTIMA_CONDICAO_EXTRA carry the last
 * criterion, ordering and extra condition from one filter run or sort to the next.
 */
#include "framework/entry_grid.h"

#include "framework/dataset.h"
#include "framework/dataset_grid.h"
#include "framework/detail_grid.h"
#include "framework/filter.h"
#include "framework/filter_bar.h"
#include "framework/forms.h"
#include "framework/keyboard.h"
#include "framework/list_export.h"
#include "framework/listing.h"
#include "kernel/context.h"
#include "kernel/errors.h"
#include "kernel/restrictions.h"
#include "kernel/services.h"

#include <QAction>
#include <QFrame>
#include <QHeaderView>
#include <QMenu>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace framework {

namespace {
// The marker comment is where the ordering of a statement starts: sortStatement cuts the statement
// at it and writes a new ORDER BY after it.
const QString kOrderMarker = QStringLiteral("/* Clausula ORDER BY */");

// Every list window that browses a dataset, so that a sort can tell the filter which ordering it set.
TF_EntryGrid2 *listOwning(Dataset *dataset) {
    for (QObject *o = dataset; o; o = o->parent())
        if (auto *list = qobject_cast<TF_EntryGrid2 *>(o))
            return list;
    return nullptr;
}
} // namespace

// Embedded double quotes are doubled, so the field name `a"b` becomes `"a""b"`.
QString quotedField(const QString &fieldName) {
    QString inner = fieldName;
    inner.replace(u'"', QStringLiteral("\"\""));
    return u'"' + inner + u'"';
}

// Position of the last ORDER BY marker of the outermost select (not one inside a subquery that a
// filter wrapped), or -1.
static int outerOrderMarker(const QString &sql) {
    // Quoted literals and comments are skipped so that parentheses or a marker inside them neither
    // change the depth nor count. An unterminated quote or comment ends the scan.
    int depth = 0, found = -1;
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"') {
            const int end = sql.indexOf(c, i + 1);
            i = end < 0 ? sql.size() : end;
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            --depth;
        } else if (c == u'/' && sql.mid(i, kOrderMarker.size()) == kOrderMarker) {
            if (depth == 0)
                found = i;
            i += kOrderMarker.size() - 1;
        } else if (c == u'/' && i + 1 < sql.size() && sql[i + 1] == u'*') {
            const int end = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? sql.size() : end + 1;
        } else if (c == u'-' && i + 1 < sql.size() && sql[i + 1] == u'-') {
            const int end = sql.indexOf(u'\n', i);
            i = end < 0 ? sql.size() : end;
        }
    }
    return found;
}

// With toggleDirection the direction flips only when the statement already holds this field's
// exact ascending clause; any other ordering gets ASC. Without it no direction is written.
// Example: "SELECT a FROM t" with field a and toggle becomes "SELECT * FROM (SELECT a FROM t) X",
// a line break, the marker, then ORDER BY "a" ASC.
QString sortStatement(const QString &sql, const QString &fieldName, bool toggleDirection) {
    const QString f = quotedField(fieldName);
    QString suffix;
    if (toggleDirection)
        suffix = sql.contains(QStringLiteral("ORDER BY ") + f + QStringLiteral(" ASC /* ORDER ASC */"))
                     ? QStringLiteral(" DESC /* ORDER DESC */")
                     : QStringLiteral(" ASC /* ORDER ASC */");
    QString s;
    const int marker = outerOrderMarker(sql);
    // Everything from the marker on, the previous ORDER BY included, is dropped, so repeated sorts
    // replace the ordering rather than stack.
    if (marker >= 0) {
        s = sql.left(marker);
        if (!s.endsWith(u'\n'))
            s += u'\n';
    } else {
        // With no marker, the statement is wrapped as subquery X so that its own clauses, any
        // ORDER BY included, stay inside and the new ordering applies to the outer select.
        s = QStringLiteral("SELECT * FROM (") + sql + QStringLiteral(") X\n");
    }
    return s + kOrderMarker + QStringLiteral("\nORDER BY ") + f + suffix;
}

namespace {
void sortDataset(Dataset *d, const QString &fieldName, bool toggle) {
    WaitCursor wait;
    // The same statement in another order: a filtered list's criterion stays in it, and is read
    // read-only as before.
    const bool readOnly = d->readOnlyReads();
    d->setSql(sortStatement(d->sql(), fieldName, toggle));
    d->setReadOnlyReads(readOnly);
    d->open();
    // The ordering is remembered only when the sorted dataset is its list's filter dataset, so the
    // next filter run keeps it.
    if (TF_EntryGrid2 *list = listOwning(d); list && list->MainTableFiltro == d)
        list->ULTIMO_ORDER_BY_Filtro = quotedField(fieldName);
}

// Null for a null grid or for a model that is not a DatasetModel.
DatasetModel *modelOf(QTableView *grid) {
    return grid ? qobject_cast<DatasetModel *>(grid->model()) : nullptr;
}
} // namespace

// Sorts without a direction suffix; a column with no field name is ignored.
void OrdenaPorColuna(QTableView *grid, int column) {
    DatasetModel *model = modelOf(grid);
    if (!model || model->fieldNameOfColumn(column).isEmpty())
        return;
    sortDataset(model->dataset(), model->fieldNameOfColumn(column), false);
}

// Builds the toolbar, the body layout and a popup menu whose items mirror the buttons with their
// shortcuts. Print stays disabled until enablePrint names a grid.
TF_EntryGrid2::TF_EntryGrid2(QWidget *parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("<Inserir um Título>"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setSizeGripEnabled(true);
    resize(760, 480);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    const ToolBarPanel panel = addToolBarPanel(this, outer);
    Panel_ToolBar = panel.Panel_ToolBar;
    Panel_TopToolBar = panel.Panel_TopToolBar;
    ToolBar1 = panel.ToolBar1;
    Bevel_Panel = panel.Bevel_Panel;
    auto *bodyWidget = new QWidget(this);
    Body = new QVBoxLayout(bodyWidget);
    Body->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(bodyWidget, 1);

    B_Novo = addToolButton(ToolBar1, QStringLiteral("B_Novo"), QStringLiteral("&Novo"),
                           QStringLiteral("Cria um novo registro"));
    B_Altera = addToolButton(ToolBar1, QStringLiteral("B_Altera"), QStringLiteral("&Altera"),
                             QStringLiteral("Altera o registro corrente"));
    B_Exclui = addToolButton(ToolBar1, QStringLiteral("B_Exclui"), QStringLiteral("&Exclui"),
                             QStringLiteral("Exclui o registro corrente"));
    ToolBar1->addSeparator()->setObjectName(QStringLiteral("ToolButton5"));
    B_Filtro = addToolButton(ToolBar1, QStringLiteral("B_Filtro"), QStringLiteral("&Filtro"),
                             QStringLiteral("Filtra os dados"));
    B_Print = addToolButton(ToolBar1, QStringLiteral("B_Print"), QStringLiteral("&Imprime"),
                            QStringLiteral("Imprime relatório de conferência"));
    ToolBar1->addSeparator()->setObjectName(QStringLiteral("ToolButton6"));
    B_Sair =
        addToolButton(ToolBar1, QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("Fechar a tela"));
    B_Print->setEnabled(false);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Novo1 = addMenuItem(this, PopupMenu1, QStringLiteral("Novo1"), QStringLiteral("&Novo"),
                        QKeySequence(Qt::Key_Insert), B_Novo);
    Altera1 = addMenuItem(this, PopupMenu1, QStringLiteral("Altera1"), QStringLiteral("&Altera"),
                          QKeySequence(Qt::ALT | Qt::Key_Return), B_Altera);
    Exclui1 = addMenuItem(this, PopupMenu1, QStringLiteral("Exclui1"), QStringLiteral("&Exclui"),
                          QKeySequence(Qt::CTRL | Qt::Key_Delete), B_Exclui);
    PopupMenu1->addSeparator();
    Filtro1 = addMenuItem(this, PopupMenu1, QStringLiteral("Filtro1"), QStringLiteral("&Filtro"),
                          QKeySequence(Qt::CTRL | Qt::Key_F), B_Filtro);
    Imprime1 = addMenuItem(this, PopupMenu1, QStringLiteral("Imprime1"), QStringLiteral("&Imprime"),
                           QKeySequence(Qt::CTRL | Qt::Key_P), B_Print);
    // The export grid is built from MainTable when the item is used, not now.
    addExportItem(this, PopupMenu1, [this] { return listGrid(this, MainTable); });
    PopupMenu1->addSeparator();
    Permisses1 = addMenuItem(this, PopupMenu1, QStringLiteral("Permisses1"), QStringLiteral("Permissões"), {}, nullptr);
    PopupMenu1->addSeparator();
    Sair1 = addMenuItem(this, PopupMenu1, QStringLiteral("Sair1"), QStringLiteral("&Sair"),
                        QKeySequence(Qt::ALT | Qt::Key_F4), B_Sair);
    // A right-click anywhere on the window opens PopupMenu1 at the cursor.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenu1->popup(mapToGlobal(p)); });

    // Each button's action runs through kernel::guard; Sair connects straight to close, so closing
    // goes through the dialog's usual close handling.
    connect(B_Novo, &QToolButton::clicked, this, kernel::guard([this] { B_NovoClick(); }));
    connect(B_Altera, &QToolButton::clicked, this, kernel::guard([this] { B_AlteraClick(); }));
    connect(B_Exclui, &QToolButton::clicked, this, kernel::guard([this] { B_ExcluiClick(); }));
    connect(B_Filtro, &QToolButton::clicked, this, kernel::guard([this] { B_FiltroClick(); }));
    connect(B_Print, &QToolButton::clicked, this, kernel::guard([this] { B_PrintClick(); }));
    connect(B_Sair, &QToolButton::clicked, this, &QWidget::close);
    installEnterHandling(this, EnterMode::NextControl);
}

// The list owns its Detail window and deletes it here, after closing MainTable.
TF_EntryGrid2::~TF_EntryGrid2() {
    if (MainTable)
        MainTable->close();
    delete Detail;
}

// Syncs the dataset's current row into the grid's selection, sorts on a title click with the
// direction toggled, and makes a double-click act as Altera while that button is enabled.
QTableView *TF_EntryGrid2::createGrid(const QString &objectName, Dataset *dataset, const QList<Column> &columns) {
    QTableView *grid = datasetGrid(this, objectName, dataset, columns);
    auto *model = static_cast<DatasetModel *>(grid->model());
    grid->horizontalHeader()->setHighlightSections(false);
    // The dataset's current record is the grid's selection too.
    connect(dataset, &Dataset::currentChanged, grid, [grid, model](int row) {
        // Out-of-range rows are ignored, and the index is set only when the grid is on another
        // row; the column the user was in is kept (0 when none).
        if (row >= 0 && row < model->rowCount() && grid->currentIndex().row() != row)
            grid->setCurrentIndex(model->index(row, std::max(0, grid->currentIndex().column())));
    });
    // After a reset (for example a re-open) the grid selects the dataset's current row in the
    // first column.
    connect(model, &QAbstractItemModel::modelReset, grid, [grid, model, dataset] {
        if (dataset->currentRow() >= 0 && model->rowCount() > 0)
            grid->setCurrentIndex(model->index(dataset->currentRow(), 0));
    });
    connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this, grid](int section) { kernel::guarded([this, grid, section] { OnCliqueTitulo(grid, section); }); });
    connect(grid, &QTableView::doubleClicked, this, [this] {
        if (B_Altera->isEnabled())
            B_Altera->click();
    });
    Body->addWidget(grid);
    return grid;
}

void TF_EntryGrid2::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    // FormShow runs only on the first show; later shows of the same window skip it.
    if (shown_)
        return;
    shown_ = true;
    kernel::guarded([this] { FormShow(); });
}

// SQL_INICIAL_Filtro is taken before MainTable opens and before any filter, so filters always
// rebuild from the unfiltered statement. A user without update rights keeps Altera enabled,
// labelled Visualiza, so records can still be viewed. The menu items copy the buttons' states.
void TF_EntryGrid2::FormShow() {
    if (!MainTableFiltro)
        MainTableFiltro = MainTable;
    if (MainTableFiltro)
        SQL_INICIAL_Filtro = MainTableFiltro->sql();
    kernel::readRestrictions(NO_Insert, NO_Update, NO_Delete);
    B_Novo->setEnabled(!NO_Insert);
    B_Altera->setText(NO_Update ? QStringLiteral("&Visualiza") : QStringLiteral("&Altera"));
    B_Exclui->setEnabled(!NO_Delete);
    Novo1->setEnabled(B_Novo->isEnabled());
    Altera1->setEnabled(B_Altera->isEnabled());
    Exclui1->setEnabled(B_Exclui->isEnabled());
    // The filter bar is filled and bound before MainTable opens.
    if (Filtros) {
        Filtros->fill();
        Filtros->bind();
    }
    if (MainTable) {
        WaitCursor wait;
        MainTable->open();
    }
}

FilterBar *TF_EntryGrid2::addFilterBar(Dataset *list) {
    Filtros = new FilterBar(this, list);
    Body->addWidget(Filtros);
    return Filtros;
}

// Does nothing when the grid's model is not a DatasetModel.
void TF_EntryGrid2::markInactiveRows(QTableView *grid, const InactiveRows &rule) {
    if (DatasetModel *model = qobject_cast<DatasetModel *>(grid->model()))
        model->setInactiveRows(rule);
}

void TF_EntryGrid2::OnCliqueTitulo(QTableView *grid, int column) {
    DatasetModel *model = modelOf(grid);
    if (!model || model->fieldNameOfColumn(column).isEmpty())
        return;
    sortDataset(model->dataset(), model->fieldNameOfColumn(column), true);
}

// Novo needs only a Detail window and a MainTable; Altera and Exclui also need a current row.
void TF_EntryGrid2::B_NovoClick() {
    if (Detail && MainTable)
        Detail->NovoRegistro(MainTable);
}

void TF_EntryGrid2::B_AlteraClick() {
    if (Detail && MainTable && MainTable->currentRow() >= 0)
        Detail->AlteraRegistro(MainTable);
}

void TF_EntryGrid2::B_ExcluiClick() {
    if (Detail && MainTable && MainTable->currentRow() >= 0)
        Detail->ExcluiRegistro(MainTable);
}

// The dialog opens with the last extra condition.
void TF_EntryGrid2::B_FiltroClick() {
    runFilter(ULTIMA_CONDICAO_EXTRA, false);
}
void TF_EntryGrid2::AplicaFiltro(const QString &condicao) {
    runFilter(condicao, true);
}

// Falls back to MainTable as the filter dataset and captures the initial statement if FormShow has
// not. A statement equal to the current one, ignoring case, re-opens nothing and changes no
// remembered value.
void TF_EntryGrid2::runFilter(const QString &condicao, bool hidden) {
    if (!MainTableFiltro)
        MainTableFiltro = MainTable;
    if (!MainTableFiltro)
        return;
    if (SQL_INICIAL_Filtro.isEmpty())
        SQL_INICIAL_Filtro = MainTableFiltro->sql();
    const QString before = MainTableFiltro->sql();
    if (hidden) {
        // The dialog's hidden run without the dialog: the last criterion and ordering stay.
        const FiltroOculto filtro = filtroOculto(*MainTableFiltro, SQL_INICIAL_Filtro, ULTIMO_CRITERIO_Filtro, condicao,
                                                 ULTIMO_ORDER_BY_Filtro);
        // An empty hidden statement aborts the action silently.
        if (filtro.statement.isEmpty())
            kernel::abortSilently();
        if (filtro.statement.compare(before, Qt::CaseInsensitive) == 0)
            return;
        {
            WaitCursor wait;
            abreFiltrado(*MainTableFiltro, filtro.statement, filtro.parameters);
        }
        // Remembered only once the filtered open returned; a failing open leaves the previous
        // condition.
        ULTIMA_CONDICAO_EXTRA = condicao;
        return;
    }
    TF_FiltroGlobal dialog(this);
    dialog.SQL_MAINTABLE = SQL_INICIAL_Filtro;
    dialog.setCriterio(ULTIMO_CRITERIO_Filtro);
    dialog.CONDICAO_EXTRA = condicao;
    dialog.setOrdenacao(ULTIMO_ORDER_BY_Filtro);
    // The dialog starts from the initial statement, the last criterion, the given condition and
    // the last ordering; hidden is always false on this path.
    const QString statement = dialog.Filtro(MainTableFiltro, hidden);
    if (statement.compare(before, Qt::CaseInsensitive) == 0)
        return;
    {
        // A criterion that fails when run leaves the list, and what title clicks build on, as they were.
        WaitCursor wait;
        abreFiltrado(*MainTableFiltro, statement, dialog.ParametersValues);
    }
    ULTIMO_CRITERIO_Filtro = dialog.criterio();
    ULTIMO_ORDER_BY_Filtro = dialog.ordenacao();
}

void TF_EntryGrid2::enablePrint(QTableView *grid) {
    printGrid_ = grid;
    B_Print->setEnabled(true);
    Imprime1->setEnabled(true);
}

// A grid named by enablePrint takes precedence over Grid; with neither, nothing is printed.
void TF_EntryGrid2::B_PrintClick() {
    if (printGrid_)
        Grid = printGrid_;
    if (!Grid)
        return;
    imprimeListagem(Grid, QStringLiteral("Listagem ") + windowTitle(), this);
}

} // namespace framework
